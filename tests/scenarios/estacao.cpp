// A second workstation for the tests: a process of its own on the same
// embedded database file, with its own data modules, driving the real
// windows offscreen.
//
//   estacao <file> locar <matricula> <radio> <pagamento> [espera]
//       rents through the rental window, answering Yes; with "espera" it
//       prints "AGUARDANDO" at the confirmation and goes on only when a line
//       arrives on its standard input (both stations have then passed the
//       availability checks).
//   estacao <file> pedido <telefone> <solicitante>
//       registers an order through the console, fare 7,5, courier 1002.
//
// Every message box goes to standard output as "caixa <kind>: <text>"; the
// last line is "FIM".
#include "tests/support/cenario.h"

#include "data/datamodules.h"
#include "db/embedded.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "rental/ufrmRadioLocar.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace {

void escreve(const QString &linha)
{
    std::fputs(linha.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void locar(const QStringList &args, ui::ScriptedMessages &caixas)
{
    const bool espera = args.size() > 3 && args.at(3) == QLatin1String("espera");
    caixas.answer(ui::Answer::Yes);
    caixas.onBox = [espera](const ui::BoxRecord &box) {
        escreve(QStringLiteral("caixa ") + cenario::descreve(box));
        if (espera && box.kind == ui::BoxRecord::Kind::Confirmation) {
            escreve(QStringLiteral("AGUARDANDO"));
            char linha[64];
            if (!std::fgets(linha, sizeof linha, stdin))
                escreve(QStringLiteral("sem resposta"));
        }
    };
    TfrmRadioLocar janela;
    janela.Timer1->stop();
    testsupport::ativa(&janela);
    testsupport::focaEDigita(testsupport::filho<QLineEdit>(&janela, "edtMatricula"), args.at(0));
    testsupport::focaEDigita(testsupport::filho<QLineEdit>(&janela, "edtRadio"), args.at(1));
    testsupport::focaEDigita(testsupport::filho<QLineEdit>(&janela, "edtvalorpagamento"), args.at(2));
    testsupport::filho<QPushButton>(&janela, "btnLocar")->click();
}

void pedido(const QStringList &args, ui::ScriptedMessages &caixas)
{
    caixas.answer(ui::Answer::Yes);
    caixas.onBox = [](const ui::BoxRecord &box) { escreve(QStringLiteral("caixa ") + cenario::descreve(box)); };
    TfrmPrincipal console;
    testsupport::filho<QTimer>(&console, "Timer1")->stop();
    testsupport::filho<QTimer>(&console, "timer")->stop();
    testsupport::ativa(&console);
    testsupport::focaEDigita(testsupport::filho<QLineEdit>(&console, "edtTelefone"), args.at(0));
    testsupport::focaEDigita(testsupport::filho<QLineEdit>(&console, "edtSolicitante"), args.at(1));
    testsupport::focaEDigita(testsupport::filho<QLineEdit>(&console, "edtValorDia"), QStringLiteral("7,5"));
    testsupport::focaEDigita(testsupport::filho<QWidget>(&console, "cbbMotoqueiro"), QStringLiteral("1002"));
    testsupport::filho<QPushButton>(&console, "btnRegistraPD")->click();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(core::programLocale());
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() < 2) {
        escreve(QStringLiteral("uso: estacao <arquivo> locar|pedido ..."));
        return 2;
    }
    db::ConnectionSettings settings;
    settings.embeddedPath = args.at(0);
    settings.procedureDir = QString::fromLatin1(dbscripts::procedureDir());
    try {
        CriaDataModules(settings);
    } catch (const core::Error &e) {
        escreve(QStringLiteral("modulos: ") + e.message());
        return 3;
    }
    {
        ui::ScriptedMessages caixas;
        const QString comando = args.at(1);
        const QStringList resto = args.mid(2);
        if (comando == QLatin1String("locar") && resto.size() >= 3)
            locar(resto, caixas);
        else if (comando == QLatin1String("pedido") && resto.size() >= 2)
            pedido(resto, caixas);
        else
            escreve(QStringLiteral("comando desconhecido: ") + comando);
    }
    DestroiDataModules();
    escreve(QStringLiteral("FIM"));
    return 0;
}
