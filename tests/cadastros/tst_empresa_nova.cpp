// A new company on a new embedded database started without the demo rows
// (demoData false): it registers its city, neighbourhoods, street, fare
// category and route, daily-fare category, couriers and radios, a client
// with an order, then works a day of rentals, checked against figures worked
// out by hand:
//
//   daily fare of DIARIA: 15,00; both couriers' limit 30,00
//   1001 rents radio 101 paying 10  -> balance  0 + 10 - 15 = -5   cash +10
//   1001 pays 3 without a return     -> balance -5 + 3      = -2   cash  +3
//   1002 rents radio 102 paying 5    -> balance  0 + 5 - 15 = -10  cash  +5
//   1002's rental cancelled          -> balance -10 + 10    =  0   cash  -5
//   1001 returns radio 101 paying 1  -> balance -2 + 1      = -1   cash  +1
//   the day's cash: 10 + 3 + 5 - 5 + 1 = 14 in five entries.
#include "tests/cadastros/apoio.h"

#include "data/UDM.h"
#include "data/services/acesso.h"
#include "data/udmfinanceiro.h"
#include "data/services/locacao.h"
#include "platform/core/convert.h"
#include "platform/report/report.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace cadastros;
using ui::Answer;

// One slot holds the whole story because each part stands on the rows written by the part before
// it; a check that fails ends the run there, as nothing after it could be trusted to mean
// anything.
class TstEmpresaNova : public QObject {
    Q_OBJECT

private slots:
    // Runs after the test even when a check returned early. The hook set in part 5 holds a
    // reference to a local list, so it must be gone before anything else opens a preview.
    void cleanup() { report::setPreviewHook({}); }
    void primeiroDia();
};

