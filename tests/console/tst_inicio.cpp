// Start-up: data modules, then the console with its lists; a connection that
// cannot be opened ends before any window.
#include "app/inicio.h"
#include "app/ufrmPrincipal.h"
#include "data/UDM.h"
#include "data/UDMBUSCA.h"
#include "data/udmMotoqueiro.h"
#include "platform/ui/messages.h"
#include "tests/console/dados.h"
#include "tests/support/fakesqlserver.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QtTest>

using testsupport::AppFixture;
using testsupport::CommandLog;
using Kind = db::CommandEvent::Kind;

namespace {

// Looks through the application's top-level widgets, hidden ones included, so a main window that
// was built but never shown counts too.
bool haJanelaPrincipal()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w))
            return true;
    return false;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. The tests share one process, and with it the globals DM, DMBUSCA,
// DMMotoqueiro and frmPrincipal. That is why those that start the program in-process finish by
// checking that the data-module pointers are null again.
class TstInicio : public QObject {
    Q_OBJECT
private slots:
    void iniciaNaOrdem();
    void falhaAntesDoConsole_data();
    void falhaAntesDoConsole();
    void configuracaoRecusadaNaoAbreOBancoEmbutido_data();
    void configuracaoRecusadaNaoAbreOBancoEmbutido();
    void senhaEsquecidaSoQuandoRecusada_data();
    void senhaEsquecidaSoQuandoRecusada();
    void programaNaoDeixaCore();
    void partidasJuntasNumBancoNovo();
    void verificarNaoEsperaResposta_data();
    void verificarNaoEsperaResposta();
};

void TstInicio::iniciaNaOrdem()
{
    AppFixture fx(dadosConsole(), false, false);
    ui::ScriptedMessages boxes;
    // The log has to exist before IniciaPrograma runs, because the events compared below happen
    // during the start itself.
    CommandLog log;
    std::unique_ptr<TfrmPrincipal> console = IniciaPrograma(fx.settings());
    QVERIFY(console);
    QCOMPARE(frmPrincipal, console.get());

    // The connection, DMBUSCA's rented-radio list opened at load, then the
    // console's four lists in their order.
    QStringList ordem;
    // Reduces the log to what the order check needs: a connection becomes the word "connect", a
    // cached open becomes the name of its component, and other kinds of event are dropped.
    for (const db::CommandEvent &e : log.events()) {
        if (e.kind == Kind::Connect)
            ordem << QStringLiteral("connect");
        else if (e.kind == Kind::CachedOpen)
            ordem << e.component;
    }
    while (ordem.size() > 1 && ordem.at(1) == QLatin1String("connect"))
        ordem.removeAt(1);
    QCOMPARE(ordem.first(), QStringLiteral("connect"));
    // Only the first entry has to be a connection. Later ones are taken out so that the comparison
    // below is about the lists alone, in exact order and with no extra or repeated one.
    ordem.removeAll(QStringLiteral("connect"));
    QCOMPARE(ordem, (QStringList{"cdsRelRadioLocado", "CdsListaBairro", "CdsListaRuabairro", "CdsListaRadioMoto",
                                 "CdsListaTrajeto"}));
    QVERIFY(boxes.boxes().isEmpty());

    // The console is moved in, so EncerraPrograma takes it over. Once it returns, the three data
    // modules and frmPrincipal must all be null, or a later start in this process would find
    // remains of this one.
    EncerraPrograma(std::move(console));
    QVERIFY(!DM && !DMBUSCA && !DMMotoqueiro);
    QVERIFY(!frmPrincipal);
}

void TstInicio::falhaAntesDoConsole_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    // With no host the start goes to the embedded file, whose path the test makes impossible to
    // create.
    QTest::newRow("embedded file that cannot be made") << QString() << 0;
    // Port 1 on the local machine normally has no listener, so the connection is refused without
    // needing a network.
    QTest::newRow("server port closed") << QStringLiteral("127.0.0.1") << 1;
}

