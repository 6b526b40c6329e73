// Who is at the console: the sign-in window (right and wrong passwords, the
// pause after five failures, a new password when one is due), the first
// manager of a new database, "Trocar usuário", the signed-in user on the
// writes, and the password never leaving the program in the clear.
#include "app/ufrmAuditoria.h"
#include "app/ufrmLogin.h"
#include "app/ufrmPrincipal.h"
#include "registry/ufrmUsuario.h"
#include "data/UDM.h"
#include "data/services/acesso.h"
#include "data/services/locacao.h"
#include "platform/core/errors.h"
#include "platform/backend/errors.h"
#include "platform/db/observer.h"
#include "platform/db/directstatement.h"
#include "platform/ui/messages.h"
#include "tests/console/dados.h"
#include "tests/support/fixture.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using testsupport::AppFixture;
using testsupport::CommandLog;
using testsupport::ativa;
using testsupport::filho;
using ui::Answer;

namespace {

// Both mix capitals and small letters, so a password wrong in its capitals alone can be tried.
// They differ, so one user's can be tried on another.
const QString senhaAna = QStringLiteral("Cavalo#Azul7");
const QString senhaRicardo = QStringLiteral("Rio$Seco42");

// Users 2 (operator, active), 3 (manager who must choose a new password),
// 4 (deactivated), 5 (no password yet); user 1 is the fixed CENTRAL.
QString usuarios()
{
    // Hashed once per run and kept, since Argon2 is slow on purpose and nearly all the tests need
    // these rows. ANA and BETO share the first hash: the password is right for both, and what
    // keeps BETO out is his deactivated account.
    static const QString hashAna = acesso::GeraHash(senhaAna);
    static const QString hashRicardo = acesso::GeraHash(senhaRicardo);
    return QStringLiteral(
               "INSERT INTO usuario (id_usuario, nm_usuario, login, fl_ativo, senha_hash, perfil, fl_trocar_senha) VALUES"
               " (2, 'ANA PAULA', 'ana', 1, '%1', 'OPERADOR', 0),"
               " (3, 'RICARDO', 'ricardo', 1, '%2', 'GERENTE', 1),"
               " (4, 'BETO', 'beto', 0, '%1', 'OPERADOR', 0),"
               " (5, 'CARLA', 'carla', 1, NULL, 'OPERADOR', 0);")
        .arg(hashAna, hashRicardo);
}

// Types user and password into the sign-in window, Enter after each. Keys
// go to the box the window's focus is on.
void digita(QWidget *janela, const QString &login, const QString &senha)
{
    static_cast<void>(ativa(janela));   // offscreen may not say
    QLineEdit *usuario = filho(janela, "edtUsuario");
    // Both boxes are emptied first, because a refused attempt leaves the user name in place and
    // the next one would be typed onto the end of it.
    usuario->setFocus();
    usuario->clear();
    filho(janela, "edtSenha")->clear();
    QTest::keyClicks(usuario, login);
    QTest::keyClick(usuario, Qt::Key_Return);
    // Enter in the user box must have moved on to the password. A check that fails here leaves
    // this helper but not the test that called it, which then goes on to its own checks.
    QCOMPARE(janela->focusWidget(), filho(janela, "edtSenha"));
    QTest::keyClicks(janela->focusWidget(), senha);
    QTest::keyClick(janela->focusWidget(), Qt::Key_Return);
}

// Types each text into the box that has the window's focus, Enter after each.
void digitaEmOrdem(QWidget *janela, const QStringList &textos)
{
    // The focus is asked for again on each round, because Enter moves it. The window's own tab
    // order therefore decides which box gets which text.
    for (const QString &t : textos) {
        QWidget *f = janela->focusWidget();
        QVERIFY(f);
        QTest::keyClicks(f, t);
        QTest::keyClick(f, Qt::Key_Return);
    }
}

// Runs `dentro` once the modal window `nome` is up (the window opened by
// something the test is about to do), then closes it if still open.
class AoAbrir : public QObject {
public:
    // A modal window blocks the code that opens it, so the test cannot go on to work it. A timer
    // polls every 5 ms from inside the modal's own event loop and runs the body there. Make the
    // object before the action that opens the window, and keep it alive until that action returns.
    AoAbrir(const QString &nome, std::function<void(QWidget *)> dentro)
        : m_nome(nome), m_dentro(std::move(dentro))
    {
        auto *t = new QTimer(this);
        t->setInterval(5);
        connect(t, &QTimer::timeout, this, [this, t] {
            // Another modal window may be up first; polling goes on until the one with the right
            // name appears.
            QWidget *m = QApplication::activeModalWidget();
            if (!m || m->objectName() != m_nome)
                return;
            // Stopped before the body runs: the body may start event loops of its own, and the
            // timer would then enter it a second time.
            t->stop();
            aberta = true;
            m_dentro(m);
            // A check that fails returns early from the body and leaves the window up. Closing it
            // lets the blocked caller return, so the test fails and does not hang.
            if (m->isVisible())
                m->close();
        });
        t->start();
    }
    // Worth checking after the action: if the window did not come up, the checks in the body did
    // not run either, and without this the test would pass in silence.
    bool aberta = false;

private:
    QString m_nome;
    std::function<void(QWidget *)> m_dentro;
};

// Counts the audit rows of one action. An empty user means rows with no user at all, as when the
// login is unknown, and not the rows of any user.
int auditoria(AppFixture &fx, const QString &acao, const QString &usuario = QString())
{
    return fx.scalar(QStringLiteral("select count(*) from tb_auditoria where ds_acao = '%1' and %2")
                         .arg(acao, usuario.isEmpty() ? QStringLiteral("id_usuario is null")
                                                      : QStringLiteral("id_usuario = ") + usuario))
        .toInt();
}

// Every value the program sent while the log lived, as text.
QStringList enviados(const CommandLog &log)
{
    // The text and the parameters are both taken, since a value can travel in either.
    QStringList out;
    for (const db::CommandEvent &e : log.events()) {
        out << e.text;
        for (const db::Param &p : e.params)
            out << p.value.toString();
    }
    return out;
}

} // namespace

