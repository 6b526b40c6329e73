#include "app/inicio.h"
#include "app/nomes.h"
#include "app/opcoes.h"
#include "app/sobre.h"
#include "app/ufrmLogin.h"
#include "app/ufrmPrincipal.h"
#include "data/UDM.h"
#include "platform/core/convert.h"
#include "platform/core/secret.h"
#include "platform/ui/messages.h"
#include "utilities/utilitarios.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

void identificaPrograma()
{
    const db::SettingsNames nomes = NomesDoPrograma();
    QCoreApplication::setOrganizationName(nomes.organisation);
    QCoreApplication::setApplicationName(nomes.application);
    QCoreApplication::setApplicationVersion(VersaoPrograma());
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything holds a password: no core file may keep it.
    core::disableCoreDumps();
    // The command line is read before any window system is reached, so
    // --help and --version answer on a machine without a display.
    OpcoesPrograma opcoes;
    {
        QCoreApplication leitura(argc, argv);
        identificaPrograma();
        ui::installTranslations();
        opcoes = LeOpcoes(QCoreApplication::arguments());
    }
    if (opcoes.encerrar)
        return opcoes.codigoSaida;
    AplicaOpcoes(opcoes);

    QApplication app(argc, argv);
    // A check run from a script has nobody to answer a box: each one is
    // written to stderr, every question is answered No (nothing is restored
    // or replaced), and a start that fails ends with 1 instead of waiting.
    std::unique_ptr<ui::ScriptedMessages> semCaixas;
    if (opcoes.verificar) {
        semCaixas = std::make_unique<ui::ScriptedMessages>();
        for (int i = 0; i < 100; ++i)
            semCaixas->answer(ui::Answer::No);
        semCaixas->onBox = [](const ui::BoxRecord &caixa) {
            std::fputs(qUtf8Printable(caixa.text + QLatin1Char('\n')), stderr);
            std::fflush(stderr);
        };
    }
    identificaPrograma();
    QGuiApplication::setDesktopFileName(QStringLiteral("br.com.despacho.Despacho"));
    // Portuguese for Qt's own buttons and dialogs ("Sim", "Não", the preview).
    ui::installTranslations();
    QLocale::setDefault(core::programLocale());
    std::unique_ptr<TfrmPrincipal> console = Inicia(
        [](const db::ConnectionSettings &settings, QString *senha, bool *guardar) {
            return PedeSenha(nullptr, settings, senha, guardar);
        });
    if (!console)
        return 1;
    // Nobody works at the console without signing in (on a new database:
    // without making its first manager). The installation check signs in
    // nobody: it ends as soon as the console has been shown.
    if (!opcoes.verificar && !EntraNoPrograma(nullptr, DM->SQLConnection())) {
        EncerraPrograma(std::move(console));
        return 1;
    }
    console->MostraUsuario();
    // Where no window manager maximises, the screen's free area is the size.
    if (QScreen *screen = console->screen())
        console->setGeometry(screen->availableGeometry());
    console->showMaximized();
    IniciaCopiasAutomaticas(console.get(), DM->SQLConnection().settings());
    if (opcoes.verificar) {
        // Once the console has been shown, say what was opened and end.
        QTimer::singleShot(0, console.get(), [] {
            std::fputs(qUtf8Printable(QStringLiteral("Console aberto. %1\n")
                                          .arg(TextoSobre(DM->SQLConnection()).replace(QLatin1Char('\n'), QLatin1Char(' ')))),
                       stdout);
            std::fflush(stdout);
            QApplication::quit();
        });
    }
    const int resultado = QApplication::exec();
    EncerraPrograma(std::move(console));
    return resultado;
}
