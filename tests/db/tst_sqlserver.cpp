// The SQL Server backend through the real QODBC and FreeTDS drivers. Without
// a server at hand, what can be checked is the start-up failure: a port
// nothing listens on must fail in time with the driver's message, and the
// password must stay out of every text the layer gives.

#include "dbtest.h"

#include "platform/odbc/odbcbackend.h"
#include "platform/db/cachedquery.h"
#include "tests/support/fakesqlserver.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTcpServer>
#include <QtTest>

using namespace db;

class TstSqlServer : public QObject {
    Q_OBJECT

private slots:
    void senhaEntreChaves_data();
    void senhaEntreChaves();
    void portaFechadaFalhaATempo();
    void entradaTemPrazo_data();
    void entradaTemPrazo();
    void entradaRecusadaNaoMostraASenha_data();
    void entradaRecusadaNaoMostraASenha();
    void senhaApagadaDepoisDeAberta();
    void identificadorDoDriverLido();
    void leituraSobDemandaDeixaALigacaoLivre();
};

void TstSqlServer::senhaEntreChaves_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "abc" << "PWD={abc}";
    QTest::newRow("semicolon and equals") << "a;UID=x" << "PWD={a;UID=x}";
    QTest::newRow("closing brace doubled") << "a}b" << "PWD={a}}b}";
    QTest::newRow("empty") << "" << "PWD={}";
}

void TstSqlServer::senhaEntreChaves()
{
    QFETCH(QString, password);
    QFETCH(QString, written);
    ConnectionSettings s;
    s.host = QStringLiteral("servidor");
    s.port = 1444;
    s.database = QStringLiteral("db_Teste");
    s.user = QStringLiteral("sa");
    s.password = password;
    const QString cs = detail::odbcConnectionString(s);
    QVERIFY2(cs.endsWith(QLatin1Char(';') + written), qPrintable(cs));
    QVERIFY(cs.contains(QLatin1String(";SERVER=servidor;PORT=1444;DATABASE=db_Teste;TDS_Version=7.4;"
                                      "ClientCharset=UTF-8;UID=sa;")));
    QVERIFY(cs.startsWith(QLatin1String("DRIVER=")));
}

void TstSqlServer::portaFechadaFalhaATempo()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        QSKIP("Qt's ODBC driver is not installed");

    // A port that was free a moment ago: nothing listens there.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }

    ConnectionSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.database = QStringLiteral("db_Teste");
    s.user = QStringLiteral("sa");
    s.password = QStringLiteral("S3gr3d0};PWD=x");
    s.loginTimeoutSeconds = 3;

    dbtest::Recorder rec;
    Connection c(s);
    QCOMPARE(c.backend(), Connection::Backend::SqlServer);
    QElapsedTimer clock;
    clock.start();
    try {
        c.open();
        QFAIL("a connection to a closed port succeeded");
    } catch (const DbError &e) {
        // A guard against hanging, not a measure of speed.
        QVERIFY2(clock.elapsed() < (s.loginTimeoutSeconds + 10) * 1000,
                 qPrintable(QStringLiteral("took %1 ms").arg(clock.elapsed())));
        QVERIFY2(!e.message().isEmpty(), "no message from the driver");
        QVERIFY2(!e.message().contains(QLatin1String("S3gr3d0")), qPrintable(e.message()));
        QVERIFY(!e.statement().contains(QLatin1String("S3gr3d0")));
        QVERIFY(!QString::fromUtf8(e.what()).contains(QLatin1String("S3gr3d0")));
        qInfo("driver says: %s", qPrintable(e.message()));
        QVERIFY2(e.message().startsWith(QStringLiteral("Não foi possível conectar ao servidor SQL Server 127.0.0.1, porta %1")
                                            .arg(port)),
                 qPrintable(e.message()));
        // A server not reached says nothing of the password.
        QVERIFY(!e.isLoginRefused());
    }
    QVERIFY(!c.isOpen());
    QCOMPARE(rec.events.size(), 1);
    QCOMPARE(rec.events.first().kind, CommandEvent::Kind::Connect);
    QVERIFY(!rec.events.first().text.contains(QLatin1String("S3gr3d0")));
    QVERIFY(!rec.events.first().text.contains(QLatin1String("PWD"), Qt::CaseInsensitive));
    QVERIFY(!c.database().isValid() || c.database().databaseName().isEmpty());
}

