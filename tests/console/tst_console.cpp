// The dispatch console driven through its widgets: phone lookup, the order
// panel's exits, registering an order, the ticks, shortcuts and keys.
#include "app/ufrmPrincipal.h"
#include "data/UDMBUSCA.h"
#include "data/services/cliente.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "tests/console/dados.h"
#include "tests/support/console.h"
#include "tests/support/fixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using testsupport::AppFixture;
using testsupport::CommandLog;
using testsupport::Console;
using ui::Answer;
using Kind = db::CommandEvent::Kind;

namespace {

// Closes every modal window that opens while it lives, noting its class.
class FechaJanelas : public QObject {
public:
    // Class names in the order the dialogs were dismissed. className() gives the dialog's own
    // meta-object name, so a test compares this list with strings such as "TfrmCliente", and a
    // wrong order fails as well as a missing window.
    QStringList vistas;
    FechaJanelas()
    {
        // An interval of zero fires whenever the event loop has nothing else pending, and that
        // includes the nested loop of a modal dialog. The dialog is therefore closed from inside
        // the call that opened it; without this the test would hang in that call.
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // activeModalWidget() is null when nothing modal is open, and the cast is null for a
            // modal window that is not a QDialog; both are left alone. One dialog goes per
            // timeout, so nested dialogs close from the innermost outwards.
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                vistas << QString::fromLatin1(d->metaObject()->className());
                d->reject();
            }
        });
        m_timer.start();
    }

private:
    // A member, so the timer stops with the object. A dialog opened after that scope has ended
    // stays open, which is why some tests wrap the object in braces around the step that opens a
    // window.
    QTimer m_timer;
};

// Counts the opens of one dataset, cached or direct, since the log was made. Tests make the log
// after their setup to start from zero, or take the difference of two calls, as
// semConexaoTentaComEspera does for each second.
int abertas(const CommandLog &log, const QString &component)
{
    int n = 0;
    for (const db::CommandEvent &e : log.events())
        if (e.component == component && (e.kind == Kind::CachedOpen || e.kind == Kind::DirectOpen))
            ++n;
    return n;
}

// Picks the procedure executions out of the log, in the order they were sent. It does not look at
// the procedure's name: a save made by the registry window counts too, which
// cadastroRecusaTelefoneLongo uses.
QVector<db::CommandEvent> pedidos(const CommandLog &log)
{
    QVector<db::CommandEvent> out;
    for (const db::CommandEvent &e : log.events())
        if (e.kind == Kind::ProcedureExec)
            out.append(e);
    return out;
}

// JOSE LIMA: a second client, at another street, neighbourhood and category.
const char *kJose =
    "INSERT INTO cliente (id_cliente, telefone, nome, id_logradouro, numero, complemento, antiga, id_bairro,"
    " id_cidade, uf, cep, id_categoria, referencia) VALUES"
    " (2, 33334444, 'JOSE LIMA', 101, '7', '', '', 12, 1, 'PR', '80020-000', 2, '');";

// The values the one order sent carried, by parameter position.
QVariantList valoresDoPedido(const CommandLog &log)
{
    // Stays empty unless exactly one procedure was sent. Callers compare the size with 14 before
    // they read a position, so no order and two orders both fail there instead of reading past the
    // end or from the wrong order.
    QVariantList out;
    // Held in a named variable on purpose: looping directly over pedidos(log).first().params would
    // walk a list inside a temporary already destroyed when the loop body runs.
    const QVector<db::CommandEvent> sent = pedidos(log);
    if (sent.size() == 1)
        for (const db::Param &p : sent.first().params)
            out << p.value;
    return out;
}

} // namespace

// QtTest runs each private slot as a test and takes the rows for a test from the slot of the same
// name ending in _data. Tests build their own window and database, so what can leak from one to
// the next is the set of global ids that init() resets.
class TstConsole : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this by its name before each test function and again before each data row.
    void init();

    void criacaoPreencheAsListas();
    void oitavoDigitoMostraOCliente();
    void telefoneSoAceitaDigitos();
    void apagarUmDigitoMantemOCliente();
    void telefoneLongoPostoPeloCadastro();
    void telefoneNaoCadastradoNaoLimpa();
    void telefoneNaoCadastradoSimAbreOCadastro();

    void solicitanteVazioLevaONome();
    void enderecoVazioLevaODoCliente();
    void enderecoEscolhidoTrocaOLogradouro();
    void enderecoSemEntradaNaoMuda();
    void destinoVazioNaoInformado();
    void destinoEscolhidoMontaOTrajeto();
    void destinoPrefixoDeUmAnterior();
    void destinoSemEntradaNaoMuda();
    void buscaNaListaDeTrajetos_data();
    void buscaNaListaDeTrajetos();
    void saidaDoTrajetoSemSelecaoNaoFazNada();
    void trajetoSemCorrespondenciaMantemOAnterior();

    void registraSimGravaELimpa();
    void registraNaoGravaEMantem();
    void conversaoFalhaNadaEnviado_data();
    void conversaoFalhaNadaEnviado();
    void erroDoServidorNaoLimpa_data();
    void erroDoServidorNaoLimpa();
    void fecharAPerguntaNaoGrava();
    void pedidoLevaOsIdsDaPropriaChamada();
    void cadastroNaoMudaOPedidoDoConsole();
    void destinoSemTrajetoNaoHerdaATarifa();
    void campoLongoRecusado_data();
    void campoLongoRecusado();
    void campoNoLimiteGravado();
    void celularBuscadoNoNonoDigito();
    void cadastroRecusaTelefoneLongo();

    void ticksReconstroemPainelECombo();
    void tickMantemOTextoDoMotoqueiro();
    void painelVazioSemRadios();
    void erroNoTickUmaCaixaSo();
    void semConexaoTentaComEspera();

    void menuEAcoes();
    void teclasDeFuncaoSoNoConsole();
    void enterPercorreOConsole();
    void escNaoFazNada();
    void letrasAlt_data();
    void letrasAlt();
    void altRegistraDepoisDaSaida();
    void fecharComPedidoPergunta_data();
    void fecharComPedidoPergunta();
    void configuracaoDesligaCaixasDeId();
};

void TstConsole::init()
{
    // These ids live outside the window and survive it. Without the reset, a value planted by one
    // test, such as the route 9999 in erroDoServidorNaoLimpa, could travel in an order of the
    // next.
    IdLogradouroPedido = IdDestinoPedido = IdTrajetoPedido = 0;
    IdLogradouroCliente = IdBairroCliente = IdCategoriaCliente = 0;
}

void TstConsole::criacaoPreencheAsListas()
{
    // Built by hand, not through Console, because the log must already be listening when the
    // window's constructor opens its lists. The window is declared last, so it is destroyed first,
    // while the database and the scripted messages still exist.
    AppFixture fx(dadosConsole());
    ui::ScriptedMessages boxes;
    CommandLog log;
    TfrmPrincipal w;

    QStringList ordem;
    // The comparison is exact, so a list opened twice, left out or opened in another order while
    // the window is built fails here. Other kinds of events are ignored.
    for (const db::CommandEvent &e : log.events())
        if (e.kind == Kind::CachedOpen)
            ordem << e.component;
    QCOMPARE(ordem, (QStringList{"CdsListaBairro", "CdsListaRuabairro", "CdsListaRadioMoto", "CdsListaTrajeto"}));

    QCOMPARE(w.windowTitle(), QStringLiteral("frmPrincipal"));
    // CENTRO CIVICO stands before CENTRO in this order. destinoPrefixoDeUmAnterior relies on it,
    // since the search for a destination takes the first row that begins with the text.
    QCOMPARE(testsupport::itens(w.findChild<QComboBox *>("cbbDestino")),
             (QStringList{"CENTRO CIVICO", "CENTRO", "BATEL", "ÁGUA VERDE"}));
    // A position here is not an id: other tests resolve RUA DAS FLORES to 100, RUA XV DE NOVEMBRO
    // to 101 and AVENIDA SETE DE SETEMBRO, the first entry, to 102.
    QCOMPARE(testsupport::itens(w.findChild<QComboBox *>("cbbEnderecopD")),
             (QStringList{"AVENIDA SETE DE SETEMBRO - BATEL", "RUA DAS FLORES - CENTRO", "RUA XV DE NOVEMBRO - BATEL"}));
    // Until the first tick the courier combo holds the board's lines.
    QCOMPARE(testsupport::itens(w.findChild<QComboBox *>("cbbMotoqueiro")), (QStringList{"007 - 1002 PEDRO", "012 - 1001 JOAO"}));
    auto *lst = w.findChild<QListWidget *>("lstTrajeto");
    QCOMPARE(testsupport::linhas(lst), (QStringList{"CENTRO/BATEL", "BATEL/CENTRO", "CENTRO/BARIGUI", "CENTRO/CENTRO CIVICO"}));
    // The window is not shown in this test, so isVisible() would be false for every widget.
    // isHidden() tells whether the widget itself was hidden.
    QVERIFY(lst->isHidden());
    QVERIFY(w.findChild<QWidget *>("grdPedido")->isHidden());
    QVERIFY(w.findChild<QWidget *>("pnPedido")->isHidden());
    // A QComboBox selects its first entry when it is filled, so the boxes have to be blanked. An
    // empty text has a meaning of its own when a box is left: the client's address for the pickup,
    // "Não Informado" for the destination.
    for (const char *combo : {"cbbDestino", "cbbEnderecopD", "cbbMotoqueiro"})
        QCOMPARE(w.findChild<QComboBox *>(combo)->currentText(), QString());
    QVERIFY(boxes.boxes().isEmpty());
}

