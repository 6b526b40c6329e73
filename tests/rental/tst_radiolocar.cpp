// The radio rental window, driven through its widgets on a fresh database.

#include "tests/rental/apoio.h"

#include "rental/ufrmRadioLocar.h"
#include "platform/ui/messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using apoio::BancoAlterado;
using testsupport::AppFixture;
using testsupport::CommandLog;
using Kind = db::CommandEvent::Kind;

namespace {

// Compared whole with the window's boxes, so spelling, double spaces and trailing spaces count.
const QString Confirmacao = QStringLiteral("Deseja concluir a locação ?");
const QString Sucesso = QStringLiteral("locacão realizada com sucesso !");
// Closes a rental that has a price; its counterpart below closes one whose price is 0. Which of
// the two appears tells the tests which branch the window took.
const QString Debito = QStringLiteral("LANCEI COMO  DEBITO para esse camarada falo !!!! ");
const QString Normal = QStringLiteral("lancamento normal ");
const QString NaoLocalizado = QStringLiteral("Motoqueiro não localizado,verifique o numero da matricula !");
const QString SemLimite = QStringLiteral("Limite do motoqueiro insuficiente para uma nova locação !");
const QString JaTemRadio = QStringLiteral("Motoqueiro já tem Rádio locado ");
const QString Indisponivel = QStringLiteral("O Rádio selecionado não esta disponivel ");
const QString SemCategoria = QStringLiteral("Motoqueiro sem categoria de diária cadastrada: não há valor para a locação !");

// The boxes that must be empty at opening, after a rental and after "Limpar".
// edt_idCategoriaMotoqueiro is left out because it keeps its "1" through all three and is checked
// apart.
const char *const Caixas[] = {"edtMatricula", "edtMotoqueiro", "edtRadio", "edtSerialradio",
                              "edtcategoriaDiaria", "edtvalorlocacao", "edttotallocacao",
                              "edt_ultimalocao", "edttotallocacaomes", "edtlimitedebito",
                              "edtproxlimite", "edtvalorpagamento", "edtsaldoatual", "edtNovoSaldo"};

// Fills the form as a user would, key by key, so the lookups and the payment rules run as they do
// at the counter. Like its namesake for the return window, it is passed to the shared apoio
// templates.
class Janela : public apoio::JanelaAtiva<TfrmRadioLocar> {
public:
    // Deletes key by key, so the window reacts to each step as it does to a user. The box must
    // accept editing: on a read-only one with text in it the loop would never end.
    void apaga(const char *nome)
    {
        caixa(nome)->setFocus(Qt::TabFocusReason);
        // Focus by Tab selects the whole text of a line edit. Moving to the end drops that
        // selection, so each Backspace takes one character, and it keeps the cursor off position
        // 0, where Backspace removes nothing.
        caixa(nome)->end(false);
        while (!caixa(nome)->text().isEmpty())
            QTest::keyClick(caixa(nome), Qt::Key_Backspace);
    }
    // Registration number, radio, payment; an empty payment is entered and
    // left empty (which puts "0" in it), a null one never entered.
    void preenche(const QString &matricula, const QString &radio, const QString &pagamento)
    {
        // The number goes first: its fourth character loads the price and the balance that the
        // payment is reckoned with.
        digita("edtMatricula", matricula);
        digita("edtRadio", radio);
        // isNull() and not isEmpty(): QString() means the payment box is never visited, while ""
        // goes on to visit it and leave it empty.
        if (pagamento.isNull())
            return;
        digita("edtvalorpagamento", pagamento);
        // Leaving the box by Tab is what turns an empty payment into "0".
        QTest::keyClick(caixa("edtvalorpagamento"), Qt::Key_Tab);
    }
    QStringList textos() { return JanelaAtiva::textos(Caixas); }
    // The whole rental, messages included, runs inside click(), so the test can look at the
    // results on the next line.
    void locar() { botao("btnLocar")->click(); }
    void confirma() { locar(); }
};

} // namespace

// Each slot sets up its own database and window, so the tests can run alone or in another order. A
// slot ending in _data feeds the one of the same name and must be renamed with it.
class TstRadioLocar : public QObject {
    Q_OBJECT

private slots:
    void abertura();
    void consultasDaMatricula();
    void novoSaldo();
    void locar_data();
    void locar();
    void limite_data();
    void limite();
    void limiteCalculadoNaHora_data();
    void limiteCalculadoNaHora();
    void limiteConferidoNoServidor();
    void conversoesAntesDaPergunta_data();
    void conversoesAntesDaPergunta();
    void recusas_data();
    void recusas();
    void naoConfirma();
    void falhaNaEscrita_data();
    void falhaNaEscrita();
    void semIdentidade_data();
    void semIdentidade();
    void radioTomadoPorOutroPosto();
    void duasLocacoes();
    void painelDoConsole();
    void teclado();
    void botoes();
    void temporizador();
};

void TstRadioLocar::abertura()
{
    AppFixture fixture(apoio::dadosLocacao());
    // Listening before the window is built, so the empty log below shows that opening it sends
    // nothing.
    CommandLog log;
    Janela j;
    QCOMPARE(j.w.windowTitle(), QStringLiteral("frmRadioLocar"));
    QVERIFY(log.events().isEmpty());
    for (const char *nome : Caixas)
        QVERIFY2(j.texto(nome).isEmpty(), nome);
    // The one box with a starting value; the rentals below send a category of 1 as well.
    QCOMPARE(j.texto("edt_idCategoriaMotoqueiro"), QStringLiteral("1"));
    // The list is empty until the timer's first tick, unlike the return window's, which is filled
    // at creation.
    QCOMPARE(j.lista()->count(), 0);
    QVERIFY(frmRadioLocar == nullptr);
    // Four characters is also the length at which the lookups run. The payment takes two, so no
    // more than 99 can be typed.
    QCOMPARE(j.caixa("edtMatricula")->maxLength(), 4);
    QCOMPARE(j.caixa("edtRadio")->maxLength(), 3);
    QCOMPARE(j.caixa("edtvalorpagamento")->maxLength(), 2);
    QCOMPARE(j.caixa("edtMatricula")->accessibleName(), QStringLiteral("Matricula:"));
}

