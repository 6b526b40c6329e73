#include "platform/db/connection.h"

#include "platform/backend/backend.h"
#include "platform/backend/markers.h"
#include "platform/backend/resultset.h"
#include "platform/backend/rowcursor.h"
#include "platform/db/observer.h"
#include "platform/odbc/odbcbackend.h"
#include "platform/sqlite/sqlitebackend.h"
#include "platform/sql/lexer.h"

#include <QAtomicInt>
#include <QDir>
#include <QSqlDatabase>

namespace db {

namespace {

// The cursor of a read fetched whole.
class FetchedCursor final : public RowCursor {
public:
    explicit FetchedCursor(std::shared_ptr<ResultSet> rows) : m_rows(std::move(rows)) {}
    std::shared_ptr<ResultSet> result() const override { return m_rows; }
    bool fetch(int) override { return false; }
    bool atEnd() const override { return true; }
    int total() override { return m_rows->rowCount(); }

private:
    std::shared_ptr<ResultSet> m_rows;
};

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("connection-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// The embedded database's failures that concern the file itself, said in
// Portuguese with the file named; the database's own words follow below.
// Others (a procedure's refusal, a busy database) pass as they are.
DbError embeddedFailure(const DbError &e, const QString &path, bool opening)
{
    bool numeric = false;
    const int code = e.nativeCode().toInt(&numeric) & 0xff;
    QString what;
    switch (numeric ? code : -1) {
    case 14:   // SQLITE_CANTOPEN
        what = QStringLiteral("Não foi possível abrir o banco de dados %1: o arquivo não existe ou não pode "
                              "ser aberto ou criado.");
        break;
    case 26:   // SQLITE_NOTADB
        what = QStringLiteral("O arquivo %1 não é um banco de dados do programa (ou está danificado).");
        break;
    case 11:   // SQLITE_CORRUPT
        what = QStringLiteral("O banco de dados %1 está danificado. Restaure a última cópia de segurança.");
        break;
    case 8:    // SQLITE_READONLY
        what = QStringLiteral("O banco de dados %1 só pode ser lido: nada pode ser gravado nele.");
        break;
    case 13:   // SQLITE_FULL
        what = QStringLiteral("O disco do banco de dados %1 está cheio: a gravação não foi feita.");
        break;
    case 10:   // SQLITE_IOERR
        what = QStringLiteral("Erro de leitura ou gravação no arquivo do banco de dados %1.");
        break;
    default:
        if (!opening)
            return e;
        what = QStringLiteral("Não foi possível abrir o banco de dados %1.");
        break;
    }
    return DbError(what.arg(QDir::toNativeSeparators(path)) + QStringLiteral("\n\n") + e.message(), e.statement(),
                   e.nativeCode(), e.connectionLost());
}

DbError lostInTransaction()
{
    return DbError(QStringLiteral("The connection to the database was lost during a transaction; "
                                  "the transaction was not completed"),
                   QString(), QString(), true);
}

} // namespace

struct Connection::Private {
    ConnectionSettings settings;
    QString name;
    std::unique_ptr<detail::Backend> backend;
    bool everOpened = false;
    bool transaction = false;       // begin() done, commit() or rollback() not yet
    bool transactionLost = false;   // the link dropped while the transaction was open

    void openBackend()
    {
        CommandEvent e{CommandEvent::Kind::Connect, QString(), describe(), {}};
        notifyCommand(e);
        backend->open(everOpened);
        everOpened = true;
    }

    // Where the connection goes, for the observer: never the password nor
    // the connection string.
    QString describe() const
    {
        if (settings.host.isEmpty())
            return settings.embeddedPath;
        return QStringLiteral("%1:%2/%3").arg(settings.host).arg(settings.port).arg(settings.database);
    }

    void loseLink()
    {
        backend->close();
        if (transaction)
            transactionLost = true;
    }

    DbError explained(const DbError &e, bool opening) const
    {
        if (!settings.host.isEmpty())
            return e;   // the SQL Server backend words its own
        return embeddedFailure(e, settings.embeddedPath, opening);
    }

