// The radio return window, driven through its widgets on a fresh database.

#include "tests/rental/apoio.h"

#include "rental/ufrmRadiodevolucao.h"
#include "platform/core/convert.h"
#include "platform/ui/messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using testsupport::AppFixture;
using testsupport::CommandLog;
using Kind = db::CommandEvent::Kind;

namespace {

// Object names looked up at run time, so the spelling must match the window's widgets exactly.
// vazia() needs each of these boxes empty and textos() reads them in this order. edtMatricula is
// among them, so a number still in the box counts as not empty.
const char *const Caixas[] = {"edtMatricula", "edtMotoqueiro", "edtRadio", "edtSerialradio",
                              "edtcategoriaDiaria", "edtvalorlocacao", "edttotallocacao",
                              "edtultimalocao", "edttotallocacaomes", "edtlimitedebito",
                              "edtvalorpagamento", "edtsaldoatual", "edtNovoSaldo"};

// What the window says.
const QString Confirmacao = QStringLiteral("Deseja devolver o Rádio ?");
// These texts are compared whole with what the window shows, so a change of one letter, accent or
// space on either side fails the tests.
const QString Sucesso = QStringLiteral("Devolulção cadastrada com sucesso !");
// The trailing space belongs to the expected text.
const QString Caixa = QStringLiteral("inserindo no caixa ");
const QString Recibo = QStringLiteral("Deseja imprimir um comprovante de pagamento para o Motoqueiro ?");

// Adds this window's box list and its main button to the shared wrapper. The type is also passed
// as a template argument to apoio::semConfirmacao and apoio::escritaRecusada, which build their
// runs around it.
class Janela : public apoio::JanelaAtiva<TfrmRadioDevolucao> {
public:
    QStringList textos() { return JanelaAtiva::textos(Caixas); }
    // Stops at the first box that holds text, so a true result means each name in Caixas was read
    // and found empty.
    bool vazia()
    {
        for (const char *nome : Caixas)
            if (!texto(nome).isEmpty())
                return false;
        return true;
    }
    // click() emits the signal before it returns, so the questions, the writes and the closing
    // messages are over by the next line of the test. The answers must therefore be scripted
    // beforehand.
    void devolver() { botao("btnLocar")->click(); }
    // The same action under the name that the rental window's Janela also gives to its main
    // button.
    void confirma() { devolver(); }
};

} // namespace

// QTest runs the private slots in the order declared and pairs a test with its table through the
// _data suffix, so renaming one means renaming both. Each test starts from its own database and
// none relies on what another left.
class TstRadioDevolucao : public QObject {
    Q_OBJECT

private slots:
    void abertura();
    void porCaractere();
    void saldoAntesEDepois_data();
    void saldoAntesEDepois();
    void devolver_data();
    void devolver();
    void naoDevolve();
    void semLocacao_data();
    void semLocacao();
    void falhaNaEscrita_data();
    void falhaNaEscrita();
    void teclasEBotoes();
    void temporizador();
};

void TstRadioDevolucao::abertura()
{
    // The order of these three matters: the window queries the database while it is being built,
    // so the fixture has to exist first, and the log has to be listening before the window to
    // catch that query.
    AppFixture fixture(apoio::dadosLocacao());
    CommandLog log;
    Janela j;
    QCOMPARE(j.w.windowTitle(), QStringLiteral("Devolução de Rádio"));
    QCOMPARE(j.botao("btnLocar")->text(), QStringLiteral("&Devolver"));
    // The test owns its window as a member of Janela; building it this way must leave the global
    // pointer untouched.
    QVERIFY(frmRadioDevolucao == nullptr);
    // The side list is filled at creation.
    QCOMPARE(log.count(QStringLiteral("CdsListaRadioMoto")), 1);
    QCOMPARE(j.lista()->count(), 1);
    // The line format is radio, number and name. The seed data has one open rental, radio 103 with
    // courier 1004.
    QCOMPARE(j.lista()->item(0)->text(), QStringLiteral("103 - 1004 CARLOS COM RADIO"));
    QVERIFY(j.vazia());
}

