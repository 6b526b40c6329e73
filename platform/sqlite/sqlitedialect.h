#pragma once

// Internal to the embedded engine: the T-SQL forms the program sends, as the embedded
// database runs them. Procedure files, procedure-call texts, "select top N".

#include "platform/backend/markers.h"
#include "platform/backend/types.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

struct sqlite3;

namespace db::detail {

// A procedure file of the embedded database:
//   -- procedure: pri_locacao
//   -- params: @aRadio integer, @aValor float, @aData datetime
//   <SQLite statements; the parameters appear as @name>
// The params line may be empty ("-- params:") for none. Without a
// "-- procedure:" line the file's base name is the procedure's name.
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
    int paramIndex(const QString &name) const;   // ignoring case; -1 if absent
};

// Throws DbError naming the file when the header is malformed.
ProcedureFile parseProcedureFile(const QString &path, const QByteArray &content);

// The procedure files of one folder (or ":/..." resource folder), read on
// first use and kept.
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

// One argument of a procedure call: a marker (index among the text's
// markers), or a literal; optionally given by parameter name ("@p = ...").
struct CallArgument {
    int marker = -1;
    QVariant literal;
    QString parameter;            // without '@'; empty when positional
};

struct ProcedureCall {
    QString name;
    bool explicitExec = false;    // "exec NAME ..." / "execute NAME ..."
    QVector<CallArgument> arguments;
};

// Recognises "exec NAME args", "execute NAME args" and "NAME args", where
// args is a comma-separated list of markers or literals, possibly empty, and
// an optional ";" ends the text. No value: the text is not of that form.
// A text that begins with exec/execute but whose arguments do not parse
// throws DbError.
std::optional<ProcedureCall> parseProcedureCall(const QString &text, const QVector<Marker> &markers);

// "select top N ..." (also "select distinct top N", "top (N)") becomes the
// same query with "limit N" at its end. Other texts come back unchanged.
QString rewriteTop(const QString &sql);

// "<column> LIKE ?N [ESCAPE e]" (N 1-based into `values`) gains, inside
// parentheses and before the LIKE, a condition SQLite can answer from an
// index on the column, derived from the bound pattern:
//   - no wildcard, an integer ("-?[0-9]+"): <column> = its digits when the
//     column has a type (`typed` says so), which its affinity compares as a
//     number or a text, and which lets an index on (column, key) deliver the
//     rows in key order; else <column> IN (the number, its digits), which
//     finds both in a column without a type;
//   - no wildcard, text beginning with a letter: <column> = ... COLLATE CI;
//   - "prefix%..." with a prefix beginning with a letter: the range of the
//     prefix, <column> >= lo COLLATE CI AND <column> < hi COLLATE CI.
// The LIKE stays, so the rows are exactly those of the LIKE alone; the added
// condition only narrows the rows the LIKE is tried on. (SQLite's own LIKE
// optimisation is off: "like" is our Unicode case-insensitive function.)
// Prefixes beginning with a digit, sign, point or blank, or with "inf", are
// left alone: a numeric column would compare them as numbers. Blob values,
// which LIKE reads as text, are not text to the added condition.
// The new values (lo, hi, ...) are appended to `values`. The form is only
// rewritten where it stands alone (after WHERE, AND, OR, NOT, ON, WHEN, a
// parenthesis or a comma, and before the end, AND, OR, ORDER, ...), never in
// a text that holds BETWEEN.
// `typed(from, column)` answers whether `column`, read from the FROM clause
// `from` (the text between FROM and WHERE), has a declared type; without an
// answer (no function, no FROM clause found) the column counts as untyped.
using ColumnTyped = std::function<bool(const QString &from, const QString &column)>;
QString rewriteLike(const QString &sql, QVector<QVariant> &values, const ColumnTyped &typed = {});

// ColumnTyped for a connection: prepares "SELECT column FROM from" (never
// steps it) and reads the column's declared type. A column that is an
// expression, a column declared without a type or as BLOB, and a text that
// does not prepare all count as untyped.
bool columnHasType(sqlite3 *handle, const QString &from, const QString &column);

// A command text as the embedded database prepares it: markers become ?1,
// ?2, ... in text order, then rewriteTop and rewriteLike. `values` are the
// values for ?1, ?2, ...: the markers' values, then those rewriteLike adds.
struct EmbeddedStatement {
    QString sql;
    QVector<QVariant> values;
};
EmbeddedStatement embeddedStatement(const QString &text, const QVector<Marker> &markers,
                                    const QVector<Param> &params, const ColumnTyped &typed = {});

} // namespace db::detail