// The fourth character runs the six lookups once, in order; deleting one
// character and typing it again runs them again.
void TstRadioLocar::consultasDaMatricula()
{
    AppFixture fixture(apoio::dadosLocacao());
    ui::ScriptedMessages mensagens;
    Janela j;
    CommandLog log;
    j.digita("edtMatricula", QStringLiteral("100"));
    // Three characters send nothing at all, where the return window queries on each one.
    QVERIFY(log.events().isEmpty());
    j.digita("edtMatricula", QStringLiteral("1"));

    const QStringList ordem{QStringLiteral("QryConsultaMotoqueiro"), QStringLiteral("cdsTotalLocacoesGerais"),
                            QStringLiteral("qryUltimalocacao"), QStringLiteral("CdsProximoLimiteMotoqueiro"),
                            QStringLiteral("cdsSaldoMotoqueiro"), QStringLiteral("cdsTotalLocacaoMes")};
    QStringList enviados;
    for (const db::CommandEvent &e : log.events())
        enviados << e.component;
    // The component names are compared as a list, so a lookup that is missing, repeated or out of
    // place fails here.
    QCOMPARE(enviados, ordem);

    QCOMPARE(j.texto("edtMotoqueiro"), QStringLiteral("JOÃO DA SILVA"));
    QCOMPARE(j.texto("edtcategoriaDiaria"), QStringLiteral("DIARIA COMUM"));
    QCOMPARE(j.texto("edtvalorlocacao"), QStringLiteral("15,2"));
    QCOMPARE(j.texto("edtlimitedebito"), QStringLiteral("20"));
    // One rental in total but none in the month: the two counts come from separate lookups and may
    // differ.
    QCOMPARE(j.texto("edttotallocacao"), QStringLiteral("1"));
    QVERIFY(!j.texto("edt_ultimalocao").isEmpty());
    QCOMPARE(j.texto("edtproxlimite"), QStringLiteral("20"));
    QCOMPARE(j.texto("edtsaldoatual"), QStringLiteral("-4,8"));
    // No payment has been typed, so the new balance still repeats the current one; the price of
    // 15,2 is not taken off until a payment is entered.
    QCOMPARE(j.texto("edtNovoSaldo"), QStringLiteral("-4,8"));
    QCOMPARE(j.texto("edttotallocacaomes"), QStringLiteral("0"));
    QVERIFY(mensagens.boxes().isEmpty());

    // Forgets the first round, so the count below belongs to the retyped character alone.
    log.clear();
    QTest::keyClick(j.caixa("edtMatricula"), Qt::Key_Backspace);
    QVERIFY(log.events().isEmpty());
    j.digita("edtMatricula", QStringLiteral("1"));
    // Back to four characters, the six lookups run again; only their number is compared this time.
    QCOMPARE(log.events().size(), ordem.size());
}

// N = S + P - V in the general float form: no binary noise.
void TstRadioLocar::novoSaldo()
{
    // Turns courier 1001's movement into a credit of 5.1, so the balance is positive and the sum
    // below is one that binary floating point cannot hold exactly.
    AppFixture fixture(apoio::dadosLocacao()
                       + QStringLiteral("UPDATE tb_movimento_motoqueiro SET fl_credito = 1, vl_movimento = 5.1 "
                                        "WHERE nr_matricula = 1001;"));
    ui::ScriptedMessages mensagens;
    Janela j;
    j.digita("edtMatricula", QStringLiteral("1001"));
    QCOMPARE(j.texto("edtsaldoatual"), QStringLiteral("5,1"));
    j.digita("edtvalorpagamento", QStringLiteral("10"));
    // 5,1 + 10 - 15,2 = -0,1. Plain double arithmetic gives a value a hair away from -0.1, and the
    // box must not show those extra digits.
    QCOMPARE(j.texto("edtNovoSaldo"), QStringLiteral("-0,1"));

    // Emptying the box leaves the new balance; leaving it empty puts "0" in.
    j.caixa("edtvalorpagamento")->clear();
    QCOMPARE(j.texto("edtNovoSaldo"), QStringLiteral("-0,1"));
    QTest::keyClick(j.caixa("edtvalorpagamento"), Qt::Key_Tab);
    QCOMPARE(j.texto("edtvalorpagamento"), QStringLiteral("0"));
    // The "0" put in on leaving counts as a payment, so the balance is reckoned again: 5,1 + 0 -
    // 15,2 = -10,1.
    QCOMPARE(j.texto("edtNovoSaldo"), QStringLiteral("-10,1"));
    QVERIFY(mensagens.errors().isEmpty());
}

// Two conditions pick the writes. A price of 0 adds the limit update between rental and movement,
// and a payment above 0 adds the cash entry at the end. The rental and the movement are in each
// row.
void TstRadioLocar::locar_data()
{
    QTest::addColumn<QString>("matricula");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("pagamento");
    QTest::addColumn<QStringList>("escritas");
    QTest::addColumn<QString>("mensagemMovimento");

    const QString loc = QStringLiteral("qryIdLocacao");
    const QString lim = QStringLiteral("qryAtualizaLimiteMotoqueiro");
    const QString mov = QStringLiteral("qryMovMotoqueiro");
    const QString cx = QStringLiteral("qrylancaCaixa");
    QTest::newRow("com valor, pagamento 10") << "1001" << "101" << "10" << QStringList{loc, mov, cx} << Debito;
    QTest::newRow("com valor, pagamento deixado vazio") << "1001" << "101" << "" << QStringList{loc, mov} << Debito;
    // Never entered: an empty payment is a payment of 0.
    QTest::newRow("com valor, pagamento nunca digitado") << "1001" << "101" << QString() << QStringList{loc, mov} << Debito;
    QTest::newRow("sem valor, pagamento 5") << "1002" << "102" << "5" << QStringList{loc, lim, mov, cx} << Normal;
    QTest::newRow("sem valor, pagamento 0") << "1002" << "102" << "0" << QStringList{loc, lim, mov} << Normal;
}

