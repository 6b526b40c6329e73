#pragma once

// Internal to the embedded engine: a command text of the program as the
// embedded database prepares it: markers as numbered parameters, "select
// top N" as "limit N", and a LIKE on a column helped by its index.

#include "platform/backend/markers.h"
#include "platform/backend/types.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

struct sqlite3;

namespace db::detail {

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
// `rangeAlone`: where the pattern is its literal beginning followed by '%'
// and nothing else ("MARI%"), the range replaces the LIKE instead of coming
// before it. For text values the two hold exactly the same texts (the bounds
// are folded as LIKE folds each character, and CI compares the folded
// characters in code point order); only a blob, which LIKE reads as text and
// the range never holds, tells them apart. Meant for counts of columns that
// hold text, where it saves calling LIKE on every row of the range.
using ColumnTyped = std::function<bool(const QString &from, const QString &column)>;
QString rewriteLike(const QString &sql, QVector<QVariant> &values, const ColumnTyped &typed = {},
                    bool rangeAlone = false);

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
                                    const QVector<Param> &params, const ColumnTyped &typed = {},
                                    bool rangeAlone = false);

} // namespace db::detail