void TstEmpresaNova::primeiroDia()
{
    // Declared before the console and so destroyed after it: the folder must outlive the
    // connection that has its database file open.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("empresa.db"));
    Console c(QString(), [&](db::ConnectionSettings s) {
        s.embeddedPath = arquivo;
        s.demoData = false;
        return s;
    });
    // Proves that the changed settings reached the connection; otherwise the rest would run on
    // some other database.
    QCOMPARE(DM->SQLConnection().settings().embeddedPath, arquivo);
    // Nothing but the fixed rows.
    QCOMPARE(linhas("select (select count(*) from cidade) || (select count(*) from bairro) || "
                    "(select count(*) from cliente) || (select count(*) from tb_motoqueiro) || "
                    "(select count(*) from tb_radio) || (select count(*) from trajeto2009)"),
             QStringList{"000000"});
    QCOMPARE(valor("select ds_caixa from tb_caixa where id_caixa = 15").toString(), QStringLiteral("CAIXA CENTRAL"));
    // The first start of a new company makes its first manager, who works on.
    acesso::CriaPrimeiroGerente(DM->SQLConnection(), QStringLiteral("Gerente"), QStringLiteral("gerente"),
                                QStringLiteral("Gerente#1"));

    // 1. Places, a street, a fare category and a route.
    naJanela(c, "ac_Cidade", [&](QDialog *j) {
        // Typed in mixed case here and chosen as CURITIBA in the next windows, so the registration
        // has to store the name in capitals.
        preenche(j, {"edtCidade=Curitiba", "edtUf=PR"});
        clica(j, "btnCadastra");
    });
    naJanela(c, "ac_Bairro", [&](QDialog *j) {
        // The city must already be there, since the neighbourhood is attached to it by choosing it
        // from the list.
        preenche(j, {"edtBairro=Centro", "cbbCidade=CURITIBA"});
        clica(j, "btnCadastra");
        // The city is not chosen again, so this second registration goes through on whatever the
        // window holds after the first.
        preenche(j, {"edtBairro=Batel"});
        clica(j, "btnCadastra");
    });
    naJanela(c, "ac_Logradouro", [&](QDialog *j) {
        preenche(j, {"cbbLogradouro=Rua", "edtNomeLogradouro=DAS FLORES", "cbbBairroI=CENTRO", "cbbBairroF=CENTRO",
                     "cbbCidade=CURITIBA", "edtCep=80010-000"});
        clica(j, "btnCadastra");
    });
    naJanela(c, "ac_Trajeto", [&](QDialog *j) {
        // The category comes before the route, which needs it for its fares. The route below is
        // registered without naming a category, and the query after it shows that it got this one.
        preenche(j, {"edtDescricaoCategoria=Curta", "edtValorDia=7,50", "edtValorNoite=9"});
        clica(j, "btnCadastraCategoria");
        preenche(j, {"cbbOrigem=CENTRO", "cbbDestino=BATEL"});
        clica(j, "btnCadastra");
    });
    // The join finds a row only if the route points at the new category. The name is made of
    // origin and destination, and 7,50 as typed reads back as the number 7,5.
    QCOMPARE(linhas("select t.trajeto, v.valorDia, v.valorNoite from trajeto2009 t "
                    "join categoria_valor v on v.id_categoria_valor = t.id_categoria_valor"),
             QStringList{"CENTRO/BATEL|7,5|9"});
    QCOMPARE(linhas("select nome_logradouro, b.bairro from logradouro l join bairro b on b.id_bairro = l.id_bairro"),
             QStringList{"DAS FLORES|CENTRO"});

    // 2. Couriers and radios.
    naJanela(c, "ac_Motoqueiro", [&](QDialog *j) {
        // The daily category has to exist before the couriers, who choose it from the list as
        // DIARIA.
        preenche(j, {"edtDescricaoCategoria=Diaria", "edtValorCategoria=15"});
        clica(j, "btnCadastraCategoria");
        preenche(j, {"edtMatricula=1001", "edtNome=João da Silva", "cbbCategoriaDiaria=DIARIA", "edtLimiteDebito=30"});
        clica(j, "btnGravar");
        // Pressed between the two couriers, so that 1002 is typed into a fresh form and not over
        // the data of 1001.
        clica(j, "btnLimpar");
        preenche(j, {"edtMatricula=1002", "edtNome=Maria Souza", "cbbCategoriaDiaria=DIARIA", "edtLimiteDebito=30"});
        clica(j, "btnGravar");
    });
    naJanela(c, "ac_rdCadastro", [&](QDialog *j) {
        preenche(j, {"edtRadio=101", "edtSerial=SN-101"});
        clica(j, "btnGravar");
        preenche(j, {"edtRadio=102", "edtSerial=SN-102"});
        clica(j, "btnGravar");
    });
    // João stored as JOÃO shows that the change to capitals covers accented letters too.
    QCOMPARE(linhas("select m.nr_matricula, m.nome, c.vl_categoria, m.vl_limite_debito from tb_motoqueiro m "
                    "join tb_categoria_diaria c on c.id_categoria_diaria = m.id_categoria_diaria order by 1"),
             (QStringList{"1001|JOÃO DA SILVA|15|30", "1002|MARIA SOUZA|15|30"}));
    // Both radios start with status 1; the last check of part 4 compares against this.
    QCOMPARE(linhas("select cd_radio, nr_serial, id_status from tb_radio order by 1"),
             (QStringList{"101|SN-101|1", "102|SN-102|1"}));
    // The message boxes are scripted, so a registration refused above would show up in this list
    // and not on a screen.
    QVERIFY2(c.caixas().errors().isEmpty(), qPrintable(c.caixas().errors().join('|')));

    // 3. The first call: an unknown phone, the client registered, the order.
    c.caixas().clear();
    // Queued before the call, because the boxes come up inside it and take their answers in this
    // order.
    c.caixas().answers({Answer::Yes, Answer::Yes});
    // Set up before the phone rings: the client window opens inside the call below, and this body
    // works it from there. The result tells afterwards whether the body ran at all.
    const auto cliente = dentroDoModal([&](QDialog *j) {
        focaEDigita(filho<QLineEdit>(j, "edtCliente"), QStringLiteral("Ana Beatriz"));
        focaEDigita(filho<QComboBox>(j, "cbbEndereco"), QStringLiteral("rua das"));
        tab();
        focaEDigita(filho<QLineEdit>(j, "edtNumero"), QStringLiteral("120"));
        clica(j, "btnCadastrar");
        if (j->isVisible())   // not registered: the test fails below, with the boxes shown
            j->reject();
    });
    c.chama(QStringLiteral("32221111"));
    QVERIFY(*cliente);
    QVERIFY2(c.caixas().errors().isEmpty(), qPrintable(descreve(c.caixas()).join('|')));
    // The keys below go to whatever has the focus, so the console must be the active window again
    // after the client window closes.
    QVERIFY(ativa(&c.janela()));
    QCOMPARE(c.get<QLineEdit>("edtNome")->text(), QStringLiteral("Ana Beatriz"));
    QCOMPARE(QApplication::focusWidget(), c.get("edtSolicitante"));
    // From here the order is typed by keyboard alone, Enter moving from box to box. A box added to
    // or taken out of that path shifts all the keys after it, which is why the focus is checked at
    // several stops.
    digita(QApplication::focusWidget(), QStringLiteral("dona ana"));
    enter();                                          // requester -> pickup address
    enter();                                          // empty: the client's street
    enter();
    enter();
    enter();                                          // number, complement, former numbering
    QCOMPARE(QApplication::focusWidget(), c.get("cbbDestino"));
    digita(QApplication::focusWidget(), QStringLiteral("bat"));
    enter();                                          // the destination BATEL: the route CENTRO/BATEL
    QCOMPARE(c.get<QLineEdit>("edtTrajeto")->text(), QStringLiteral("CENTRO/BATEL"));
    enter();
    QCOMPARE(c.get<QLineEdit>("edtValorDia")->text(), QStringLiteral("7,5"));
    enter();
    enter();
    digita(QApplication::focusWidget(), QStringLiteral("1001"));
    enter();
    enter();                                          // -> Registra
    QCOMPARE(QApplication::focusWidget(), c.get("btnRegistraPD"));
    enter();
    QVERIFY2(c.caixas().errors().isEmpty(), qPrintable(c.caixas().errors().join('|')));
    // One row ties the order to its route, courier and client. The fare kept is the day's 7,5 and
    // not the night's 9; the requester is stored in capitals, the client's name as typed.
    QCOMPARE(linhas("select p.telefone, p.solicitante, t.trajeto, p.valor, p.id_motoqueiro, c.nome from pedido p "
                    "join trajeto2009 t on t.id_trajeto = p.id_trajeto join cliente c on c.telefone = p.telefone"),
             QStringList{"32221111|DONA ANA|CENTRO/BATEL|7,5|1001|Ana Beatriz"});

    // 4. The rentals, the payment, the cancellation and the return.
    c.caixas().clear();
    // The debts reached here, 5 and then 10, stay well inside the limit of 30, so the limit plays
    // no part in these rentals.
    loca(c, "1001", "101", "10");
    QCOMPARE(saldo("1001"), -5.0);
    c.caixas().answers({Answer::Yes});
    naJanela(c, "ac_rdReceber", [&](QDialog *j) {
        preenche(j, {"edtMatricula=1001", "edtvalorpagamento=3"});
        // The window works out the new balance, -5 + 3, before anything is saved. The expected
        // text goes through the same formatting as the screen.
        QCOMPARE(texto(j, "edtNovoSaldo"), core::formatMoney(-2));
        clica(j, "btnReceber");
    });
    QCOMPARE(saldo("1001"), -2.0);
    loca(c, "1002", "102", "5");
    QCOMPARE(saldo("1002"), -10.0);
    // Runs the console's periodic refresh by hand, so the board shows both rentals without waiting
    // for a timer.
    c.tick();
    QCOMPARE(linhas(c.get<QListWidget>("lstMotoqueiroRadio")),
             (QStringList{"101 - 1001 JOÃO DA SILVA", "102 - 1002 MARIA SOUZA"}));
    c.caixas().answers({Answer::Yes});
    naJanela(c, "ac_rdCancelar", [&](QDialog *j) {
        preenche(j, {"edtMatricula=1002", "edtMotivo=rádio era para outro motoqueiro"});
        clica(j, "btnCancelarLocacao");
    });
    // The daily 15 is given back and the 5 paid is taken out again: -10 + 15 - 5 = 0.
    QCOMPARE(saldo("1002"), 0.0);
    c.caixas().answers({Answer::Yes, Answer::No});
    naJanela(c, "ac_Rddevolver", [&](QDialog *j) {
        // Stopped so that the window's timer cannot step in while the keys are being typed.
        filho<QTimer>(j, "Timer1")->stop();
        focaEDigita(filho<QLineEdit>(j, "edtMatricula"), QStringLiteral("1001"));
        enter();                                      // -> payment
        digita(QApplication::focusWidget(), QStringLiteral("1"));
        enter();                                      // -> Devolver
        enter();
    });
    QVERIFY2(c.caixas().errors().isEmpty(), qPrintable(c.caixas().errors().join('|')));
    QCOMPARE(saldo("1001"), -1.0);
    QCOMPARE(saldo("1002"), 0.0);
    c.tick();
    QCOMPARE(linhas(c.get<QListWidget>("lstMotoqueiroRadio")), QStringList{});
    // The two ways of ending a rental leave different marks: the returned radio goes to status 5,
    // the one whose rental was cancelled goes back to 1.
    QCOMPARE(linhas("select cd_radio, id_status from tb_radio order by 1"), (QStringList{"101|5", "102|1"}));
    QCOMPARE(valor("select count(*) from VW_SALDO_MOTOQUEIRO_DIVERGENTE").toInt(), 0);

    // 5. The day's cash report, as Caixa › Dia fetches it.
    QStringList previas;
    // Takes the report's name and page count in place of a preview, giving "RptMovimentoCaixa:1"
    // below.
    report::setPreviewHook([&](const QString &nome, int paginas) { previas << QStringLiteral("%1:%2").arg(nome).arg(paginas); });
    c.caixas().clear();
    c.menu("ac_CaixaDia");
    QCOMPARE(previas, QStringList{"RptMovimentoCaixa:1"});
    auto *caixa = DmFinanceiro->cdsCaixa;
    QStringList entradas;
    double total = 0;
    // Walks the data set the report was fetched into, so the figures checked are the ones the
    // report was given.
    for (caixa->first(); !caixa->eof(); caixa->next()) {
        entradas << caixa->field(QStringLiteral("VL_LANCAMENTO")).asString() + QLatin1Char('|')
                        + caixa->field(QStringLiteral("NR_MATRICULA")).asString();
        total += caixa->field(QStringLiteral("VL_LANCAMENTO")).asFloat();
    }
    // In the order they were made. The cancellation adds an entry of -5 and leaves the original 5
    // standing.
    QCOMPARE(entradas, (QStringList{"10|1001", "3|1001", "5|1002", "-5|1002", "1|1001"}));
    QCOMPARE(total, 14.0);
}

QTEST_MAIN(TstEmpresaNova)
#include "tst_empresa_nova.moc"