void TstConsole::oitavoDigitoMostraOCliente()
{
    Console c(dadosConsole());
    CommandLog log;
    QLineEdit *tel = c.caixa("edtTelefone");
    tel->setFocus();
    // One digit short of a landline: 3222111 must not start a lookup or bring up the order panel.
    QTest::keyClicks(tel, QStringLiteral("3222111"));
    QCOMPARE(abertas(log, "QryConsultaCliente"), 0);
    QVERIFY(c.get<QWidget>("pnPedido")->isHidden());

    QTest::keyClicks(tel, QStringLiteral("1"));
    // Exactly one open: a lookup run twice for the same keystroke would show as 2.
    QCOMPARE(abertas(log, "QryConsultaCliente"), 1);
    QCOMPARE(c.texto("edtNome"), QStringLiteral("MARIA SOUZA"));
    QCOMPARE(c.texto("EdtLogradouro"), QStringLiteral("RUA"));
    QCOMPARE(c.texto("edtNome_logradouro"), QStringLiteral("DAS FLORES"));
    QCOMPARE(c.texto("edtNumero"), QStringLiteral("120"));
    QCOMPARE(c.texto("edtAntiga"), QStringLiteral("45"));
    QCOMPARE(c.texto("edtComplemento"), QStringLiteral("AP 3"));
    QCOMPARE(c.texto("edtBairro"), QStringLiteral("CENTRO"));
    QCOMPARE(c.texto("edtCidade"), QStringLiteral("CURITIBA"));
    QCOMPARE(c.texto("edtUF"), QStringLiteral("PR"));
    QCOMPARE(c.texto("edtCep"), QStringLiteral("80010-000"));
    QCOMPARE(c.texto("edtCategoriaTelefone"), QStringLiteral("RESIDENCIAL"));
    QCOMPARE(c.texto("edtPontoReferencia"), QStringLiteral("PERTO DA PRAÇA"));
    // The total counts all seven of this phone's orders, while the grid below stops at five.
    QCOMPARE(c.texto("edtTotalChamadas"), QStringLiteral("7"));
    QCOMPARE(c.texto("edtPonto"), QStringLiteral("P2"));

    // At most five orders of this phone, the highest id first.
    auto *grd = c.get<QTableView>("grdPedido");
    QVERIFY(grd->isVisible());
    QAbstractItemModel *m = grd->model();
    QCOMPARE(m->rowCount(), 5);
    QCOMPARE(m->columnCount(), 8);
    QStringList solicitantes;
    // Cells are compared without surrounding blanks, so padding from a fixed-width column does not
    // matter. Column 1 holds the requester.
    for (int r = 0; r < m->rowCount(); ++r)
        solicitantes << m->index(r, 1).data().toString().trimmed();
    QCOMPARE(solicitantes, (QStringList{"S7", "S6", "S5", "S4", "S3"}));
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Moto"));
    QCOMPARE(m->index(0, 0).data().toString().trimmed(), QStringLiteral("1002"));
    // The role's value may combine a horizontal and a vertical flag, so the horizontal bit is
    // tested instead of comparing the whole value.
    QVERIFY(m->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHCenter);
    QCOMPARE(m->index(0, 5).data().toString().trimmed(), QStringLiteral("PORTAO AZUL"));
    // Where each order went: destination and route beside the six columns.
    QCOMPARE(m->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Destino"));
    QCOMPARE(m->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Trajeto"));
    QCOMPARE(m->index(0, 6).data().toString(), QStringLiteral("BATEL"));
    QCOMPARE(m->index(0, 7).data().toString(), QStringLiteral("CENTRO/BATEL"));
    QCOMPARE(m->index(1, 6).data().toString(), QString());   // an order without destination
    const QVector<db::CommandEvent> ultimos = log.matching("CdslistaUltimos10pedidos");
    // The order list is asked for once per lookup, and its first parameter is the phone as a
    // number.
    QCOMPARE(ultimos.size(), 1);
    QCOMPARE(ultimos.first().params.first().value.toInt(), 32221111);

    QVERIFY(c.get<QWidget>("pnPedido")->isVisible());
    // The lookup itself moves the focus to the requester box. Tests that call chama() and then
    // press Tab start from there.
    QCOMPARE(Console::focado(), QStringLiteral("edtSolicitante"));
    QVERIFY(c.caixas().boxes().isEmpty());
    // The ids of the client just found, which pedidoLevaOsIdsDaPropriaChamada later expects in
    // positions 2, 6 and 11 of an order.
    QCOMPARE(IdLogradouroCliente, 100);
    QCOMPARE(IdBairroCliente, 11);
    QCOMPARE(IdCategoriaCliente, 1);
}

void TstConsole::telefoneSoAceitaDigitos()
{
    Console c(dadosConsole());
    QLineEdit *tel = c.caixa("edtTelefone");
    tel->setFocus();
    // The letter, the hyphen and the blank are dropped one by one as they are typed, which leaves
    // 3, 2, 2, 2.
    QTest::keyClicks(tel, QStringLiteral("3a2-2 2"));
    QCOMPARE(tel->text(), QStringLiteral("3222"));
    QTest::keyClick(tel, Qt::Key_Backspace);
    QCOMPARE(tel->text(), QStringLiteral("322"));
    // The box holds 322, so the first five of these digits complete 32221111 and the three nines
    // are refused. The name checked below shows that the lookup ran at the eighth digit and that
    // the refused keys did not disturb it.
    QTest::keyClicks(tel, QStringLiteral("21111999"));
    QCOMPARE(tel->text(), QStringLiteral("32221111"));
    QCOMPARE(c.texto("edtNome"), QStringLiteral("MARIA SOUZA"));
}

void TstConsole::apagarUmDigitoMantemOCliente()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    CommandLog log;
    QLineEdit *tel = c.caixa("edtTelefone");
    tel->setFocus();
    // The cursor goes to the end with nothing selected, so Backspace takes one digit, 32221111 to
    // 3222111, and not the whole text.
    tel->end(false);
    QTest::keyClick(tel, Qt::Key_Backspace);
    // Seven digits are an unfinished phone, not another client: there is no lookup, and the record
    // and the panel stay until a full number is there again.
    QCOMPARE(abertas(log, "QryConsultaCliente"), 0);
    QCOMPARE(c.texto("edtNome"), QStringLiteral("MARIA SOUZA"));
    QVERIFY(c.get<QWidget>("grdPedido")->isVisible());
    QVERIFY(c.get<QWidget>("pnPedido")->isVisible());
    QTest::keyClicks(tel, QStringLiteral("1"));
    // The same phone completed again is looked up afresh; it is not skipped for being equal to the
    // last one.
    QCOMPARE(abertas(log, "QryConsultaCliente"), 1);
}

void TstConsole::telefoneLongoPostoPeloCadastro()
{
    // The client registry takes phones of any length and writes the saved one
    // into the console by code: the eight-digit limit is for typing only.
    Console c(dadosConsole());
    c.fixture().exec(QStringLiteral(
        "INSERT INTO cliente (id_cliente, telefone, nome, id_logradouro, numero, complemento, antiga, id_bairro,"
        " id_cidade, uf, cep, id_categoria, referencia) VALUES"
        " (2, 999998888, 'JOSE LIMA', 101, '7', '', '', 12, 1, 'PR', '80020-000', 2, '');"));
    QLineEdit *tel = c.caixa("edtTelefone");
    {
        FechaJanelas fecha;   // a wrong "not registered" answer would open the registry
        tel->clear();
        // setText() obeys QLineEdit's maxLength, so a typing limit set that way would cut this
        // phone to 99999888. The length therefore has to be held where keys are handled, not on
        // the widget.
        tel->setText(QStringLiteral("999998888"));
    }
    QCOMPARE(tel->text(), QStringLiteral("999998888"));
    QCOMPARE(c.texto("edtNome"), QStringLiteral("JOSE LIMA"));
    QVERIFY(c.caixas().boxes().isEmpty());
    QVERIFY(c.get<QWidget>("pnPedido")->isVisible());

    // The order carries the whole phone.
    c.caixa("edtValorDia")->setText(QStringLiteral("7,5"));
    CommandLog log;
    c.caixas().answer(Answer::Yes);
    c.get<QPushButton>("btnRegistraPD")->click();
    QCOMPARE(pedidos(log).size(), 1);
    // Position 0 of the order is the phone. Nine digits still fit a 32-bit integer, whose largest
    // value is 2147483647.
    QCOMPARE(pedidos(log).first().params.first().value.toInt(), 999998888);

    // Typing is still held to eight digits.
    tel->setFocus();
    // Yes cleared the console after the order, so these digits begin a new phone in an empty box.
    QTest::keyClicks(tel, QStringLiteral("321"));
    QCOMPARE(tel->text(), QStringLiteral("321"));
    FechaJanelas fecha;   // the eighth digit asks for a registration: Yes, closed at once
    // Five of the six nines complete 32199999, which belongs to no client, and the last one is
    // refused.
    QTest::keyClicks(tel, QStringLiteral("999999"));
    QCOMPARE(tel->text(), QStringLiteral("32199999"));
    // The registry is missing from some builds, where its action is disabled and Yes has no window
    // to open. The expected count follows the action's state.
    QCOMPARE(fecha.vistas.size(), c.get<QAction>("ac_Cadastro")->isEnabled() ? 1 : 0);
    // Pasting keeps the digits that fit.
    tel->clear();
    // Nine digits with a hyphen and a blank: the separators are dropped, 32221111 is kept and the
    // last 9 no longer fits.
    QGuiApplication::clipboard()->setText(QStringLiteral("3222-1111 9"));
    QTest::keySequence(tel, QKeySequence::Paste);
    QCOMPARE(tel->text(), QStringLiteral("32221111"));
    QCOMPARE(c.texto("edtNome"), QStringLiteral("MARIA SOUZA"));
}

void TstConsole::telefoneNaoCadastradoNaoLimpa()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    // Gives the requester box something to lose, so that finding it empty at the end proves the
    // clearing.
    c.caixa("edtSolicitante")->setText(QStringLiteral("JOANA"));
    c.caixa("edtTelefone")->clear();

    QString nomeNaPergunta, chamadasNaPergunta;
    // The callback runs while the question is on the screen and keeps what the boxes show at that
    // moment. After the answer they are cleared, and the two states could no longer be told apart.
    c.caixas().onBox = [&](const ui::BoxRecord &) {
        nomeNaPergunta = c.texto("edtNome");
        chamadasNaPergunta = c.texto("edtTotalChamadas");
    };
    c.caixas().answer(Answer::No);
    c.chama(QStringLiteral("32998888"));

    QCOMPARE(c.caixas().boxes().size(), 1);
    const ui::BoxRecord pergunta = c.caixas().boxes().first();
    // The kind matters as well as the text: a confirmation takes an answer, and that answer
    // decides between clearing the console and opening the registry.
    QCOMPARE(pergunta.kind, ui::BoxRecord::Kind::Confirmation);
    QCOMPARE(pergunta.title, QStringLiteral("Cadastro"));
    QCOMPARE(pergunta.text, QStringLiteral("Cliente não cadastrado ,gostaria de cadastra-lo agora ?"));
    // The empty record was shown before the question.
    QCOMPARE(nomeNaPergunta, QString());
    QCOMPARE(chamadasNaPergunta, QStringLiteral("0"));
    // No: the console is cleared, the ids of the last client stay.
    for (const char *box : {"edtTelefone", "edtNome", "edtTotalChamadas", "edtSolicitante"})
        QCOMPARE(c.texto(box), QString());
    QVERIFY(c.get<QWidget>("grdPedido")->isHidden());
    QVERIFY(c.get<QWidget>("pnPedido")->isHidden());
    QCOMPARE(Console::focado(), QStringLiteral("edtTelefone"));
    QCOMPARE(IdLogradouroCliente, 100);
}

void TstConsole::telefoneNaoCadastradoSimAbreOCadastro()
{
    Console c(dadosConsole());
    if (!c.get<QAction>("ac_Cadastro")->isEnabled())
        QSKIP("the client registry is not part of this build");
    // Made before the call, because the registry opens inside chama() and that call returns only
    // when the window is closed.
    FechaJanelas fecha;
    c.caixas().answers({Answer::Yes});
    c.chama(QStringLiteral("32998888"));
    QCOMPARE(fecha.vistas, QStringList{"TfrmCliente"});
    // The console waits untouched: nothing was cleared.
    QCOMPARE(c.texto("edtTelefone"), QStringLiteral("32998888"));
}

