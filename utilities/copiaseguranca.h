#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Backups of the embedded database: an online copy through SQLite's backup
// API (other connections keep reading and writing), checked before it gets
// its final name; the rotation of old copies; the check of a file; the
// restore of a copy in place of the database. None of this touches the
// program's own connection: each routine opens connections of its own, so
// a copy can run on a worker thread.
namespace copias {

struct ConfiguracaoCopias {
    QString pasta;           // where the copies go
    int intervaloHoras = 4;  // automatic copy every so many hours while running
    int manter = 14;         // copies kept; older ones are deleted after a new good one
};

// The [backup] group of the settings file (folder, intervalHours, keep) for
// the database `banco`; by default a folder "copias" beside it. Values out of
// range are clamped: 1 to 168 hours, 1 to 1000 copies.
ConfiguracaoCopias LeConfiguracaoCopias(const QString &banco);

struct Copia {
    QString arquivo;
    qint64 tamanho = 0;
    QDateTime quando;        // from the name: when the copy was taken
};

// Called between steps with the pages done and the total; return false to
// stop (the copy is then abandoned, nothing is left behind).
using Progresso = std::function<bool(int feitas, int total)>;

// Copies `banco` into `pasta` as "<name>-yyyyMMdd-HHmmss.db": written under
// a temporary name, checked (integrity and foreign keys), then renamed. The
// copy is one consistent moment of the database even while other
// workstations write. Throws core::Error with a Portuguese message and
// leaves no partial file when anything fails (a full disk among them).
Copia FazCopia(const QString &banco, const QString &pasta, const Progresso &progresso = {});

// The copies of `banco` in `pasta`, newest first.
QList<Copia> ListaCopias(const QString &banco, const QString &pasta);

// Deletes the oldest copies until `manter` are left; returns what it
// deleted. Called only after a new copy was checked good, so the newest
// good copy is never among them.
QStringList RotacionaCopias(const QString &banco, const QString &pasta, int manter);

// The problems `pragma integrity_check` and `pragma foreign_key_check` find
// in a database file, in Portuguese; empty when it is sound. `rapido` runs
// quick_check instead (no index contents compared).
QStringList VerificaArquivo(const QString &arquivo, bool rapido = false);

// What opening the file shows at once (its header and schema), without
// reading every page: the check made before a start, where the whole check
// of a large file would keep the console waiting.
QStringList VerificaAbertura(const QString &arquivo);

// Puts `copia` in the place of `banco`. The copy is checked first; the
// database is refused while another connection (another workstation) has
// it open; the current file is kept aside, renamed
// "<name>-antes-da-restauracao-yyyyMMdd-HHmmss.db", never deleted, and is
// put back if the copy cannot be written in its place. The program's own
// connection must be closed. Returns the path of the file kept aside.
QString RestauraCopia(const QString &banco, const QString &copia);

// What a restore of `copia` loses: the orders, rentals and cash entries of
// `banco` newer than the copy's newest, in Portuguese ("12 pedidos, 1
// locação e 3 lançamentos de caixa"), or "nada" when the copy holds them all.
QString PerdidoDesde(const QString &banco, const QString &copia);

// A readable size: "12,3 MB".
QString TamanhoLegivel(qint64 bytes);

} // namespace copias
