#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace testsupport {

// A new embedded database at `path` as a database of schema version `versao`
// stands on a company's machine: the schema the first program created
// (frozen in tests/schema/versoes/v1, with its reference rows) brought up by
// the program's own upgrade steps up to `versao`. No demo rows. The returned
// connection is open; put the rows of the test in it, then run
// dbscripts::AtualizaBancoEmbutido to take it to the next version.
std::unique_ptr<db::Connection> criaBancoNaVersao(const QString &path, int versao);

// The schema of a database as facts, one line each, sorted: every table's
// columns (declared type, collation, not null, default, key, autoincrement),
// every index (table, unique, partial, columns), every view's columns, every
// trigger (its table). Two databases with the same lines have the same
// schema, however their statements were written.
QStringList descreveEsquema(db::Connection &connection);

} // namespace testsupport