void TstConsole::solicitanteVazioLevaONome()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    // The lookup left the focus in the empty requester box, so this Tab is its exit, and the exit
    // puts the client's name there.
    testsupport::tab();
    QCOMPARE(c.texto("edtSolicitante"), QStringLiteral("MARIA SOUZA"));
    c.caixa("edtSolicitante")->setFocus();
    c.caixa("edtSolicitante")->clear();
    // Typed in lower case and expected in upper case below. A text already in the box is kept on
    // exit, not replaced by the client's name.
    QTest::keyClicks(c.caixa("edtSolicitante"), QStringLiteral("joana"));
    testsupport::tab();
    QCOMPARE(c.texto("edtSolicitante"), QStringLiteral("JOANA"));
}

void TstConsole::enderecoVazioLevaODoCliente()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    IdLogradouroCliente = 100;
    c.get<QComboBox>("cbbEnderecopD")->setFocus();
    testsupport::tab();
    // The id box appears as the address is resolved on leaving the combo, so its text is also
    // proof of which branch of the exit ran.
    QCOMPARE(c.caixas().texts(), QStringList{"Id_logradouro do cliente 100"});
    // The combo takes the client's street name alone, without "RUA" or the neighbourhood, so this
    // text is not one of the entries in its list.
    QCOMPARE(c.get<QComboBox>("cbbEnderecopD")->currentText(), QStringLiteral("DAS FLORES"));
    QCOMPARE(c.texto("edtnumeropd"), QStringLiteral("120"));
    QCOMPARE(c.texto("edtComplementoPD"), QStringLiteral("AP 3"));
    QCOMPARE(c.texto("edtAntigaPd"), QStringLiteral("45"));
    QCOMPARE(IdLogradouroPedido, 100);
}

void TstConsole::enderecoEscolhidoTrocaOLogradouro()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    auto *cbb = c.get<QComboBox>("cbbEnderecopD");
    cbb->setFocus();
    // The combo completes while typing, ignoring case: "rua " still fits RUA DAS FLORES, and the x
    // moves it to RUA XV DE NOVEMBRO.
    QTest::keyClicks(cbb, QStringLiteral("rua x"));
    QCOMPARE(cbb->currentText(), QStringLiteral("RUA XV DE NOVEMBRO - BATEL"));
    testsupport::tab();
    QCOMPARE(c.caixas().texts(), QStringList{"id_logradouro alterado pelo usuario 101"});
    QCOMPARE(IdLogradouroPedido, 101);
    // MARIA's number 120 belongs to her own street, so it must not be copied next to a street
    // picked by hand.
    QCOMPARE(c.texto("edtnumeropd"), QString());
}

void TstConsole::enderecoSemEntradaNaoMuda()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    // An id that no street in these tests resolves to. Finding it again after the exit shows that
    // an unmatched text neither resolves a street nor resets the id to 0.
    IdLogradouroPedido = 55;
    auto *cbb = c.get<QComboBox>("cbbEnderecopD");
    cbb->setFocus();
    QTest::keyClicks(cbb, QStringLiteral("BECO"));
    testsupport::tab();
    QVERIFY(c.caixas().boxes().isEmpty());
    QCOMPARE(IdLogradouroPedido, 55);
    QCOMPARE(cbb->currentText(), QStringLiteral("BECO"));
}

void TstConsole::destinoVazioNaoInformado()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    // Both ids are planted after the call, which resets them, so that the zeros at the end can
    // come only from leaving the empty box.
    IdDestinoPedido = 12;
    IdTrajetoPedido = 200;
    c.get<QComboBox>("cbbDestino")->setFocus();
    testsupport::tab();
    QCOMPARE(c.get<QComboBox>("cbbDestino")->currentText(), QStringLiteral("Não Informado"));
    QCOMPARE(c.texto("edtTrajeto"), QStringLiteral("não informado"));
    // A "0" and not an empty text: an empty day fare cannot be converted and would stop the order,
    // as conversaoFalhaNadaEnviado shows.
    QCOMPARE(c.texto("edtValorDia"), QStringLiteral("0"));
    QCOMPARE(c.texto("edtValornoite"), QStringLiteral("0"));
    QVERIFY(c.get<QWidget>("lstTrajeto")->isHidden());
    // No destination and no route: 0, whatever was resolved before.
    QCOMPARE(c.caixas().texts(), QStringList{"id_bairro nao informado 0"});
    QCOMPARE(IdDestinoPedido, 0);
    QCOMPARE(IdTrajetoPedido, 0);
}

void TstConsole::destinoEscolhidoMontaOTrajeto()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    auto *cbb = c.get<QComboBox>("cbbDestino");
    cbb->setFocus();
    // "centro" alone fits two entries; the blank and the c settle on CENTRO CIVICO. Enter then
    // leaves the box just as Tab would.
    QTest::keyClicks(cbb, QStringLiteral("centro c"));
    testsupport::enter();
    QCOMPARE(c.caixas().texts(), QStringList{"id do bairro 10"});
    QCOMPARE(IdDestinoPedido, 10);
    QCOMPARE(cbb->currentText(), QStringLiteral("CENTRO CIVICO"));
    // The route's name is put together from the client's neighbourhood and the destination:
    // CENTRO, where MARIA lives, then a slash, then CENTRO CIVICO. The list is searched with that
    // text and stops at its last row.
    QCOMPARE(c.texto("edtTrajeto"), QStringLiteral("CENTRO/CENTRO CIVICO"));
    auto *lst = c.get<QListWidget>("lstTrajeto");
    QCOMPARE(lst->currentRow(), 3);
    // The list shows while someone types in the route box, but stays hidden when the text comes
    // from the destination's exit.
    QVERIFY(lst->isHidden());

    // Leaving the route box then applies that route.
    c.caixas().clear();
    QCOMPARE(Console::focado(), QStringLiteral("edtTrajeto"));
    testsupport::tab();
    QCOMPARE(c.caixas().texts(), QStringList{"id trajeto203"});
    QCOMPARE(IdTrajetoPedido, 203);
    // The route's fares are shown with a decimal comma and without padding zeros: 12,25 for the
    // day and 15,5 for the night.
    QCOMPARE(c.texto("edtValorDia"), QStringLiteral("12,25"));
    QCOMPARE(c.texto("edtValornoite"), QStringLiteral("15,5"));
}

void TstConsole::destinoPrefixoDeUmAnterior()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    auto *cbb = c.get<QComboBox>("cbbDestino");
    cbb->setFocus();
    cbb->setCurrentIndex(1);   // "CENTRO", picked from the list
    QCOMPARE(cbb->currentText(), QStringLiteral("CENTRO"));
    testsupport::tab();
    // CENTRO CIVICO, earlier in the rows, begins with "CENTRO".
    QCOMPARE(cbb->currentText(), QStringLiteral("CENTRO CIVICO"));
    // The result is 10 and not 11, the id of CENTRO itself: the exit searches the rows by prefix
    // even when the text came from picking an entry, and the first match wins.
    QCOMPARE(IdDestinoPedido, 10);
    QCOMPARE(c.caixas().texts(), QStringList{"id do bairro 10"});
}

void TstConsole::destinoSemEntradaNaoMuda()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    IdDestinoPedido = 12;
    auto *cbb = c.get<QComboBox>("cbbDestino");
    cbb->setFocus();
    QTest::keyClicks(cbb, QStringLiteral("XAXIM"));
    testsupport::tab();
    // A text that matches no destination is not the same as an empty box: no id box, no "Não
    // Informado", the earlier id kept and no route name built.
    QVERIFY(c.caixas().boxes().isEmpty());
    QCOMPARE(IdDestinoPedido, 12);
    QCOMPARE(c.texto("edtTrajeto"), QString());
}

void TstConsole::buscaNaListaDeTrajetos_data()
{
    // Routes in server order: CENTRO/BATEL, BATEL/CENTRO, CENTRO/BARIGUI,
    // CENTRO/CENTRO CIVICO. The search starts at the second entry.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("linha");
    // Both CENTRO/BATEL (row 0) and CENTRO/BARIGUI (row 2) begin with this. The search starts at
    // row 1, so row 2 is met first.
    QTest::newRow("second entry before the first") << "CENTRO/BA" << 2;
    // Rows 1, 2 and 3 do not fit, so the search has to wrap round to row 0 to find CENTRO/BATEL.
    QTest::newRow("only the first matches") << "CENTRO/BAT" << 0;
    QTest::newRow("ignoring case") << "batel" << 1;
    QTest::newRow("last entry") << "Centro/Centro" << 3;
    // Nothing was selected before, so keeping the selection means staying at -1.
    QTest::newRow("no match keeps the selection") << "XYZ" << -1;
}

void TstConsole::buscaNaListaDeTrajetos()
{
    QFETCH(QString, texto);
    QFETCH(int, linha);
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    QLineEdit *trajeto = c.caixa("edtTrajeto");
    trajeto->setFocus();
    // The list is searched again as the text grows. For "CENTRO/BAT" it rests on row 2 at
    // "CENTRO/BA" and moves to row 0 with the T.
    QTest::keyClicks(trajeto, texto);
    auto *lst = c.get<QListWidget>("lstTrajeto");
    QCOMPARE(lst->currentRow(), linha);
    QVERIFY(lst->isVisible());
    // Emptying the box hides the list; the selection is never cleared.
    trajeto->clear();
    QVERIFY(lst->isHidden());
    // Hiding the list leaves its selection in place, which is what
    // trajetoSemCorrespondenciaMantemOAnterior builds on.
    QCOMPARE(lst->currentRow(), linha);
}

void TstConsole::saidaDoTrajetoSemSelecaoNaoFazNada()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    QLineEdit *trajeto = c.caixa("edtTrajeto");
    trajeto->setFocus();
    // None of these letters begins a route, so the list still has no current row when the box is
    // left and there is nothing to apply.
    QTest::keyClicks(trajeto, QStringLiteral("XYZ"));
    testsupport::tab();
    QVERIFY(c.caixas().boxes().isEmpty());
    QCOMPARE(IdTrajetoPedido, 0);
    QCOMPARE(c.texto("edtValorDia"), QString());
}

void TstConsole::trajetoSemCorrespondenciaMantemOAnterior()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    QLineEdit *trajeto = c.caixa("edtTrajeto");
    trajeto->setFocus();
    // Selects row 0. Clearing the box and typing XYZ do not move the selection, so leaving the box
    // applies CENTRO/BATEL and writes its name over the XYZ.
    QTest::keyClicks(trajeto, QStringLiteral("CENTRO/BAT"));
    trajeto->clear();
    QTest::keyClicks(trajeto, QStringLiteral("XYZ"));
    testsupport::tab();
    QCOMPARE(c.caixas().texts(), QStringList{"id trajeto200"});
    QCOMPARE(trajeto->text(), QStringLiteral("CENTRO/BATEL"));
    QCOMPARE(IdTrajetoPedido, 200);
    QCOMPARE(c.texto("edtValorDia"), QStringLiteral("7,5"));
    QCOMPARE(c.texto("edtValornoite"), QStringLiteral("9"));
    // Clearing the console forgets the route and the ids: the next call
    // starts without them.
    c.get<QPushButton>("BitBtn4")->click();
    QCOMPARE(c.get<QListWidget>("lstTrajeto")->currentRow(), -1);
    QCOMPARE(IdTrajetoPedido, 0);
}