// Every character sends the open-rental, month-count and last-rental
// queries; the open rental's boxes are filled at the fourth only.
void TstRadioDevolucao::porCaractere()
{
    AppFixture fixture(apoio::dadosLocacao());
    ui::ScriptedMessages mensagens;
    Janela j;
    // Opened after the window, so queries made at creation stay out of the counts below.
    CommandLog log;
    j.digita("edtMatricula", QStringLiteral("100"));
    // Three characters typed, three sendings of each query. The general total depends on an open
    // rental being found, which no courier "100" has, so its count stays at 0.
    QCOMPARE(log.count(QStringLiteral("cdsConsultaDevolucao")), 3);
    QCOMPARE(log.count(QStringLiteral("cdsTotalLocacaoMes")), 3);
    QCOMPARE(log.count(QStringLiteral("qryUltimalocacao")), 3);
    QCOMPARE(log.count(QStringLiteral("cdsTotalLocacoesGerais")), 0);
    QVERIFY(j.texto("edtMotoqueiro").isEmpty());
    QVERIFY(j.texto("edttotallocacao").isEmpty());

    // digita() adds to what is already in the box: "100" and "4" make 1004, the courier with the
    // open rental.
    j.digita("edtMatricula", QStringLiteral("4"));
    QCOMPARE(log.count(QStringLiteral("cdsConsultaDevolucao")), 4);
    QCOMPARE(log.count(QStringLiteral("cdsTotalLocacoesGerais")), 1);
    QCOMPARE(j.texto("edtMotoqueiro"), QStringLiteral("CARLOS COM RADIO"));
    QCOMPARE(j.texto("edtRadio"), QStringLiteral("103"));
    QCOMPARE(j.texto("edtSerialradio"), QStringLiteral("SN-0103"));
    QCOMPARE(j.texto("edtcategoriaDiaria"), QStringLiteral("DIARIA COMUM"));
    // Numbers appear with a decimal comma and no trailing zeros: 15.2 is "15,2", 50 is "50".
    QCOMPARE(j.texto("edtvalorlocacao"), QStringLiteral("15,2"));
    QCOMPARE(j.texto("edtlimitedebito"), QStringLiteral("50"));
    QCOMPARE(j.texto("edttotallocacao"), QStringLiteral("1"));
    QCOMPARE(j.texto("edttotallocacaomes"), QStringLiteral("1"));
    QVERIFY(!j.texto("edtultimalocao").isEmpty());
    QVERIFY(mensagens.boxes().isEmpty());
}

// The courier's balance before the return and after the payment typed, as
// the rental window shows it; after the return the database holds that
// balance. The radio shows as on the boards, three digits.
void TstRadioDevolucao::saldoAntesEDepois_data()
{
    QTest::addColumn<QString>("matricula");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("saldo");
    QTest::addColumn<QString>("pagamento");
    QTest::addColumn<QString>("novoSaldo");
    // The rental price is already in the balance before the return, so only the payment moves it:
    // -15,2 + 10 = -5,2.
    QTest::newRow("saldo devedor, pagamento 10") << "1004" << "103" << "-15,2" << "10" << "-5,2";
    QTest::newRow("rádio 7, sem pagamento") << "1002" << "007" << "0" << "" << "0";
    // The added rental costs 0, so courier 1002 starts at 0 and ends at 0 + 5 = 5.
    QTest::newRow("rádio 7, pagamento 5") << "1002" << "007" << "0" << "5" << "5";
}