// Each test builds its own database, but the signed-in user and the count of failures belong to
// the program and outlive a test. That is why the tests set or end the session themselves before
// they rely on it.
class TstAcesso : public QObject {
    Q_OBJECT

private slots:
    void init();
    void entrada_data();
    void entrada();
    void cincoFalhasPausam();
    void senhaNovaNaEntrada();
    void primeiroGerente();
    void primeiroGerenteSoUmaVez();
    void trocarUsuario();
    void escritasLevamOUsuario();
    void senhaNuncaSaiEmClaro();
    void procedimentoRecusaOperador_data();
    void procedimentoRecusaOperador();
    void menuDoOperadorSemOQueNaoPode();
    void cadastroDeUsuarios();
    void janelaDaAuditoria();
};

// The table of entrada holds six refused sign-ins. Without a reset before each row their failures
// would add up, and the fifth would start the pause and spoil the row after it.
void TstAcesso::init()
{
    acesso::ZeraFalhas();
}

void TstAcesso::entrada_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<int>("entra");          // id signed in; 0: refused
    QTest::addColumn<QString>("falhaDe");    // audit row's user of a refusal ("" : none)

    QTest::newRow("certo") << "ana" << senhaAna << 2 << "";
    // Capitals and surrounding blanks in the login are forgiven; in the password, as the next row
    // shows, capitals count.
    QTest::newRow("login em maiúsculas, brancos") << "  ANA " << senhaAna << 2 << "";
    QTest::newRow("senha errada") << "ana" << "cavalo#azul7" << 0 << "2";
    QTest::newRow("senha vazia") << "ana" << "" << 0 << "2";
    // There is no user to blame, so the audit row is expected with an empty user.
    QTest::newRow("usuário desconhecido") << "zeca" << senhaAna << 0 << "";
    // The password is the right one, so the refusal can come from nothing but the deactivated
    // account.
    QTest::newRow("usuário desativado") << "beto" << senhaAna << 0 << "4";
    // An empty password against a user who has none stored: the two must not count as equal.
    QTest::newRow("usuário sem senha") << "carla" << "" << 0 << "5";
    // RICARDO also has a new password due. With a wrong password he must be refused before that is
    // brought up.
    QTest::newRow("senha de outro usuário") << "ricardo" << senhaAna << 0 << "3";
}

void TstAcesso::entrada()
{
    QFETCH(QString, login);
    QFETCH(QString, senha);
    QFETCH(int, entra);
    QFETCH(QString, falhaDe);
    AppFixture fx(usuarios());
    ui::ScriptedMessages boxes;
    // Ends any session left open, so that an id found later was set by this window and 0 means a
    // refusal.
    acesso::EncerraSessao();
    TfrmLogin janela(DM->SQLConnection());
    janela.show();
    digita(&janela, login, senha);

    QCOMPARE(acesso::IdUsuarioAtual(), entra);
    if (entra) {
        // The window is shown and not executed, so its outcome is read from the dialog once the
        // keys are done.
        QCOMPARE(janela.result(), int(QDialog::Accepted));
        QCOMPARE(acesso::UsuarioAtual().nome, QStringLiteral("ANA PAULA"));
        QVERIFY(!acesso::PodeGerenciar());
        // A successful sign-in leaves no audit row, while a refusal, below, leaves exactly one.
        QCOMPARE(fx.scalar("select count(*) from tb_auditoria").toInt(), 0);
    } else {
        QVERIFY(janela.isVisible());
        // The same words whichever of the two was wrong.
        QCOMPARE(filho<QLabel>(&janela, "lblAviso")->text(), QStringLiteral("Usuário ou senha incorretos."));
        QCOMPARE(filho(&janela, "edtSenha")->text(), QString());
        // The emptied password box keeps the focus, ready for another try without touching the
        // user name.
        QCOMPARE(QApplication::focusWidget(), filho(&janela, "edtSenha"));
        QCOMPARE(auditoria(fx, "FALHA DE ACESSO", falhaDe), 1);
        QCOMPARE(fx.scalar("select count(*) from tb_auditoria").toInt(), 1);
    }
    // A refusal is told in the window's own label; no message box may come up for it.
    QVERIFY(boxes.boxes().isEmpty());
}