void TstConsole::registraSimGravaELimpa()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    QTest::keyClicks(c.caixa("edtSolicitante"), QStringLiteral("joana"));
    testsupport::tab();                                  // to the pickup address
    testsupport::tab();                                  // left empty: the client's address
    testsupport::tab();
    testsupport::tab();
    testsupport::tab();                                  // to the destination
    // The five Tabs pass the pickup address, number, complement and former numbering. Checking the
    // focus here makes a changed tab order fail at this point instead of typing the destination
    // into another box.
    QCOMPARE(Console::focado(), QStringLiteral("cbbDestino"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("bat"));
    testsupport::tab();                                  // BATEL: route CENTRO/BATEL
    testsupport::tab();                                  // the route: its fares
    testsupport::tab();
    testsupport::tab();
    QCOMPARE(Console::focado(), QStringLiteral("cbbMotoqueiro"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1001"));
    testsupport::tab();
    QTest::keyClicks(c.caixa("edtOBSpd"), QStringLiteral("portao"));
    testsupport::tab();
    QCOMPARE(Console::focado(), QStringLiteral("btnRegistraPD"));

    // One id box for each of the three resolved ids, in the order their boxes were left. Number,
    // fares, courier and remarks raise none.
    QCOMPARE(c.caixas().texts(), (QStringList{"Id_logradouro do cliente 100", "id do bairro 12", "id trajeto200"}));
    // Removes the id boxes and starts a fresh log, so that the counts below cover the registration
    // alone.
    c.caixas().clear();
    CommandLog log;
    c.caixas().answer(Answer::Yes);
    testsupport::enter();

    const QVector<db::CommandEvent> sent = pedidos(log);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().text.trimmed(), QStringLiteral("pri_pedido_ins"));
    QVariantList valores;
    for (const db::Param &p : sent.first().params)
        valores << p.value;
    // By position: phone, requester, pickup street, number, complement, former numbering, the
    // client's neighbourhood 11, destination 12, route 200, day fare, courier; position 11 is the
    // client's category and the last one is the remarks in upper case.
    const QVariantList esperados{32221111, "JOANA", 100, "120", "AP 3", "45", 11, 12, 200, 7.5, "1001", 1, 1, "PORTAO"};
    QCOMPARE(valores.size(), 14);
    // Values are compared as text, so the test does not depend on whether a parameter is bound as
    // a number or as a string.
    for (int i = 0; i < 14; ++i)
        QCOMPARE(valores.at(i).toString(), esperados.at(i).toString());

    // The question and the success note, in that order; answering No leaves the second one out, as
    // registraNaoGravaEMantem checks.
    QCOMPARE(c.caixas().boxes().size(), 2);
    QCOMPARE(c.caixas().boxes().at(0).title, QStringLiteral("Pedido"));
    QCOMPARE(c.caixas().boxes().at(0).text,
             QStringLiteral("Todos os dados necessários estão corretos você gostaria de fechar o pedido agora?"));
    QCOMPARE(c.caixas().boxes().at(1).kind, ui::BoxRecord::Kind::Information);
    QCOMPARE(c.caixas().boxes().at(1).title, QString());
    QCOMPARE(c.caixas().boxes().at(1).text, QStringLiteral("Pedido do cliente cadastrado com sucesso!"));

    // Cleared, the ids with it.
    QCOMPARE(c.texto("edtTelefone"), QString());
    QCOMPARE(c.texto("edtTrajeto"), QString());
    QCOMPARE(c.get<QComboBox>("cbbMotoqueiro")->currentText(), QString());
    QVERIFY(c.get<QWidget>("pnPedido")->isHidden());
    QCOMPARE(Console::focado(), QStringLiteral("edtTelefone"));
    QCOMPARE(IdTrajetoPedido, 0);
    QCOMPARE(IdDestinoPedido, 0);
    QCOMPARE(IdLogradouroPedido, 0);

    // The test data holds eight orders, the count the failure tests check, so an id above 8 can
    // only belong to an order written by the test.
    const auto gravado = c.fixture().rows(QStringLiteral(
        "select telefone, solicitante, id_logradouro, id_bairro, id_destino, id_trajeto, valor, id_motoqueiro,"
        " id_usuario, obs from pedido where id_pedido > 8"));
    QCOMPARE(gravado.size(), 1);
    QCOMPARE(gravado.first().at(0).toInt(), 32221111);
    QCOMPARE(gravado.first().at(1).toString(), QStringLiteral("JOANA"));
    QCOMPARE(gravado.first().at(5).toInt(), 200);
    QCOMPARE(gravado.first().at(6).toDouble(), 7.5);   // the day fare, never the night one
    QCOMPARE(gravado.first().at(8).toInt(), 1);
}

void TstConsole::registraNaoGravaEMantem()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    QTest::keyClicks(c.caixa("edtSolicitante"), QStringLiteral("JOANA"));
    c.caixa("edtValorDia")->setText(QStringLiteral("8,5"));
    c.caixa("edtValornoite")->setText(QStringLiteral("11"));
    auto *moto = c.get<QComboBox>("cbbMotoqueiro");
    moto->setEditText(QStringLiteral("1001"));
    CommandLog log;
    c.caixas().answer(Answer::No);
    c.get<QPushButton>("btnRegistraPD")->click();

    // No does write the order. The answer decides only what happens to the console afterwards: Yes
    // clears it, No keeps the data for another courier. Closing the question is the way to write
    // nothing, as in fecharAPerguntaNaoGrava.
    QCOMPARE(pedidos(log).size(), 1);
    QCOMPARE(c.caixas().texts().size(), 1);   // the question only, no success box
    // A note that does not wait says which order was written.
    QStatusBar *barra = c.janela().statusBar();
    // 9 is the id of the new row, the first after the eight orders in the test data.
    QCOMPARE(barra->currentMessage(), QStringLiteral("Pedido 9 registrado: escolha o próximo motoqueiro"));
    // Of the order's boxes only the courier is emptied and gets the focus, so the next courier can
    // be typed straight away.
    QCOMPARE(moto->currentText(), QString());
    QCOMPARE(Console::focado(), QStringLiteral("cbbMotoqueiro"));
    QCOMPARE(c.texto("edtSolicitante"), QStringLiteral("JOANA"));
    QCOMPARE(c.texto("edtTelefone"), QStringLiteral("32221111"));
    QVERIFY(c.get<QWidget>("pnPedido")->isVisible());

    // Once more with another courier: a second order with the same data.
    QTest::keyClicks(moto, QStringLiteral("1002"));
    QCOMPARE(barra->currentMessage(), QStringLiteral("Pedido 9 registrado: escolha o próximo motoqueiro"));
    c.caixas().answer(Answer::Yes);
    c.get<QPushButton>("btnRegistraPD")->click();
    QCOMPARE(barra->currentMessage(), QString());   // gone at the next registration
    const auto gravados = c.fixture().rows(QStringLiteral(
        "select solicitante, valor, id_motoqueiro from pedido where id_pedido > 8 order by id_pedido"));
    // Two rows from one filled panel, alike in requester and fare and different only in courier.
    QCOMPARE(gravados.size(), 2);
    QCOMPARE(gravados.at(0).at(2).toString(), QStringLiteral("1001"));
    QCOMPARE(gravados.at(1).at(2).toString(), QStringLiteral("1002"));
    QCOMPARE(gravados.at(1).at(0).toString(), QStringLiteral("JOANA"));
    QCOMPARE(gravados.at(1).at(1).toDouble(), 8.5);
}

void TstConsole::conversaoFalhaNadaEnviado_data()
{
    QTest::addColumn<QString>("telefone");
    QTest::addColumn<QString>("dia");
    QTest::addColumn<bool>("sim");
    QTest::addColumn<QString>("erro");
    QTest::newRow("empty phone, Yes") << "" << "7,5" << true << "'' is not a valid integer value";
    // Yes and No both send an order, so a failed conversion has to stop both answers.
    QTest::newRow("empty phone, No") << "" << "7,5" << false << "'' is not a valid integer value";
    // Keys cannot produce this phone, since letters are dropped while typing, but setText() can.
    // Its seven characters start no lookup either.
    QTest::newRow("phone not a number") << "32x2111" << "7,5" << true << "'32x2111' is not a valid integer value";
    QTest::newRow("empty day fare") << "32221111" << "" << true << "'' is not a valid floating point value";
    // The comma is accepted as the decimal sign; the x after it makes the text invalid, and the
    // message quotes the text as it was typed.
    QTest::newRow("day fare not an amount, No") << "32221111" << "7,5x" << false
                                               << "'7,5x' is not a valid floating point value";
}

void TstConsole::conversaoFalhaNadaEnviado()
{
    QFETCH(QString, telefone);
    QFETCH(QString, dia);
    QFETCH(bool, sim);
    QFETCH(QString, erro);
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    c.caixa("edtSolicitante")->setText(QStringLiteral("JOANA"));
    // Written after the call, so the order panel is already open. Changing or emptying the phone
    // does not close it.
    c.caixa("edtTelefone")->setText(telefone);   // code may put anything there
    c.caixa("edtValorDia")->setText(dia);
    c.get<QComboBox>("cbbMotoqueiro")->setEditText(QStringLiteral("1001"));
    CommandLog log;
    c.caixas().answer(sim ? Answer::Yes : Answer::No);
    c.get<QPushButton>("btnRegistraPD")->click();

    QCOMPARE(pedidos(log).size(), 0);
    QCOMPARE(c.caixas().errors(), QStringList{erro});
    // The conversion runs after the question is answered, hence two boxes. No success box may
    // follow.
    QCOMPARE(c.caixas().texts().size(), 2);   // the question and the error
    QVERIFY(c.get<QWidget>("pnPedido")->isVisible());
    QCOMPARE(c.texto("edtSolicitante"), QStringLiteral("JOANA"));
    // After a successful No the courier is emptied. Here it stays, so the order can be corrected
    // and sent again.
    QCOMPARE(c.get<QComboBox>("cbbMotoqueiro")->currentText(), QStringLiteral("1001"));
    QCOMPARE(c.fixture().scalar(QStringLiteral("select count(*) from pedido")).toInt(), 8);
}

