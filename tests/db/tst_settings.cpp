// Connection settings: the INI file never holds the password.

#include "platform/db/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace db;

// The tests share one INI file and run in the order written: what one saves, the next loads.
// Passwords obtained in one test can also still be in memory in the next.
class TestSettings : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString ini() const { return m_dir.filePath(QStringLiteral("despacho.ini")); }
    // Gives empty content when the file cannot be opened, so a test that some text is absent would
    // pass without a file; check first that there is content.
    QByteArray iniContent() const
    {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Must come before the first load or save, which would otherwise use another file than the
        // one ini() names.
        qputenv("DESPACHO_CONFIG", ini().toUtf8());
        // No keyring answers in the test run: the password lives in memory.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    }

    void roundTripWithoutPassword()
    {
        // A database path left in the environment would be taken up by the load below.
        qunsetenv("DESPACHO_DATABASE");
        ConnectionSettings s;
        s.host = QStringLiteral("servidor");
        s.port = 1500;
        s.database = QStringLiteral("db_Central");
        s.user = QStringLiteral("operador");
        s.password = QStringLiteral("Senha#Secreta1");
        saveConnectionSettings(s);
        QVERIFY(!iniContent().isEmpty());
        QVERIFY(!iniContent().contains("Senha#Secreta1"));
        // Not even an empty key may be written.
        QVERIFY(!iniContent().toLower().contains("password"));

        const ConnectionSettings back = loadConnectionSettings();
        QCOMPARE(back.host, s.host);
        QCOMPARE(back.port, 1500);
        QCOMPARE(back.database, s.database);
        QCOMPARE(back.user, s.user);
        QVERIFY(back.password.isEmpty());
    }

    // Appends to the file the test before has saved. Loading must ignore the entry, and the next
    // save must take it out of the file.
    void handWrittenPasswordIsDropped()
    {
        QFile f(ini());
        QVERIFY(f.open(QIODevice::Append));
        f.write("\n[connection]\npassword=EscritoAMao\n");
        f.close();
        ConnectionSettings s = loadConnectionSettings();
        QVERIFY(s.password.isEmpty());
        saveConnectionSettings(s);
        QVERIFY(!iniContent().contains("EscritoAMao"));
    }

    void askedPasswordStaysInMemory()
    {
        ConnectionSettings s = loadConnectionSettings();
        int asked = 0;
        // The callback returns true for an answer given and sets keep to ask for the password to
        // be kept; even so it may not reach the INI file.
        auto ask = [&](QString *password, bool *keep) {
            ++asked;
            *password = QStringLiteral("Digitada}9");
            *keep = true;
            return true;
        };
        QCOMPARE(obtainPassword(s, ask), QStringLiteral("Digitada}9"));
        QCOMPARE(obtainPassword(s, ask), QStringLiteral("Digitada}9"));
        QCOMPARE(asked, 1);   // once per run
        saveConnectionSettings(s);
        QVERIFY(!iniContent().contains("Digitada"));
    }

    // A password the server refused is not used again: the next start asks.
    void refusedPasswordIsAskedAgain()
    {
        ConnectionSettings s = loadConnectionSettings();
        // A host of its own keeps this apart from the password remembered in the test before,
        // which would be returned without asking.
        s.host = QStringLiteral("servidor-recusa");
        int asked = 0;
        auto ask = [&](QString *password, bool *keep) {
            ++asked;
            *password = asked == 1 ? QStringLiteral("Errada") : QStringLiteral("Certa");
            *keep = true;
            return true;
        };
        QCOMPARE(obtainPassword(s, ask), QStringLiteral("Errada"));
        // Drops the first answer, so the next call asks again. Once the second is accepted, the
        // third call returns it without asking, which leaves the count at 2.
        passwordRefused(s);
        QCOMPARE(obtainPassword(s, ask), QStringLiteral("Certa"));
        passwordAccepted(s);
        QCOMPARE(obtainPassword(s, ask), QStringLiteral("Certa"));
        QCOMPARE(asked, 2);
        saveConnectionSettings(s);
        QVERIFY(!iniContent().contains("Errada"));
        QVERIFY(!iniContent().contains("Certa"));
        passwordRefused(s);   // leaves no entry in a real keyring
    }

    // The variable is read at each load: once it is unset, the path goes back to the default file
    // name.
    void databaseFromEnvironment()
    {
        const QString other = m_dir.filePath(QStringLiteral("outro.db"));
        qputenv("DESPACHO_DATABASE", other.toUtf8());
        QCOMPARE(loadConnectionSettings().embeddedPath, other);
        qunsetenv("DESPACHO_DATABASE");
        QVERIFY(loadConnectionSettings().embeddedPath.endsWith(QLatin1String("despacho.db")));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