void TstAcesso::cincoFalhasPausam()
{
    AppFixture fx(usuarios());
    ui::ScriptedMessages boxes;
    acesso::EncerraSessao();
    TfrmLogin janela(DM->SQLConnection());
    janela.show();
    // Four failures leave the button enabled. The fifth, below, is the one that starts the pause.
    for (int i = 0; i < 4; ++i)
        digita(&janela, QStringLiteral("ana"), QStringLiteral("errada"));
    QVERIFY(filho<QPushButton>(&janela, "btnEntrar")->isEnabled());
    digita(&janela, QStringLiteral("ana"), QStringLiteral("errada"));

    auto *tmrPausa = filho<QTimer>(&janela, "tmrPausa");
    QVERIFY(tmrPausa->isActive());
    QCOMPARE(filho<QLabel>(&janela, "lblAviso")->text(),
             QStringLiteral("Muitas tentativas sem sucesso. Aguarde 30 segundos para tentar de novo."));
    for (const char *c : {"edtUsuario", "edtSenha"})
        QVERIFY(!filho(&janela, c)->isEnabled());
    QVERIFY(!filho<QPushButton>(&janela, "btnEntrar")->isEnabled());
    // While paused not even the right password is looked at.
    filho(&janela, "edtUsuario")->setText(QStringLiteral("ana"));
    filho(&janela, "edtSenha")->setText(senhaAna);
    // Called directly, because a disabled button ignores clicks. The handler has to check for the
    // pause itself and not lean on the button being off.
    janela.btnEntrarClick();
    QVERIFY(!acesso::HaUsuario());
    // Still five and not six: the attempt made during the pause is not even recorded.
    QCOMPARE(auditoria(fx, "FALHA DE ACESSO", "2"), 5);
    // A new window opened during the pause is paused too.
    {
        TfrmLogin outra(DM->SQLConnection());
        QVERIFY(!filho<QPushButton>(&outra, "btnEntrar")->isEnabled());
    }

    // Fires the timer's signal by name, so the end of the pause is handled without waiting for it.
    QVERIFY(QMetaObject::invokeMethod(tmrPausa, "timeout"));   // the thirty seconds pass
    QVERIFY(filho<QPushButton>(&janela, "btnEntrar")->isEnabled());
    digita(&janela, QStringLiteral("ana"), senhaAna);
    QCOMPARE(acesso::IdUsuarioAtual(), 2);
}

void TstAcesso::senhaNovaNaEntrada()
{
    AppFixture fx(usuarios());
    ui::ScriptedMessages boxes;
    acesso::EncerraSessao();
    const QString novaSenha = QStringLiteral("Nova!Senha9");
    TfrmLogin janela(DM->SQLConnection());
    janela.show();
    // Made before the sign-in is typed, because the window for the new password opens inside the
    // last Enter of that sign-in.
    AoAbrir nova(QStringLiteral("frmNovaSenha"), [&](QWidget *nova) {
        ativa(nova);
        filho(nova, "edtNovaSenha")->setFocus();
        // Different twice: refused, nothing written; then the same twice.
        digitaEmOrdem(nova, {novaSenha, QStringLiteral("outra coisa")});
        QCOMPARE(boxes.errors(), (QStringList{"A senha e a confirmação não são iguais."}));
        QVERIFY(nova->isVisible());
        // Five letters against a minimum of six, and the same twice, so that length is the one
        // thing wrong. The texts go to the box the window left the focus on after the first
        // refusal.
        digitaEmOrdem(nova, {QStringLiteral("curta"), QStringLiteral("curta")});
        QCOMPARE(boxes.errors().last(), QStringLiteral("A senha precisa ter pelo menos 6 caracteres."));
        // Still 1 after two refusals: the duty to choose a new password is lifted when one has
        // been saved, not when the window is shown.
        QCOMPARE(fx.scalar("select fl_trocar_senha from usuario where id_usuario = 3").toInt(), 1);
        filho(nova, "edtNovaSenha")->clear();
        filho(nova, "edtNovaSenha")->setFocus();
        digitaEmOrdem(nova, {novaSenha, novaSenha});
    });
    digita(&janela, QStringLiteral("ricardo"), senhaRicardo);

    // Shows that the checks inside the window ran at all.
    QVERIFY(nova.aberta);
    QCOMPARE(boxes.texts().first(), QStringLiteral("Escolha uma nova senha para continuar."));
    // The session opens as soon as the new password is saved, with no second sign-in.
    QCOMPARE(acesso::IdUsuarioAtual(), 3);
    QVERIFY(acesso::PodeGerenciar());
    QCOMPARE(janela.result(), int(QDialog::Accepted));
    QCOMPARE(fx.scalar("select fl_trocar_senha from usuario where id_usuario = 3").toInt(), 0);
    // Checked both ways: the new password fits the stored hash and the old one no longer does.
    const QString hash = fx.scalar("select senha_hash from usuario where id_usuario = 3").toString();
    QVERIFY(acesso::ConfereSenha(hash, novaSenha));
    QVERIFY(!acesso::ConfereSenha(hash, senhaRicardo));
    QCOMPARE(auditoria(fx, "TROCA DE SENHA", "3"), 1);
}