void TstConsole::erroDoServidorNaoLimpa_data()
{
    QTest::addColumn<bool>("sim");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TstConsole::erroDoServidorNaoLimpa()
{
    QFETCH(bool, sim);
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    c.caixa("edtValorDia")->setText(QStringLiteral("7,5"));
    c.get<QComboBox>("cbbMotoqueiro")->setEditText(QStringLiteral("1001"));
    // Planted after the call, because a new call sets the route id back to 0. The value converts
    // without trouble, so the refusal comes from the database and not from the console's own
    // checks.
    IdTrajetoPedido = 9999;   // a route that does not exist
    c.caixas().answer(sim ? Answer::Yes : Answer::No);
    c.get<QPushButton>("btnRegistraPD")->click();

    QCOMPARE(c.caixas().errors().size(), 1);
    // The server's own message reaches the user and names the route as the cause.
    QVERIFY(c.caixas().errors().first().contains(QStringLiteral("Trajeto")));
    QCOMPARE(c.caixas().texts().size(), 2);
    QVERIFY(c.get<QWidget>("pnPedido")->isVisible());
    QCOMPARE(c.texto("edtTelefone"), QStringLiteral("32221111"));
    QCOMPARE(c.get<QComboBox>("cbbMotoqueiro")->currentText(), QStringLiteral("1001"));
    // Still the eight orders of the test data: the refused order leaves no row behind.
    QCOMPARE(c.fixture().scalar(QStringLiteral("select count(*) from pedido")).toInt(), 8);
}

void TstConsole::ticksReconstroemPainelECombo()
{
    Console c(dadosConsole());
    auto *painel = c.get<QListWidget>("lstMotoqueiroRadio");
    auto *moto = c.get<QComboBox>("cbbMotoqueiro");
    CommandLog log;
    // Emits the timer's signal by name, so a tick runs its connected slots at once and the test
    // does not have to wait a second.
    QMetaObject::invokeMethod(c.get<QTimer>("Timer1"), "timeout");
    QMetaObject::invokeMethod(c.get<QTimer>("timer"), "timeout");
    // Three runs of the rented-radio procedure per second.
    QCOMPARE(abertas(log, "CdsListaRadioMoto"), 2);
    QCOMPARE(abertas(log, "CdsListaMotoPlantao"), 1);
    QCOMPARE(testsupport::linhas(painel), (QStringList{"007 - 1002 PEDRO", "012 - 1001 JOAO"}));
    // After this tick the combo holds the bare courier ids, in the order of the board, instead of
    // the board's full lines it had at start.
    QCOMPARE(testsupport::itens(moto), (QStringList{"1002", "1001"}));

    // A radio rented elsewhere shows at the next tick; the line chosen on the
    // board does not survive it.
    painel->setCurrentRow(1);
    // The board writes the radio with three digits, so 30 appears as "030" in front of the
    // courier.
    c.fixture().exec(QStringLiteral("INSERT INTO tb_locacao_radio (nr_matricula, cd_radio) VALUES (1003, 30);"));
    c.janela().timerTimer();
    QCOMPARE(testsupport::linhas(painel), (QStringList{"007 - 1002 PEDRO", "012 - 1001 JOAO", "030 - 1003 ANA"}));
    QCOMPARE(painel->currentRow(), -1);
    // The fast timer rebuilds the board alone. The combo waits for Timer1Timer() below before it
    // shows 1003.
    QCOMPARE(testsupport::itens(moto), (QStringList{"1002", "1001"}));
    c.janela().Timer1Timer();
    QCOMPARE(testsupport::itens(moto), (QStringList{"1002", "1001", "1003"}));
    QVERIFY(c.caixas().boxes().isEmpty());
}

void TstConsole::tickMantemOTextoDoMotoqueiro()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    auto *moto = c.get<QComboBox>("cbbMotoqueiro");
    moto->setFocus();
    // 99 is no courier in the list, so keeping it shows that a rebuild does not replace a
    // half-typed text with an entry.
    QTest::keyClicks(moto, QStringLiteral("99"));
    c.janela().Timer1Timer();
    QCOMPARE(moto->currentText(), QStringLiteral("99"));
    // The second case is an entry picked from the list: rebuilding empties and refills the combo,
    // which would otherwise lose the choice.
    moto->setCurrentIndex(1);
    const QString escolhido = moto->currentText();
    c.janela().Timer1Timer();
    QCOMPARE(moto->currentText(), escolhido);
}

void TstConsole::painelVazioSemRadios()
{
    Console c(dadosConsole());
    // A normal tick first, to show that two couriers were there before the radios came back.
    c.janela().Timer1Timer();
    QCOMPARE(c.get<QListWidget>("lstMotoqueiroRadio")->count(), 2);
    // There is no WHERE clause, so every rental gets a return date and no courier has a radio
    // left. Board and combo must both come out empty in the same tick.
    c.fixture().exec(QStringLiteral("UPDATE tb_locacao_radio SET dt_devolucao = datetime('now', 'localtime');"));
    c.janela().Timer1Timer();
    QCOMPARE(c.get<QListWidget>("lstMotoqueiroRadio")->count(), 0);
    QCOMPARE(c.get<QComboBox>("cbbMotoqueiro")->count(), 0);
}

void TstConsole::erroNoTickUmaCaixaSo()
{
    Console c(dadosConsole());
    // A good tick first, so the board has two lines to keep when the next one fails.
    c.janela().Timer1Timer();
    auto *timer1 = c.get<QTimer>("Timer1");
    auto *timer = c.get<QTimer>("timer");
    auto *aviso = c.get<QLabel>("lblSemConexao");
    QVERIFY(aviso->isHidden());
    // Closed so that the next tick has to open it again. The command text is saved to restore the
    // link later, and a procedure that does not exist makes each open fail until then.
    DMBUSCA->CdsListaRadioMoto->close();
    const QString texto = DMBUSCA->CdsListaRadioMoto->commandText();
    DMBUSCA->CdsListaRadioMoto->setCommandText(QStringLiteral("prs_nao_existe"));
    // While the error box is up the timers keep firing: no second box.
    int caixas = 0;
    c.caixas().onBox = [&](const ui::BoxRecord &) {
        // Ticks are sent only from inside the first box. If a second box did appear, it would not
        // send more and recurse without end; it would simply be counted below.
        if (++caixas == 1) {
            QMetaObject::invokeMethod(timer1, "timeout");
            QMetaObject::invokeMethod(timer, "timeout");
        }
    };
    QMetaObject::invokeMethod(timer1, "timeout");
    QCOMPARE(c.caixas().errors().size(), 1);
    // The board keeps its lines and says since when the link is down.
    QCOMPARE(c.get<QListWidget>("lstMotoqueiroRadio")->count(), 2);
    QVERIFY(aviso->isVisible());
    // The time comes from the clock at the moment of the failure, so only its shape, two digits, a
    // colon and two digits, can be checked.
    QVERIFY2(QRegularExpression(QStringLiteral("^Sem conexão com o banco de dados desde \\d\\d:\\d\\d$"))
                 .match(aviso->text())
                 .hasMatch(),
             qPrintable(aviso->text()));
    QVERIFY(aviso->styleSheet().contains(QStringLiteral("color: #c00000")));

    // Later ticks fail quietly: no box, once a second or not.
    for (int i = 0; i < 40; ++i) {
        QMetaObject::invokeMethod(timer1, "timeout");
        QMetaObject::invokeMethod(timer, "timeout");
    }
    QCOMPARE(c.caixas().errors().size(), 1);
    QVERIFY(aviso->isVisible());

    // The first good tick clears the status and rebuilds the board.
    DMBUSCA->CdsListaRadioMoto->setCommandText(texto);
    c.fixture().exec(QStringLiteral("INSERT INTO tb_locacao_radio (nr_matricula, cd_radio) VALUES (1003, 30);"));
    // The longest wait between retries is thirty seconds, so thirty ticks must contain one. The
    // loop ends as soon as the notice goes, and the checks below catch the case where it never
    // does.
    for (int i = 0; i < 30 && aviso->isVisible(); ++i)
        QMetaObject::invokeMethod(timer1, "timeout");
    QVERIFY(aviso->isHidden());
    // Three lines, with the courier rented a radio in the meantime: the good tick reads the data
    // again and does not just hide the notice.
    QCOMPARE(c.get<QListWidget>("lstMotoqueiroRadio")->count(), 3);
    QCOMPARE(c.caixas().errors().size(), 1);
}

// While the link is down only Timer1 retries, after 1, 2, 5, 10 and then
// every 30 seconds, so a server that makes each attempt wait its login
// timeout does not freeze the console every second.
void TstConsole::semConexaoTentaComEspera()
{
    Console c(dadosConsole());
    auto *timer1 = c.get<QTimer>("Timer1");
    auto *timer = c.get<QTimer>("timer");
    DMBUSCA->CdsListaRadioMoto->close();
    DMBUSCA->CdsListaRadioMoto->setCommandText(QStringLiteral("prs_nao_existe"));
    CommandLog log;
    QList<int> tentativas;
    // One pass stands for one second, with both timers fired. A second is noted once if it opened
    // the list at all, whichever timer did it and however often.
    for (int segundo = 1; segundo <= 80; ++segundo) {
        const int antes = abertas(log, "CdsListaRadioMoto");
        QMetaObject::invokeMethod(timer1, "timeout");
        QMetaObject::invokeMethod(timer, "timeout");
        if (abertas(log, "CdsListaRadioMoto") > antes)
            tentativas << segundo;
    }
    // The first attempt fails in second 1. Waiting 1, 2, 5 and 10 seconds gives 2, 4, 9 and 19;
    // after that 30 each time gives 49 and 79. Eighty seconds are needed to see the longest wait
    // repeat.
    QCOMPARE(tentativas, (QList<int>{1, 2, 4, 9, 19, 49, 79}));
    QCOMPARE(c.caixas().errors().size(), 1);
}

void TstConsole::menuEAcoes()
{
    Console c(dadosConsole());
    // The thirty actions expected to be enabled. The loop below compares both ways, so the other
    // ten of the forty must be disabled, and an action that gains a window has to be added here.
    // Names are matched with their exact case.
    const QStringList comComportamento{"ac_Usuario", "ac_Cadastro", "ac_CCliente", "ac_Logradouro", "ac_cTrajeto",
                                       "ac_cmovimento100Corridas", "ac_rdLocar", "ac_Rddevolver",
                                       "ac_CaixaDia", "ac_MExtrato",
                                       "ac_CCorridasData", "ac_cCorridasMes", "ac_cCorridasAno",
                                       "ac_cCorridasUltimaNoite", "ac_corridasUltimoDia", "ac_cRua", "ac_cBairro",
                                       "ac_cSetor", "ac_RPedido", "ac_REstatisticas", "ac_RRadio",
                                       "ac_MnaoTrabalhando", "ac_MPlantao", "ac_RFinanceiro", "ac_Motoqueiro",
                                       "ac_Bairro", "ac_Cidade", "ac_Trajeto", "ac_rdCancelar", "ac_rdReceber"};
    // The console's one action manager holds its forty actions; the
    // program's own additions (ac_Sobre, ac_rdCadastro) stand beside it.
    const QList<QAction *> acoes = c.get<QActionGroup>("ActionManager1")->actions();
    QCOMPARE(acoes.size(), 40);
    QVERIFY(c.get<QAction>("ac_Sobre")->isEnabled());
    QVERIFY(c.get<QAction>("ac_rdCadastro")->isEnabled());
    for (QAction *a : acoes) {
        QCOMPARE(a->isEnabled(), comComportamento.contains(a->objectName()));
        QVERIFY(!a->property("category").toString().isEmpty());
    }
    QCOMPARE(c.get<QAction>("ac_cmovimento100Corridas")->shortcut(), QKeySequence(Qt::Key_F2));
    QCOMPARE(c.get<QAction>("ac_cTrajeto")->shortcut(), QKeySequence(Qt::Key_F11));
    // The route table is on no menu, only on the window.
    QVERIFY(c.janela().actions().contains(c.get<QAction>("ac_cTrajeto")));
    // findChildren() goes through all levels, so submenus are checked too.
    for (QMenu *menu : c.get<QMenuBar>("ActionMainMenuBar1")->findChildren<QMenu *>())
        QVERIFY(!menu->actions().contains(c.get<QAction>("ac_cTrajeto")));
    // The ampersand marks the s as the access key, and the trailing blank is part of the text, so
    // the comparison must keep both.
    QCOMPARE(c.get<QAction>("ac_cCorridasMes")->text(), QStringLiteral("Mê&s "));
}