// Follows one balance through three places: the two boxes before the payment, the new balance
// after it, and the column in the database after the return.
void TstRadioDevolucao::saldoAntesEDepois()
{
    QFETCH(QString, matricula);
    QFETCH(QString, radio);
    QFETCH(QString, saldo);
    QFETCH(QString, pagamento);
    QFETCH(QString, novoSaldo);
    // Gives courier 1002 an open rental of radio 7, whose one-digit code has to appear as "007".
    // The SQL is added to the seed text, so it runs with the courier already in place.
    AppFixture fixture(apoio::dadosLocacao() + QStringLiteral(
        "INSERT INTO tb_radio (cd_radio, nr_serial, id_status) VALUES (7, 'SN-0007', 2);"
        "INSERT INTO tb_locacao_radio (nr_matricula, cd_radio, id_tipo_locacao, id_categoria_diaria, vl_locacao, "
        "vl_pagamento, dt_locacao, id_usuario, id_status) VALUES (1002, 7, 1, 2, 0, 0, datetime('now', 'localtime'), 1, 2);"));
    ui::ScriptedMessages mensagens;
    // Yes to the return, No to the receipt. The receipt question comes only with a payment, so the
    // row without one leaves the second answer unused.
    mensagens.answers({ui::Answer::Yes, ui::Answer::No});
    Janela j;
    j.digita("edtMatricula", matricula);
    QCOMPARE(j.texto("edtRadio"), radio);
    QCOMPARE(j.texto("edtsaldoatual"), saldo);
    // With no payment typed yet, the new balance equals the current one.
    QCOMPARE(j.texto("edtNovoSaldo"), saldo);
    QVERIFY(j.caixa("edtsaldoatual")->isReadOnly());
    QVERIFY(j.caixa("edtNovoSaldo")->isReadOnly());
    QCOMPARE(j.caixa("edtNovoSaldo")->accessibleName(), QStringLiteral("Novo saldo"));
    // In the row without a payment this types nothing, and the new balance must stay where it was.
    j.digita("edtvalorpagamento", pagamento);
    QCOMPARE(j.texto("edtNovoSaldo"), novoSaldo);
    QVERIFY(mensagens.errors().isEmpty());

    j.devolver();
    QVERIFY2(mensagens.errors().isEmpty(), qPrintable(mensagens.texts().join('\n')));
    // The stored value goes through the formatter before the comparison, so -5.2 is matched as
    // "-5,2", the same text the box showed.
    QCOMPARE(core::floatToText(fixture.scalar(QStringLiteral("select vl_saldo from tb_motoqueiro where nr_matricula = %1")
                                                  .arg(matricula)).toDouble()),
             novoSaldo);
    // The boxes have to be empty here, because the next number is typed without clearing
    // edtMatricula first.
    QVERIFY(j.vazia());

    // A number without an open rental shows no balance.
    j.digita("edtMatricula", QStringLiteral("1001"));
    QVERIFY(j.texto("edtsaldoatual").isEmpty());
    QVERIFY(j.texto("edtNovoSaldo").isEmpty());
}

void TstRadioDevolucao::devolver_data()
{
    QTest::addColumn<QString>("pagamento");
    QTest::addColumn<ui::Answer>("recibo");
    QTest::addColumn<QStringList>("escritas");
    QTest::addColumn<QStringList>("mensagens");

    const QString dev = QStringLiteral("QryLancaDevoluca");
    const QString mov = QStringLiteral("qryMovMotoqueiro");
    const QString cx = QStringLiteral("qrylancaCaixa");
    // An empty payment still sends the return and a movement of 0. No cash entry follows and the
    // receipt is not offered, so the scripted Yes for it goes unused.
    QTest::newRow("pagamento vazio") << "" << ui::Answer::Yes << QStringList{dev, mov}
                                     << QStringList{Confirmacao, Sucesso};
    // Answering Yes to the receipt adds one more message after the question; answering No ends at
    // the question.
    QTest::newRow("pagamento 10, recibo sim") << "10" << ui::Answer::Yes << QStringList{dev, mov, cx}
                                              << QStringList{Confirmacao, Sucesso, Caixa, Recibo, "Implemtação futura"};
    QTest::newRow("pagamento 10, recibo não") << "10" << ui::Answer::No << QStringList{dev, mov, cx}
                                              << QStringList{Confirmacao, Sucesso, Caixa, Recibo};
}