void TstAcesso::primeiroGerente()
{
    // A new database: nobody can sign in, so the first start makes a manager.
    AppFixture fx;
    ui::ScriptedMessages boxes;
    acesso::EncerraSessao();
    const QString senha = QStringLiteral("Primeira#1");
    bool entrou = false;
    QString janela;
    // The call blocks until its window closes. The second function works that window meanwhile,
    // and the call's own answer ends up in entrou.
    testsupport::noModal([&] { entrou = EntraNoPrograma(nullptr, DM->SQLConnection()); },
                           [&](QWidget *w) {
                               // Noted while the window is up, as it may be gone once the call
                               // returns.
                               janela = w->objectName();
                               filho(w, "edtNome")->setFocus();
                               digitaEmOrdem(w, {QStringLiteral("Marta Lima"), QStringLiteral("marta"), senha,
                                              QStringLiteral("Primeira#2")});
                               QCOMPARE(boxes.errors(), (QStringList{"A senha e a confirmação não são iguais."}));
                               // The one row is the fixed user 1, so the refused attempt wrote
                               // nobody.
                               QCOMPARE(fx.scalar("select count(*) from usuario").toInt(), 1);
                               // The first password box alone is emptied and typed again; name and
                               // login stay as they were entered.
                               filho(w, "edtSenha")->clear();
                               filho(w, "edtSenha")->setFocus();
                               digitaEmOrdem(w, {senha, senha});
                           });
    QCOMPARE(janela, QStringLiteral("frmPrimeiroGerente"));
    QVERIFY(entrou);
    QVERIFY(acesso::PodeGerenciar());
    QCOMPARE(acesso::UsuarioAtual().nome, QStringLiteral("MARTA LIMA"));
    // Leaves out the fixed user, so the single row expected is the new manager.
    const auto linha = fx.rows("select id_usuario, nm_usuario, login, perfil, fl_ativo, senha_hash from usuario"
                               " where id_usuario <> 1");
    QCOMPARE(linha.size(), 1);
    QCOMPARE(linha[0][0].toInt(), acesso::IdUsuarioAtual());
    QCOMPARE(linha[0][1].toString(), QStringLiteral("MARTA LIMA"));
    QCOMPARE(linha[0][2].toString(), QStringLiteral("marta"));
    QCOMPARE(linha[0][3].toString(), QStringLiteral("GERENTE"));
    QCOMPARE(linha[0][4].toInt(), 1);
    // The prefix names the algorithm in the stored text: what is kept is an Argon2id hash and not
    // the password.
    QVERIFY(linha[0][5].toString().startsWith(QLatin1String("$argon2id$")));
    QVERIFY(acesso::ConfereSenha(linha[0][5].toString(), senha));
    QCOMPARE(auditoria(fx, "PRIMEIRO GERENTE", linha[0][0].toString()), 1);

    // The next start asks for user and password.
    acesso::EncerraSessao();
    // The same call as before now opens another window. The choice rests on what the database
    // holds, since a manager able to sign in has been added in between.
    testsupport::noModal([&] { entrou = EntraNoPrograma(nullptr, DM->SQLConnection()); },
                           [&](QWidget *w) {
                               janela = w->objectName();
                               digita(w, QStringLiteral("marta"), senha);
                           });
    QCOMPARE(janela, QStringLiteral("frmLogin"));
    QVERIFY(entrou);
}

void TstAcesso::primeiroGerenteSoUmaVez()
{
    // Once a manager can sign in, the procedure makes no other, whoever calls it.
    AppFixture fx(usuarios());
    // Goes past the windows straight to the procedure, because the rule has to hold in the
    // database whatever the caller does.
    db::DirectStatement qry(DM->SQLConnection(), QStringLiteral("qry"));
    qry.setText(QStringLiteral("exec pri_usuario_primeiro :NOME,:LOGIN,:SENHA_HASH"));
    qry.setString(QStringLiteral("NOME"), QStringLiteral("INTRUSO"));
    qry.setString(QStringLiteral("LOGIN"), QStringLiteral("intruso"));
    qry.setString(QStringLiteral("SENHA_HASH"), acesso::GeraHash(QStringLiteral("qualquer")));
    QVERIFY_THROWS_EXCEPTION(db::DbError, qry.openWrite());
    QCOMPARE(fx.scalar("select count(*) from usuario where login = 'intruso'").toInt(), 0);
    // The refusal also leaves the audit trail as it was.
    QCOMPARE(fx.scalar("select count(*) from tb_auditoria").toInt(), 0);
}

void TstAcesso::trocarUsuario()
{
    AppFixture fx(dadosConsole() + usuarios());
    ui::ScriptedMessages boxes;
    acesso::EncerraSessao();
    // Puts a user into the session with no password asked. The id must be that of a row in the
    // database, as the session's user is written into the rows saved later.
    acesso::DefineUsuario({3, QStringLiteral("RICARDO"), QStringLiteral("ricardo"), acesso::Perfil::Gerente});
    TfrmPrincipal w;
    // A shortcut such as F12 works in the active window, so the console has to be active before
    // the key is sent.
    ativa(&w);
    w.MostraUsuario();
    auto *rotulo = filho<QLabel>(&w, "lblUsuarioAtual");
    QCOMPARE(rotulo->text(), QStringLiteral("Usuário: RICARDO (gerente)"));
    QCOMPARE(w.findChild<QAction *>("ac_TrocarUsuario")->shortcut(), QKeySequence(Qt::Key_F12));

    // F12 on the console: the sign-in window; ANA signs in.
    QString janela;
    testsupport::noModal([&] { QTest::keyClick(&w, Qt::Key_F12); },
                           [&](QWidget *m) {
                               janela = m->objectName();
                               digita(m, QStringLiteral("ana"), senhaAna);
                           });
    QCOMPARE(janela, QStringLiteral("frmLogin"));
    QCOMPARE(acesso::IdUsuarioAtual(), 2);
    QCOMPARE(rotulo->text(), QStringLiteral("Usuário: ANA PAULA (operador)"));
    QVERIFY(w.isVisible());

    // While an order is typed the user is not changed.
    filho(&w, "edtSolicitante")->setText(QStringLiteral("JOANA"));
    // With no function to work a window, the result says whether a modal came up. It must be
    // false: the request is turned down by a message alone.
    QVERIFY(!testsupport::noModal([&] { w.TrocaUsuario(); }));
    QCOMPARE(boxes.texts().last(),
             QStringLiteral("Registre ou cancele o pedido em andamento antes de trocar de usuário."));
    QCOMPARE(acesso::IdUsuarioAtual(), 2);
    // Emptied so that the next request gets past the check for an order in progress and reaches
    // the sign-in window.
    filho(&w, "edtSolicitante")->clear();

    // Cancelled: nobody is signed in and the console closes.
    testsupport::noModal([&] { w.TrocaUsuario(); },
                           [&](QWidget *m) { QTest::keyClick(filho<QPushButton>(m, "btnCancelar"), Qt::Key_Space); });
    // ANA is not put back when the sign-in is cancelled. Since the console closes as well, it
    // cannot go on writing without a user.
    QVERIFY(!acesso::HaUsuario());
    QCOMPARE(rotulo->text(), QString());
    QVERIFY(!w.isVisible());
}