namespace {

ConnectionSettings fakeServer(const testsupport::FakeSqlServer &server, const QString &password)
{
    ConnectionSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.database = QStringLiteral("db_Teste");
    s.user = QStringLiteral("sa");
    s.password = password;
    s.loginTimeoutSeconds = 1;
    return s;
}

} // namespace

void TstSqlServer::entradaTemPrazo_data()
{
    using Mode = testsupport::FakeSqlServer::Mode;
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("said");
    const QString tarde = QStringLiteral("O servidor SQL Server 127.0.0.1, porta %1, não respondeu em 1 segundo;");
    // The driver's own timeout may end this one first, with its own words.
    QTest::newRow("accepts and never answers") << int(Mode::Silent) << QString();
    QTest::newRow("trickles a byte every 200 ms") << int(Mode::Trickle) << tarde;
    QTest::newRow("answers garbage") << int(Mode::Garbage) << QString();
}

// However the server behaves after accepting, the attempt ends by its
// deadline (the driver's own timeout restarts with every byte that comes),
// with a Portuguese message naming host and port.
void TstSqlServer::entradaTemPrazo()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        QSKIP("Qt's ODBC driver is not installed");
    QFETCH(int, mode);
    QFETCH(QString, said);
    testsupport::FakeSqlServer server{testsupport::FakeSqlServer::Mode(mode)};
    Connection c(fakeServer(server, QStringLiteral("senha")));
    QElapsedTimer clock;
    clock.start();
    try {
        c.open();
        QFAIL("the login succeeded");
    } catch (const DbError &e) {
        // A guard against hanging, not a measure of speed: the trickle goes on
        // for 30 s.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QStringLiteral("took %1 ms").arg(clock.elapsed())));
        QVERIFY2(e.message().contains(QStringLiteral("127.0.0.1, porta %1").arg(server.port())), qPrintable(e.message()));
        if (!said.isEmpty())
            QVERIFY2(e.message().startsWith(said.arg(server.port())), qPrintable(e.message()));
        QVERIFY(!e.isLoginRefused());
    }
    QVERIFY(!c.isOpen());
    QCOMPARE(server.connections(), 1);
}

void TstSqlServer::entradaRecusadaNaoMostraASenha_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("serverSays");
    QTest::addColumn<QString>("shown");
    const QString semEco = QStringLiteral("Login failed for user 'sa'. The login does not exist.");
    QTest::newRow("one letter, not echoed: the text is whole") << "x" << semEco << semEco;
    QTest::newRow("long, not echoed") << "S3nh@Secreta}x" << semEco << semEco;
    const QString omitido = QStringLiteral("(o texto do servidor foi omitido porque repetia a senha)");
    QTest::newRow("one letter, echoed") << "x" << "Login failed: password 'x' is wrong." << omitido;
    QTest::newRow("echoed as typed") << "S3nh@Secreta}x" << "Bad password S3nh@Secreta}x for sa" << omitido;
    QTest::newRow("echoed braced") << "S3nh@Secreta}x" << "Bad string PWD={S3nh@Secreta}}x};" << omitido;
}

// A refused login is told apart from a server not reached (the password is
// forgotten only then), and its text is the server's own, whole, never
// with the password in it.
void TstSqlServer::entradaRecusadaNaoMostraASenha()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        QSKIP("Qt's ODBC driver is not installed");
    QFETCH(QString, password);
    QFETCH(QString, serverSays);
    QFETCH(QString, shown);
    testsupport::FakeSqlServer server(testsupport::FakeSqlServer::Mode::RefuseLogin, serverSays);
    Connection c(fakeServer(server, QString(password.constData(), password.size())));
    try {
        c.open();
        QFAIL("the login succeeded");
    } catch (const DbError &e) {
        QVERIFY(e.isLoginRefused());
        QCOMPARE(e.nativeCode(), QStringLiteral("18456"));
        QCOMPARE(e.message(), QStringLiteral("O servidor SQL Server 127.0.0.1, porta %1, recusou o usuário sa ou a "
                                             "senha (banco db_Teste).\n\n%2")
                                  .arg(server.port())
                                  .arg(shown));
    }
}

