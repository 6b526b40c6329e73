#pragma once

namespace db {
class Connection;
}

// The embedded database's own objects, compiled in as Qt resources:
//   :/db/sqlite/*.sql             tables, indexes, views (run in name order)
//   :/db/sqlite/procedures/*.sql  one file per procedure
//   :/db/demo/*.sql               demo data for a new database
namespace dbscripts {

// Folder of the procedure files, for db::ConnectionSettings::procedureDir.
const char *procedureDir();   // ":/db/sqlite/procedures"

// Creates every table, index and view on an empty embedded database, then,
// with `demo`, fills it with the demo data. Runs in one transaction.
void CriaBancoEmbutido(db::Connection &connection, bool demo);

} // namespace dbscripts