// Runs one rental per row, then checks the messages, the parameters of each command, the resulting
// rows and the emptied form. The expected values are derived from the row, so a new row needs a
// courier whose price fits the rule for v.
void TstRadioLocar::locar()
{
    QFETCH(QString, matricula);
    QFETCH(QString, radio);
    QFETCH(QString, pagamento);
    QFETCH(QStringList, escritas);
    QFETCH(QString, mensagemMovimento);

    AppFixture fixture(apoio::dadosLocacao());
    // No answers are scripted here, and the confirmation still goes through; a test that wants a
    // refusal has to script it.
    ui::ScriptedMessages mensagens;
    Janela j;
    j.preenche(matricula, radio, pagamento);
    // isEmpty() is true for both the empty and the null payment, so both are expected to be sent
    // as 0.
    const double p = pagamento.isEmpty() ? 0 : pagamento.toDouble();
    // The price belongs to the courier: 15,2 for 1001 and 0 for 1002, the other courier in the
    // table.
    const double v = matricula == QLatin1String("1001") ? 15.2 : 0;
    // Read now because a finished rental empties the box; it is compared later with the limit that
    // was stored.
    const QString proximoLimite = j.texto("edtproxlimite");
    // For radio 101 this is "SN-0" + "101" = "SN-0101", which shows that the radio lookup ran.
    QCOMPARE(j.texto("edtSerialradio"), QStringLiteral("SN-0") + radio);

    CommandLog log;
    QList<int> commitsAoMostrar;
    // Records the number of commits at the moment each box opens, as the messages are due only
    // once the data is stored.
    mensagens.onBox = [&](const ui::BoxRecord &) { commitsAoMostrar << log.count(Kind::Commit); };
    j.locar();

    QCOMPARE(mensagens.texts(), (QStringList{Confirmacao, Sucesso, mensagemMovimento}));
    QCOMPARE(mensagens.boxes().at(0).kind, ui::BoxRecord::Kind::Confirmation);
    QCOMPARE(mensagens.boxes().at(1).kind, ui::BoxRecord::Kind::Information);
    // The messages come after the commit, none while the writes are open.
    QCOMPARE(commitsAoMostrar, (QList<int>{0, 1, 1}));
    // The comparison also guards what follows: the lookups by position and by component rely on
    // these writes being there in this order.
    QCOMPARE(apoio::escritas(log), escritas);

    const QVector<db::CommandEvent> w = log.writes();
    const db::CommandEvent &loc = w.at(0);
    // The statement ends in a space, which is part of the comparison.
    QCOMPARE(loc.text, QStringLiteral("exec pri_locacao :aRadio,:aMatricula,:aUsuario,:aCategoria,:aPagamento,:aValor,:aStatus "));
    QCOMPARE(testsupport::boundValue(loc, QStringLiteral("aRadio")).toInt(), radio.toInt());
    QCOMPARE(apoio::tipo(loc, QStringLiteral("aRadio")), db::ParamType::Integer);
    QCOMPARE(testsupport::boundValue(loc, QStringLiteral("aMatricula")).toInt(), matricula.toInt());
    QCOMPARE(apoio::tipo(loc, QStringLiteral("aMatricula")), db::ParamType::Integer);
    QCOMPARE(testsupport::boundValue(loc, QStringLiteral("aUsuario")).toInt(), 1);
    QCOMPARE(testsupport::boundValue(loc, QStringLiteral("aCategoria")).toInt(), 1);
    QCOMPARE(testsupport::boundValue(loc, QStringLiteral("aPagamento")).toDouble(), p);
    QCOMPARE(apoio::tipo(loc, QStringLiteral("aPagamento")), db::ParamType::Float);
    QCOMPARE(testsupport::boundValue(loc, QStringLiteral("aValor")).toDouble(), v);
    QCOMPARE(apoio::tipo(loc, QStringLiteral("aValor")), db::ParamType::Float);
    QCOMPARE(testsupport::boundValue(loc, QStringLiteral("aStatus")).toInt(), 2);

    // In the seed data neither 1001 nor 1002 has an open rental, so the one found here is the one
    // just made. Its id is then used to tie the movement to it.
    const QVariant id = fixture.scalar(
        QStringLiteral("select id_locacao from tb_locacao_radio where dt_devolucao is null and nr_matricula = %1")
            .arg(matricula));
    QVERIFY(id.isValid());
    QCOMPARE(fixture.scalar(QStringLiteral("select cd_radio from tb_locacao_radio where id_locacao = %1").arg(id.toInt())).toInt(),
             radio.toInt());

    // The movement is second for 1001 but third for 1002, after the limit update, so it is found
    // by component and not by position. Dereferencing the result is possible because the list of
    // writes was compared above.
    const db::CommandEvent &mov = *std::find_if(w.cbegin(), w.cend(), [](const db::CommandEvent &e) {
        return e.component == QLatin1String("qryMovMotoqueiro");
    });
    QCOMPARE(testsupport::boundValue(mov, QStringLiteral("aMatricula")).toInt(), matricula.toInt());
    QCOMPARE(testsupport::boundValue(mov, QStringLiteral("aidlocacao")).toInt(), id.toInt());
    QCOMPARE(testsupport::boundValue(mov, QStringLiteral("aUsuario")).toInt(), 1);
    // With a price, the movement is the debit for the rental: credit flag 0, type 3, amount 15,2.
    // The payment is not in it; it goes with pri_locacao and, when above 0, to the cash entry.
    if (v > 0) {
        QCOMPARE(mov.text, QStringLiteral("exec pri_motoqueiro_movimento :aMatricula,:aidlocacao,:atipocredito,:aVlMovimento,:atipomovimento,:aUsuario"));
        QCOMPARE(testsupport::boundValue(mov, QStringLiteral("atipocredito")).toInt(), 0);
        QCOMPARE(testsupport::boundValue(mov, QStringLiteral("aVlMovimento")).toDouble(), 15.2);
        QCOMPARE(apoio::tipo(mov, QStringLiteral("aVlMovimento")), db::ParamType::Float);
        QCOMPARE(testsupport::boundValue(mov, QStringLiteral("atipomovimento")).toInt(), 3);
        // The limit is left alone.
        QCOMPARE(fixture.scalar(QStringLiteral("select vl_limite_debito from tb_motoqueiro where nr_matricula = 1001")).toDouble(), 20.0);
        // Amount, flag and type are matched together with the new id, so the seeded movement of
        // courier 1001 is not counted.
        QCOMPARE(fixture.scalar(QStringLiteral("select count(*) from tb_movimento_motoqueiro "
                                               "where id_locacao = %1 and fl_credito = 0 and id_tipo_movimento = 3 "
                                               "and vl_movimento = 15.2").arg(id.toInt())).toInt(), 1);
    } else {
        // Without a price, the movement is the payment itself: credit flag 1, type 1, and a
        // parameter named aPagamento in place of aVlMovimento. With a payment of 0 it is written
        // all the same.
        QCOMPARE(mov.text, QStringLiteral("exec pri_motoqueiro_movimento :aMatricula,:aidlocacao,:atipocredito,:aPagamento,:atipomovimento,:aUsuario"));
        QCOMPARE(testsupport::boundValue(mov, QStringLiteral("atipocredito")).toInt(), 1);
        QCOMPARE(testsupport::boundValue(mov, QStringLiteral("aPagamento")).toDouble(), p);
        QCOMPARE(testsupport::boundValue(mov, QStringLiteral("atipomovimento")).toInt(), 1);

        // The limit update is sent only in this branch, always right after the rental.
        const db::CommandEvent &lim = w.at(1);
        QCOMPARE(lim.text, QStringLiteral("update tb_motoqueiro set vl_limite_debito =:aLimite where nr_matricula =:aMotoqueiro"));
        QCOMPARE(testsupport::boundValue(lim, QStringLiteral("aMotoqueiro")).toInt(), 1002);
        QCOMPARE(apoio::tipo(lim, QStringLiteral("aMotoqueiro")), db::ParamType::Integer);
        QCOMPARE(apoio::tipo(lim, QStringLiteral("aLimite")), db::ParamType::Float);
        QCOMPARE(testsupport::boundValue(lim, QStringLiteral("aLimite")).toDouble(), 20.0);
        // The stored limit is the next limit that was on screen before the rental, 20 in both
        // places.
        QCOMPARE(proximoLimite, QStringLiteral("20"));
        QCOMPARE(fixture.scalar(QStringLiteral("select vl_limite_debito from tb_motoqueiro where nr_matricula = 1002")).toDouble(), 20.0);
        QCOMPARE(fixture.scalar(QStringLiteral("select count(*) from tb_movimento_motoqueiro "
                                               "where id_locacao = %1 and fl_credito = 1 and id_tipo_movimento = 1")
                                    .arg(id.toInt())).toInt(), 1);
    }

    // Counts the whole table, so it also shows that the seed data holds no cash entries.
    const int lancamentos = fixture.scalar(QStringLiteral("select count(*) from tb_lancamento_caixa")).toInt();
    if (escritas.contains(QStringLiteral("qrylancaCaixa"))) {
        // The cash entry closes the sequence whatever the branch, so the last write is the right
        // one for both couriers.
        const db::CommandEvent &cx = w.last();
        QCOMPARE(cx.text, QStringLiteral("exec pri_movimento_Caixa :aidcaixa,:atipoLancamento,:aValor ,:aMatricula,:aUsuario"));
        QCOMPARE(cx.kind, Kind::DirectExec);
        QCOMPARE(testsupport::boundValue(cx, QStringLiteral("aidcaixa")).toInt(), 15);
        QCOMPARE(testsupport::boundValue(cx, QStringLiteral("atipoLancamento")).toInt(), 1);
        QCOMPARE(testsupport::boundValue(cx, QStringLiteral("aValor")).toDouble(), p);
        QCOMPARE(apoio::tipo(cx, QStringLiteral("aValor")), db::ParamType::Float);
        QCOMPARE(testsupport::boundValue(cx, QStringLiteral("aMatricula")).toInt(), matricula.toInt());
        QCOMPARE(testsupport::boundValue(cx, QStringLiteral("aUsuario")).toInt(), 1);
        QCOMPARE(lancamentos, 1);
        QCOMPARE(fixture.scalar(QStringLiteral("select vl_lancamento from tb_lancamento_caixa where id_caixa = 15 "
                                               "and id_tipo_lancamento = 1 and nr_matricula = %1").arg(matricula)).toDouble(), p);
    } else {
        QCOMPARE(lancamentos, 0);
    }

    // Every box is empty again but the rental category.
    for (const char *nome : Caixas)
        QVERIFY2(j.texto(nome).isEmpty(), nome);
    // Emptying this box as well would leave the next rental without its category.
    QCOMPARE(j.texto("edt_idCategoriaMotoqueiro"), QStringLiteral("1"));
    QVERIFY(mensagens.errors().isEmpty());
}

