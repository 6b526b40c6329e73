// The SQL Server backend through the real QODBC and FreeTDS drivers. Without
// a server at hand, what can be checked is the start-up failure: a port
// nothing listens on must fail in time with the driver's message, and the
// password must stay out of every text the layer gives.

#include "dbtest.h"

#include "platform/db/backend.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTcpServer>
#include <QtTest>

using namespace db;

class TestSqlServer : public QObject {
    Q_OBJECT

private slots:
    void passwordIsBraced_data();
    void passwordIsBraced();
    void closedPortFailsInTime();
    void driverHandleIsRead();
};

void TestSqlServer::passwordIsBraced_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "abc" << "PWD={abc}";
    QTest::newRow("semicolon and equals") << "a;UID=x" << "PWD={a;UID=x}";
    QTest::newRow("closing brace doubled") << "a}b" << "PWD={a}}b}";
    QTest::newRow("empty") << "" << "PWD={}";
}

void TestSqlServer::passwordIsBraced()
{
    QFETCH(QString, password);
    QFETCH(QString, written);
    ConnectionSettings s;
    s.host = QStringLiteral("servidor");
    s.port = 1444;
    s.password = password;
    const QString cs = detail::odbcConnectionString(s);
    QVERIFY2(cs.endsWith(QLatin1Char(';') + written), qPrintable(cs));
    QVERIFY(cs.contains(QLatin1String(";SERVER=servidor;PORT=1444;DATABASE=db_Teste;TDS_Version=7.4;"
                                      "ClientCharset=UTF-8;UID=sa;")));
    QVERIFY(cs.startsWith(QLatin1String("DRIVER=")));
}

void TestSqlServer::closedPortFailsInTime()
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
    }
    QVERIFY(!c.isOpen());
    QCOMPARE(rec.events.size(), 1);
    QCOMPARE(rec.events.first().kind, CommandEvent::Kind::Connect);
    QVERIFY(!rec.events.first().text.contains(QLatin1String("S3gr3d0")));
    QVERIFY(!rec.events.first().text.contains(QLatin1String("PWD"), Qt::CaseInsensitive));
    QVERIFY(!c.database().isValid() || c.database().databaseName().isEmpty());
}

QTEST_MAIN(TestSqlServer)
// A lost link is told by the driver's own connection state; that needs the
// connection handle QODBC gives out, which it hands over as a plain pointer.
void TestSqlServer::driverHandleIsRead()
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