// Checks one return at three levels: the messages and when they appear, the commands with their
// parameters, and the rows left in the database.
void TstRadioDevolucao::devolver()
{
    QFETCH(QString, pagamento);
    QFETCH(ui::Answer, recibo);
    QFETCH(QStringList, escritas);
    QFETCH(QStringList, mensagens);

    AppFixture fixture(apoio::dadosLocacao());
    ui::ScriptedMessages caixas;
    caixas.answers({ui::Answer::Yes, recibo});
    Janela j;
    j.digita("edtMatricula", QStringLiteral("1004"));
    j.digita("edtvalorpagamento", pagamento);
    // Kept as an integer because pri_devolucao receives the payment as one, while the movement
    // receives the same amount as a float.
    const int p = pagamento.isEmpty() ? 0 : pagamento.toInt();

    CommandLog log;
    QList<int> commitsAoMostrar;
    // Notes how many commits had happened when each box opened. The lambda refers to log and
    // commitsAoMostrar, so both must still be alive while devolver() runs.
    caixas.onBox = [&](const ui::BoxRecord &) { commitsAoMostrar << log.count(Kind::Commit); };
    j.devolver();

    QCOMPARE(caixas.texts(), mensagens);
    // The question opens before anything is committed. Each later box must see exactly one commit:
    // the writes form one transaction and no message appears while it is open.
    QCOMPARE(commitsAoMostrar.first(), 0);
    for (int i = 1; i < commitsAoMostrar.size(); ++i)
        QCOMPARE(commitsAoMostrar.at(i), 1);
    // QCOMPARE leaves the test on a mismatch, so from here on the positions 0, 1 and, with a
    // payment, 2 in the write list exist and are in the known order.
    QCOMPARE(apoio::escritas(log), escritas);

    const QVector<db::CommandEvent> w = log.writes();
    const db::CommandEvent &dev = w.at(0);
    QCOMPARE(dev.text, QStringLiteral("exec pri_devolucao :aIdLocacao,:aUsuario,:aVlpagamento,:aIdstatusRadio"));
    QCOMPARE(dev.kind, Kind::DirectExec);
    // Rental 2 is the open rental of courier 1004 in the seed data; the database checks further
    // down use the same id.
    QCOMPARE(testsupport::boundValue(dev, QStringLiteral("aIdLocacao")), QVariant(qint32(2)));
    QCOMPARE(testsupport::boundValue(dev, QStringLiteral("aUsuario")), QVariant(qint32(1)));
    QCOMPARE(testsupport::boundValue(dev, QStringLiteral("aVlpagamento")), QVariant(qint32(p)));
    QCOMPARE(apoio::tipo(dev, QStringLiteral("aVlpagamento")), db::ParamType::Integer);
    QCOMPARE(testsupport::boundValue(dev, QStringLiteral("aIdstatusRadio")), QVariant(qint32(5)));

    const db::CommandEvent &mov = w.at(1);
    QCOMPARE(mov.text, QStringLiteral("exec pri_motoqueiro_movimento :aMatricula,:aidlocacao,:atipocredito,:aPagamento,:atipomovimento,:aUsuario"));
    QCOMPARE(testsupport::boundValue(mov, QStringLiteral("aMatricula")), QVariant(qint32(1004)));
    QCOMPARE(testsupport::boundValue(mov, QStringLiteral("aidlocacao")), QVariant(qint32(2)));
    QCOMPARE(testsupport::boundValue(mov, QStringLiteral("atipocredito")), QVariant(qint32(1)));
    QCOMPARE(testsupport::boundValue(mov, QStringLiteral("aPagamento")).toDouble(), double(p));
    QCOMPARE(apoio::tipo(mov, QStringLiteral("aPagamento")), db::ParamType::Float);
    QCOMPARE(testsupport::boundValue(mov, QStringLiteral("atipomovimento")), QVariant(qint32(1)));

    QVERIFY(!fixture.scalar(QStringLiteral("select dt_devolucao from tb_locacao_radio where id_locacao = 2")).isNull());
    QCOMPARE(fixture.scalar(QStringLiteral("select vl_pagamento_devolucao from tb_locacao_radio where id_locacao = 2")).toDouble(),
             double(p));
    // Exactly one credit movement is expected even when p is 0, so a return without payment still
    // leaves its trace.
    QCOMPARE(fixture.scalar(QStringLiteral("select count(*) from tb_movimento_motoqueiro where id_locacao = 2 "
                                           "and fl_credito = 1 and id_tipo_movimento = 1 and vl_movimento = %1").arg(p)).toInt(), 1);
    // The rows with a payment both use 10, which is why the amounts inside are written out as
    // 10.0.
    if (p > 0) {
        const db::CommandEvent &cx = w.at(2);
        QCOMPARE(cx.text, QStringLiteral("exec pri_movimento_Caixa :aidcaixa,:atipoLancamento,:aValor ,:aMatricula,:aUsuario"));
        QCOMPARE(testsupport::boundValue(cx, QStringLiteral("aidcaixa")), QVariant(qint32(15)));
        QCOMPARE(testsupport::boundValue(cx, QStringLiteral("atipoLancamento")), QVariant(qint32(1)));
        QCOMPARE(testsupport::boundValue(cx, QStringLiteral("aValor")).toDouble(), 10.0);
        QCOMPARE(testsupport::boundValue(cx, QStringLiteral("aMatricula")), QVariant(qint32(1004)));
        QCOMPARE(testsupport::boundValue(cx, QStringLiteral("aUsuario")), QVariant(qint32(1)));
        QCOMPARE(fixture.scalar(QStringLiteral("select vl_lancamento from tb_lancamento_caixa where id_caixa = 15 "
                                               "and id_tipo_lancamento = 1 and nr_matricula = 1004")).toDouble(), 10.0);
    } else {
        QCOMPARE(fixture.scalar(QStringLiteral("select count(*) from tb_lancamento_caixa")).toInt(), 0);
    }
    QVERIFY(j.vazia());
    // The focus returns to the number, ready for the next return.
    QCOMPARE(QApplication::focusWidget(), j.caixa("edtMatricula"));
}