// A new balance of exactly minus the limit passes; 0,01 below is refused.
void TstRadioLocar::limite_data()
{
    QTest::addColumn<QString>("debito");
    QTest::addColumn<QString>("novoSaldo");
    QTest::addColumn<bool>("recusado");
    QTest::newRow("exatamente -L passa") << "4.80" << "-20" << false;
    QTest::newRow("0,01 abaixo recusa") << "4.81" << "-20,01" << true;
}

void TstRadioLocar::limite()
{
    QFETCH(QString, debito);
    QFETCH(QString, novoSaldo);
    QFETCH(bool, recusado);

    // The arg() call belongs to the appended statement alone, so a % sign in the seed text is not
    // touched.
    AppFixture fixture(apoio::dadosLocacao()
                       + QStringLiteral("UPDATE tb_movimento_motoqueiro SET vl_movimento = %1 WHERE nr_matricula = 1001;")
                             .arg(debito));
    ui::ScriptedMessages mensagens;
    // Answering No stops the passing row at the question. That the question was asked is enough to
    // show the limit was met, and both rows can expect no writes.
    mensagens.answer(ui::Answer::No);
    Janela j;
    // The "0" has to be entered, since the price is taken off the balance shown only after the
    // payment box has been used.
    j.preenche(QStringLiteral("1001"), QStringLiteral("101"), QStringLiteral("0"));
    QCOMPARE(j.texto("edtNovoSaldo"), novoSaldo);
    CommandLog log;
    j.locar();
    if (recusado)
        QCOMPARE(mensagens.texts(), QStringList{SemLimite});
    else
        QCOMPARE(mensagens.texts(), QStringList{Confirmacao});
    QVERIFY(log.writes().isEmpty());
}

