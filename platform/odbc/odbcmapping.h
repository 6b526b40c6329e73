#pragma once

// Internal to the SQL Server backend: how the SQL Server backend turns the program's
// values into ODBC parameters and the driver's results and messages into the
// program's, apart from any connection (so that it is tested without a
// server).

#include "platform/backend/resultset.h"
#include "platform/backend/types.h"

#include <QSqlRecord>
#include <QVariant>
#include <memory>

namespace db::detail {

// The value bound for `p` through QODBC:
//  - a null value is a null of the bound type (QODBC picks the SQL type from
//    the QVariant's type, also for a null);
//  - Decimal goes as text with four places, which the server converts to the
//    parameter's decimal exactly (QODBC would send a double as SQL_DOUBLE:
//    64.07 would arrive as 64.069999...);
//  - Integer as a whole number (text given by the caller goes as text, for
//    the server to convert); Float as a double; String as it stands (dates
//    travel as "yyyy/mm/dd hh:mm:ss" text).
QVariant odbcBindValue(const Param &p);

// What the reader needs of a query that can hold several results one after
// another. The backend wraps its QSqlQuery; tests give scripted results.
class ResultCursor {
public:
    virtual ~ResultCursor() = default;
    virtual QSqlRecord record() const = 0;     // columns of the current result (none: a row count)
    virtual bool next() = 0;                   // next row of the current result
    virtual QVariant value(int column) const = 0;
    virtual bool nextResult() = 0;             // false when no result follows
};

// Reads every result to its end (one connection holds one active result) and
// returns the rows of the last result that has columns, or an empty result.
// Results without columns (row counts of a procedure without NOCOUNT) are
// skipped. Decimals asked for in high precision arrive as text and are
// converted here; so are integers too large for the driver's own type.
std::shared_ptr<ResultSet> readOdbcResults(ResultCursor &cursor);

// The server's own words: without the "[FreeTDS][SQL Server]" marks the
// driver puts before each message, blanks folded, so that a procedure's
// refusal reads as the procedure wrote it.
QString odbcServerText(QString message);

} // namespace db::detail
