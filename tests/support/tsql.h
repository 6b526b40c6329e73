#pragma once

// The T-SQL checker of the server scripts (tests/schema/verifica_tsql.js),
// run by Node with the published grammar tools/setup installs into the build
// folder. A missing Node or grammar is an error, never a skip.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ResultadoTsql {
    QJsonObject json;   // the checker's result (see verifica_tsql.js)
    QString erro;       // why there is none: Node or the grammar missing, the checker failed
};

// The SQL Server scripts in the order sqlcmd runs them: db/mssql/*.sql in
// name order, then db/mssql/upgrade/*.sql.
QStringList scriptsSqlServer();

// Checks `arquivos`, with the program's `comandos` when given; with `casos`,
// `arquivos` are folders, each checked on its own.
ResultadoTsql verificaTsql(const QStringList &arquivos, const QJsonArray &comandos = {}, bool casos = false);

// The source tree (for file names relative to it).
QString fontesDoProjeto();

} // namespace testsupport
