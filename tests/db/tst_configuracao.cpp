// Connection settings: the INI file never holds the password.

#include "app/nomes.h"
#include "platform/settings/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace db;

// Saves, loads and damages one settings file in a temporary folder. The tests run in the order
// declared and share that file, the process environment and the passwords remembered in memory, so
// some depend on what an earlier one left: moving or adding one means checking its neighbours.
class TstConfiguracao : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString ini() const { return m_dir.filePath(QStringLiteral("despacho.ini")); }
    // Replaces whatever file an earlier test left; removing it first gives the new one fresh
    // permissions.
    void writeIni(const QByteArray &content) const
    {
        QFile::remove(ini());
        QFile f(ini());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A file that cannot be opened reads as empty, so a check that something is absent proves
    // little unless the content is also known not to be empty.
    QByteArray iniContent() const
    {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The names come before any load or save, because they tell the settings layer which
        // variables to look at, DESPACHO_CONFIG among them.
        DeclaraNomesDoPrograma();
        // Points loads and saves at the temporary file, away from the settings of whoever runs the
        // tests.
        qputenv("DESPACHO_CONFIG", ini().toUtf8());
        // No keyring answers in the test run: the password lives in memory.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    }

    void idaEVoltaSemSenha()
    {
        // This variable decides the embedded database's path, so a value inherited from the shell
        // must not reach the tests.
        qunsetenv("DESPACHO_DATABASE");
        ConnectionSettings s;
        s.host = QStringLiteral("servidor");
        s.port = 1500;
        s.database = QStringLiteral("db_Central");
        s.user = QStringLiteral("operador");
        s.password = QStringLiteral("Senha#Secreta1");
        saveConnectionSettings(s);
        // Without this, the two checks that follow would also pass on a file that was never
        // written.
        QVERIFY(!iniContent().isEmpty());
        QVERIFY(!iniContent().contains("Senha#Secreta1"));
        // The key must be missing too, not just its value; lower case catches any spelling of it.
        QVERIFY(!iniContent().toLower().contains("password"));

        const ConnectionSettings back = loadConnectionSettings();
        QCOMPARE(back.host, s.host);
        QCOMPARE(back.port, 1500);
        QCOMPARE(back.database, s.database);
        QCOMPARE(back.user, s.user);
        // Loading gives back everything but the password, which has to come from obtainPassword.
        QVERIFY(back.password.isEmpty());
    }

    void senhaEscritaAMaoDescartada()
    {
        // Appends to the file idaEVoltaSemSenha saved, as someone editing it by hand would.
        QFile f(ini());
        QVERIFY(f.open(QIODevice::Append));
        f.write("\n[connection]\npassword=EscritoAMao\n");
        // Closing writes out the buffer; the load below opens the file anew and would otherwise
        // miss the line.
        f.close();
        ConnectionSettings s = loadConnectionSettings();
        QVERIFY(s.password.isEmpty());
        // Ignoring the line on load is not enough: the next save must also take it out of the
        // file.
        saveConnectionSettings(s);
        QVERIFY(!iniContent().contains("EscritoAMao"));
    }

    void senhaPedidaFicaNaMemoria()
    {
        ConnectionSettings s = loadConnectionSettings();
        int asked = 0;
        // Stands in for the password dialog: it counts how often it is shown, asks for the
        // password to be kept and returns true for an answer given.
        auto ask = [&](QString *password, bool *keep) {
            ++asked;
            *password = QStringLiteral("Digitada}9");
            *keep = true;
            return true;
        };
        QCOMPARE(obtainPassword(s, ask), QStringLiteral("Digitada}9"));
        // The same settings a second time: the answer comes from memory and the counter stays at
        // 1.
        QCOMPARE(obtainPassword(s, ask), QStringLiteral("Digitada}9"));
        QCOMPARE(asked, 1);   // once per run
        saveConnectionSettings(s);
        // Asking to keep the password does not put it in the INI file either.
        QVERIFY(!iniContent().contains("Digitada"));
    }

    // A password the server refused is not used again: the next start asks.
    void senhaRecusadaPedidaDeNovo()
    {
        ConnectionSettings s = loadConnectionSettings();
        // The password typed in the test before is still remembered in this process. A host of its
        // own makes this test start with none.
        s.host = QStringLiteral("servidor-recusa");
        int asked = 0;
        auto ask = [&](QString *password, bool *keep) {
            // Gives the wrong password the first time and the right one from then on, so the value
            // returned shows which question it came from.
            ++asked;
            *password = asked == 1 ? QStringLiteral("Errada") : QStringLiteral("Certa");
            *keep = true;
            return true;
        };
        QCOMPARE(obtainPassword(s, ask), QStringLiteral("Errada"));
        // Forgets "Errada"; without this the next call would return it again without asking.
        passwordRefused(s);
        QCOMPARE(obtainPassword(s, ask), QStringLiteral("Certa"));
        passwordAccepted(s);
        // The accepted password is served from memory, so three calls have asked twice: once at
        // the start and once after the refusal.
        QCOMPARE(obtainPassword(s, ask), QStringLiteral("Certa"));
        QCOMPARE(asked, 2);
        saveConnectionSettings(s);
        QVERIFY(!iniContent().contains("Errada"));
        QVERIFY(!iniContent().contains("Certa"));
        passwordRefused(s);   // leaves no entry in a real keyring
    }

    // A value that cannot be used stops the start with the file, the key,
    // the value and what is valid; none is read as 0 or wrapped around.
    void valoresForaDoIntervaloRecusados_data()
    {
        // `lines` goes under [connection] as it stands; `said` is how the message must go on after
        // the file's path. It is compared as a beginning, so some rows stop in mid-sentence.
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("said");
        const QString porta = QStringLiteral("O valor deve ser um número inteiro de 1 a 65535.");
        const QString espera = QStringLiteral("O valor deve ser um número inteiro de 100 a 600000.");
        QTest::newRow("port above the range") << QByteArray("host=srv\nport=70000") << "port=70000.\n" + porta;
        QTest::newRow("port zero") << QByteArray("host=srv\nport=0") << "port=0.\n" + porta;
        QTest::newRow("port not a number") << QByteArray("port=14x3") << "port=14x3.\n" + porta;
        QTest::newRow("busy timeout not a number") << QByteArray("busyTimeoutMs=abc") << "busyTimeoutMs=abc.\n" + espera;
        // Too large for a 32-bit int. The message must repeat the digits as written, not a wrapped
        // number.
        QTest::newRow("busy timeout beyond int") << QByteArray("busyTimeoutMs=99999999999")
                                                 << "busyTimeoutMs=99999999999.\n" + espera;
        QTest::newRow("busy timeout negative") << QByteArray("busyTimeoutMs=-5") << "busyTimeoutMs=-5.\n" + espera;
        QTest::newRow("busy timeout zero") << QByteArray("busyTimeoutMs=0") << "busyTimeoutMs=0.\n" + espera;
        // Text that is no number is refused here as well, whereas a number out of range is brought
        // to the nearest limit, as tempoDeEntradaLimitado checks.
        QTest::newRow("login timeout not a number")
            << QByteArray("loginTimeoutSeconds=5s") << QStringLiteral("loginTimeoutSeconds=5s.\nO valor deve ser um número inteiro de 1 a 60.");
        QTest::newRow("demo data neither true nor false")
            << QByteArray("demoData=sim") << QStringLiteral("demoData=sim.\nO valor deve ser true ou false.");
        // QSettings reads an unquoted comma as a separator and returns a list; the message must
        // still show the value as the user wrote it.
        QTest::newRow("host split at a comma") << QByteArray("host=srv1,srv2")
                                               << QStringLiteral("host=srv1,srv2.\nUm valor com vírgula deve ser escrito entre aspas.");
        // Keys are matched with their case: "Host" is reported as unknown, not silently skipped
        // while the default host is used.
        QTest::newRow("key in other case") << QByteArray("Host=srv") << QStringLiteral("Host=srv.\nA chave não é conhecida");
        QTest::newRow("server without a database") << QByteArray("host=srv\ndatabase=")
                                                   << QStringLiteral("database=.\nCom um servidor configurado");
    }

    void valoresForaDoIntervaloRecusados()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, said);
        writeIni("[connection]\n" + lines + "\n");
        try {
            // Must throw: reaching the line after it means a bad value was accepted.
            loadConnectionSettings();
            QFAIL("the settings were taken");
        } catch (const SettingsError &e) {
            // The path is written with the system's own separators, as the message shows it to the
            // user.
            const QString start = QStringLiteral("Configuração inválida no arquivo %1: ").arg(QDir::toNativeSeparators(ini()));
            QVERIFY2(e.message().startsWith(start + said), qPrintable(e.message()));
        }
    }

    // The login timeout is a deadline of 1 to 60 s: a value beyond is
    // brought to the nearest end.
    void tempoDeEntradaLimitado_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("seconds");
        QTest::newRow("int max") << QByteArray("2147483647") << 60;
        // Still a number though it does not fit an int, so it becomes 60; it is neither refused
        // nor wrapped into a small or negative one.
        QTest::newRow("beyond int") << QByteArray("99999999999") << 60;
        QTest::newRow("zero") << QByteArray("0") << 1;
        QTest::newRow("negative") << QByteArray("-3") << 1;
        // Spaces around the number do not make it invalid.
        QTest::newRow("within") << QByteArray(" 7 ") << 7;
    }

    void tempoDeEntradaLimitado()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, seconds);
        writeIni("[connection]\nhost=srv\nloginTimeoutSeconds=" + value + "\n");
        QCOMPARE(loadConnectionSettings().loginTimeoutSeconds, seconds);
    }

    // A settings file that is there but cannot be read is never taken for
    // "no file" (which would mean the embedded database).
    void arquivoIlegivelRecusado_data()
    {
        // `kind` picks the obstacle to build; `said` is the start of the message, with %1 for the
        // path of the settings file.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("a folder in its place") << "folder" << "No lugar do arquivo de configuração %1 há uma pasta.";
        QTest::newRow("a link to nothing") << "link" << "O arquivo de configuração %1 aponta para";
        QTest::newRow("no read permission") << "mode000" << "O arquivo de configuração %1 existe, mas não pode ser lido.";
    }

    void arquivoIlegivelRecusado()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        // Frees the path first: neither the folder nor the link can be made while a file stands
        // there.
        QFile::remove(ini());
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(ini()));
        } else if (kind == QLatin1String("link")) {
            // The target is never created. QFile::exists answers false for such a link, so a plain
            // check for existence would take it for "no file".
            QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("sumiu.ini")), ini()));
        } else {
            // Permissions do not stop root from reading, so the load would succeed and the case
            // could not be shown.
            if (::geteuid() == 0)
                QSKIP("root reads a file without read permission");
            writeIni("[connection]\nhost=srv\n");
            // Taken away after the content is written, since the file has to be opened for that
            // first.
            QVERIFY(QFile::setPermissions(ini(), QFileDevice::Permissions()));
        }
        try {
            loadConnectionSettings();
            QFAIL("the settings were taken");
        } catch (const SettingsError &e) {
            QVERIFY2(e.message().startsWith(said.arg(QDir::toNativeSeparators(ini()))), qPrintable(e.message()));
        }
        // Undoes the three kinds in turn: the permissions, the folder, the file or link. A step
        // meant for another kind may fail, so the results are not checked. The path must end up
        // free, as bancoDoAmbiente loads without a settings file.
        QFile::setPermissions(ini(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QDir(ini()).removeRecursively();
        QFile::remove(ini());
    }

    void bancoDoAmbiente()
    {
        const QString other = m_dir.filePath(QStringLiteral("outro.db"));
        // The path in the variable is taken as it is; the file need not exist for the settings to
        // load.
        qputenv("DESPACHO_DATABASE", other.toUtf8());
        QCOMPARE(loadConnectionSettings().embeddedPath, other);
        qunsetenv("DESPACHO_DATABASE");
        // With the variable gone the default file is back. Its folder depends on the machine, so
        // the end of the path is what is compared.
        QVERIFY(loadConnectionSettings().embeddedPath.endsWith(QLatin1String("despacho.db")));
    }

    // The settings layer names nothing of its own: the file, the variables,
    // the default file and the server's database and user are the names the
    // program gives.
    void nomesSaoOsDados()
    {
        // Starts from the program's own names and changes six, so whatever is not replaced keeps a
        // usable value.
        SettingsNames outros = NomesDoPrograma();
        outros.configVariable = QStringLiteral("OUTRO_PROGRAMA_CONFIG");
        outros.databaseVariable = QStringLiteral("OUTRO_PROGRAMA_BANCO");
        outros.demoVariable = QStringLiteral("OUTRO_PROGRAMA_DEMO");
        outros.embeddedFile = QStringLiteral("outro.db");
        outros.database = QStringLiteral("db_Outro");
        outros.user = QStringLiteral("outro");
        // The names hold for the whole process until they are set again, hence the restoring call
        // at the end.
        setSettingsNames(outros);
        const QString outroIni = m_dir.filePath(QStringLiteral("outro.ini"));
        {
            // The inner block closes the file, and so writes it out, before the load reads it.
            QFile f(outroIni);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[connection]\ndemoData=true\n");
        }
        qputenv("OUTRO_PROGRAMA_CONFIG", outroIni.toUtf8());
        // Contradicts demoData=true in the file: the load must give false, because the variable
        // wins.
        qputenv("OUTRO_PROGRAMA_DEMO", "0");
        ConnectionSettings s = loadConnectionSettings();
        QCOMPARE(settingsFilePath(), outroIni);
        QCOMPARE(s.database, QStringLiteral("db_Outro"));
        QCOMPARE(s.user, QStringLiteral("outro"));
        QVERIFY(!s.demoData);
        // The slash makes sure this is the whole file name and not the tail of a longer one.
        QVERIFY(s.embeddedPath.endsWith(QLatin1String("/outro.db")));
        qputenv("OUTRO_PROGRAMA_BANCO", m_dir.filePath(QStringLiteral("x.db")).toUtf8());
        QCOMPARE(loadConnectionSettings().embeddedPath, m_dir.filePath(QStringLiteral("x.db")));
        // Clears the three variables and puts the program's names back; the last check shows that
        // DESPACHO_CONFIG decides the path again.
        qunsetenv("OUTRO_PROGRAMA_CONFIG");
        qunsetenv("OUTRO_PROGRAMA_DEMO");
        qunsetenv("OUTRO_PROGRAMA_BANCO");
        DeclaraNomesDoPrograma();
        QCOMPARE(settingsFilePath(), ini());
    }
};

QTEST_MAIN(TstConfiguracao)
#include "tst_configuracao.moc"
