#pragma once

struct sqlite3;

namespace db {

// Registers on a SQLite connection (a sqlite3*) the functions the embedded
// database relies on, so that it compares text as SQL Server's default
// case-insensitive collation does:
//   raise_error(msg)        fails the statement with exactly `msg` as message
//   upper(x), lower(x)      Unicode-aware (the built-ins know only ASCII)
//   like(p, x[, esc])       LIKE ignoring case, accented capitals included;
//                           '%' and '_' wildcards; numbers by their text
//   fold(x)                 Unicode upper case, deterministic (for indexes)
//   fold_accents(x)         upper case without accents ("Água" -> "AGUA")
//   collation CI            Unicode case-insensitive comparison
// Throws db::DbError when SQLite refuses a registration.
void registerSqliteExtensions(void *sqlite3Handle);

// The same registrations, without throwing: SQLITE_OK, or SQLite's code with
// `*failed` naming what was refused. Also the body of the loadable extension
// (libdespacho_sqlite.so) that opens the embedded file in the sqlite3 tool.
int registerSqliteFunctions(sqlite3 *db, const char **failed);

} // namespace db