    // Runs `f` on an open link. A read that finds the link broken reopens it
    // once and runs again; a write is never repeated: the error goes to the
    // caller and the next command reconnects.
    template <class F>
    auto perform(bool write, F &&f) -> decltype(f())
    {
        try {
            return performOnLink(write, std::forward<F>(f));
        } catch (const DbError &e) {
            throw explained(e, false);
        }
    }

    template <class F>
    auto performOnLink(bool write, F &&f) -> decltype(f())
    {
        if (transactionLost)
            throw lostInTransaction();
        if (!backend->isOpen()) {
            openBackend();
        } else if (backend->isStale()) {
            // Nothing was sent yet, so even a write may go on a fresh link;
            // an open transaction, however, lived on the old one.
            if (transaction) {
                loseLink();
                throw lostInTransaction();
            }
            backend->close();
            openBackend();
        }
        try {
            return f();
        } catch (const DbError &e) {
            if (!e.connectionLost())
                throw;
            const bool inTransaction = transaction;
            loseLink();
            if (write || inTransaction)
                throw;
            openBackend();
            return f();
        }
    }
};

Connection::Connection(ConnectionSettings settings, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->settings = std::move(settings);
    d->name = nextConnectionName();
    if (d->settings.host.isEmpty())
        d->backend = detail::makeSqliteBackend(d->settings, d->name);
    else
        d->backend = detail::makeOdbcBackend(d->settings, d->name);
}

Connection::~Connection()
{
    d->backend->close();
}

void Connection::open()
{
    if (d->backend->isOpen())
        return;
    try {
        d->openBackend();
    } catch (const DbError &e) {
        throw d->explained(e, true);
    }
}

void Connection::close()
{
    d->backend->close();
    d->transaction = false;
    d->transactionLost = false;
}

bool Connection::isOpen() const
{
    return d->backend->isOpen();
}

Connection::Backend Connection::backend() const
{
    return d->settings.host.isEmpty() ? Backend::Embedded : Backend::SqlServer;
}

const ConnectionSettings &Connection::settings() const
{
    return d->settings;
}

namespace {

// The colon markers of `text`, one for each value given, or the error that
// names the text (`what`: "command", "count").
QVector<Marker> markersOf(const QString &text, const QVector<Param> &params, const QString &what)
{
    QVector<Marker> markers = parseMarkers(text);
    if (markers.size() != params.size())
        throw DbError(QStringLiteral("The %1 has %2 parameter(s) but %3 value(s) were given")
                          .arg(what)
                          .arg(markers.size())
                          .arg(params.size()),
                      text);
    return markers;
}

} // namespace

std::shared_ptr<ResultSet> Connection::query(const QString &component, const QString &text,
                                             const QVector<Param> &params, bool write)
{
    return query(CommandEvent::Kind::CachedOpen, component, text, params, write);
}

std::shared_ptr<ResultSet> Connection::query(CommandEvent::Kind kind, const QString &component,
                                             const QString &text, const QVector<Param> &params,
                                             bool write)
{
    // The caller says whether the command writes; a data-changing statement
    // counts as one whatever it was sent as. A procedure run through
    // "exec"/"execute" may write whatever it was sent as, so it is never
    // repeated after a lost link either.
    const sql::CommandHead head = sql::commandHead(text);
    const bool changesData = write || kind == CommandEvent::Kind::DirectExec || sql::changesDataByVerb(head);
    const bool writes = changesData || head.exec;
    CommandEvent e{kind, component, text, params};
    e.write = changesData;
    notifyCommand(e);
    const QVector<Marker> markers = markersOf(text, params, QStringLiteral("command"));
    return d->perform(writes, [&] { return d->backend->run(text, markers, params); });
}

std::unique_ptr<RowCursor> Connection::openCursor(CommandEvent::Kind kind, const QString &component,
                                                  const QString &text, const QVector<Param> &params,
                                                  int firstRows, const QString &countText)
{
    // A write, or a procedure that may write, is read whole (never on demand).
    const sql::CommandHead head = sql::commandHead(text);
    if (kind == CommandEvent::Kind::DirectExec || sql::changesDataByVerb(head) || head.exec)
        return std::make_unique<FetchedCursor>(query(kind, component, text, params, false));
    CommandEvent e{kind, component, text, params};
    notifyCommand(e);
    const QVector<Marker> markers = markersOf(text, params, QStringLiteral("command"));
    const QVector<Marker> countMarkers
        = countText.isEmpty() ? QVector<Marker>() : markersOf(countText, params, QStringLiteral("count"));
    return d->perform(false, [&]() -> std::unique_ptr<RowCursor> {
        if (std::unique_ptr<RowCursor> cursor
            = d->backend->openCursor(text, markers, params, firstRows, countText, countMarkers))
            return cursor;
        return std::make_unique<FetchedCursor>(d->backend->run(text, markers, params));
    });
}

void Connection::execute(const QString &component, const QString &text,
                         const QVector<Param> &params, bool write)
{
    query(CommandEvent::Kind::DirectExec, component, text, params, write);
}

qint64 Connection::rowsAffected() const
{
    return d->backend->rowsAffected();
}

std::shared_ptr<ResultSet> Connection::callProcedure(const QString &component, const QString &procedure,
                                                     const QVector<Param> &params)
{
    CommandEvent e{CommandEvent::Kind::ProcedureExec, component, procedure, params};
    e.write = true;
    notifyCommand(e);
    const QString name = procedure.trimmed();
    return d->perform(true, [&] { return d->backend->callProcedure(name, params); });
}

void Connection::runScript(const QString &sql)
{
    CommandEvent e{CommandEvent::Kind::Script, QString(), sql, {}};
    e.write = true;
    notifyCommand(e);
    d->perform(true, [&] {
        d->backend->runScript(sql);
        return 0;
    });
}

void Connection::begin()
{
    // The program opens one transaction at a time: a begin() inside one is
    // a fault of the caller, refused before anything is sent.
    if (d->transaction)
        throw DbError(QStringLiteral("A transaction is already open"));
    CommandEvent e{CommandEvent::Kind::Begin, QString(), QString(), {}};
    notifyCommand(e);
    // A fresh transaction may start on a fresh link.
    d->perform(true, [&] {
        d->backend->begin();
        return 0;
    });
    d->transaction = true;
}

void Connection::commit()
{
    CommandEvent e{CommandEvent::Kind::Commit, QString(), QString(), {}};
    notifyCommand(e);
    if (!d->transaction)
        throw DbError(QStringLiteral("No transaction is open"));
    if (d->transactionLost) {
        d->transaction = false;
        d->transactionLost = false;
        throw lostInTransaction();
    }
    try {
        d->perform(true, [&] {
            d->backend->commit();
            return 0;
        });
    } catch (const DbError &) {
        // A failed commit leaves nothing half-done: the transaction is rolled back.
        if (!d->transactionLost && d->backend->isOpen()) {
            try {
                d->backend->rollback();
            } catch (const DbError &) {
            }
        }
        d->transaction = false;
        d->transactionLost = false;
        throw;
    }
    d->transaction = false;
}

void Connection::rollback()
{
    CommandEvent e{CommandEvent::Kind::Rollback, QString(), QString(), {}};
    notifyCommand(e);
    if (!d->transaction)
        return;
    d->transaction = false;
    if (d->transactionLost) {
        d->transactionLost = false;
        return;
    }
    if (!d->backend->isOpen())
        return;
    try {
        d->backend->rollback();
    } catch (const DbError &err) {
        if (err.connectionLost()) {
            d->backend->close();
            return;
        }
        throw;
    }
}

bool Connection::inTransaction() const
{
    return d->transaction;
}

QSqlDatabase Connection::database() const
{
    return d->backend->database();
}

Transaction::Transaction(Connection &connection)
    : m_connection(connection)
{
    m_connection.begin();
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_connection.rollback();
    } catch (...) {
        // A destructor never throws; the connection reports the next error.
    }
}

void Transaction::commit()
{
    m_done = true;
    m_connection.commit();
}

} // namespace db