void TstRadioDevolucao::naoDevolve()
{
    // When the question is not confirmed this window still empties its boxes; the rental window
    // keeps what was typed. A failed QVERIFY in the last lambda leaves the lambda, not this
    // function.
    apoio::semConfirmacao<Janela>(
        Confirmacao,
        [](Janela &j) {
            j.digita("edtMatricula", QStringLiteral("1004"));
            j.digita("edtvalorpagamento", QStringLiteral("10"));
        },
        [](Janela &j, const QStringList &) { QVERIFY(j.vazia()); });
}

// "&Devolver" acts only on the open rental found for the number in the box.
void TstRadioDevolucao::semLocacao_data()
{
    // "antes" is a number typed and removed beforehand so that its rental stays on screen; empty
    // means the window starts blank.
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("matricula");
    QTest::newRow("motoqueiro sem locação aberta") << "" << "1001";
    QTest::newRow("na tela a locação de outro motoqueiro") << "1004" << "1001";
    QTest::newRow("matrícula incompleta, locação de outro na tela") << "1004" << "100";
    QTest::newRow("matrícula vazia") << "" << "";
}

void TstRadioDevolucao::semLocacao()
{
    QFETCH(QString, antes);
    QFETCH(QString, matricula);

    AppFixture fixture(apoio::dadosLocacao());
    // A picture of the database before the attempt, compared at the end to show that nothing
    // changed.
    const QString retrato = apoio::retrato(fixture);
    ui::ScriptedMessages mensagens;
    Janela j;
    if (!antes.isEmpty()) {
        j.digita("edtMatricula", antes);
        // Emptying the number does not empty the other boxes. The name still showing proves that
        // another courier's rental is on screen when the next number goes in.
        j.caixa("edtMatricula")->clear();
        QCOMPARE(j.texto("edtMotoqueiro"), QStringLiteral("CARLOS COM RADIO"));
    }
    j.digita("edtMatricula", matricula);
    j.digita("edtvalorpagamento", QStringLiteral("10"));
    CommandLog log;
    j.devolver();
    // One message in total: the refusal comes before the question, even with a valid payment in
    // the box.
    QCOMPARE(mensagens.texts(), QStringList{"Nenhuma locação em aberto para a matricula informada !"});
    QCOMPARE(mensagens.boxes().constFirst().kind, ui::BoxRecord::Kind::Error);
    QVERIFY(log.writes().isEmpty());
    QCOMPARE(apoio::retrato(fixture), retrato);
}

