#pragma once

// The embedded database's stored procedures: files of SQLite statements
// with a header that names the procedure and declares its parameters.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

namespace db::detail {

// A procedure file of the embedded database:
//   -- procedure: pri_locacao
//   -- params: @aRadio integer, @aValor float, @aData datetime
//   <SQLite statements; the parameters appear as @name>
// The params line may be empty ("-- params:") for none. Without a
// "-- procedure:" line the file's base name is the procedure's name.
//
// A piece of SQL that several procedures share lives once, in a file of the
// folder's "shared" subfolder:
//   -- shared: fn_pedidos_periodo
//   -- params: @dt_inicio text, @dt_fim text
//   <SQLite text, usually one SELECT>
// A procedure takes it in with a comment line of its own,
//   -- include: fn_pedidos_periodo
// which stands for the shared file's whole text (a shared file may include
// another). The shared text reads the including procedure's parameters: each
// one its params line declares must be among the procedure's, of the same
// type. An unknown name, a missing parameter or a circle of includes makes
// the library refuse to load, naming the file.
//
// A column of a procedure's result may be a running balance that the engine
// keeps as it reads the rows, in the order the statement gives them:
//   -- running sum: VL_SALDO = VL_RECEITA - VL_DESPESA
// The statement selects the column (any value: it is replaced); each row's
// value is round(100 * s) / 100.0, s the sum, as SQLite sums reals, of
// (first - second) over this row and the ones before it. It equals
// round(100 * sum(first - second) OVER (ORDER BY <the statement's order>
// ROWS UNBOUNDED PRECEDING)) / 100.0, without the window's cost.
struct RunningSum {
    QString column;
    QString plus;
    QString minus;
};

struct ProcedureParam {
    enum class Type { Integer, Text, Float, Decimal, DateTime };
    QString name;                 // without '@'
    Type type = Type::Text;
};

struct ProcedureFile {
    QString name;
    QString path;
    QVector<ProcedureParam> params;
    QByteArray body;              // the whole file, UTF-8
    // Its statements change data (insert, update, delete, replace into).
    // A procedure that only reads runs in a deferred transaction, so that in
    // WAL mode it never waits for another workstation's writer.
    bool writes = true;
    // The running balance its rows carry, if any (column empty: none).
    RunningSum runningSum;
    int paramIndex(const QString &name) const;   // ignoring case; -1 if absent
};

// Throws DbError naming the file when the header is malformed.
ProcedureFile parseProcedureFile(const QString &path, const QByteArray &content);

// The procedure files of one folder (or ":/..." resource folder), with their
// shared parts taken in, read on first use and kept.
class ProcedureLibrary {
public:
    explicit ProcedureLibrary(QString folder);
    const ProcedureFile *find(const QString &name) const;   // ignoring case and blanks

private:
    void load() const;
    QString m_folder;
    mutable bool m_loaded = false;
    mutable QHash<QString, ProcedureFile> m_files;            // key: case-folded name
};

} // namespace db::detail