// The limit is checked against S + P - V of the courier now in the box,
// reckoned when "&Locar" is pressed: neither a text put into "Novo saldo"
// nor a balance left from another courier gets a rental past it.
void TstRadioLocar::limiteCalculadoNaHora_data()
{
    QTest::addColumn<bool>("outroMotoqueiroAntes");
    QTest::addColumn<QString>("novoSaldoNaTela");
    QTest::newRow("digitado em Novo saldo") << false << "-25,2";
    QTest::newRow("pagamento digitado para outro motoqueiro") << true << "-20,2";
}

// Each row tries to have a better balance on screen than the courier really has, then expects the
// refusal as the one message and an unchanged database.
void TstRadioLocar::limiteCalculadoNaHora()
{
    QFETCH(bool, outroMotoqueiroAntes);
    QFETCH(QString, novoSaldoNaTela);
    // 1001: balance -10, limit 20, price 15,2.
    AppFixture fixture(apoio::dadosLocacao()
                       + QStringLiteral("UPDATE tb_movimento_motoqueiro SET vl_movimento = 10 WHERE nr_matricula = 1001;"));
    const QString retrato = apoio::retrato(fixture);
    ui::ScriptedMessages mensagens;
    Janela j;
    if (outroMotoqueiroAntes) {
        // A payment of 5 typed for 1002 (price 0, balance 0): N = 5. Then
        // the number is changed to 1001: N is 1001's -10 + 5 - 15,2.
        j.preenche(QStringLiteral("1002"), QStringLiteral("101"), QStringLiteral("5"));
        QCOMPARE(j.texto("edtNovoSaldo"), QStringLiteral("5"));
        // Deleting key by key leaves the payment of 5 in place, and the lookups for 1001 run when
        // its fourth digit is typed.
        j.apaga("edtMatricula");
        j.digita("edtMatricula", QStringLiteral("1001"));
        QCOMPARE(j.texto("edtvalorpagamento"), QStringLiteral("5"));
    } else {
        j.preenche(QStringLiteral("1001"), QStringLiteral("101"), QStringLiteral("0"));
        QVERIFY(j.caixa("edtNovoSaldo")->isReadOnly());
        QCOMPARE(j.caixa("edtNovoSaldo")->accessibleName(), QStringLiteral("Novo saldo"));
        j.caixa("edtNovoSaldo")->setFocus(Qt::MouseFocusReason);
        j.caixa("edtNovoSaldo")->selectAll();
        // The box is read-only, so these keys must change nothing; the balance compared below is
        // still the reckoned one.
        QTest::keyClicks(j.caixa("edtNovoSaldo"), QStringLiteral("100"));
    }
    QCOMPARE(j.texto("edtNovoSaldo"), novoSaldoNaTela);

    CommandLog log;
    j.locar();
    QCOMPARE(mensagens.texts(), QStringList{SemLimite});
    // Equal to the list of all messages above, so the single box shown was an error and no
    // question came before it.
    QCOMPARE(mensagens.errors(), QStringList{SemLimite});
    QVERIFY(log.writes().isEmpty());
    QCOMPARE(apoio::retrato(fixture), retrato);
}

// Another workstation posts a debit for the courier while the confirmation
// is open: the window's check had passed, the server's own check inside the
// writing transaction refuses, and nothing of this rental is kept.
void TstRadioLocar::limiteConferidoNoServidor()
{
    AppFixture fixture(apoio::dadosLocacao());
    ui::ScriptedMessages mensagens;
    // Runs while the question is open, after the window's check and before the first write. The
    // test on the text keeps the debit from being posted again when the refusal opens its own box.
    mensagens.onBox = [&](const ui::BoxRecord &box) {
        if (box.text == Confirmacao)
            fixture.exec(QStringLiteral("INSERT INTO tb_movimento_motoqueiro (nr_matricula, fl_credito, vl_movimento, "
                                        "id_tipo_movimento, dt_lancamento, id_usuario) "
                                        "VALUES (1001, 0, 0.01, 3, datetime('now', 'localtime'), 1)"));
    };
    Janela j;
    // -4,8 + 0 - 15,2 = -20: exactly minus the limit, passes in the window.
    j.preenche(QStringLiteral("1001"), QStringLiteral("101"), QStringLiteral("0"));
    QCOMPARE(j.texto("edtNovoSaldo"), QStringLiteral("-20"));
    CommandLog log;
    j.locar();

    // Here the refusal follows the question, the reverse of a refusal by the window itself.
    QCOMPARE(mensagens.texts(), (QStringList{Confirmacao, SemLimite}));
    QCOMPARE(mensagens.errors(), QStringList{SemLimite});
    // The transaction is abandoned, not committed: the rental and its movement must go together.
    QCOMPARE(log.count(Kind::Commit), 0);
    QCOMPARE(fixture.scalar(QStringLiteral("select count(*) from tb_locacao_radio where nr_matricula = 1001 "
                                           "and dt_devolucao is null")).toInt(), 0);
    // -4,8 - 0,01 = -4,81. The other workstation's debit stays, and neither the 15,2 of this
    // rental nor its movement does.
    QCOMPARE(fixture.scalar(QStringLiteral("select vl_saldo from tb_motoqueiro where nr_matricula = 1001")).toDouble(), -4.81);
    // The radio is back to, or still at, the status it had before the attempt.
    QCOMPARE(fixture.scalar(QStringLiteral("select id_status from tb_radio where cd_radio = 101")).toInt(), 1);
    // The form keeps its contents after a refusal, so the user can correct and try again.
    QCOMPARE(j.texto("edtMatricula"), QStringLiteral("1001"));
}

