#pragma once

#include "platform/backend/connectionsettings.h"
#include "platform/backend/errors.h"
#include "platform/db/observer.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class QSqlDatabase;

namespace db {

class ResultSet;
class RowCursor;
struct Param;

// The one connection of the program. It knows its backend and runs every
// command of the three kinds; it is not thread-safe (UI thread only).
//
// Reads that find the connection broken reopen it once and run again; writes
// are never repeated: they report the error and the next command reconnects.
class Connection : public QObject {
    Q_OBJECT
public:
    enum class Backend { Embedded, SqlServer };

    explicit Connection(ConnectionSettings settings, QObject *parent = nullptr);
    ~Connection() override;

    void open();                 // throws DbError
    void close();
    bool isOpen() const;
    Backend backend() const;
    const ConnectionSettings &settings() const;

    // Runs a command text with colon markers. Markers are parsed here and
    // bound as values, never pasted into the text. `params` are in marker
    // order (the caller resolves names). `component` names the dataset for
    // the observer. `write` marks commands that change data (not retried).
    std::shared_ptr<ResultSet> query(const QString &component, const QString &text,
                                     const QVector<Param> &params, bool write);
    // The same, reported to the observer as `kind` (CachedOpen, DirectOpen,
    // DirectExec). The command changes data (CommandEvent::write) when
    // `write` is set, when `kind` is DirectExec, or when its text is an
    // insert/update/delete (and the like). Such a command, and any procedure
    // call through "exec"/"execute", is never repeated after a lost link.
    std::shared_ptr<ResultSet> query(CommandEvent::Kind kind, const QString &component,
                                     const QString &text, const QVector<Param> &params,
                                     bool write);
    // A read whose rows are fetched as they are asked for, `firstRows` of
    // them at once; reported to the observer as query() reports it. Where
    // the backend cannot keep a read open beside its other commands (SQL
    // Server: an open result holds the link; a text that writes; a procedure;
    // the embedded database inside a transaction or in memory) every row is
    // fetched now and the cursor comes back at its end.
    // `countText`, when given, counts the same rows more cheaply (the
    // same markers in the same order); the cursor's total() runs it.
    std::unique_ptr<RowCursor> openCursor(CommandEvent::Kind kind, const QString &component,
                                          const QString &text, const QVector<Param> &params,
                                          int firstRows, const QString &countText = QString());
    void execute(const QString &component, const QString &text,
                 const QVector<Param> &params, bool write = true);
    // Rows the last command run by query() or execute() inserted, changed or
    // deleted itself (not those its triggers wrote); 0 after a read, -1 when
    // the backend cannot tell.
    qint64 rowsAffected() const;
    // A stored procedure with its declared parameters, bound by position.
    // The name may carry blanks around it; case does not matter. Always a
    // write. The rows of its last result come back (often none).
    std::shared_ptr<ResultSet> callProcedure(const QString &component, const QString &procedure,
                                             const QVector<Param> &params);

    // Runs a script of several statements (schema files, demo data).
    void runScript(const QString &sql);

    // One transaction at a time: begin() while one is open throws DbError
    // and leaves the open one as it was. A connection lost inside a
    // transaction fails every command until the transaction has been closed
    // (commit() then throws). Used through db::Transaction.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    QSqlDatabase database() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Commits on commit(); rolls back if it leaves scope unfinished.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Connection &m_connection;
    bool m_done = false;
};

} // namespace db
