#pragma once

// What Connection asks of a backend: the floor below the dataset API that
// the embedded engine (platform/sqlite) and the SQL Server backend
// (platform/odbc) stand on.

#include "platform/backend/connectionsettings.h"
#include "platform/backend/errors.h"
#include "platform/backend/markers.h"
#include "platform/backend/resultset.h"
#include "platform/backend/rowcursor.h"
#include "platform/backend/types.h"

#include <QSqlDatabase>
#include <QVariant>
#include <memory>

namespace db::detail {

class Backend {
public:
    virtual ~Backend() = default;

    // `reopen` is true when the connection is opened again after a loss.
    virtual void open(bool reopen) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The link is known to be unusable before anything is sent (embedded:
    // the file was removed or replaced, or the driver's connection closed
    // underneath). Cheap; asked before every command.
    virtual bool isStale() const { return false; }

    // A command text with its markers (already parsed) and one value per
    // marker occurrence. Returns the rows of the last result with columns,
    // or an empty result.
    virtual std::shared_ptr<ResultSet> run(const QString &text, const QVector<Marker> &markers,
                                           const QVector<Param> &params) = 0;
    // The same read with its rows fetched as they are asked for, the first
    // `firstRows` of them already in. `countText` (markers `countMarkers`,
    // bound to the same `params`), when not empty, counts the same rows
    // more cheaply; without it the read's own text is counted. Null when the
    // backend cannot run the text so (then run() does it, fetching every
    // row).
    virtual std::unique_ptr<RowCursor> openCursor(const QString &text, const QVector<Marker> &markers,
                                                  const QVector<Param> &params, int firstRows,
                                                  const QString &countText, const QVector<Marker> &countMarkers)
    {
        Q_UNUSED(text);
        Q_UNUSED(markers);
        Q_UNUSED(params);
        Q_UNUSED(firstRows);
        Q_UNUSED(countText);
        Q_UNUSED(countMarkers);
        return nullptr;
    }
    virtual std::shared_ptr<ResultSet> callProcedure(const QString &procedure,
                                                     const QVector<Param> &params) = 0;
    virtual void runScript(const QString &sql) = 0;
    // Rows the last statement sent by run() inserted, changed or deleted
    // itself (rows written by triggers not counted); 0 after a statement that
    // reads; -1 when the backend cannot tell.
    virtual qint64 rowsAffected() const { return -1; }

    // The connection's one transaction.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    virtual QSqlDatabase database() const = 0;
};

// A result without columns or rows.
std::shared_ptr<ResultSet> emptyResult();

} // namespace db::detail
