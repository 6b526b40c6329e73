// The embedded file opened in the standard sqlite3 tool through tools/sql,
// which loads the program's SQLite functions and collation as an extension:
// the integrity check and every view answer there as they do in the program,
// accents and case included. Without the extension the tool cannot even check
// the file (its CI columns name a collation only the program has).

#include "tests/support/fixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

struct Saida {
    int codigo = -1;
    QString texto;    // stdout, trimmed
    QString erros;    // stderr
};

Saida roda(const QString &programa, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(programa, args);
    if (!p.waitForFinished(60000))
        return {-1, {}, QStringLiteral("did not finish: ") + p.errorString()};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QString::fromUtf8(p.readAllStandardError())};
}

QProcessEnvironment ambiente()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESPACHO_BUILD_DIR"), QStringLiteral(DESPACHO_BUILD));
    env.remove(QStringLiteral("DESPACHO_DATABASE"));
    return env;
}

const QString kSql = QStringLiteral(DESPACHO_FONTES "/tools/sql");

} // namespace

class TestSqlite3 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void semExtensaoFalha();
    void consultas_data();
    void consultas();
    void arquivoDoAmbiente();

private:
    std::unique_ptr<testsupport::AppFixture> m_app;
};

void TestSqlite3::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty(),
             "the sqlite3 tool is not installed (Debian package sqlite3; tools/setup installs it)");
    m_app = std::make_unique<testsupport::AppFixture>(QString(), /*demo*/ true, /*modules*/ false);
}

void TestSqlite3::semExtensaoFalha()
{
    const Saida s = roda(QStringLiteral("sqlite3"), {m_app->databasePath(), QStringLiteral("pragma integrity_check")},
                         ambiente());
    QVERIFY2(s.erros.contains(QLatin1String("no such collation sequence: CI")), qPrintable(s.texto + s.erros));
}

// Each statement through tools/sql gives what the program's own connection
// gives (a count, so that a wrong match shows as another number).
void TestSqlite3::consultas_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("esperado");   // empty: the program's answer
    QTest::newRow("integrity check") << "pragma integrity_check" << "ok";
    QTest::newRow("foreign keys") << "pragma foreign_key_check" << "";
    for (const auto &linha : m_app->rows(QStringLiteral("select name from sqlite_master where type = 'view' order by name")))
        QTest::newRow(qPrintable(QStringLiteral("view ") + linha.value(0).toString()))
            << QStringLiteral("select count(*) from \"%1\"").arg(linha.value(0).toString()) << "";
    QTest::newRow("LIKE ignores case, accented capitals included")
        << "select count(*) from vw_cliente_2008 where nome like 'joão%'" << "";
    QTest::newRow("CI collation in a comparison") << "select count(*) from bairro where bairro = 'centro'" << "";
    QTest::newRow("Unicode upper") << "select upper('joão')" << "JOÃO";
    QTest::newRow("fold() as the indexes use it") << "select count(*) from cliente where fold(nome) >= fold('j')" << "";
}

void TestSqlite3::consultas()
{
    QFETCH(QString, sql);
    QFETCH(QString, esperado);
    if (esperado.isEmpty() && sql.startsWith(QLatin1String("select"))) {
        const QVariant v = m_app->scalar(sql);
        QVERIFY2(v.isValid(), qPrintable(sql));
        esperado = v.toString();
    }
    const Saida s = roda(kSql, {m_app->databasePath(), sql}, ambiente());
    QVERIFY2(s.codigo == 0 && s.erros.isEmpty(), qPrintable(s.erros));
    QCOMPARE(s.texto, esperado);
}

// Without a file named, the tool opens the file the console would.
void TestSqlite3::arquivoDoAmbiente()
{
    QProcessEnvironment env = ambiente();
    env.insert(QStringLiteral("DESPACHO_DATABASE"), m_app->databasePath());
    const Saida s = roda(kSql, {QStringLiteral("select count(*) from cliente")}, env);
    QVERIFY2(s.codigo == 0, qPrintable(s.erros));
    QCOMPARE(s.texto, m_app->scalar(QStringLiteral("select count(*) from cliente")).toString());
    QVERIFY(s.texto.toInt() > 0);

    env.insert(QStringLiteral("DESPACHO_DATABASE"), m_app->databasePath() + QStringLiteral(".nenhum"));
    const Saida falta = roda(kSql, {QStringLiteral("select 1")}, env);
    QVERIFY(falta.codigo != 0);
    QVERIFY2(falta.erros.contains(QLatin1String("no database at")), qPrintable(falta.erros));
    QVERIFY(!QFile::exists(m_app->databasePath() + QStringLiteral(".nenhum")));
}

QTEST_GUILESS_MAIN(TestSqlite3)
#include "tst_sqlite3.moc"