void TstRadioDevolucao::falhaNaEscrita_data()
{
    // "quando" is the event part of a database trigger that makes a write fail, and
    // "ultimaEnviada" the last command expected to go out. The rows follow the order of the
    // writes, failing one step later each time.
    QTest::addColumn<QString>("quando");
    QTest::addColumn<QString>("ultimaEnviada");
    QTest::newRow("pri_devolucao") << "UPDATE OF dt_devolucao ON tb_locacao_radio" << "QryLancaDevoluca";
    QTest::newRow("movimento") << "INSERT ON tb_movimento_motoqueiro" << "qryMovMotoqueiro";
    QTest::newRow("caixa") << "INSERT ON tb_lancamento_caixa" << "qrylancaCaixa";
}

void TstRadioDevolucao::falhaNaEscrita()
{
    QFETCH(QString, quando);
    QFETCH(QString, ultimaEnviada);
    // The payment of 10 is needed for the third row: without it no cash entry would be sent and
    // there would be nothing to fail.
    apoio::escritaRecusada<Janela>(quando, ultimaEnviada, Confirmacao, [](Janela &j) {
        j.digita("edtMatricula", QStringLiteral("1004"));
        j.digita("edtvalorpagamento", QStringLiteral("10"));
    });
}

void TstRadioDevolucao::teclasEBotoes()
{
    AppFixture fixture(apoio::dadosLocacao());
    ui::ScriptedMessages mensagens;
    {
        Janela j;
        // The keyboard checks depend on focus, which a window receives once it is active.
        QVERIFY(QTest::qWaitForWindowActive(&j.w));
        j.digita("edtMatricula", QStringLiteral("1x0"));
        QCOMPARE(j.texto("edtMatricula"), QStringLiteral("10"));

        // Enter: registration, payment, "&Devolver".
        QCOMPARE(j.enterAPartirDe("edtMatricula", 2), (QStringList{"edtvalorpagamento", "btnLocar"}));

        // "10" is still in the box from the filter check, and digita() would append to it.
        j.caixa("edtMatricula")->clear();
        j.digita("edtMatricula", QStringLiteral("1004"));
        QVERIFY(!j.texto("edtMotoqueiro").isEmpty());
        j.botao("btnLimpar")->click();
        QVERIFY(j.vazia());
        QCOMPARE(QApplication::focusWidget(), j.caixa("edtMatricula"));

        QTest::keyClick(j.caixa("edtMatricula"), Qt::Key_Escape);
        QVERIFY(!j.w.isVisible());
    }
    {
        // Escape closed the first window, so the cancel button is tried on a new one.
        Janela j;
        j.botao("btnCancelar")->click();
        QVERIFY(!j.w.isVisible());
    }
    QVERIFY(mensagens.boxes().isEmpty());
}

void TstRadioDevolucao::temporizador()
{
    AppFixture fixture(apoio::dadosLocacao());
    Janela j;
    QCOMPARE(j.w.Timer1->interval(), 1000);
    QVERIFY(j.w.Timer1->isActive());
    // Inserted behind the window's back, so the list can learn of it only from a refresh.
    fixture.exec(QStringLiteral("INSERT INTO tb_locacao_radio (nr_matricula, cd_radio, vl_locacao, id_status) "
                                "VALUES (1002, 102, 0, 2)"));
    CommandLog log;
    // Emits the timer's signal by name instead of waiting a second. The test does not return to
    // the event loop before counting, so no real tick adds a second query.
    QMetaObject::invokeMethod(j.w.Timer1, "timeout");
    QCOMPARE(log.count(QStringLiteral("CdsListaRadioMoto")), 1);
    QCOMPARE(j.lista()->count(), 2);
    // Radio 102 goes ahead of 103, so the list is rebuilt in radio order and the new line is not
    // just added at the end.
    QCOMPARE(j.lista()->item(0)->text(), QStringLiteral("102 - 1002 MARIA SOUZA"));
}

// The Q_OBJECT class lives in this .cpp, so the moc output has to be included after it or the
// program does not link.
QTEST_MAIN(TstRadioDevolucao)
#include "tst_radiodevolucao.moc"