void TstAcesso::escritasLevamOUsuario()
{
    AppFixture fx(dadosConsole() + usuarios());
    ui::ScriptedMessages boxes;
    acesso::DefineUsuario({2, QStringLiteral("ANA PAULA"), QStringLiteral("ana"), acesso::Perfil::Operador});
    TfrmPrincipal w;
    w.show();
    QLineEdit *tel = filho(&w, "edtTelefone");
    tel->setFocus();
    // The phone of the one client in the shared rows.
    QTest::keyClicks(tel, QStringLiteral("32221111"));
    QTest::keyClicks(filho(&w, "edtSolicitante"), QStringLiteral("JOANA"));
    filho(&w, "edtValorDia")->setText(QStringLiteral("8,5"));
    filho<QComboBox>(&w, "cbbMotoqueiro")->setEditText(QStringLiteral("1001"));
    boxes.answer(Answer::Yes);
    filho<QPushButton>(&w, "btnRegistraPD")->click();
    // The shared rows hold orders 1 to 8, so the order just registered is 9.
    QCOMPARE(fx.scalar("select id_usuario from pedido where id_pedido = 9").toInt(), 2);
    // The grids and reports read the name through the view.
    QCOMPARE(fx.scalar("select USUARIO from VW_PEDIDO_NEW where id_pedido = 9").toString().trimmed(),
             QStringLiteral("ANA PAULA"));

    // The rental's movements and the cash book.
    GravaMovimentoCaixa(QStringLiteral("1001"), 10);
    GravaMovimentoMotoqueiro(QStringLiteral("1001"), 0, TMovimentoMotoqueiro::Pagamento, 10);
    // The highest id is the entry written just above.
    QCOMPARE(fx.scalar("select id_usuario from tb_lancamento_caixa order by id_lancamento desc limit 1").toInt(), 2);
    QCOMPARE(fx.scalar("select id_usuario from tb_movimento_motoqueiro order by 1 desc limit 1").toInt(), 2);
}

void TstAcesso::senhaNuncaSaiEmClaro()
{
    // The first manager, a failure, a sign-in, a new password: the passwords
    // typed reach neither the commands sent, nor a box, nor Qt's log, nor the
    // database file, nor the audit trail.
    const QString primeira = QStringLiteral("Segredo#Um1");
    // Both passwords begin with the same word, so one search finds either of them, even cut short
    // after it.
    const QString nova = QStringLiteral("Segredo#Dois2");
    AppFixture fx;
    ui::ScriptedMessages boxes;
    CommandLog log;
    // Qt takes a plain function as its message handler, and a lambda that captures cannot be one.
    // The list is static for that reason, and emptied in case the test runs more than once.
    static QStringList logDoQt;
    logDoQt.clear();
    const QtMessageHandler anterior = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &texto) { logDoQt << texto; });

    acesso::EncerraSessao();
    const acesso::Usuario u = acesso::CriaPrimeiroGerente(DM->SQLConnection(), QStringLiteral("Marta"),
                                                          QStringLiteral("marta"), primeira);
    acesso::EncerraSessao();
    {
        TfrmLogin janela(DM->SQLConnection());
        janela.show();
        // The failure is made with a password that will be the right one later, since what is
        // typed at a refused sign-in could also end up in a log or in the audit trail.
        digita(&janela, QStringLiteral("marta"), nova);        // wrong: the future password
        digita(&janela, QStringLiteral("marta"), primeira);
    }
    QCOMPARE(acesso::IdUsuarioAtual(), u.id);
    acesso::DefineNovaSenha(DM->SQLConnection(), u, nova);
    // The handler that was there before is put back, so that later messages reach their usual
    // place.
    qInstallMessageHandler(anterior);

    QStringList onde = enviados(log) + boxes.texts() + logDoQt;
    // All columns are read, so one added to the trail later is searched as well.
    for (const auto &linha : fx.rows("select * from tb_auditoria"))
        for (const QVariant &v : linha)
            onde << v.toString();
    for (const QString &t : onde) {
        QVERIFY2(!t.contains(QLatin1String("Segredo")), qPrintable(t));
    }
    // Closed before its files are read. SQLite normally folds the -wal file into the database and
    // removes it when the last connection closes, which is why a file that does not open is passed
    // over.
    DM->SQLConnection().close();
    for (const QString &arquivo : {fx.databasePath(), fx.databasePath() + QStringLiteral("-wal")}) {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        QVERIFY(!bytes.contains("Segredo"));
        const QString palavra = QStringLiteral("Segredo");
        // The same word as UTF-16, two bytes a letter and 14 in all, because a search for the
        // plain bytes would miss text stored that way.
        QVERIFY(!bytes.contains(QByteArray(reinterpret_cast<const char *>(palavra.utf16()), palavra.size() * 2)));
    }
}

void TstAcesso::procedimentoRecusaOperador_data()
{
    // Each command carries the caller's id as :u, bound by name because its place among the
    // arguments differs. The other arguments point at rows that exist, so the refusal must come
    // from the caller's role.
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("correção de pedido") << "exec pri_auditoria_pedido :u,1,'X',9,'',''"
                                        << "Somente um gerente pode corrigir pedidos.";
    QTest::newRow("categoria do trajeto") << "exec pri_auditoria_trajeto :u,200,2"
                                          << "Somente um gerente pode mudar a categoria de valor de um trajeto.";
    QTest::newRow("cancelamento de locação") << "exec pri_locacao_cancela 1,'ENGANO',:u"
                                             << "Somente um gerente pode cancelar uma locação.";
    QTest::newRow("cadastro de usuários") << "exec pri_usuario_cad :u,2,'ANA PAULA','ana','GERENTE',1,''"
                                          << "Somente um gerente pode alterar o cadastro de usuários.";
}