// A box that does not convert, or a payment that cannot be, stops the
// rental before the question: nothing is asked, nothing written.
void TstRadioLocar::conversoesAntesDaPergunta_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("erro");
    QTest::newRow("rádio vazio") << "edtRadio" << "" << "'' is not a valid integer value";
    QTest::newRow("rádio com letra") << "edtRadio" << "1A" << "'1A' is not a valid integer value";
    QTest::newRow("pagamento com letra") << "edtvalorpagamento" << "5X" << "'5X' is not a valid floating point value";
    QTest::newRow("pagamento com centavos") << "edtvalorpagamento" << ",5" << "',5' is not a valid integer value";
    QTest::newRow("pagamento negativo") << "edtvalorpagamento" << "-5"
                                        << "O valor do pagamento não pode ser negativo !";
}

// Starts from a form that would be accepted and spoils one box, so the message can only come from
// that box.
void TstRadioLocar::conversoesAntesDaPergunta()
{
    QFETCH(QString, caixa);
    QFETCH(QString, texto);
    QFETCH(QString, erro);
    AppFixture fixture(apoio::dadosLocacao());
    const QString retrato = apoio::retrato(fixture);
    ui::ScriptedMessages mensagens;
    Janela j;
    j.preenche(QStringLiteral("1001"), QStringLiteral("101"), QStringLiteral("10"));
    // The texts fit the boxes' length limits, three characters for the radio and two for the
    // payment; setText() would cut longer ones.
    j.caixa(caixa.toLatin1().constData())->setText(texto);   // the boxes take only digits when typed
    // Drops whatever was shown while the form was being filled, so the list below holds only what
    // the button caused.
    mensagens.clear();
    CommandLog log;
    j.locar();
    QCOMPARE(mensagens.texts(), QStringList{erro});
    QCOMPARE(mensagens.errors(), QStringList{erro});
    QVERIFY(log.writes().isEmpty());
    QCOMPARE(apoio::retrato(fixture), retrato);
}

// Each refusal comes before the confirmation and writes nothing.
void TstRadioLocar::recusas_data()
{
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("matricula");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("pagamento");
    QTest::addColumn<QString>("erro");

    QTest::newRow("motoqueiro já tem rádio") << "" << "1004" << "101" << "10" << JaTemRadio;
    QTest::newRow("rádio locado") << "" << "1001" << "103" << "10" << Indisponivel;
    QTest::newRow("rádio em manutenção") << "" << "1001" << "104" << "10" << Indisponivel;
    QTest::newRow("matrícula sem motoqueiro") << "" << "9999" << "101" << QString() << NaoLocalizado;
    QTest::newRow("motoqueiro desligado") << "" << "1003" << "101" << QString() << NaoLocalizado;
    // Courier 1001's data stays on screen while the box says 9999. The number in the box decides,
    // so the rental must not go to 1001.
    QTest::newRow("na tela os dados de outro motoqueiro") << "1001" << "9999" << "101" << QString() << NaoLocalizado;
    QTest::newRow("matrícula incompleta") << "" << "100" << "101" << QString() << NaoLocalizado;
    QTest::newRow("motoqueiro sem categoria de diária") << "" << "1005" << "101" << "10" << SemCategoria;
}

// Filling the form may already bring up a message, so the messages are cleared and the log is
// opened just before the button. What is compared afterwards belongs to the click.
void TstRadioLocar::recusas()
{
    QFETCH(QString, antes);
    QFETCH(QString, matricula);
    QFETCH(QString, radio);
    QFETCH(QString, pagamento);
    QFETCH(QString, erro);

    AppFixture fixture(apoio::dadosLocacao());
    const QString retrato = apoio::retrato(fixture);
    ui::ScriptedMessages mensagens;
    Janela j;
    if (!antes.isEmpty()) {
        j.digita("edtMatricula", antes);
        // Removing the number does not clear the courier's data; the name still present confirms
        // the stale screen that the row is about.
        j.apaga("edtMatricula");
        QCOMPARE(j.texto("edtMotoqueiro"), QStringLiteral("JOÃO DA SILVA"));
    }
    j.preenche(matricula, radio, pagamento);
    mensagens.clear();
    CommandLog log;
    j.locar();

    QCOMPARE(mensagens.texts(), QStringList{erro});
    QCOMPARE(mensagens.boxes().constFirst().kind, ui::BoxRecord::Kind::Error);
    QVERIFY(log.writes().isEmpty());
    QCOMPARE(apoio::retrato(fixture), retrato);
    // A refusal does not empty the form.
    QCOMPARE(j.texto("edtMatricula"), matricula);
}

// The second argument of the last lambda is the form as it was before the attempt. Giving up keeps
// the texts here, while the return window clears them.
void TstRadioLocar::naoConfirma()
{
    apoio::semConfirmacao<Janela>(
        Confirmacao,
        [](Janela &j) { j.preenche(QStringLiteral("1001"), QStringLiteral("101"), QStringLiteral("10")); },
        [](Janela &j, const QStringList &antes) { QCOMPARE(j.textos(), antes); });
}

