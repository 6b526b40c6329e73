/*
 * Picks the databases a data-driven test runs on, opens the one of the running row and loads its
 * rows. The environment decides whether the server row exists; linhasPorBanco turns the list into
 * test rows, and bancoDaLinha reads the row back, builds the database and hands the script to
 * dados. The embedded database takes the script unchanged, while the server gets it rewritten by
 * dadosParaSqlServer, inside a transaction left open until the destructor. Failures are recorded
 * by QTest macros, which only return from the function they stand in, so callers must look at
 * currentTestFailed before going on.
 */
#include "tests/support/bancos.h"

#include "db/embedded.h"
#include "platform/db/directstatement.h"
#include "platform/sql/lexer.h"

#include <QTest>

#include <algorithm>

namespace testsupport {

std::optional<db::ConnectionSettings> servidorDeTeste()
{
    const QString spec = qEnvironmentVariable("DESPACHO_TEST_MSSQL").trimmed();
    if (spec.isEmpty())
        return std::nullopt;
    db::ConnectionSettings s;
    s.database = QStringLiteral("db_Teste");
    s.user = QStringLiteral("sa");
    const QStringList partes = spec.split(QLatin1Char('/'));
    const QString servidor = partes.value(0);
    // The last colon splits host from port, and only when something precedes it: "srv:1444" gives
    // host "srv" and port 1444.
    const qsizetype doisPontos = servidor.lastIndexOf(QLatin1Char(':'));
    s.host = doisPontos > 0 ? servidor.left(doisPontos) : servidor;
    if (doisPontos > 0)
        s.port = servidor.mid(doisPontos + 1).toInt();
    // value() gives an empty string past the end of the list, so "srv//ana" keeps the default
    // database and changes only the user.
    if (!partes.value(1).isEmpty())
        s.database = partes.value(1);
    if (!partes.value(2).isEmpty())
        s.user = partes.value(2);
    s.password = qEnvironmentVariable("DESPACHO_TEST_MSSQL_PASSWORD");
    s.loginTimeoutSeconds = 10;
    return s;
}

QStringList bancosDeTeste()
{
    QStringList b{QStringLiteral("embutido")};
    if (servidorDeTeste())
        b << QStringLiteral("sqlserver");
    return b;
}

void linhasPorBanco()
{
    QTest::addColumn<QString>("banco");
    for (const QString &b : bancosDeTeste())
        QTest::newRow(qPrintable(b)) << b;
}

// A failed check returns without throwing, so the object exists even then, with m_conexao still
// null if the failure came before the connection was made.
BancoDeTeste::BancoDeTeste(const QString &banco)
{
    db::ConnectionSettings s;
    if (banco == QLatin1String("sqlserver")) {
        const auto servidor = servidorDeTeste();
        QVERIFY2(servidor, "DESPACHO_TEST_MSSQL names no server");
        s = *servidor;
        m_sqlServer = true;
    } else {
        QVERIFY2(m_dir.isValid(), "no temporary folder");
        s.embeddedPath = m_dir.filePath(QStringLiteral("despacho.db"));
        s.procedureDir = QString::fromLatin1(dbscripts::procedureDir());
    }
    m_conexao = std::make_unique<db::Connection>(s);
    try {
        m_conexao->open();
        // The embedded file is new and needs its schema, here without demo rows. The server
        // already has one, so the transaction starts instead, before any row is written.
        if (!m_sqlServer)
            dbscripts::CriaBancoEmbutido(*m_conexao, false);
        else
            m_transacao = std::make_unique<db::Transaction>(*m_conexao);
    } catch (const core::Error &e) {
        QFAIL(qPrintable(QStringLiteral("%1: %2").arg(banco, e.message())));
    }
}

BancoDeTeste::~BancoDeTeste()
{
    // Rolled back: a server's test database keeps nothing of the test. A
    // transaction a refusal already ended (XACT_ABORT) rolls back nothing.
    try {
        m_transacao.reset();
    } catch (...) {
    }
}

QString dadosParaSqlServer(const QString &script, const QStringList &tabelasComIdentidade)
{
    // What goes in where: N before every text literal (the columns are
    // nvarchar: accents kept), IDENTITY_INSERT on and off around an insert
    // into a table whose key is an IDENTITY.
    QVector<std::pair<qsizetype, QString>> insercoes;
    // Both passes only collect insertions as (offset in script, text). The script itself stays
    // untouched until the end, so the offsets found by one pass hold for the other.
    sql::Lexer lexer(script);
    sql::Token t;
    while (lexer.next(t)) {
        if (t.kind == sql::TokenKind::String)
            insercoes.append({t.start, QStringLiteral("N")});
    }
    for (const sql::Span &s : sql::splitStatements(script).spans) {
        // Cut at the end of this statement but started at its offset: token positions still count
        // from the start of the script, as isWord and text() need, and reading cannot run into the
        // next statement.
        sql::Lexer comando(QStringView(script).mid(0, s.start + s.length), s.start);
        sql::Token insert, into, tabela;
        if (!comando.nextCode(insert) || !sql::isWord(script, insert, QLatin1String("insert"))
            || !comando.nextCode(into) || !sql::isWord(script, into, QLatin1String("into"))
            || !comando.nextCode(tabela) || tabela.kind != sql::TokenKind::Word)
            continue;
        const QString nome = tabela.text(script).toString();
        // The OFF goes after the statement's ';', which must be the next code token. Both
        // insertions are added or neither, so ON is not left without its OFF.
        sql::Lexer depois(script, s.start + s.length);
        if (!tabelasComIdentidade.contains(nome, Qt::CaseInsensitive) || !depois.nextCode(t)
            || !sql::isPunct(script, t, QLatin1Char(';')))
            continue;
        insercoes.append({s.start, QStringLiteral("SET IDENTITY_INSERT dbo.%1 ON;\n").arg(nome)});
        insercoes.append({t.end(), QStringLiteral("\nSET IDENTITY_INSERT dbo.%1 OFF;").arg(nome)});
    }
    // Stability matters when two inserts touch, as in "...;insert": the OFF of the first and the
    // ON of the second share an offset and must stay in that order, since SQL Server allows
    // IDENTITY_INSERT on one table at a time.
    std::stable_sort(insercoes.begin(), insercoes.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QString out;
    qsizetype fim = 0;
    // Copies the script up to the insertion point, then the new text. In "VALUES ('a')" the
    // literal starts at 8, so "VALUES (" is copied, N added, and "'a')" follows as the rest.
    for (const auto &[pos, texto] : insercoes) {
        out += QStringView(script).mid(fim, pos - fim);
        out += texto;
        fim = pos;
    }
    out += QStringView(script).mid(fim);
    return out;
}

std::unique_ptr<BancoDeTeste> bancoDaLinha(const QString &script)
{
    QFETCH(QString, banco);
    auto b = std::make_unique<BancoDeTeste>(banco);
    if (!QTest::currentTestFailed())
        b->dados(script);
    // Asked again because dados reports its own failure and returns normally. Returning null here
    // also destroys the database object, which ends its transaction.
    if (QTest::currentTestFailed())
        return nullptr;
    return b;
}

void BancoDeTeste::dados(const QString &script)
{
    if (!m_conexao->isOpen())
        return;   // the failure to open is the test's failure already
    try {
        if (!m_sqlServer) {
            m_conexao->runScript(script);
            return;
        }
        db::DirectStatement q(*m_conexao, QStringLiteral("dados"));
        // The catalog tells which tables have an IDENTITY column, so a fixture need not list them.
        // Names come without a schema, as the inserts write them.
        q.setText(QStringLiteral("SELECT name FROM sys.tables WHERE OBJECTPROPERTY(object_id, 'TableHasIdentity') = 1"));
        q.open();
        QStringList identidade;
        for (q.first(); !q.eof(); q.next())
            identidade << q.field(QStringLiteral("name")).asString();
        m_conexao->runScript(dadosParaSqlServer(script, identidade));
    } catch (const core::Error &e) {
        QFAIL(qPrintable(QStringLiteral("fixture: ") + e.message()));
    }
}

} // namespace testsupport