void TstInicio::falhaAntesDoConsole()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QTemporaryDir dir;
    // An ordinary file named "arquivo" stands where the database path "arquivo/despacho.db" needs
    // a folder. The database therefore cannot be created whatever rights the user running the test
    // has.
    QFile blocker(dir.filePath(QStringLiteral("arquivo")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    db::ConnectionSettings settings;
    settings.host = host;
    settings.port = port;
    settings.database = QStringLiteral("db_Teste");
    settings.user = QStringLiteral("sa");
    settings.loginTimeoutSeconds = 2;
    settings.password = QStringLiteral("x");
    settings.embeddedPath = dir.filePath(QStringLiteral("arquivo/despacho.db"));

    ui::ScriptedMessages boxes;
    std::unique_ptr<TfrmPrincipal> console = IniciaPrograma(settings);
    QVERIFY(!console);
    // Exactly one box: the failure must be reported, and not repeated by an outer layer of the
    // start.
    QCOMPARE(boxes.errors().size(), 1);
    QVERIFY(!boxes.errors().first().isEmpty());
    QVERIFY(!DM && !DMBUSCA && !DMMotoqueiro);
    QVERIFY(!haJanelaPrincipal());
}

void TstInicio::configuracaoRecusadaNaoAbreOBancoEmbutido_data()
{
    // "tipo" chooses what is put at the settings path, "conteudo" is used only for an ordinary
    // file, and "dito" is how the error message must begin.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("dito");
    QTest::newRow("a folder in place of the file") << "pasta" << QByteArray() << "No lugar do arquivo de configuração";
    QTest::newRow("a link to a file that is gone") << "link" << QByteArray() << "O arquivo de configuração";
    // 70000 is above 65535, the highest TCP port.
    QTest::newRow("a port out of range") << "arquivo" << QByteArray("[connection]\nhost=servidor\nport=70000\n")
                                         << "Configuração inválida no arquivo";
    // "srv,1433" is the server,port form known from SQL Server tools. Here it must be refused as
    // invalid, not shortened to "srv".
    QTest::newRow("a host cut at a comma") << "arquivo" << QByteArray("[connection]\nhost=srv,1433\n")
                                           << "Configuração inválida no arquivo";
}

// A settings file that names a server but cannot be used stops the start
// with one message naming the file; the console never opens on a local
// database instead (none is created).
void TstInicio::configuracaoRecusadaNaoAbreOBancoEmbutido()
{
    QFETCH(QString, tipo);
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, dito);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("despacho.ini"));
    const QString banco = dir.filePath(QStringLiteral("despacho.db"));
    if (tipo == QLatin1String("pasta")) {
        QVERIFY(QDir().mkpath(ini));
    } else if (tipo == QLatin1String("link")) {
        // The target is never created, so the link dangles. QFile::exists says false for such a
        // link, so a start that only asked whether the file exists would take it for no
        // configuration at all.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("no-compartilhamento.ini")), ini));
    } else {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    qputenv("DESPACHO_CONFIG", ini.toLocal8Bit());
    qputenv("DESPACHO_DATABASE", banco.toLocal8Bit());
    int pedidas = 0;
    ui::ScriptedMessages boxes;
    // The callback stands in for the password question. It counts its calls and gives no password;
    // the count must stay 0, since a refused configuration has to stop the start before a password
    // is asked for.
    std::unique_ptr<TfrmPrincipal> console = Inicia([&](const db::ConnectionSettings &, QString *, bool *) {
        ++pedidas;
        return false;
    });
    // Cleared before the checks, because a failing QVERIFY returns at once and would leave the
    // variables set for the tests that follow.
    qunsetenv("DESPACHO_CONFIG");
    qunsetenv("DESPACHO_DATABASE");
    QVERIFY(!console);
    QCOMPARE(boxes.errors().size(), 1);
    QVERIFY2(boxes.errors().first().startsWith(dito), qPrintable(boxes.errors().first()));
    QVERIFY2(boxes.errors().first().contains(QDir::toNativeSeparators(ini)), qPrintable(boxes.errors().first()));
    QCOMPARE(pedidas, 0);
    QVERIFY(!QFile::exists(banco));
    QVERIFY(!DM && !DMBUSCA && !DMMotoqueiro);
}

void TstInicio::senhaEsquecidaSoQuandoRecusada_data()
{
    // "servidor" is a FakeSqlServer mode as an int, or -1 for a port with no listener. "pedidas"
    // is the number of password questions over both starts together. The %1 in "dito" is filled in
    // by the test, as the port is known only at run time.
    QTest::addColumn<int>("servidor");
    QTest::addColumn<int>("pedidas");
    QTest::addColumn<QString>("dito");
    QTest::newRow("login refused: asked again")
        << int(testsupport::FakeSqlServer::Mode::RefuseLogin) << 2 << "O servidor SQL Server 127.0.0.1, porta %1, recusou";
    // Past the deadline, or the driver's own timeout first: either names the server.
    QTest::newRow("server does not answer: kept") << int(testsupport::FakeSqlServer::Mode::Silent) << 1
                                                  << "SQL Server 127.0.0.1, porta %1";
    QTest::newRow("port closed: kept") << -1 << 1 << "Não foi possível conectar ao servidor SQL Server 127.0.0.1, porta %1";
}