// A failure at any write leaves the database as it was: the rental, the
// limit, the movement and the cash entry are one transaction.
void TstRadioLocar::falhaNaEscrita_data()
{
    QTest::addColumn<QString>("matricula");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("quando");
    QTest::addColumn<QString>("ultimaEnviada");

    QTest::newRow("pri_locacao") << "1001" << "101" << "INSERT ON tb_locacao_radio" << "qryIdLocacao";
    QTest::newRow("limite") << "1002" << "102" << "UPDATE OF vl_limite_debito ON tb_motoqueiro"
                            << "qryAtualizaLimiteMotoqueiro";
    // The WHEN clause ties the failure to one type of movement: 3 for the debit of a rental with a
    // price, 1 in the next row for the payment of one without.
    QTest::newRow("movimento de débito")
        << "1001" << "101" << "INSERT ON tb_movimento_motoqueiro WHEN NEW.id_tipo_movimento = 3"
        << "qryMovMotoqueiro";
    QTest::newRow("movimento de pagamento")
        << "1002" << "102" << "INSERT ON tb_movimento_motoqueiro WHEN NEW.id_tipo_movimento = 1"
        << "qryMovMotoqueiro";
    QTest::newRow("caixa") << "1001" << "101" << "INSERT ON tb_lancamento_caixa" << "qrylancaCaixa";
}

void TstRadioLocar::falhaNaEscrita()
{
    QFETCH(QString, matricula);
    QFETCH(QString, radio);
    QFETCH(QString, quando);
    QFETCH(QString, ultimaEnviada);
    // The payment of 5 makes the cash entry part of the sequence, so that its failure can be
    // provoked and the earlier writes have something to be undone by.
    apoio::escritaRecusada<Janela>(quando, ultimaEnviada, Confirmacao,
                                   [&](Janela &j) { j.preenche(matricula, radio, QStringLiteral("5")); });
}

// Without the new rental's identity the sequence stops and nothing stays.
void TstRadioLocar::semIdentidade_data()
{
    QTest::addColumn<QString>("ultimaInstrucao");
    QTest::newRow("sem linha") << "SELECT 1 AS ID_LOCACAO WHERE 0;";
    QTest::newRow("ID_LOCACAO nulo") << "SELECT NULL AS ID_LOCACAO;";
}

void TstRadioLocar::semIdentidade()
{
    QFETCH(QString, ultimaInstrucao);
    // The real procedure is kept and one statement is added at its end. The rental is still
    // inserted, but the result the window reads is the added one, so there is a row that has to be
    // undone.
    const QString original = apoio::procedimento(QStringLiteral("pri_locacao"));
    QVERIFY(!original.isEmpty());
    // The altered procedure has to be in place before the window and the snapshot are made.
    BancoAlterado banco(apoio::dadosLocacao(),
                        {{QStringLiteral("pri_locacao"), original + QLatin1Char('\n') + ultimaInstrucao + QLatin1Char('\n')}});
    const QString retrato = apoio::retrato(banco.fixture());
    ui::ScriptedMessages mensagens;
    Janela j;
    j.preenche(QStringLiteral("1001"), QStringLiteral("101"), QStringLiteral("10"));
    CommandLog log;
    j.locar();

    // The movement and the cash entry need the id, so neither may be sent after the first command.
    QCOMPARE(apoio::escritas(log), QStringList{QStringLiteral("qryIdLocacao")});
    QCOMPARE(mensagens.errors().size(), 1);
    QVERIFY(!mensagens.texts().contains(Sucesso));
    // The insert did run on the server; equal snapshots show that it was rolled back.
    QCOMPARE(apoio::retrato(banco.fixture()), retrato);
}

// Another workstation rents the radio while the confirmation is open: the
// server refuses the rental and nothing is written.
void TstRadioLocar::radioTomadoPorOutroPosto()
{
    AppFixture fixture(apoio::dadosLocacao());
    ui::ScriptedMessages mensagens;
    // The rival rental goes in after the window found radio 101 available and before its own
    // write, so only the server can notice the conflict.
    mensagens.onBox = [&](const ui::BoxRecord &box) {
        if (box.text == Confirmacao)
            fixture.exec(QStringLiteral("INSERT INTO tb_locacao_radio (nr_matricula, cd_radio, vl_locacao, id_status) "
                                        "VALUES (1002, 101, 0, 2)"));
    };
    Janela j;
    j.preenche(QStringLiteral("1001"), QStringLiteral("101"), QStringLiteral("10"));
    // Taken before the click, so it does not yet contain the rental inserted during the question.
    const QString retrato = apoio::retrato(fixture);
    j.locar();

    QCOMPARE(mensagens.errors().size(), 1);
    QVERIFY(!mensagens.texts().contains(Sucesso));
    QCOMPARE(fixture.scalar(QStringLiteral("select count(*) from tb_locacao_radio where nr_matricula = 1001 "
                                           "and dt_devolucao is null")).toInt(), 0);
    QCOMPARE(fixture.scalar(QStringLiteral("select count(*) from tb_lancamento_caixa")).toInt(), 0);
    // The one movement left is the seeded one; this attempt added none.
    QCOMPARE(fixture.scalar(QStringLiteral("select count(*) from tb_movimento_motoqueiro "
                                           "where nr_matricula = 1001")).toInt(), 1);
    QVERIFY(apoio::retrato(fixture) != retrato);   // only the other workstation's rental
    QCOMPARE(j.texto("edtMatricula"), QStringLiteral("1001"));
}

