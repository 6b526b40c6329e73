#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// The embedded database's own objects, compiled in as Qt resources:
//   :/db/sqlite/*.sql             tables, indexes, views (run in name order)
//   :/db/sqlite/procedures/*.sql  one file per procedure
//   :/db/sqlite/procedures/shared/*.sql  SQL that several procedures take in
//   :/db/sqlite/upgrade/*.sql     the schema's upgrade steps, NNN_name.sql
//   :/db/demo/*.sql               demo data for a new database
namespace dbscripts {

// Folder of the procedure files, for db::ConnectionSettings::procedureDir.
const char *procedureDir();   // ":/db/sqlite/procedures"

// Creates every table, index and view on an empty embedded database, records
// every schema version the program knows, then, with `demo`, fills it with
// the demo data. Runs in one transaction.
void CriaBancoEmbutido(db::Connection &connection, bool demo);

// One upgrade step: takes a database of version `versao` - 1 to `versao`.
// `nome` is the file's base name ("002_autoincremento"), the same in
// db/sqlite/upgrade and db/mssql/upgrade; `sql` the embedded statements.
struct PassoEsquema {
    int versao = 0;
    QString nome;
    QString sql;
};

// The compiled-in steps, in version order. A file whose name does not start
// with three digits, or two files of one version, stop the program: the
// build would otherwise ship a schema nobody can reproduce.
QList<PassoEsquema> PassosEsquema();

// The version the program's scripts create and its procedures expect: the
// last step's, or 1 when there is none.
int VersaoEsquemaPrograma();

// The version a database has reached: its highest tb_versao_esquema row, or
// 1 for a database made before the table existed. Either backend.
int VersaoEsquemaBanco(db::Connection &connection);

struct AtualizacaoEsquema {
    int versaoAnterior = 1;
    int versaoNova = 1;
    QStringList passos;   // names of the steps applied, in order
    QString copia;        // the copy made before the first step; empty if none was needed
};

// Brings an embedded database up to `ateVersao` (0: the program's version).
// Before the first missing step the file is copied beside itself
// ("despacho.db" -> "despacho-v1-20261220-150102.db"); a copy that fails
// stops the upgrade with nothing changed. Each step runs in its own
// transaction (foreign keys off while it runs, checked before it commits)
// and records its version in the same transaction, so a step that fails
// leaves the database at the version before it and the error is thrown.
// Another workstation upgrading the same file at the same time is waited for
// and its steps are not run twice. A database newer than the program is
// refused.
AtualizacaoEsquema AtualizaBancoEmbutido(db::Connection &connection, int ateVersao = 0);
// The same with other steps (tests).
AtualizacaoEsquema AtualizaBancoEmbutido(db::Connection &connection,
                                         const QList<PassoEsquema> &passos, int ateVersao);

// SQL Server: the steps the server's database lacks, as the paths of their
// scripts ("db/mssql/upgrade/002_autoincremento.sql"), in order. The program
// never changes a server's schema itself.
QStringList PassosPendentesServidor(db::Connection &connection);

} // namespace dbscripts