void TstConsole::teclasDeFuncaoSoNoConsole()
{
    Console c(dadosConsole());
    QAction *f2 = c.get<QAction>("ac_cmovimento100Corridas");
    QAction *f11 = c.get<QAction>("ac_cTrajeto");
    if (!f2->isEnabled() || !f11->isEnabled())
        QSKIP("the ride and route windows are not part of this build");
    QSignalSpy spyF2(f2, &QAction::triggered);
    QSignalSpy spyF11(f11, &QAction::triggered);
    {
        // The key opens a modal window inside keyClick(), which returns only because this object
        // closes it.
        FechaJanelas fecha;
        QTest::keyClick(c.caixa("edtTelefone"), Qt::Key_F2);
        // Window shortcuts work only in the active window, and closing the dialog need not give
        // the activation back at once. Without the wait the F11 could be lost.
        c.janela().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c.janela()));
        QTest::keyClick(c.caixa("edtTelefone"), Qt::Key_F11);
        QCOMPARE(fecha.vistas, (QStringList{"TfrmMovimentoCorridas", "TfrmTrajeto"}));
    }
    QCOMPARE(spyF2.count(), 1);
    QCOMPARE(spyF11.count(), 1);
    c.janela().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&c.janela()));

    // Under a modal window the console takes no keys.
    TfrmPrincipal *console = &c.janela();
    ui::openModal([console](QWidget *parent) {
        auto *d = new QDialog(parent);
        // Queued before the dialog runs and fired inside its event loop, so the keys arrive while
        // the console is blocked. The dialog is the context object: if it were gone, the call
        // would not happen.
        QTimer::singleShot(0, d, [d, console] {
            QTest::keyClick(console, Qt::Key_F2);
            QTest::keyClick(console, Qt::Key_F11);
            // The same keys go to the dialog as well, to show that they do not pass through it to
            // the console's actions.
            QTest::keyClick(d, Qt::Key_F2);
            QTest::keyClick(d, Qt::Key_F11);
            d->reject();
        });
        return d;
    });
    // Still one each, from the keys pressed before the dialog opened.
    QCOMPARE(spyF2.count(), 1);
    QCOMPARE(spyF11.count(), 1);
}

void TstConsole::enterPercorreOConsole()
{
    Console c(dadosConsole());
    c.caixa("edtTelefone")->setFocus();
    QStringList caminho;
    // No phone is typed, so the order panel is hidden and its boxes are not on the path. The focus
    // is noted after each Enter.
    for (int i = 0; i < 12; ++i) {
        testsupport::enter();
        caminho << Console::focado();
    }
    // The boxes marked "no tab" are passed by; the read-only UF is not.
    QCOMPARE(caminho, (QStringList{"edtNome", "edtNome_logradouro", "edtNumero", "edtAntiga", "edtComplemento",
                                   "edtBairro", "edtCidade", "edtUF", "edtCep", "edtCategoriaTelefone",
                                   "edtPontoReferencia", "BitBtn4"}));

    c.chama(QStringLiteral("32221111"));
    caminho.clear();
    // Starts in the requester box, where the lookup put the focus, so the first stop is the pickup
    // address. The loop ends as Enter reaches the register button; one more would press it.
    for (int i = 0; i < 11; ++i) {
        testsupport::enter();
        caminho << Console::focado();
    }
    QCOMPARE(caminho, (QStringList{"cbbEnderecopD", "edtnumeropd", "edtComplementoPD", "edtAntigaPd", "cbbDestino",
                                   "edtTrajeto", "edtValorDia", "edtValornoite", "cbbMotoqueiro", "edtOBSpd",
                                   "btnRegistraPD"}));
}

void TstConsole::escNaoFazNada()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    QTest::keyClick(c.caixa("edtSolicitante"), Qt::Key_Escape);
    // Sent to the window itself too, so both a key that starts in a box and one that reaches the
    // form directly are covered.
    QTest::keyClick(&c.janela(), Qt::Key_Escape);
    QVERIFY(c.janela().isVisible());
    QCOMPARE(c.texto("edtTelefone"), QStringLiteral("32221111"));
    QVERIFY(c.caixas().boxes().isEmpty());
}

void TstConsole::fecharAPerguntaNaoGrava()
{
    // Esc or the close box on "Pedido" is neither Yes nor No: nothing is
    // written and the panel waits as it was.
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    c.caixa("edtSolicitante")->setText(QStringLiteral("JOANA"));
    c.caixa("edtValorDia")->setText(QStringLiteral("7,5"));
    c.get<QComboBox>("cbbMotoqueiro")->setEditText(QStringLiteral("1001"));
    CommandLog log;
    // The third answer beside Yes and No. It must not be treated as No, which writes the order.
    c.caixas().answer(Answer::Cancel);
    c.get<QPushButton>("btnRegistraPD")->click();
    QCOMPARE(c.caixas().texts(),
             QStringList{"Todos os dados necessários estão corretos você gostaria de fechar o pedido agora?"});
    QCOMPARE(pedidos(log).size(), 0);
    QCOMPARE(c.fixture().scalar(QStringLiteral("select count(*) from pedido")).toInt(), 8);
    QVERIFY(c.get<QWidget>("pnPedido")->isVisible());
    QCOMPARE(c.get<QComboBox>("cbbMotoqueiro")->currentText(), QStringLiteral("1001"));
    QCOMPARE(c.texto("edtSolicitante"), QStringLiteral("JOANA"));
    // No note either, since that note reports a written order.
    QCOMPARE(c.janela().statusBar()->currentMessage(), QString());
}

void TstConsole::pedidoLevaOsIdsDaPropriaChamada()
{
    Console c(dadosConsole());
    c.fixture().exec(QString::fromLatin1(kJose));
    // MARIA's call resolves another pickup street, a destination and a route.
    c.chama(QStringLiteral("32221111"));
    auto *endereco = c.get<QComboBox>("cbbEnderecopD");
    endereco->setFocus();
    // Completes to AVENIDA SETE DE SETEMBRO, street 102, which differs from both MARIA's 100 and
    // JOSE's 101. A street left over from any of the three can then be told apart.
    QTest::keyClicks(endereco, QStringLiteral("ave"));
    testsupport::tab();
    auto *destino = c.get<QComboBox>("cbbDestino");
    destino->setFocus();
    QTest::keyClicks(destino, QStringLiteral("bat"));
    testsupport::tab();
    testsupport::tab();   // the route box: CENTRO/BATEL and its fares
    QCOMPARE(IdLogradouroPedido, 102);
    QCOMPARE(IdTrajetoPedido, 200);

    // A different phone typed over it: a new call, nothing of the last one's
    // pickup, destination, route or fares stays on screen or in the ids.
    QLineEdit *tel = c.caixa("edtTelefone");
    tel->clear();
    c.chama(QStringLiteral("33334444"));
    QCOMPARE(c.texto("edtNome"), QStringLiteral("JOSE LIMA"));
    for (const char *box : {"edtTrajeto", "edtValorDia", "edtValornoite", "edtnumeropd"})
        QCOMPARE(c.texto(box), QString());
    QCOMPARE(endereco->currentText(), QString());
    QCOMPARE(destino->currentText(), QString());
    // The pickup id already holds the client's own street once the lookup is done, before the
    // pickup box is left. An order sent without visiting that box therefore has a street.
    QCOMPARE(IdLogradouroPedido, 101);
    QCOMPARE(IdDestinoPedido, 0);
    QCOMPARE(IdTrajetoPedido, 0);

    // Registered and cleared, then JOSE calls again: the pickup box is not
    // left, the destination is left empty; the order carries JOSE's street,
    // no destination, no route and the fare typed.
    c.get<QPushButton>("BitBtn4")->click();
    c.chama(QStringLiteral("33334444"));
    destino->setFocus();
    testsupport::tab();                                  // "Não Informado"
    QCOMPARE(Console::focado(), QStringLiteral("edtTrajeto"));
    testsupport::tab();                                  // the route box left: nothing to apply
    QCOMPARE(c.texto("edtTrajeto"), QStringLiteral("não informado"));
    // Replaces the "0" that leaving the empty destination wrote there.
    c.caixa("edtValorDia")->setText(QStringLiteral("9"));
    c.get<QComboBox>("cbbMotoqueiro")->setEditText(QStringLiteral("1001"));
    CommandLog log;
    c.caixas().clear();
    c.caixas().answer(Answer::Yes);
    c.get<QPushButton>("btnRegistraPD")->click();
    const QVariantList v = valoresDoPedido(log);
    QCOMPARE(v.size(), 14);
    QCOMPARE(v.at(0).toInt(), 33334444);
    QCOMPARE(v.at(2).toInt(), 101);   // the client's own street
    QCOMPARE(v.at(6).toInt(), 12);    // the client's neighbourhood
    QCOMPARE(v.at(7).toInt(), 0);     // no destination
    QCOMPARE(v.at(8).toInt(), 0);     // no route
    QCOMPARE(v.at(9).toDouble(), 9.0);
    QCOMPARE(v.at(11).toInt(), 2);    // the client's category
    const auto gravado = c.fixture().rows(QStringLiteral(
        "select id_logradouro, id_destino, id_trajeto, valor from pedido where id_pedido > 8"));
    QCOMPARE(gravado.size(), 1);
    QCOMPARE(gravado.first().at(0).toInt(), 101);
    // The order was sent with 0 for destination and route, and the table holds null: zero means
    // "none" on the way in and is not stored as an id.
    QVERIFY(gravado.first().at(1).isNull());
    QVERIFY(gravado.first().at(2).isNull());
}

