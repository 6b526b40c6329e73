#include "tests/support/bancos.h"

#include "db/embedded.h"
#include "platform/db/directstatement.h"

#include <QRegularExpression>
#include <QTest>

namespace testsupport {

std::optional<db::ConnectionSettings> servidorDeTeste()
{
    const QString spec = qEnvironmentVariable("DESPACHO_TEST_MSSQL").trimmed();
    if (spec.isEmpty())
        return std::nullopt;
    db::ConnectionSettings s;
    const QStringList partes = spec.split(QLatin1Char('/'));
    const QString servidor = partes.value(0);
    const qsizetype doisPontos = servidor.lastIndexOf(QLatin1Char(':'));
    s.host = doisPontos > 0 ? servidor.left(doisPontos) : servidor;
    if (doisPontos > 0)
        s.port = servidor.mid(doisPontos + 1).toInt();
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
    // N'...' for every text literal (the columns are nvarchar: accents kept).
    QString comN;
    bool aspas = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('\'')) {
            if (!aspas) {
                comN += QStringLiteral("N'");
                aspas = true;
                continue;
            }
            if (i + 1 < script.size() && script.at(i + 1) == QLatin1Char('\'')) {
                comN += QStringLiteral("''");
                ++i;
                continue;
            }
            aspas = false;
        }
        comN += c;
    }
    static const QRegularExpression insert(QStringLiteral("\\bINSERT\\s+INTO\\s+(\\w+)[^;]*;"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype fim = 0;
    for (auto it = insert.globalMatch(comN); it.hasNext();) {
        const auto m = it.next();
        out += comN.mid(fim, m.capturedStart() - fim);
        const QString tabela = m.captured(1);
        const bool identidade = tabelasComIdentidade.contains(tabela, Qt::CaseInsensitive);
        if (identidade)
            out += QStringLiteral("SET IDENTITY_INSERT dbo.%1 ON;\n").arg(tabela);
        out += m.captured(0);
        if (identidade)
            out += QStringLiteral("\nSET IDENTITY_INSERT dbo.%1 OFF;").arg(tabela);
        fim = m.capturedEnd();
    }
    out += comN.mid(fim);
    return out;
}

std::unique_ptr<BancoDeTeste> bancoDaLinha(const QString &script)
{
    QFETCH(QString, banco);
    auto b = std::make_unique<BancoDeTeste>(banco);
    if (!QTest::currentTestFailed())
        b->dados(script);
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
