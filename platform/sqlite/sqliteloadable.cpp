// The embedded database's functions and collation as a SQLite loadable
// extension, so that the standard sqlite3 tool (tools/sql) reads the file's
// views, indexes and CI columns as the program does:
//   sqlite3 despacho.db ".load build/platform/sqlite/libdespacho_sqlite" "pragma integrity_check"

#include "platform/sqlite/sqliteext.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

namespace {

int init(sqlite3 *db, char **error, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    const char *failed = "";
    const int rc = db::registerSqliteFunctions(db, &failed);
    if (rc != SQLITE_OK && error)
        *error = sqlite3_mprintf("could not register %s: %s", failed, sqlite3_errmsg(db));
    return rc;
}

} // namespace

// SQLite looks for the entry point named after the file (libdespacho_sqlite.so
// gives sqlite3_despachosqlite_init), then for the generic one.
extern "C" __attribute__((visibility("default"))) int
sqlite3_despachosqlite_init(sqlite3 *db, char **error, const sqlite3_api_routines *api)
{
    return init(db, error, api);
}

extern "C" __attribute__((visibility("default"))) int
sqlite3_extension_init(sqlite3 *db, char **error, const sqlite3_api_routines *api)
{
    return init(db, error, api);
}