// Called directly, as any window would call them, the procedures refuse an
// operator (and a deactivated manager) and write nothing; a manager passes.
void TstAcesso::procedimentoRecusaOperador()
{
    QFETCH(QString, comando);
    QFETCH(QString, mensagem);
    AppFixture fx(dadosConsole() + usuarios()
                  + QStringLiteral("UPDATE tb_locacao_radio SET dt_locacao = datetime('now','localtime');"
                                   "INSERT INTO usuario (id_usuario, nm_usuario, login, fl_ativo, perfil) VALUES"
                                   " (6, 'EX GERENTE', 'ex', 0, 'GERENTE');"));
    // The audit trail is among the tables compared, so a refused call may not leave a row there
    // either.
    const QStringList tabelas{"select * from usuario", "select * from pedido", "select * from trajeto2009", "select * from tb_locacao_radio",
                              "select * from tb_movimento_motoqueiro", "select * from tb_auditoria"};
    const QString antes = fx.snapshot(tabelas);
    // An operator, a manager who has been deactivated, and 0, which is no user at all. User 6
    // shows that the role alone is not enough.
    for (int usuario : {2, 6, 0}) {
        db::DirectStatement qry(DM->SQLConnection(), QStringLiteral("qry"));
        qry.setText(comando);
        qry.setInteger(QStringLiteral("u"), usuario);
        try {
            qry.exec();
            // Reached when the procedure raised nothing, which means that it let this user
            // through.
            QFAIL(qPrintable(QStringLiteral("user %1 passed").arg(usuario)));
        } catch (const db::DbError &e) {
            QVERIFY2(e.message().contains(mensagem), qPrintable(e.message()));
        }
        QCOMPARE(fx.snapshot(tabelas), antes);
    }
    db::DirectStatement gerente(DM->SQLConnection(), QStringLiteral("qry"));
    gerente.setText(comando);
    gerente.setInteger(QStringLiteral("u"), 3);
    gerente.exec();
    // Some change is enough here. It shows that the same command does work for a manager, so the
    // refusals above were not due to a faulty command.
    QVERIFY(fx.snapshot(tabelas) != antes);
}

void TstAcesso::menuDoOperadorSemOQueNaoPode()
{
    AppFixture fx(dadosConsole() + usuarios());
    ui::ScriptedMessages boxes;
    // Set before the console is built, because its menu is expected to follow the user from the
    // start.
    acesso::DefineUsuario({2, QStringLiteral("ANA PAULA"), QStringLiteral("ana"), acesso::Perfil::Operador});
    TfrmPrincipal w;
    QAction *cancelar = w.findChild<QAction *>("ac_rdCancelar");
    QVERIFY(!cancelar->isEnabled());
    QVERIFY(!w.findChild<QAction *>("ac_Usuario")->isEnabled());
    // What an operator does stays open to them.
    for (const char *a : {"ac_rdLocar", "ac_Rddevolver", "ac_CCliente", "ac_Logradouro", "ac_MExtrato"})
        QVERIFY2(w.findChild<QAction *>(a)->isEnabled(), a);
    acesso::DefineUsuario({3, QStringLiteral("RICARDO"), QStringLiteral("ricardo"), acesso::Perfil::Gerente});
    // Changing the session does not by itself touch a window already open; this call brings its
    // label and its menu up to date with the new user.
    w.MostraUsuario();
    QVERIFY(cancelar->isEnabled());
    QVERIFY(w.findChild<QAction *>("ac_Usuario")->isEnabled());
}

