#pragma once

// The databases a test runs on, one _data() row each, as Qt's own SQL tests
// run once per configured driver:
//   "embutido"   always: a fresh embedded file with the schema of db/sqlite;
//   "sqlserver"  when DESPACHO_TEST_MSSQL names a server, as
//                host[:port][/database[/user]] (1433, db_Teste and sa when
//                left out), with the password in DESPACHO_TEST_MSSQL_PASSWORD.
//                The database must have been made by the scripts of db/mssql
//                (reference rows only). Every write of a test runs inside one
//                transaction that is rolled back when the test ends, so the
//                server keeps nothing.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace testsupport {

// The SQL Server named by DESPACHO_TEST_MSSQL, if any.
std::optional<db::ConnectionSettings> servidorDeTeste();

// "embutido", then "sqlserver" when configured.
QStringList bancosDeTeste();

// Adds the column "banco" (QString) and one row per configured database,
// named after it.
void linhasPorBanco();

// One test's database on `banco` ("embutido" or "sqlserver"). Fails the test
// when the server cannot be reached (a configured server is never skipped):
// check QTest::currentTestFailed() after building it and its rows.
class BancoDeTeste {
public:
    explicit BancoDeTeste(const QString &banco);
    ~BancoDeTeste();
    BancoDeTeste(const BancoDeTeste &) = delete;
    BancoDeTeste &operator=(const BancoDeTeste &) = delete;

    db::Connection &conexao() { return *m_conexao; }
    bool sqlServer() const { return m_sqlServer; }

    // Rows for the test, written in the common form of both dialects
    // (INSERT INTO t (cols) VALUES (...), (...); one statement per line
    // group, ended by ';'). On SQL Server a text literal becomes N'...', and
    // an insert into a table whose key is an IDENTITY runs with
    // IDENTITY_INSERT on.
    void dados(const QString &script);

private:
    bool m_sqlServer = false;
    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_conexao;
    std::unique_ptr<db::Transaction> m_transacao;
};

// The database of the running _data() row (column "banco", see
// linhasPorBanco) holding `script`; null, with the test failed, when it or its
// rows could not be made.
std::unique_ptr<BancoDeTeste> bancoDaLinha(const QString &script);

// `script` as SQL Server reads it (exposed for its own test).
QString dadosParaSqlServer(const QString &script, const QStringList &tabelasComIdentidade);

} // namespace testsupport