// Two starts in a row: the password given at the first is asked again only
// when the server refused it, never because the server was out of reach.
void TstInicio::senhaEsquecidaSoQuandoRecusada()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        QSKIP("Qt's ODBC driver is not installed");
    QFETCH(int, servidor);
    QFETCH(int, pedidas);
    QFETCH(QString, dito);
    std::unique_ptr<testsupport::FakeSqlServer> falso;
    quint16 porta = 0;
    if (servidor >= 0) {
        falso = std::make_unique<testsupport::FakeSqlServer>(testsupport::FakeSqlServer::Mode(servidor),
                                                             QStringLiteral("Login failed for user 'sa'."));
        porta = falso->port();
    } else {
        // Listening on port 0 lets the system pick a free port. The listener is destroyed at the
        // end of this block, which leaves a port number that was just free and now refuses
        // connections.
        QTcpServer livre;
        QVERIFY(livre.listen(QHostAddress::LocalHost, 0));
        porta = livre.serverPort();
    }
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("despacho.ini"));
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The one-second login timeout keeps the row with the silent server short, as each of its
        // two starts has to wait it out.
        f.write(QStringLiteral("[connection]\nhost=127.0.0.1\nport=%1\nloginTimeoutSeconds=1\n").arg(porta).toUtf8());
    }
    qputenv("DESPACHO_CONFIG", ini.toLocal8Bit());
    int vezes = 0;
    // Gives a different password at each call and sets guardar, so the second start has a kept
    // password to use unless the first one dropped it.
    const PedidoDeSenha pede = [&](const db::ConnectionSettings &, QString *senha, bool *guardar) {
        ++vezes;
        *senha = QStringLiteral("tentativa-%1").arg(vezes);
        *guardar = true;
        return true;
    };
    ui::ScriptedMessages boxes;
    // Both starts run in the same process with the same callback. When the login is refused, vezes
    // goes to 1 and then 2; when the server is silent or the port closed, it goes to 1 and stays
    // there.
    QVERIFY(!Inicia(pede));
    QVERIFY(!Inicia(pede));
    qunsetenv("DESPACHO_CONFIG");
    QCOMPARE(vezes, pedidas);
    // One error box for each start, the second included even when no password was asked for.
    QCOMPARE(boxes.errors().size(), 2);
    for (const QString &erro : boxes.errors())
        QVERIFY2(erro.contains(dito.arg(porta)), qPrintable(erro));
    QVERIFY(!DM && !DMBUSCA && !DMMotoqueiro);
}

// The program turns core files off before it reads a password: seen from
// outside, on the real program waiting at its first error box.
void TstInicio::programaNaoDeixaCore()
{
#ifndef Q_OS_LINUX
    QSKIP("reads /proc");
#endif
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("despacho.ini"));
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The port is not a number, so the start stops at the configuration error, and its box
        // keeps the process alive while its limits are read.
        f.write("[connection]\nport=nenhuma\n");
    }
    QProcess programa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program run on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    programa.setProcessEnvironment(env);
    programa.start(QStringLiteral(DESPACHO_EXE),
                   {QStringLiteral("--config"), ini, QStringLiteral("--database"), dir.filePath(QStringLiteral("x.db"))});
    QVERIFY(programa.waitForStarted());
    // The box waits for an answer: the process stays until it is ended. Its
    // limits are read until they show the change (before main() runs they
    // are still the inherited ones), or for at most 20 s.
    static const QRegularExpression core(QStringLiteral("Max core file size\\s+(\\S+)\\s+(\\S+)"));
    QString limites;
    QRegularExpressionMatch m;
    for (int i = 0; i < 400; ++i) {
        // Opened anew on each pass, because the text read is the state at that moment.
        QFile f(QStringLiteral("/proc/%1/limits").arg(programa.processId()));
        if (f.open(QIODevice::ReadOnly))
            limites = QString::fromUtf8(f.readAll());
        m = core.match(limites);
        // The two captures are the soft and the hard limit. Both must be 0: with only the soft one
        // at 0, the process could raise it again up to the hard one.
        if (m.hasMatch() && m.captured(1) == QLatin1String("0") && m.captured(2) == QLatin1String("0"))
            break;
        QTest::qWait(50);
    }
    // Ended before the checks, so that a failing one does not leave the program waiting at its
    // box.
    programa.kill();
    programa.waitForFinished();
    QVERIFY2(m.hasMatch(), qPrintable(limites));
    QCOMPARE(m.captured(1), QStringLiteral("0"));
    QCOMPARE(m.captured(2), QStringLiteral("0"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.db"))));
}

// Consoles started together on a new machine: every one opens, all on the
// one complete database the first to finish built; none deletes a file
// another is using, and no half-built file is left behind.
void TstInicio::partidasJuntasNumBancoNovo()
{
    // The outcome depends on timing, so the race is run several times, each round in a new folder.
    constexpr int rodadas = 5;
    constexpr int consoles = 3;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        QTemporaryDir dir;
        // The folder "dados" does not exist yet either, so the processes also compete to create
        // it.
        const QString banco = dir.filePath(QStringLiteral("dados/despacho.db"));
        const QString largada = dir.filePath(QStringLiteral("largada"));
        std::vector<std::unique_ptr<QProcess>> processos;
        for (int i = 0; i < consoles; ++i) {
            processos.push_back(std::make_unique<QProcess>());
            // Error output is merged into what is compared, so a stray warning from one process
            // makes the test fail and shows up in its message.
            processos.back()->setProcessChannelMode(QProcess::MergedChannels);
            processos.back()->start(QStringLiteral(PARTIDA_EXE), {banco, largada});
            QVERIFY(processos.back()->waitForStarted());
        }
        // Created only after every process has started. The file is empty: its path, handed to
        // each process, is all they share besides the database.
        QFile(largada).open(QIODevice::WriteOnly);
        QStringList saidas;
        for (auto &p : processos) {
            QVERIFY(p->waitForFinished(120000));
            saidas << QString::fromUtf8(p->readAll()).trimmed();
        }
        const QString primeira = saidas.first();
        QVERIFY2(primeira.startsWith(QLatin1String("ok ")) && primeira != QLatin1String("ok 0"),
                 qPrintable(saidas.join(QLatin1Char('|'))));
        // Builds a list of three copies of the first output, so all the processes must have
        // printed the same line.
        QCOMPARE(saidas, QStringList(consoles, primeira));
        QVERIFY(QFile::exists(banco));
        const QStringList sobras = QDir(dir.filePath(QStringLiteral("dados"))).entryList({QStringLiteral("*.novo-*")});
        QVERIFY2(sobras.isEmpty(), qPrintable(sobras.join(QLatin1Char(' '))));
        // And the next start opens the same file as it is.
        QProcess depois;
        depois.setProcessChannelMode(QProcess::MergedChannels);
        depois.start(QStringLiteral(PARTIDA_EXE), {banco, largada});
        QVERIFY(depois.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(depois.readAll()).trimmed(), primeira);
    }
}