// The registry: a new user with a temporary password, a role changed and a
// user deactivated, a password given again; each in the audit trail; the
// last manager kept one.
void TstAcesso::cadastroDeUsuarios()
{
    AppFixture fx(usuarios());
    ui::ScriptedMessages boxes;
    acesso::DefineUsuario({3, QStringLiteral("RICARDO"), QStringLiteral("ricardo"), acesso::Perfil::Gerente});
    TfrmUsuario janela;
    janela.show();
    auto *grade = filho<QTableWidget>(&janela, "grdUsuarios");
    // The fixed user 1 and the four added by the test.
    QCOMPARE(grade->rowCount(), 5);
    // The window opens wide enough for its grid: every column whole, none
    // behind a horizontal scroll.
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    for (int c = 0; c < grade->columnCount(); ++c) {
        // Starts from the width the heading asks for and grows to the widest cell; the column must
        // be at least that wide.
        int larga = grade->horizontalHeader()->sectionSizeHint(c);
        for (int r = 0; r < grade->rowCount(); ++r)
            larga = std::max(larga, grade->sizeHintForIndex(grade->model()->index(r, c)).width());
        QVERIFY2(grade->columnWidth(c) >= larga, qPrintable(grade->horizontalHeaderItem(c)->text()));
    }
    // Columns that are each wide enough can still be too wide together, so their sum is held
    // against the visible area.
    QVERIFY2(grade->horizontalHeader()->length() <= grade->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(grade->horizontalHeader()->length())
                            .arg(grade->viewport()->width())));
    // Finds the row by login each time it is needed, because the grid may change when a user is
    // saved. Ask for logins known to be listed: -1 has no cell to read.
    auto linhaDe = [&](const QString &login) {
        for (int r = 0; r < grade->rowCount(); ++r)
            if (grade->item(r, 1)->text() == login)
                return r;
        return -1;
    };
    QCOMPARE(grade->item(linhaDe("carla"), 4)->text(), QStringLiteral("sem senha"));
    auto grava = [&] { QTest::mouseClick(filho<QPushButton>(&janela, "btnGravar"), Qt::LeftButton); };

    // New: without a temporary password it is refused and nothing written.
    QTest::keyClicks(filho(&janela, "edtNome"), QStringLiteral("Davi Rocha"));
    QTest::keyClicks(filho(&janela, "edtLogin"), QStringLiteral("davi"));
    grava();
    QCOMPARE(boxes.errors(), QStringList{QStringLiteral("Um usuário novo precisa de uma senha provisória.")});
    QCOMPARE(fx.scalar("select count(*) from usuario").toInt(), 5);
    // Name and login are still in the form after the refusal, so adding the password is enough for
    // the second try.
    QTest::keyClicks(filho(&janela, "edtSenha"), QStringLiteral("Provisoria1"));
    grava();
    const auto novo = fx.rows("select id_usuario, nm_usuario, perfil, fl_ativo, fl_trocar_senha, senha_hash"
                              " from usuario where login = 'davi'");
    QCOMPARE(novo.size(), 1);
    QCOMPARE(novo[0][1].toString(), QStringLiteral("DAVI ROCHA"));
    // No role was chosen, so a new user starts as an operator.
    QCOMPARE(novo[0][2].toString(), QStringLiteral("OPERADOR"));
    QCOMPARE(novo[0][3].toInt(), 1);
    // A password given by a manager is provisional: the new user must choose another one at the
    // first sign-in.
    QCOMPARE(novo[0][4].toInt(), 1);
    QVERIFY(acesso::ConfereSenha(novo[0][5].toString(), QStringLiteral("Provisoria1")));
    QCOMPARE(grade->rowCount(), 6);
    // The row is filed under the manager who did it. The values list name, login, role and state,
    // and make no mention of a password.
    QCOMPARE(fx.scalar("select ds_valor_novo from tb_auditoria where ds_acao = 'CADASTRO DE USUÁRIO' and id_usuario = 3")
                 .toString(),
             QStringLiteral("nome=DAVI ROCHA; login=davi; perfil=OPERADOR; ativo=1"));

    // ANA becomes a manager and BETO stays deactivated; CARLA gets a password.
    grade->selectRow(linhaDe("ana"));
    // Selecting a row loads that user into the form, so the next save changes the user and does
    // not add one. The role is the one field touched here.
    QCOMPARE(filho(&janela, "edtNome")->text(), QStringLiteral("ANA PAULA"));
    filho<QComboBox>(&janela, "cbbPerfil")->setCurrentText(QStringLiteral("GERENTE"));
    grava();
    QCOMPARE(fx.scalar("select perfil from usuario where id_usuario = 2").toString(), QStringLiteral("GERENTE"));
    // Here id_registro is the user who was changed, 2, and not the one who made the change. Both
    // sides are written in full, so the trail shows the state before and after.
    QCOMPARE(fx.scalar("select ds_valor_antigo || ' > ' || ds_valor_novo from tb_auditoria"
                       " where ds_acao = 'ALTERAÇÃO DE USUÁRIO' and id_registro = 2")
                 .toString(),
             QStringLiteral("nome=ANA PAULA; login=ana; perfil=OPERADOR; ativo=1 > "
                            "nome=ANA PAULA; login=ana; perfil=GERENTE; ativo=1"));
    grade->selectRow(linhaDe("carla"));
    QTest::keyClicks(filho(&janela, "edtSenha"), QStringLiteral("Carla#2024"));
    grava();
    QCOMPARE(fx.scalar("select fl_trocar_senha from usuario where id_usuario = 5").toInt(), 1);
    QCOMPARE(grade->item(linhaDe("carla"), 4)->text(), QStringLiteral("provisória"));
    // The whole trail is joined into one text, so a single search covers the old and new values of
    // the rows together.
    QVERIFY(!fx.scalar("select group_concat(ds_valor_antigo || ds_valor_novo) from tb_auditoria").toString().contains(
        QLatin1String("Carla#")));
    // Tried through the real sign-in: the password is accepted, but the answer is that a new one
    // is due. The manager's session is then put back, as the window goes on saving in the name of
    // the current user.
    acesso::EncerraSessao();
    QCOMPARE(acesso::Entra(DM->SQLConnection(), QStringLiteral("carla"), QStringLiteral("Carla#2024")),
             acesso::Resultado::TrocarSenha);
    acesso::DefineUsuario({3, QStringLiteral("RICARDO"), QStringLiteral("ricardo"), acesso::Perfil::Gerente});

    // Deactivated, never deleted: ANA's name stays on her rows.
    grade->selectRow(linhaDe("ana"));
    // ANA was made a manager above, so deactivating her is also what leaves RICARDO as the last
    // one.
    filho<QCheckBox>(&janela, "chkAtivo")->setChecked(false);
    grava();
    // The flag and the name joined: 0 for deactivated, followed by the name still in place.
    QCOMPARE(fx.scalar("select fl_ativo || nm_usuario from usuario where id_usuario = 2").toString(),
             QStringLiteral("0ANA PAULA"));

    // RICARDO is now the one active manager with a password: kept one.
    grade->selectRow(linhaDe("ricardo"));
    filho<QComboBox>(&janela, "cbbPerfil")->setCurrentText(QStringLiteral("OPERADOR"));
    // The earlier refusal is cleared away, so the one error counted below comes from this save.
    boxes.clear();
    grava();
    QCOMPARE(boxes.errors().size(), 1);
    QVERIFY2(boxes.errors().at(0).contains(QStringLiteral("último gerente ativo")), qPrintable(boxes.errors().at(0)));
    QCOMPARE(fx.scalar("select perfil from usuario where id_usuario = 3").toString(), QStringLiteral("GERENTE"));
}