void TstConsole::cadastroNaoMudaOPedidoDoConsole()
{
    Console c(dadosConsole());
    if (!c.get<QAction>("ac_Cadastro")->isEnabled())
        QSKIP("the client registry is not part of this build");
    c.fixture().exec(QString::fromLatin1(kJose));
    c.chama(QStringLiteral("33334444"));
    // The registry window looks up another client (MARIA) meanwhile.
    bool olhou = false;
    // Set up before the action is triggered, because trigger() does not return while the registry
    // is open. The result tells afterwards whether the callback ran at all.
    const auto abriu = testsupport::dentroDoModal([&](QDialog *d) {
        auto *tel = d->findChild<QLineEdit *>(QStringLiteral("edtTelefone"));
        tel->clear();
        QTest::keyClicks(tel, QStringLiteral("32221111"));
        // Read inside the callback, while the dialog and its boxes still exist.
        olhou = d->findChild<QLineEdit *>(QStringLiteral("edtCliente"))->text() == QStringLiteral("MARIA SOUZA");
        d->reject();
    });
    c.get<QAction>("ac_Cadastro")->trigger();
    QVERIFY(*abriu);
    QVERIFY(olhou);
    // The global now holds MARIA's neighbourhood, 11, although the console still shows JOSE, whose
    // own is 12. An order built from the global would carry the wrong one.
    QCOMPARE(IdBairroCliente, 11);   // the lookup state follows the registry

    c.caixa("edtValorDia")->setText(QStringLiteral("7,5"));
    CommandLog log;
    c.caixas().answer(Answer::Yes);
    c.get<QPushButton>("btnRegistraPD")->click();
    const QVariantList v = valoresDoPedido(log);
    QCOMPARE(v.size(), 14);
    QCOMPARE(v.at(2).toInt(), 101);
    // 12, not the 11 now in the global: the order keeps the ids of the console's own call,
    // whatever the registry looked up since.
    QCOMPARE(v.at(6).toInt(), 12);
    QCOMPARE(v.at(11).toInt(), 2);
}

void TstConsole::destinoSemTrajetoNaoHerdaATarifa()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    auto *destino = c.get<QComboBox>("cbbDestino");
    destino->setFocus();
    QTest::keyClicks(destino, QStringLiteral("bat"));
    testsupport::tab();
    // The second Tab leaves the route box and applies route 200, so that there is a route and a
    // fare to carry over by mistake.
    testsupport::tab();
    QCOMPARE(c.texto("edtValorDia"), QStringLiteral("7,5"));
    QCOMPARE(IdTrajetoPedido, 200);
    // Another destination with no route of its name: the last route and its
    // fares do not come back when the route box is left.
    destino->setFocus();
    destino->setCurrentIndex(destino->findText(QStringLiteral("ÁGUA VERDE")));
    testsupport::tab();
    // The name is built even when no such route exists. The list finds no match for it, so the
    // fares of CENTRO/BATEL are emptied.
    QCOMPARE(c.texto("edtTrajeto"), QStringLiteral("CENTRO/ÁGUA VERDE"));
    QCOMPARE(c.texto("edtValorDia"), QString());
    // If row 0 were still selected in the list, this exit would bring back CENTRO/BATEL with its
    // 7,5.
    testsupport::tab();
    QCOMPARE(c.texto("edtTrajeto"), QStringLiteral("CENTRO/ÁGUA VERDE"));
    QCOMPARE(c.texto("edtValorDia"), QString());
    QCOMPARE(c.texto("edtValornoite"), QString());
    QCOMPARE(IdDestinoPedido, 13);
    QCOMPARE(IdTrajetoPedido, 0);
}

void TstConsole::campoLongoRecusado_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("sim");
    QTest::addColumn<QString>("erro");
    // Builds the expected message from the box's label, its limit and the length typed: "Moto", 4
    // and 6 give "O campo Moto aceita no máximo 4 caracteres (tem 6)."
    const auto tamanho = [](const char *campo, int max, int tem) {
        return QStringLiteral("O campo %1 aceita no máximo %2 caracteres (tem %3).")
            .arg(QString::fromUtf8(campo))
            .arg(max)
            .arg(tem);
    };
    QTest::newRow("courier of six digits") << "cbbMotoqueiro" << "100123" << true << tamanho("Moto", 4, 6);
    QTest::newRow("courier, answered No") << "cbbMotoqueiro" << "10012" << false << tamanho("Moto", 4, 5);
    // One character over the limit, as in the rows below, so a limit that is off by one shows.
    // campoNoLimiteGravado tests requester and remarks at exactly the limit.
    QTest::newRow("requester") << "edtSolicitante" << QString(101, QLatin1Char('A')) << true
                               << tamanho("Solicitante", 100, 101);
    QTest::newRow("number") << "edtnumeropd" << QString(21, QLatin1Char('1')) << true << tamanho("Nº", 20, 21);
    QTest::newRow("complement") << "edtComplementoPD" << QString(31, QLatin1Char('C')) << true
                                << tamanho("Complemento", 30, 31);
    QTest::newRow("former numbering") << "edtAntigaPd" << QString(21, QLatin1Char('2')) << true
                                      << tamanho("Antiga", 20, 21);
    QTest::newRow("remarks") << "edtOBSpd" << QString(201, QLatin1Char('O')) << true << tamanho("OBS", 200, 201);
    // "-5" and "1e3" both read as numbers, so the conversion alone would let them through. They
    // are refused by a rule of their own, with its own message.
    QTest::newRow("negative fare") << "edtValorDia" << "-5" << true
                                   << "O campo Dia aceita só um valor positivo e sem expoente, como 7,50 (tem \"-5\").";
    QTest::newRow("fare with an exponent") << "edtValorDia" << "1e3" << false
                                           << "O campo Dia aceita só um valor positivo e sem expoente, como 7,50 (tem \"1e3\").";
}

// Every box is held to what its parameter stores, before anything is sent:
// SQL Server would cut a longer text to the parameter's size without a word.
void TstConsole::campoLongoRecusado()
{
    QFETCH(QString, caixa);
    QFETCH(QString, valor);
    QFETCH(bool, sim);
    QFETCH(QString, erro);
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    // Requester, fare and courier are valid first and then one box is overwritten, so the only
    // error that can appear is the one under test.
    c.caixa("edtSolicitante")->setText(QStringLiteral("JOANA"));
    c.caixa("edtValorDia")->setText(QStringLiteral("7,5"));
    auto *moto = c.get<QComboBox>("cbbMotoqueiro");
    moto->setEditText(QStringLiteral("1001"));
    // The row names either a combo or a line edit. findChild() gives null when no combo has that
    // name, and the text then goes to the line edit.
    if (auto *combo = c.janela().findChild<QComboBox *>(caixa))
        combo->setEditText(valor);
    else
        c.caixa(qPrintable(caixa))->setText(valor);
    CommandLog log;
    c.caixas().answer(sim ? Answer::Yes : Answer::No);
    c.get<QPushButton>("btnRegistraPD")->click();
    QCOMPARE(c.caixas().errors(), QStringList{erro});
    // Refused in the console: unlike in erroDoServidorNaoLimpa, no procedure reaches the server at
    // all.
    QCOMPARE(pedidos(log).size(), 0);
    QCOMPARE(c.fixture().scalar(QStringLiteral("select count(*) from pedido")).toInt(), 8);
    QVERIFY(c.get<QWidget>("pnPedido")->isVisible());
    QCOMPARE(moto->currentText(), caixa == QLatin1String("cbbMotoqueiro") ? valor : QStringLiteral("1001"));
}

void TstConsole::campoNoLimiteGravado()
{
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    // Exactly 100 and 200 characters, the largest texts accepted. They are compared in full after
    // being read back, so a text cut on its way to the table would show.
    const QString solicitante(100, QLatin1Char('S'));
    const QString obs(200, QLatin1Char('O'));
    c.caixa("edtSolicitante")->setText(solicitante);
    c.caixa("edtOBSpd")->setText(obs);
    c.caixa("edtValorDia")->setText(QStringLiteral("7,5"));
    c.get<QComboBox>("cbbMotoqueiro")->setEditText(QStringLiteral("1001"));
    c.caixas().answer(Answer::Yes);
    c.get<QPushButton>("btnRegistraPD")->click();
    QCOMPARE(c.caixas().errors(), QStringList());
    const auto gravado =
        c.fixture().rows(QStringLiteral("select solicitante, obs, id_motoqueiro from pedido where id_pedido > 8"));
    QCOMPARE(gravado.size(), 1);
    QCOMPARE(gravado.first().at(0).toString(), solicitante);
    QCOMPARE(gravado.first().at(1).toString(), obs);
    QCOMPARE(gravado.first().at(2).toString(), QStringLiteral("1001"));
}

void TstConsole::celularBuscadoNoNonoDigito()
{
    Console c(dadosConsole());
    c.fixture().exec(QStringLiteral(
        "INSERT INTO cliente (id_cliente, telefone, nome, id_logradouro, numero, complemento, antiga, id_bairro,"
        " id_cidade, uf, cep, id_categoria, referencia) VALUES"
        " (3, 999998888, 'ANA CELULAR', 101, '7', '', '', 12, 1, 'PR', '80020-000', 2, '');"));
    CommandLog log;
    QLineEdit *tel = c.caixa("edtTelefone");
    tel->setFocus();
    // Eight digits of a mobile: no lookup, no question in the middle of it.
    QTest::keyClicks(tel, QStringLiteral("99999888"));
    // A first digit of 9 makes the box wait for nine digits. With 3 as the first digit the lookup
    // would have come at the eighth.
    QCOMPARE(abertas(log, "QryConsultaCliente"), 0);
    QVERIFY(c.caixas().boxes().isEmpty());
    // The ninth digit looks it up; a tenth does not fit.
    QTest::keyClicks(tel, QStringLiteral("8"));
    QCOMPARE(abertas(log, "QryConsultaCliente"), 1);
    QCOMPARE(c.texto("edtNome"), QStringLiteral("ANA CELULAR"));
    // The lookup moved the focus to the requester box, but keyClicks() sends its keys to the
    // widget it is given, so this digit still goes to the phone.
    QTest::keyClicks(c.caixa("edtTelefone"), QStringLiteral("1"));
    QCOMPARE(tel->text(), QStringLiteral("999998888"));
    QVERIFY(c.get<QWidget>("pnPedido")->isVisible());
    // Ordered whole.
    c.caixa("edtValorDia")->setText(QStringLiteral("7,5"));
    c.caixas().answer(Answer::Yes);
    c.get<QPushButton>("btnRegistraPD")->click();
    QCOMPARE(c.fixture().scalar(QStringLiteral("select telefone from pedido where id_pedido > 8")).toInt(), 999998888);

    // A landline is held to eight digits and looked up at the eighth.
    tel->setFocus();
    // The box was emptied by the order. Of these nine digits the first eight are kept, since the
    // number begins with 3.
    QTest::keyClicks(tel, QStringLiteral("322211119"));
    QCOMPARE(tel->text(), QStringLiteral("32221111"));
    QCOMPARE(c.texto("edtNome"), QStringLiteral("MARIA SOUZA"));

    // An eight-digit phone beginning with 9 written by code (the registry
    // hands back what it saved) is looked up at once.
    tel->clear();
    c.caixas().clear();
    c.caixas().answer(Answer::No);
    // The same length that waited above when typed: text set by code is taken as finished, so the
    // question about an unknown client comes at once.
    tel->setText(QStringLiteral("99998888"));
    QCOMPARE(c.caixas().texts(), QStringList{"Cliente não cadastrado ,gostaria de cadastra-lo agora ?"});
}