void TstInicio::verificarNaoEsperaResposta_data()
{
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QString>("mensagem");
    // The first row names a folder as the database; the second names the damaged x.db. "mensagem"
    // is a word that must appear on stderr.
    QTest::newRow("a folder for a file") << "pasta" << "pasta";
    QTest::newRow("damaged, with a good copy: not restored") << "x.db" << "danificado";
}

// A check of an installation run from a script has nobody to answer a box:
// a start that fails says why on stderr and ends with 1, and the question
// whether to restore a damaged file is answered No, leaving the file as it is.
void TstInicio::verificarNaoEsperaResposta()
{
    QFETCH(QString, banco);
    QFETCH(QString, mensagem);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("despacho.ini"));
    { QFile f(ini); QVERIFY(f.open(QIODevice::WriteOnly)); }
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pasta")));
    // 8192 bytes of "x" lack the header every SQLite file begins with, so SQLite does not accept
    // it as a database.
    const QByteArray lixo(8192, 'x');
    { QFile f(dir.filePath(QStringLiteral("x.db"))); QVERIFY(f.open(QIODevice::WriteOnly)); f.write(lixo); }
    // A good copy to offer.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("copias")));
    {
        // The block ends the life of c before removeDatabase is called, since Qt warns when a
        // connection is removed while still in use.
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copia"));
        c.setDatabaseName(dir.filePath(QStringLiteral("copias/x-20261201-100000.db")));
        QVERIFY(c.open());
        // SQLite writes nothing to a new file until something is stored, so without this table the
        // copy would not be a valid database.
        QVERIFY(QSqlQuery(c).exec(QStringLiteral("CREATE TABLE t (a INTEGER)")));
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copia"));

    QProcess programa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    programa.setProcessEnvironment(env);
    programa.start(QStringLiteral(DESPACHO_EXE), {QStringLiteral("--config"), ini, QStringLiteral("--database"),
                                                  dir.filePath(banco), QStringLiteral("--verificar")});
    const bool terminou = programa.waitForFinished(30000);
    // A program still running after 30 s is taken to be waiting at a box. It is killed first, and
    // only then does the check below fail.
    if (!terminou) {
        programa.kill();
        programa.waitForFinished();
    }
    QVERIFY2(terminou, "the check waits for an answer nobody gives");
    QCOMPARE(programa.exitCode(), 1);
    const QString erro = QString::fromUtf8(programa.readAllStandardError());
    QVERIFY2(erro.contains(mensagem), qPrintable(erro));
    QVERIFY(!QString::fromUtf8(programa.readAllStandardOutput()).contains(QStringLiteral("Console aberto")));
    QFile f(dir.filePath(QStringLiteral("x.db")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compared byte for byte: neither a restore nor a repair may have touched the damaged file.
    QCOMPARE(f.readAll(), lixo);
}

// Supplies main() with an application object. The .moc file is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(TstInicio)
#include "tst_inicio.moc"
