// A whole rental day, driven through the console's menu and the real
// windows: a radio rented, on the console's board and courier list after one
// tick, a second rental of the same radio refused, the return with a payment,
// the day's cash report and the courier statement showing the payments.
#include "tests/support/cenario.h"

#include "data/udmfinanceiro.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace cenario;
using namespace testsupport;
using ui::Answer;

namespace {

// The rental windows tick on their own timer; the test's modal steps stop it
// so that only the console's hand ticks count.
void paraTimer(QDialog *janela)
{
    filho<QTimer>(janela, "Timer1")->stop();
}

QString texto(QDialog *janela, const char *caixa)
{
    return filho<QLineEdit>(janela, caixa)->text();
}

} // namespace

class TstDiaLocacao : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { report::setPreviewHook({}); }
    void diaInteiro();
};

void TstDiaLocacao::diaInteiro()
{
    Console c(dados());
    auto *painel = c.get<QListWidget>("lstMotoqueiroRadio");
    auto *motos = c.get<QComboBox>("cbbMotoqueiro");
    c.tick();
    QCOMPARE(linhas(painel), (QStringList{"103 - 1004 CARLOS COM RADIO"}));
    QCOMPARE(itens(motos), (QStringList{"1004"}));

    // 1. The rental of radio 101 to 1001, then a second rental of the same
    // radio to 1002, refused.
    c.caixas().answers({Answer::Yes});
    QStringList mostrado, depoisDaLocacao, recusada;
    const auto locar = dentroDoModal([&](QDialog *j) {
        paraTimer(j);
        focaEDigita(filho<QLineEdit>(j, "edtMatricula"), QStringLiteral("1001"));
        enter();
        digita(QApplication::focusWidget(), QStringLiteral("101"));
        enter();
        digita(QApplication::focusWidget(), QStringLiteral("10"));
        mostrado = QStringList{texto(j, "edtMotoqueiro"), texto(j, "edtSerialradio"), texto(j, "edtvalorlocacao"),
                               texto(j, "edtlimitedebito"), texto(j, "edtsaldoatual"), texto(j, "edtNovoSaldo")};
        // Alt+L, the button's accelerator, from the payment box: the focus
        // stays there until the window empties its boxes.
        // (The accelerator presses the button once its short press
        // animation has run, through the event loop.)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
        QTRY_VERIFY(texto(j, "edtMatricula").isEmpty());
        depoisDaLocacao = QStringList{texto(j, "edtMatricula"), texto(j, "edtRadio"), texto(j, "edtvalorpagamento")};

        focaEDigita(filho<QLineEdit>(j, "edtMatricula"), QStringLiteral("1002"));
        focaEDigita(filho<QLineEdit>(j, "edtRadio"), QStringLiteral("101"));
        focaEDigita(filho<QLineEdit>(j, "edtvalorpagamento"), QStringLiteral("5"));
        filho<QPushButton>(j, "btnLocar")->click();
        recusada = QStringList{texto(j, "edtMatricula"), texto(j, "edtRadio"), texto(j, "edtvalorpagamento")};
        filho<QPushButton>(j, "btnCancelar")->click();
    });
    c.menu("ac_rdLocar");

    QVERIFY(*locar);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(mostrado, (QStringList{"JOÃO DA SILVA", "SN-0101", "15,2", "20", "0", "-5,2"}));
    QCOMPARE(depoisDaLocacao, (QStringList{"", "", ""}));
    QCOMPARE(recusada, (QStringList{"1002", "101", "5"}));   // the refusal leaves the boxes
    QCOMPARE(descreve(c.caixas()),
             (QStringList{"pergunta: Deseja concluir a locação ?", "info: locacão realizada com sucesso !",
                          "info: LANCEI COMO  DEBITO para esse camarada falo !!!! ",
                          "erro: O Rádio selecionado não esta disponivel ",
                          "erro: O Rádio selecionado não esta disponivel "}));
    QCOMPARE(c.fixture().rows(QStringLiteral("select nr_matricula from tb_locacao_radio "
                                             "where cd_radio = 101 and dt_devolucao is null")),
             (QVector<QVector<QVariant>>{{1001}}));
    QCOMPARE(c.fixture().rows(QStringLiteral("select fl_credito, vl_movimento, id_tipo_movimento from "
                                             "tb_movimento_motoqueiro where nr_matricula = 1001 order by id_movimentacao")),
             (QVector<QVector<QVariant>>{{1, 10, 2}, {0, 15.2, 3}}));
    QCOMPARE(c.fixture().scalar(QStringLiteral("select count(*) from tb_movimento_motoqueiro where nr_matricula = 1002")).toInt(), 0);

    // The board and the courier list follow the server at the next tick.
    c.tick();
    QCOMPARE(linhas(painel), (QStringList{"101 - 1001 JOÃO DA SILVA", "103 - 1004 CARLOS COM RADIO"}));
    QCOMPARE(itens(motos), (QStringList{"1001", "1004"}));

    // 2. The return of radio 101 with a payment of 15; no receipt.
    c.caixas().clear();
    c.caixas().answers({Answer::Yes, Answer::No});
    QStringList encontrado;
    const auto devolver = dentroDoModal([&](QDialog *j) {
        paraTimer(j);
        focaEDigita(filho<QLineEdit>(j, "edtMatricula"), QStringLiteral("1001"));
        encontrado = QStringList{texto(j, "edtMotoqueiro"), texto(j, "edtRadio"), texto(j, "edtSerialradio"),
                                 texto(j, "edtvalorlocacao")};
        enter();                                  // -> payment
        digita(QApplication::focusWidget(), QStringLiteral("15"));
        enter();                                  // -> Devolver
        enter();
        filho<QPushButton>(j, "btnCancelar")->click();
    });
    c.menu("ac_Rddevolver");

    QVERIFY(*devolver);
    QCOMPARE(encontrado, (QStringList{"JOÃO DA SILVA", "101", "SN-0101", "15,2"}));
    QCOMPARE(descreve(c.caixas()),
             (QStringList{"pergunta: Deseja devolver o Rádio ?", "info: Devolulção cadastrada com sucesso !",
                          "info: inserindo no caixa ",
                          "pergunta: Deseja imprimir um comprovante de pagamento para o Motoqueiro ?"}));
    QCOMPARE(c.fixture().rows(QStringLiteral("select vl_pagamento_devolucao, dt_devolucao is not null from tb_locacao_radio "
                                             "where cd_radio = 101")),
             (QVector<QVector<QVariant>>{{15, 1}}));
    c.tick();
    QCOMPARE(linhas(painel), (QStringList{"103 - 1004 CARLOS COM RADIO"}));
    QCOMPARE(itens(motos), (QStringList{"1004"}));

    // 3. The day's cash report: both payments, through the preview.
    QTemporaryDir pasta;
    QStringList previas;
    QString csv, pdf;
    report::setPreviewHook([&](const QString &nome, int paginas) {
        previas << QStringLiteral("%1:%2").arg(nome).arg(paginas);
        if (nome == QLatin1String("RptMovimentoCaixa")) {
            const QString arquivo = pasta.filePath(QStringLiteral("caixa.csv"));
            QVERIFY(DmFinanceiro->rvFinanceiro->renderToCsv(nome, arquivo));
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::ReadOnly));
            csv = QString::fromUtf8(f.readAll());
            pdf = pasta.filePath(QStringLiteral("caixa.pdf"));
            QVERIFY(DmFinanceiro->rvFinanceiro->renderToPdf(nome, pdf));
        }
    });
    c.caixas().clear();
    c.menu("ac_CaixaDia");
    QCOMPARE(previas, (QStringList{"RptMovimentoCaixa:1"}));
    QVERIFY2(c.caixas().boxes().isEmpty(), qPrintable(descreve(c.caixas()).join('|')));
    QStringList caixa = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(caixa.size(), 3);   // headings and two entries
    QVERIFY2(caixa.at(1).contains(QStringLiteral("10,00")) && caixa.at(1).contains(QStringLiteral(";1001;")),
             qPrintable(caixa.at(1)));
    QVERIFY2(caixa.at(2).contains(QStringLiteral("15,00")) && caixa.at(2).contains(QStringLiteral(";1001;")),
             qPrintable(caixa.at(2)));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (pdftotext.waitForFinished() && pdftotext.exitCode() == 0) {
        const QString pagina = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY2(pagina.contains(QStringLiteral("Total de recebimentos")), qPrintable(pagina));
        QVERIFY2(pagina.contains(QStringLiteral("R$25,00")), qPrintable(pagina));
    } else {
        qInfo("pdftotext is not available: the report's total is not read back");
    }

    // 4. The courier statement of 1001: the two payments and their total,
    // on screen and through the preview.
    c.caixas().clear();
    previas.clear();
    QStringList extrato;
    QString total;
    const auto extratoAberto = dentroDoModal([&](QDialog *j) {
        focaEDigita(filho<QComboBox>(j, "cbbMotoqueiro"), QStringLiteral("1001"));
        filho<QPushButton>(j, "btnConsulta")->click();
        auto *grade = filho<QTableView>(j, "DBGrid1");
        for (int r = 0; r < grade->model()->rowCount(); ++r)
            extrato << celula(grade, r, "Valor") + QLatin1Char('|') + celula(grade, r, "Moto");
        total = filho<QWidget>(j, "dbTTotal")->property("text").toString();
        filho<QPushButton>(j, "btnImprimir")->click();
        j->reject();
    });
    c.menu("ac_MExtrato");
    QVERIFY(*extratoAberto);
    QVERIFY2(c.caixas().boxes().isEmpty(), qPrintable(descreve(c.caixas()).join('|')));
    QCOMPARE(extrato.size(), 2);
    QVERIFY2(extrato.at(0).contains(QStringLiteral("10,00")) && extrato.at(0).endsWith(QStringLiteral("|1001")),
             qPrintable(extrato.at(0)));
    QVERIFY2(extrato.at(1).contains(QStringLiteral("15,00")) && extrato.at(1).endsWith(QStringLiteral("|1001")),
             qPrintable(extrato.at(1)));
    QCOMPARE(total, QStringLiteral("25"));
    QCOMPARE(previas, (QStringList{"rptExtratopagamentoDiaria:1"}));
}

QTEST_MAIN(TstDiaLocacao)
#include "tst_dia_locacao.moc"