void TstConsole::cadastroRecusaTelefoneLongo()
{
    Console c(dadosConsole());
    if (!c.get<QAction>("ac_Cadastro")->isEnabled())
        QSKIP("the client registry is not part of this build");
    QString digitado;
    QStringList erros;
    // Starts at -1 so that a callback that never ran cannot pass for "nothing was sent".
    int cadastros = -1;
    const auto abriu = testsupport::dentroDoModal([&](QDialog *d) {
        auto *tel = d->findChild<QLineEdit *>(QStringLiteral("edtTelefone"));
        tel->setFocus();
        tel->clear();
        QTest::keyClicks(tel, QStringLiteral("31a9-999 8888"));
        digitado = tel->text();
        // Fills in the client's name, so that the long phone is the error reported.
        QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("edtCliente")), QStringLiteral("LONGO"));
        CommandLog log;
        // Removes the "not registered" question recorded before the dialog opened, leaving only
        // what the save button brings up.
        c.caixas().clear();
        d->findChild<QPushButton *>(QStringLiteral("btnCadastrar"))->click();
        erros = c.caixas().errors();
        cadastros = int(pedidos(log).size());
        d->reject();
    });
    // Yes to the unknown phone opens the registry from inside chama(), and the callback prepared
    // above then runs in it.
    c.caixas().answer(Answer::Yes);
    c.chama(QStringLiteral("32998888"));
    QVERIFY(*abriu);
    // Digits only; ten of them are refused there, before anything is sent,
    // and the console's phone is left alone.
    QCOMPARE(digitado, QStringLiteral("3199998888"));
    QCOMPARE(erros, QStringList{"O campo Telefone aceita no máximo 9 dígitos (tem 10)."});
    QCOMPARE(cadastros, 0);
    QCOMPARE(c.texto("edtTelefone"), QStringLiteral("32998888"));
    QCOMPARE(c.fixture().scalar(QStringLiteral("select count(*) from cliente")).toInt(), 1);
}

void TstConsole::letrasAlt_data()
{
    QTest::addColumn<bool>("painel");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("efeito");
    // efeito: a menu's object name (it opens), "Registra" (the question is
    // asked), "Cancela"/"Limpar" (the console is cleared).
    QTest::newRow("Alt+R with the panel: Registra") << true << "Alt+R" << "Registra";
    QTest::newRow("Alt+C with the panel: Cancela") << true << "Alt+C" << "Cancela";
    QTest::newRow("Alt+R without the panel: Relatorio") << false << "Alt+R" << "mnRelatorio";
    QTest::newRow("Alt+C without the panel: Cadastro") << false << "Alt+C" << "mnCadastro";
    QTest::newRow("Alt+A: Radio") << false << "Alt+A" << "mnRadio";
    QTest::newRow("Alt+A with the panel: Radio") << true << "Alt+A" << "mnRadio";
    QTest::newRow("Alt+L: Limpar") << true << "Alt+L" << "Limpar";
    QTest::newRow("Alt+O: Corridas") << true << "Alt+O" << "mnCorridas";
    // Alt pressed and released alone moves the focus to the menu bar, and the letter then goes to
    // the menu even with the panel showing. This is how the menus hidden by the buttons' letters
    // are reached.
    QTest::newRow("Alt then R with the panel: Relatorio") << true << "Alt R" << "mnRelatorio";
    QTest::newRow("Alt then C with the panel: Cadastro") << true << "Alt C" << "mnCadastro";
    QTest::newRow("F10: the first menu") << true << "F10" << "mnCadastro";
}

void TstConsole::letrasAlt()
{
    QFETCH(bool, painel);
    QFETCH(QString, teclas);
    QFETCH(QString, efeito);
    Console c(dadosConsole());
    if (painel)
        c.chama(QStringLiteral("32221111"));
    QWidget *foco = QApplication::focusWidget();
    QVERIFY(foco);
    CommandLog log;
    // The question gets neither Yes nor No, so the "Registra" row can ask it without writing an
    // order.
    c.caixas().answer(Answer::Cancel);
    if (teclas.startsWith(QLatin1String("Alt+"))) {
        // The row's text is parsed for its key alone; Alt is passed separately as the modifier, as
        // a real key press would carry it.
        QTest::keyClick(foco, QKeySequence(teclas)[0].key(), Qt::AltModifier);
    } else if (teclas.startsWith(QLatin1String("Alt "))) {
        QTest::keyPress(foco, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(foco, Qt::Key_Alt);
        QCOMPARE(QApplication::focusWidget(), c.get<QWidget>("ActionMainMenuBar1"));
        // Skips the four characters of "Alt ", which leaves the letter, now typed into the menu
        // bar.
        QTest::keyClick(QApplication::focusWidget(), QKeySequence(teclas.mid(4))[0].key());
    } else {
        QTest::keyClick(foco, Qt::Key_F10);
    }
    // An open menu is the active popup. Its name is kept and it is closed before the checks, so a
    // failing check does not leave a menu open for the next row.
    QWidget *aberto = QApplication::activePopupWidget();
    const QString menu = aberto ? aberto->objectName() : QString();
    if (aberto)
        QTest::keyClick(aberto, Qt::Key_Escape);
    if (efeito.startsWith(QLatin1String("mn"))) {
        QCOMPARE(menu, efeito);
        QVERIFY(c.caixas().boxes().isEmpty());
        // Opening a menu must not press a button of the panel as a side effect, so the panel stays
        // as it was.
        QCOMPARE(c.get<QWidget>("pnPedido")->isVisible(), painel);
    } else if (efeito == QLatin1String("Registra")) {
        QCOMPARE(menu, QString());
        QCOMPARE(c.caixas().boxes().size(), 1);
        QCOMPARE(c.caixas().boxes().first().title, QStringLiteral("Pedido"));
        QCOMPARE(pedidos(log).size(), 0);
        // Pressed once, with no menu bar left in keyboard navigation.
        QVERIFY(QApplication::focusWidget() != c.get<QWidget>("ActionMainMenuBar1"));
    } else {
        QCOMPARE(menu, QString());
        QVERIFY(c.caixas().boxes().isEmpty());
        QTRY_VERIFY(c.get<QWidget>("pnPedido")->isHidden());   // a mnemonic presses the button animated
        QCOMPARE(c.texto("edtTelefone"), QString());
    }
}

void TstConsole::altRegistraDepoisDaSaida()
{
    // Alt+R from the route box leaves it first, as a click would: the route
    // typed is applied (name, id, fares) before the order is sent.
    Console c(dadosConsole());
    c.chama(QStringLiteral("32221111"));
    c.get<QComboBox>("cbbMotoqueiro")->setEditText(QStringLiteral("1001"));
    QLineEdit *trajeto = c.caixa("edtTrajeto");
    trajeto->setFocus();
    QTest::keyClicks(trajeto, QStringLiteral("centro/bat"));
    CommandLog log;
    c.caixas().answer(Answer::Yes);
    QTest::keyClick(trajeto, Qt::Key_R, Qt::AltModifier);
    // The route's id box comes first, before the question, which proves that the box was left
    // before the order was put together.
    QCOMPARE(c.caixas().texts().first(), QStringLiteral("id trajeto200"));
    const QVariantList v = valoresDoPedido(log);
    QCOMPARE(v.size(), 14);
    QCOMPARE(v.at(8).toInt(), 200);
    // The fare was never typed. It can only come from the route applied on the way out.
    QCOMPARE(v.at(9).toDouble(), 7.5);
}

void TstConsole::fecharComPedidoPergunta_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<int>("resposta");   // -1: no question expected
    QTest::addColumn<bool>("fecha");
    QTest::newRow("nothing typed") << "" << -1 << true;
    QTest::newRow("phone typed, No") << "edtTelefone" << int(Answer::No) << false;
    QTest::newRow("phone typed, Esc") << "edtTelefone" << int(Answer::Cancel) << false;
    QTest::newRow("requester typed, Yes") << "edtSolicitante" << int(Answer::Yes) << true;
}

void TstConsole::fecharComPedidoPergunta()
{
    QFETCH(QString, caixa);
    QFETCH(int, resposta);
    QFETCH(bool, fecha);
    Console c(dadosConsole());
    if (caixa == QLatin1String("edtTelefone")) {
        // Four digits start no lookup, so an unfinished phone alone is enough for the console to
        // ask before closing.
        QTest::keyClicks(c.caixa("edtTelefone"), QStringLiteral("3222"));
    } else if (!caixa.isEmpty()) {
        c.chama(QStringLiteral("32221111"));
        // Leaves the order panel open with an empty phone, so the question can only be due to the
        // order's own boxes.
        c.caixa("edtTelefone")->clear();   // the order box alone is typed
        QTest::keyClicks(c.caixa(qPrintable(caixa)), QStringLiteral("JOANA"));
    }
    if (resposta >= 0)
        c.caixas().answer(Answer(resposta));
    c.janela().close();
    if (resposta < 0) {
        QVERIFY(c.caixas().boxes().isEmpty());
    } else {
        QCOMPARE(c.caixas().texts(), QStringList{"Há um pedido em andamento. Sair mesmo assim?"});
        QCOMPARE(c.caixas().boxes().first().kind, ui::BoxRecord::Kind::Confirmation);
    }
    // Only Yes closes the window. No and a dismissed question both keep it open with the call
    // still on it.
    QCOMPARE(c.janela().isVisible(), !fecha);
}

void TstConsole::configuracaoDesligaCaixasDeId()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("despacho.ini"));
    {
        // In its own block because QSettings writes the file at the latest when it is destroyed,
        // and the console has to find the value there.
        QSettings arquivo(ini, QSettings::IniFormat);
        arquivo.setValue(QStringLiteral("console/showIdBoxes"), false);
    }
    // The variable matters only while the console is being built. It is put back straight after,
    // before any check can end the test early, so later tests do not read this temporary file.
    const QByteArray antes = qgetenv("DESPACHO_CONFIG");
    qputenv("DESPACHO_CONFIG", ini.toLocal8Bit());
    Console c(dadosConsole());
    // qgetenv() gives an empty result for an unset variable, so empty is restored by removing it.
    if (antes.isEmpty())
        qunsetenv("DESPACHO_CONFIG");
    else
        qputenv("DESPACHO_CONFIG", antes);
    c.chama(QStringLiteral("32221111"));
    c.get<QComboBox>("cbbEnderecopD")->setFocus();
    testsupport::tab();                                   // the client's address
    auto *destino = c.get<QComboBox>("cbbDestino");
    destino->setFocus();
    QTest::keyClicks(destino, QStringLiteral("bat"));
    testsupport::tab();
    testsupport::tab();                                   // the route
    // No box waits; the ids are resolved all the same.
    QVERIFY(c.caixas().boxes().isEmpty());
    QCOMPARE(IdLogradouroPedido, 100);
    QCOMPARE(IdDestinoPedido, 12);
    QCOMPARE(IdTrajetoPedido, 200);
    QCOMPARE(c.texto("edtValorDia"), QStringLiteral("7,5"));
    // The questions stay.
    c.caixas().answer(Answer::No);
    c.get<QPushButton>("btnRegistraPD")->click();
    // One box: the setting silences the id notes but not the question, and No brings no success
    // box.
    QCOMPARE(c.caixas().boxes().size(), 1);
    QCOMPARE(c.caixas().boxes().first().title, QStringLiteral("Pedido"));
}

// Supplies main() with an application object and runs the slots. The class is declared in this
// source file, so the generated moc code has to be included after it.
QTEST_MAIN(TstConsole)
#include "tst_console.moc"