// Two rentals in a row through one window, to show that the first leaves nothing behind that
// spoils the second. 1001 has a price and 1002 has none, so both branches are used.
void TstRadioLocar::duasLocacoes()
{
    AppFixture fixture(apoio::dadosLocacao());
    ui::ScriptedMessages mensagens;
    Janela j;
    CommandLog log;
    j.preenche(QStringLiteral("1001"), QStringLiteral("101"), QStringLiteral("10"));
    j.locar();
    j.preenche(QStringLiteral("1002"), QStringLiteral("102"), QStringLiteral("5"));
    j.locar();
    const QVector<db::CommandEvent> locacoes = log.matching(QStringLiteral("pri_locacao"));
    QCOMPARE(locacoes.size(), 2);
    // The second rental still sends category 1, which depends on the category surviving the
    // emptying of the form.
    for (const db::CommandEvent &e : locacoes)
        QCOMPARE(testsupport::boundValue(e, QStringLiteral("aCategoria")), QVariant(qint32(1)));
    // The open rental of the seed data plus the two made here.
    QCOMPARE(fixture.scalar(QStringLiteral("select count(*) from tb_locacao_radio where dt_devolucao is null")).toInt(), 3);
    QVERIFY(mensagens.errors().isEmpty());
}

// After a rental the console's radio board shows the server's list at once.
void TstRadioLocar::painelDoConsole()
{
    AppFixture fixture(apoio::dadosLocacao());
    ui::ScriptedMessages mensagens;
    QMainWindow console;
    auto *painel = new QListWidget(&console);
    // The board is recognised by this name; with another one the list would keep its old line.
    painel->setObjectName(QStringLiteral("lstMotoqueiroRadio"));
    console.setCentralWidget(painel);
    // A stale line that must disappear, which shows that the board is replaced and not added to.
    painel->addItem(QStringLiteral("antigo"));

    QStringList noMomento;
    // Copies the board while the last message is still open. Checking only after locar() would not
    // show whether the update came before or after that message.
    mensagens.onBox = [&](const ui::BoxRecord &box) {
        if (box.text == Debito)
            for (int i = 0; i < painel->count(); ++i)
                noMomento << painel->item(i)->text();
    };
    Janela j;
    j.preenche(QStringLiteral("1001"), QStringLiteral("101"), QStringLiteral("10"));
    j.locar();
    // In radio order, the new rental of 101 ahead of the seeded one of 103.
    const QStringList esperado{QStringLiteral("101 - 1001 JOÃO DA SILVA"), QStringLiteral("103 - 1004 CARLOS COM RADIO")};
    QCOMPARE(noMomento, esperado);
    QCOMPARE(painel->count(), 2);
}

// Unlike the tests that set texts directly, this one depends on real key handling: the digit
// filter, the order of focus and Escape.
void TstRadioLocar::teclado()
{
    AppFixture fixture(apoio::dadosLocacao());
    ui::ScriptedMessages mensagens;
    {
        Janela j;
        // Focus moves are checked next, and a window that is not active yet does not receive the
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(&j.w));
        // Digits and Backspace only.
        j.digita("edtMatricula", QStringLiteral("1a0b"));
        QCOMPARE(j.texto("edtMatricula"), QStringLiteral("10"));
        // The letter is dropped and the digit kept, the same filter as in the number box.
        j.digita("edtvalorpagamento", QStringLiteral("x5"));
        QCOMPARE(j.texto("edtvalorpagamento"), QStringLiteral("5"));

        // Enter moves on in tab order: registration, radio, payment, "&Locar".
        QCOMPARE(j.enterAPartirDe("edtMatricula", 3), (QStringList{"edtRadio", "edtvalorpagamento", "btnLocar"}));

        // Esc closes.
        QTest::keyClick(j.caixa("edtMatricula"), Qt::Key_Escape);
        QVERIFY(!j.w.isVisible());
    }
}

// Clearing and cancelling are separate: "Limpar" empties the form and leaves the window open,
// "&Cancelar" closes it. Neither asks anything, even with a complete form.
void TstRadioLocar::botoes()
{
    AppFixture fixture(apoio::dadosLocacao());
    ui::ScriptedMessages mensagens;
    Janela j;
    QCOMPARE(j.botao("btnLocar")->text(), QStringLiteral("&Locar"));
    QCOMPARE(j.botao("btnCancelar")->text(), QStringLiteral("&Cancelar"));
    QCOMPARE(j.botao("Limpar")->text(), QStringLiteral("Limpar"));
    j.preenche(QStringLiteral("1001"), QStringLiteral("101"), QStringLiteral("10"));
    j.botao("Limpar")->click();
    for (const char *nome : Caixas)
        QVERIFY2(j.texto(nome).isEmpty(), nome);
    QCOMPARE(j.texto("edt_idCategoriaMotoqueiro"), QStringLiteral("1"));
    QVERIFY(j.w.isVisible());
    j.botao("btnCancelar")->click();
    QVERIFY(!j.w.isVisible());
    QVERIFY(mensagens.boxes().isEmpty());
}

// The list depends on the timer alone, so the test triggers refreshes itself and looks at the
// result after each.
void TstRadioLocar::temporizador()
{
    AppFixture fixture(apoio::dadosLocacao());
    Janela j;
    QCOMPARE(j.w.Timer1->interval(), 1000);
    QVERIFY(j.w.Timer1->isActive());
    CommandLog log;
    // Emitting the signal checks that the timer is really connected to the refresh, without
    // waiting for the interval.
    QMetaObject::invokeMethod(j.w.Timer1, "timeout");
    QCOMPARE(log.count(QStringLiteral("cdsRelRadioLocado")), 1);
    QCOMPARE(j.lista()->count(), 1);
    QCOMPARE(j.lista()->item(0)->text(), QStringLiteral("103 - 1004 CARLOS COM RADIO"));

    fixture.exec(QStringLiteral("INSERT INTO tb_locacao_radio (nr_matricula, cd_radio, vl_locacao, id_status) "
                                "VALUES (1002, 102, 0, 2)"));
    // Calls the handler directly this time, since the connection has been shown above. The new
    // rental appears first because 102 comes before 103.
    j.w.Timer1Timer();
    QCOMPARE(j.lista()->count(), 2);
    QCOMPARE(j.lista()->item(0)->text(), QStringLiteral("102 - 1002 MARIA SOUZA"));
}

// Supplies main() with a QApplication, which the widgets need; the moc include after it gives the
// class its signal and slot tables.
QTEST_MAIN(TstRadioLocar)
#include "tst_radiolocar.moc"