// Once open, the password given is overwritten where it lay (every copy
// sharing its buffer reads as zeros), and a later open asks the source.
void TstSqlServer::senhaApagadaDepoisDeAberta()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        QSKIP("Qt's ODBC driver is not installed");
    testsupport::FakeSqlServer server(testsupport::FakeSqlServer::Mode::AcceptLogin);
    const QString typed = QString::fromUtf8("Segredo-123");
    ConnectionSettings s = fakeServer(server, typed);
    int asked = 0;
    s.passwordSource = [&] {
        ++asked;
        return QString::fromUtf8("Segredo-123");
    };
    const QString copy = s.password;   // shares the buffer
    Connection c(std::move(s));
    c.open();
    QVERIFY(c.isOpen());
    QCOMPARE(copy.size(), 11);
    QCOMPARE(copy, QString(11, QChar(0)));
    QVERIFY(c.settings().password.isEmpty() || c.settings().password == QString(11, QChar(0)));
    QVERIFY(c.database().databaseName().isEmpty());
    // The link opened on the login's thread serves this one.
    c.execute(QStringLiteral("probe"), QStringLiteral("SET NOCOUNT ON"), {});
    QCOMPARE(asked, 0);

    c.close();
    c.open();
    QVERIFY(c.isOpen());
    QCOMPARE(asked, 1);
    QCOMPARE(server.connections(), 2);
    c.close();   // the fake server serves one connection at a time

    // Made in code without a source: the given buffer is overwritten all the
    // same, and a reopen still has the password.
    ConnectionSettings bare = fakeServer(server, QString::fromUtf8("Outro-456"));
    const QString given = bare.password;
    Connection d(std::move(bare));
    d.open();
    QCOMPARE(given, QString(9, QChar(0)));
    d.close();
    d.open();
    QVERIFY(d.isOpen());
}

// An open result holds a SQL Server link for every other statement (no
// MARS): a query asked to fetch its rows as they are read fetches them all at
// open there, and the next command finds the link free.
void TstSqlServer::leituraSobDemandaDeixaALigacaoLivre()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        QSKIP("Qt's ODBC driver is not installed");
    testsupport::FakeSqlServer server(testsupport::FakeSqlServer::Mode::AcceptLogin);
    Connection c(fakeServer(server, QStringLiteral("Segredo-123")));
    c.open();
    CachedQuery q(c, QStringLiteral("CdsClienteNome"),
                  QStringLiteral("select * from VW_CONSULTA_CLIENTE_TEL where nome like :aNome escape '\\' "));
    q.declareParam(0, ParamType::String);
    q.setFetchOnDemand(true);
    q.setParamString(0, QStringLiteral("MARI%"));
    q.open();
    QVERIFY(q.isOpen());
    QVERIFY(!q.fetching());
    QCOMPARE(q.recordCount(), 0);
    c.execute(QStringLiteral("probe"), QStringLiteral("SET NOCOUNT ON"), {});
    QCOMPARE(server.connections(), 1);
}

QTEST_MAIN(TstSqlServer)
// A lost link is told by the driver's own connection state; that needs the
// connection handle QODBC gives out, which it hands over as a plain pointer.
void TstSqlServer::identificadorDoDriverLido()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        QSKIP("Qt's ODBC driver is not installed");
    {
        const QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("handle-probe"));
        void *handle = nullptr;
        QVERIFY(detail::odbcHandle(db.driver()->handle(), &handle));
        QVERIFY(!detail::odbcHandle(QVariant(42), &handle));
        QVERIFY(!detail::odbcHandle(QVariant(), &handle));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("handle-probe"));
}

#include "tst_sqlserver.moc"