// The trail between two days, of everybody or of one user, and as CSV; an
// operator does not get the window, and the procedure refuses them too.
void TstAcesso::janelaDaAuditoria()
{
    // The rows sit on the edges of the days asked for, 10 to 11 March. One second before the first
    // day and midnight after the last fall outside; midnight of the first and 23:59:59 of the last
    // fall inside. Three of the five remain.
    AppFixture fx(usuarios() + QStringLiteral(
        "INSERT INTO tb_auditoria (dt_evento, id_usuario, ds_acao, ds_tabela, id_registro, ds_valor_antigo, ds_valor_novo) VALUES"
        " ('2026-03-09 23:59:59', 3, 'CORREÇÃO DE PEDIDO', 'pedido', 7, 'valor=1.00', 'valor=2.00'),"
        " ('2026-03-10 00:00:00', 3, 'CORREÇÃO DE PEDIDO', 'pedido', 8, 'obs=a;b', 'obs=\"c\"'),"
        " ('2026-03-11 23:59:59', NULL, 'FALHA DE ACESSO', 'usuario', NULL, '', ''),"
        " ('2026-03-11 12:00:00', 2, 'TROCA DE SENHA', 'usuario', 2, '', ''),"
        " ('2026-03-12 00:00:00', 3, 'CATEGORIA DO TRAJETO', 'trajeto2009', 4, '', '');"));
    ui::ScriptedMessages boxes;
    acesso::DefineUsuario({2, QStringLiteral("ANA PAULA"), QStringLiteral("ana"), acesso::Perfil::Operador});
    // The refusal comes out of the constructor, so for an operator the window does not come into
    // being at all.
    QVERIFY_THROWS_EXCEPTION(core::Refusal, TfrmAuditoria recusada);

    acesso::DefineUsuario({3, QStringLiteral("RICARDO"), QStringLiteral("ricardo"), acesso::Perfil::Gerente});
    TfrmAuditoria janela;
    janela.show();
    filho<QDateEdit>(&janela, "dtpInicio")->setDate(QDate(2026, 3, 10));
    filho<QDateEdit>(&janela, "dtpFim")->setDate(QDate(2026, 3, 11));
    auto *grade = filho<QTableWidget>(&janela, "grdAuditoria");
    auto acoes = [&] {
        QStringList out;
        for (int r = 0; r < grade->rowCount(); ++r)
            out << grade->item(r, 1)->text() + QLatin1Char('/') + grade->item(r, 2)->text();
        return out;
    };
    QTest::mouseClick(filho<QPushButton>(&janela, "btnConsultar"), Qt::LeftButton);
    // The entry of 23:59:59 comes before the one of 12:00, so the list is not sorted by time of
    // day. An entry without a user shows an empty name.
    QCOMPARE(acoes(), (QStringList{"RICARDO/CORREÇÃO DE PEDIDO", "/FALHA DE ACESSO", "ANA PAULA/TROCA DE SENHA"}));
    QCOMPARE(grade->item(0, 3)->text(), QStringLiteral("pedido 8"));
    QCOMPARE(grade->item(0, 4)->text(), QStringLiteral("obs=a;b"));
    auto *usuario = filho<QComboBox>(&janela, "cbbUsuario");
    // Looked up by name, so the test does not depend on where the user stands in the list.
    usuario->setCurrentIndex(usuario->findText(QStringLiteral("ANA PAULA")));
    QTest::mouseClick(filho<QPushButton>(&janela, "btnConsultar"), Qt::LeftButton);
    QCOMPARE(acoes(), QStringList{"ANA PAULA/TROCA DE SENHA"});

    // The first choice stands for everybody. The grid is fetched again, so the file below has all
    // three rows.
    usuario->setCurrentIndex(0);
    QTest::mouseClick(filho<QPushButton>(&janela, "btnConsultar"), Qt::LeftButton);
    QTemporaryDir pasta;
    // Stands in for the file dialog. The name is given without an extension, and the file is then
    // looked for as trilha.csv, so the window has to add it.
    TfrmAuditoria::DefineEscolhaDeArquivo([&](const QString &) { return pasta.filePath(QStringLiteral("trilha")); });
    QTest::mouseClick(filho<QPushButton>(&janela, "btnSalvarCsv"), Qt::LeftButton);
    // The choice is set on the class and would outlive this test, while the function refers to a
    // folder that goes away with it.
    TfrmAuditoria::DefineEscolhaDeArquivo({});
    QFile csv(pasta.filePath(QStringLiteral("trilha.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));   // so that spreadsheets read it as UTF-8
    // The three bytes of the mark are cut off, and the empty piece after the last line break is
    // dropped. That leaves the heading and three rows.
    const QStringList linhas = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(linhas.size(), 4);
    QCOMPARE(linhas.at(0), QStringLiteral("Data;Usuário;Ação;Registro;Antes;Depois"));
    // A value holding the separator is put in quotes, and quotes inside a value are doubled:
    // obs="c" becomes "obs=""c""".
    QVERIFY2(linhas.at(1).endsWith(QStringLiteral(";RICARDO;CORREÇÃO DE PEDIDO;pedido 8;\"obs=a;b\";\"obs=\"\"c\"\"\"")),
             qPrintable(linhas.at(1)));
    QVERIFY(boxes.errors().isEmpty());

    // Round the window: the procedure answers an operator with a refusal.
    db::DirectStatement qry(DM->SQLConnection(), QStringLiteral("qry"));
    // The user asked about is the first argument, 2, so the refusal holds even though a manager is
    // signed in at this point.
    qry.setText(QStringLiteral("exec prs_auditoria 2,'2026/01/01 00:00:00','2026/12/31 23:59:59',0"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, qry.open());
}

QTEST_MAIN(TstAcesso)
#include "tst_acesso.moc"
