// The embedded backend: a SQLite file opened through Qt's QSQLITE driver, run
// through the sqlite3 C API on the driver's handle (rows are stepped straight
// into a packed result, without a QVariant per cell).

#include "platform/sqlite/sqlitebackend.h"

#include "platform/backend/backend.h"
#include "platform/backend/packedresult.h"
#include "platform/core/convert.h"
#include "platform/sqlite/procedurecall.h"
#include "platform/sqlite/procedurefiles.h"
#include "platform/sqlite/sqlitedialect.h"
#include "platform/sqlite/sqliteext.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>
#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace db::detail {

namespace {

bool isLostCode(int code)
{
    switch (code & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_NOTADB:
        return true;
    default:
        return false;
    }
}

DbError sqliteError(sqlite3 *h, const QString &statement)
{
    const int code = sqlite3_extended_errcode(h);
    QString message = QString::fromUtf8(sqlite3_errmsg(h));
    // Another workstation held its write lock for longer than the busy
    // timeout: tell the operator what happened and that trying again is safe
    // (the command was rolled back), keeping the database's own words.
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        message = QStringLiteral("O banco de dados está ocupado por outra estação; nada foi gravado, "
                                 "tente novamente. (%1)").arg(message);
    return DbError(message, statement, QString::number(code), isLostCode(code));
}

void bindValue(sqlite3 *h, sqlite3_stmt *st, int index, const QVariant &v, const QString &statement)
{
    int rc = SQLITE_OK;
    if (v.isNull()) {
        rc = sqlite3_bind_null(st, index);
    } else {
        // Booleans and every integer type bind as a 64-bit integer.
        const int id = v.typeId();
        switch (id == QMetaType::Bool || core::isIntegerType(id) ? int(QMetaType::LongLong) : id) {
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(st, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            const QByteArray t = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            rc = sqlite3_bind_text(st, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate: {
            const QByteArray t = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
            rc = sqlite3_bind_text(st, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(st, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw sqliteError(h, statement);
}

QString numberText(double v)
{
    return QString::number(v, 'g', 15);
}

// A running balance kept while the rows are read (a procedure's
// "-- running sum:" line), by column position.
struct RunningColumns {
    int target = -1;
    int plus = -1;
    int minus = -1;
    double sum = 0;   // as SQLite's sum() adds: every value as a double, nulls skipped

    // The target's value for the row `st` stands on: SQLite's
    // round(100 * s) / 100.0 of the sum so far, this row included.
    double next(sqlite3_stmt *st)
    {
        sqlite3_value *a = sqlite3_column_value(st, plus);
        sqlite3_value *b = sqlite3_column_value(st, minus);
        if (sqlite3_value_type(a) != SQLITE_NULL && sqlite3_value_type(b) != SQLITE_NULL)
            sum += sqlite3_value_double(a) - sqlite3_value_double(b);
        double r = 100 * sum;
        if (r >= -4503599627370496.0 && r <= 4503599627370496.0)
            r = double(qint64(r + (r < 0 ? -0.5 : 0.5)));
        return r / 100.0;
    }
};

// Steps up to `limit` rows of `st` into `result`. SQLITE_ROW when the limit
// stopped it with rows left, SQLITE_DONE at the end, or the error's code.
int stepRows(sqlite3 *h, sqlite3_stmt *st, int columns, PackedResultSet &result, qint64 limit,
             RunningColumns *running = nullptr)
{
    // The connection's mutex is held over the whole loop, so the column
    // values may be read through the sqlite3_value interface, which does
    // not take it again for every call.
    struct MutexHold {
        sqlite3_mutex *m;
        explicit MutexHold(sqlite3_mutex *mutex) : m(mutex) { sqlite3_mutex_enter(m); }
        ~MutexHold() { sqlite3_mutex_leave(m); }
    } hold(sqlite3_db_mutex(h));
    for (qint64 n = 0; n < limit; ++n) {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW)
            return rc;
        for (int c = 0; c < columns; ++c) {
            if (running && c == running->target) {
                result.addReal(running->next(st));
                continue;
            }
            sqlite3_value *v = sqlite3_column_value(st, c);
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER:
                result.addInteger(sqlite3_value_int64(v));
                break;
            case SQLITE_FLOAT:
                result.addReal(sqlite3_value_double(v));
                break;
            case SQLITE_TEXT: {
                const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
                result.addText(p, sqlite3_value_bytes(v));
                break;
            }
            case SQLITE_BLOB: {
                const auto *p = static_cast<const char *>(sqlite3_value_blob(v));
                result.addBlob(p, sqlite3_value_bytes(v));
                break;
            }
            default:
                result.addNull();
                break;
            }
        }
    }
    return SQLITE_ROW;
}

std::shared_ptr<PackedResultSet> resultFor(sqlite3_stmt *st, int columns)
{
    QStringList names;
    QVector<ColumnKind> kinds;
    names.reserve(columns);
    kinds.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        names.append(QString::fromUtf8(sqlite3_column_name(st, c)));
        kinds.append(kindFromDeclaredType(sqlite3_column_decltype(st, c)));
    }
    return std::make_shared<PackedResultSet>(std::move(names), std::move(kinds));
}

// Binds the values of an embedded statement (?1, ?2, ... by number); a
// parameter of another form stays null.
void bindNumbered(sqlite3 *h, sqlite3_stmt *st, const QVector<QVariant> &values, const QString &shown)
{
    const int n = sqlite3_bind_parameter_count(st);
    for (int k = 1; k <= n; ++k) {
        const char *name = sqlite3_bind_parameter_name(st, k);
        if (!name || name[0] != '?')
            continue;
        const int index = std::atoi(name + 1) - 1;
        if (index >= 0 && index < values.size())
            bindValue(h, st, k, values.at(index), shown);
    }
}

class SqliteCursor;

// The connections of the reads whose rows are fetched as they are asked
// for: one each, to the same file, reading only. A read that waits on one of
// them for its next rows keeps the state of the database of its open there
// (its WAL snapshot) without holding the program's own connection: that one
// goes on reading the newest rows, writing and committing as if the read were
// not there. A connection whose read has ended is kept for the next one.
class ReaderPool {
public:
    ReaderPool(QString path, int busyTimeoutMs)
        : m_path(std::move(path))
        , m_busyTimeoutMs(busyTimeoutMs)
    {
    }
    ~ReaderPool()
    {
        for (sqlite3 *h : m_idle)
            sqlite3_close_v2(h);
    }
    sqlite3 *take()
    {
        if (!m_idle.empty()) {
            sqlite3 *h = m_idle.back();
            m_idle.pop_back();
            return h;
        }
        sqlite3 *h = nullptr;
        const QByteArray path = m_path.toUtf8();
        // No SQLITE_OPEN_CREATE: a file that went away is not made again.
        if (sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const DbError e = h ? sqliteError(h, m_path) : DbError(QStringLiteral("out of memory"), m_path);
            sqlite3_close_v2(h);
            throw e;
        }
        sqlite3_busy_timeout(h, m_busyTimeoutMs);
        try {
            registerSqliteExtensions(h);
            if (sqlite3_exec(h, "PRAGMA query_only=1", nullptr, nullptr, nullptr) != SQLITE_OK)
                throw sqliteError(h, QStringLiteral("PRAGMA query_only=1"));
        } catch (...) {
            sqlite3_close_v2(h);
            throw;
        }
        return h;
    }
    void give(sqlite3 *h)
    {
        if (m_open && m_idle.size() < 2)
            m_idle.push_back(h);
        else
            sqlite3_close_v2(h);
    }
    void enlist(SqliteCursor *c) { m_live.push_back(c); }
    void leave(SqliteCursor *c) { m_live.erase(std::remove(m_live.begin(), m_live.end(), c), m_live.end()); }
    // The program's connection closes: every read still open fetches its
    // remaining rows now (the file may be replaced next), and no connection
    // is kept.
    void close();

private:
    QString m_path;
    int m_busyTimeoutMs;
    std::vector<sqlite3 *> m_idle;
    std::vector<SqliteCursor *> m_live;
    bool m_open = true;
};

class SqliteCursor final : public RowCursor {
public:
    // `st` was prepared on `h`, taken from `pool`, and its values bound.
    // `count` is the statement that counts its rows, with `values`.
    SqliteCursor(std::shared_ptr<ReaderPool> pool, sqlite3 *h, sqlite3_stmt *st, QByteArray count,
                 QVector<QVariant> values, QString shown)
        : m_pool(std::move(pool))
        , m_handle(h)
        , m_statement(st)
        , m_columns(sqlite3_column_count(st))
        , m_rows(resultFor(st, m_columns))
        , m_count(std::move(count))
        , m_values(std::move(values))
        , m_shown(std::move(shown))
    {
        m_pool->enlist(this);
    }
    ~SqliteCursor() override
    {
        release();
        m_pool->leave(this);
    }

    std::shared_ptr<ResultSet> result() const override { return m_rows; }
    bool atEnd() const override { return !m_statement && !m_failed; }

    bool fetch(int rows) override
    {
        if (m_failed)
            throw *m_failed;
        if (!m_statement)
            return false;
        const int rc = stepRows(m_handle, m_statement, m_columns, *m_rows, std::max(rows, 1));
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE) {
            m_failed = sqliteError(m_handle, m_shown);
            release();
            throw *m_failed;
        }
        m_rows->finish();
        release();
        return false;
    }

    int total() override
    {
        if (m_failed)
            throw *m_failed;
        if (!m_statement)
            return m_rows->rowCount();
        if (m_total >= -1)
            return m_total;
        // Counted on the same connection while the read is open: the same
        // read transaction, so the same rows.
        sqlite3_stmt *st = nullptr;
        m_total = -1;
        if (sqlite3_prepare_v2(m_handle, m_count.constData(), int(m_count.size()), &st, nullptr) == SQLITE_OK && st) {
            try {
                bindNumbered(m_handle, st, m_values, m_shown);
                if (sqlite3_step(st) == SQLITE_ROW) {
                    const qint64 n = sqlite3_column_int64(st, 0);
                    if (n >= 0 && n <= std::numeric_limits<int>::max())
                        m_total = int(n);
                }
            } catch (const DbError &) {
                m_total = -1;
            }
        }
        sqlite3_finalize(st);
        return m_total;
    }

    // Fetches what is left, keeping a failure for the next call.
    void complete()
    {
        try {
            while (fetch(1 << 16)) {
            }
        } catch (const DbError &) {
        }
    }

private:
    void release()
    {
        if (m_statement) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
        if (m_handle) {
            m_pool->give(m_handle);
            m_handle = nullptr;
        }
    }

    std::shared_ptr<ReaderPool> m_pool;
    sqlite3 *m_handle;
    sqlite3_stmt *m_statement;
    int m_columns;
    std::shared_ptr<PackedResultSet> m_rows;
    QByteArray m_count;
    QVector<QVariant> m_values;
    QString m_shown;
    int m_total = -2;                    // -2: not counted yet
    std::optional<DbError> m_failed;
};

void ReaderPool::close()
{
    m_open = false;
    const std::vector<SqliteCursor *> live = m_live;
    for (SqliteCursor *c : live)
        c->complete();
    for (sqlite3 *h : m_idle)
        sqlite3_close_v2(h);
    m_idle.clear();
}

// An argument as the procedure's declared parameter type takes it, the way
// SQL Server converts a value passed to a typed parameter.
QVariant convertArgument(const QVariant &v, const ProcedureParam &p, const QString &procedure)
{
    if (v.isNull())
        return QVariant();
    using T = ProcedureParam::Type;
    const int type = v.typeId();
    const bool isText = type == QMetaType::QString || type == QMetaType::QByteArray;
    const bool isReal = type == QMetaType::Double || type == QMetaType::Float;
    auto conversionFailed = [&](const char *sqlType) {
        return DbError(QStringLiteral("Conversion failed when converting the nvarchar value '%1' to data type %2.")
                           .arg(v.toString(), QLatin1String(sqlType)),
                       procedure);
    };
    switch (p.type) {
    case T::Integer:
        if (isText) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return qint64(0);
            bool ok = false;
            const qint64 n = s.toLongLong(&ok);
            if (!ok)
                throw conversionFailed("int");
            return n;
        }
        if (isReal) {
            const double d = v.toDouble();
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
                throw conversionFailed("int");
            return qint64(std::trunc(d));
        }
        if (type == QMetaType::QDateTime || type == QMetaType::QDate)
            throw conversionFailed("int");
        return v.toLongLong();
    case T::Float:
    case T::Decimal:
        if (isText) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty() && p.type == T::Float)
                return 0.0;
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok)
                throw DbError(QStringLiteral("Error converting data type nvarchar to %1.")
                                  .arg(p.type == T::Float ? QStringLiteral("float") : QStringLiteral("numeric")),
                              procedure);
            return d;
        }
        if (type == QMetaType::QDateTime || type == QMetaType::QDate)
            throw conversionFailed(p.type == T::Float ? "float" : "numeric");
        return v.toDouble();
    case T::Text:
        if (isReal)
            return numberText(v.toDouble());
        if (type == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (type == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        return v.toString();
    case T::DateTime:
        // Dates travel as text; the procedures normalise what they get.
        if (type == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (type == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        return v;
    }
    return v;
}

class SqliteBackend final : public Backend {
public:
    SqliteBackend(const ConnectionSettings &settings, QString name)
        : m_settings(settings)
        , m_name(std::move(name))
        , m_procedures(settings.procedureDir)
    {
    }
    ~SqliteBackend() override { close(); }

    void open(bool reopen) override;
    void close() override;
    bool isOpen() const override { return m_handle != nullptr; }
    bool isStale() const override;

    std::shared_ptr<ResultSet> run(const QString &text, const QVector<Marker> &markers,
                                   const QVector<Param> &params) override;
    std::unique_ptr<RowCursor> openCursor(const QString &text, const QVector<Marker> &markers,
                                          const QVector<Param> &params, int firstRows, const QString &countText,
                                          const QVector<Marker> &countMarkers) override;
    std::shared_ptr<ResultSet> callProcedure(const QString &procedure, const QVector<Param> &params) override;
    qint64 rowsAffected() const override { return m_changes; }
    void runScript(const QString &sql) override;

    void begin() override;
    void commit() override;
    void rollback() override;

    QSqlDatabase database() const override { return QSqlDatabase::database(m_name, false); }

private:
    using Binder = std::function<void(sqlite3_stmt *, const QString &)>;
    // Runs every statement of `sql`; the rows of the last one that returns
    // columns come back.
    // A statement whose rows hold `running`'s column gets it kept as a
    // running balance.
    std::shared_ptr<ResultSet> execute(const QByteArray &sql, const Binder &bind, const QString &shown,
                                       const RunningSum *running = nullptr);
    std::shared_ptr<ResultSet> runProcedure(const ProcedureFile &proc, const QVector<QVariant> &args);
    void simple(const char *sql);
    bool inMemory() const;
    // columnHasType, remembered per FROM clause and column while the
    // schema (its version number in the file) stays the same.
    bool columnTyped(const QString &from, const QString &column);
    QHash<QString, bool> m_typedColumns;
    qint64 m_typedSchema = -1;

    ConnectionSettings m_settings;
    QString m_name;
    sqlite3 *m_handle = nullptr;
    std::shared_ptr<ReaderPool> m_readers;   // while open, for a file
    qint64 m_changes = 0;   // rows written by the last statement that execute() ran
    ProcedureLibrary m_procedures;
#ifdef Q_OS_UNIX
    dev_t m_device = 0;
    ino_t m_inode = 0;
#endif
};

bool SqliteBackend::inMemory() const
{
    const QString &p = m_settings.embeddedPath;
    return p.isEmpty() || p == QLatin1String(":memory:") || p.startsWith(QLatin1String("file:"));
}

void SqliteBackend::open(bool reopen)
{
    close();
    if (m_settings.embeddedPath.isEmpty())
        throw DbError(QStringLiteral("No embedded database file is configured"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        if (reopen && !inMemory()) {
            // A file that went away is not silently recreated empty.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
            db.setDatabaseName(QStringLiteral("file:")
                               + QString::fromLatin1(QUrl::toPercentEncoding(m_settings.embeddedPath, "/"))
                               + QStringLiteral("?mode=rw"));
        } else {
            db.setDatabaseName(m_settings.embeddedPath);
        }
        if (!db.open()) {
            const QSqlError err = db.lastError();
            const QString message = err.databaseText().isEmpty() ? err.text() : err.databaseText();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw DbError(message, m_settings.embeddedPath, err.nativeErrorCode());
        }
        const QVariant handle = db.driver()->handle();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw DbError(QStringLiteral("The SQLite driver gave no database handle"));
        }
        m_handle = *static_cast<sqlite3 *const *>(handle.constData());
    }
    try {
        sqlite3_busy_timeout(m_handle, m_settings.busyTimeoutMs);
        simple("PRAGMA foreign_keys=ON");
        if (!inMemory())
            simple("PRAGMA journal_mode=WAL");
        registerSqliteExtensions(m_handle);
    } catch (...) {
        close();
        throw;
    }
    if (!inMemory())
        m_readers = std::make_shared<ReaderPool>(m_settings.embeddedPath, m_settings.busyTimeoutMs);
#ifdef Q_OS_UNIX
    struct stat st {};
    if (!inMemory() && ::stat(QFile::encodeName(m_settings.embeddedPath).constData(), &st) == 0) {
        m_device = st.st_dev;
        m_inode = st.st_ino;
    }
#endif
}

void SqliteBackend::close()
{
    if (m_readers) {
        m_readers->close();
        m_readers.reset();
    }
    if (!QSqlDatabase::contains(m_name)) {
        m_handle = nullptr;
        return;
    }
    m_handle = nullptr;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool SqliteBackend::isStale() const
{
    if (!m_handle)
        return false;
    // The driver's connection was closed underneath (through database()):
    // the handle went with it and must not be used again.
    if (!QSqlDatabase::database(m_name, false).isOpen())
        return true;
    if (inMemory())
        return false;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(m_settings.embeddedPath).constData(), &st) != 0)
        return true;
    return st.st_dev != m_device || st.st_ino != m_inode;
#else
    return !QFileInfo::exists(m_settings.embeddedPath);
#endif
}

void SqliteBackend::simple(const char *sql)
{
    execute(QByteArray(sql), Binder(), QString::fromUtf8(sql));
}

std::shared_ptr<ResultSet> SqliteBackend::execute(const QByteArray &sql, const Binder &bind, const QString &shown,
                                                  const RunningSum *running)
{
    std::shared_ptr<ResultSet> last;
    const char *tail = sql.constData();
    const char *end = tail + sql.size();
    while (tail < end) {
        while (tail < end && (*tail == ' ' || *tail == '\t' || *tail == '\n' || *tail == '\r' || *tail == ';'))
            ++tail;
        if (tail >= end)
            break;
        sqlite3_stmt *st = nullptr;
        const char *next = nullptr;
        if (sqlite3_prepare_v2(m_handle, tail, int(end - tail), &st, &next) != SQLITE_OK)
            throw sqliteError(m_handle, shown.isEmpty() ? QString::fromUtf8(tail, int(std::min<qsizetype>(end - tail, 300))) : shown);
        tail = next;
        if (!st)
            continue;   // only a comment
        struct Finalizer {
            sqlite3_stmt *st;
            ~Finalizer() { sqlite3_finalize(st); }
        } finalizer{st};
        // For a developer: the text as the program set it, or else the
        // statement of the script or procedure that failed.
        const QString statementText = shown.isEmpty() ? QString::fromUtf8(sqlite3_sql(st)) : shown;
        if (bind)
            bind(st, statementText);
        const int columns = sqlite3_column_count(st);
        m_changes = 0;
        if (columns == 0) {
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE)
                throw sqliteError(m_handle, statementText);
            // sqlite3_changes() counts the statement's own rows, not its
            // triggers'; it keeps an earlier statement's count after one
            // that writes nothing, hence the read-only test.
            if (!sqlite3_stmt_readonly(st))
                m_changes = sqlite3_changes(m_handle);
            continue;
        }
        auto result = resultFor(st, columns);
        RunningColumns kept;
        if (running && !running->column.isEmpty()) {
            const auto position = [&](const QString &name) {
                for (int c = 0; c < columns; ++c) {
                    if (QString::fromUtf8(sqlite3_column_name(st, c)).compare(name, Qt::CaseInsensitive) == 0)
                        return c;
                }
                return -1;
            };
            kept.target = position(running->column);
            kept.plus = position(running->plus);
            kept.minus = position(running->minus);
            if (kept.target >= 0 && (kept.plus < 0 || kept.minus < 0))
                throw DbError(QStringLiteral("The running sum %1 reads %2 and %3, which the rows do not hold")
                                  .arg(running->column, running->plus, running->minus),
                              statementText);
        }
        const int rc = stepRows(m_handle, st, columns, *result, std::numeric_limits<qint64>::max(),
                                kept.target >= 0 ? &kept : nullptr);
        if (rc != SQLITE_DONE)
            throw sqliteError(m_handle, statementText);
        result->finish();
        last = std::move(result);
    }
    return last ? last : emptyResult();
}

std::shared_ptr<ResultSet> SqliteBackend::run(const QString &text, const QVector<Marker> &markers,
                                              const QVector<Param> &params)
{
    if (const std::optional<ProcedureCall> call = parseProcedureCall(text, markers)) {
        const ProcedureFile *proc = m_procedures.find(call->name);
        if (proc) {
            QVector<QVariant> args(proc->params.size());
            int position = 0;
            for (const CallArgument &a : call->arguments) {
                const QVariant v = a.marker >= 0 ? params.at(a.marker).value : a.literal;
                int index = position;
                if (!a.parameter.isEmpty()) {
                    index = proc->paramIndex(a.parameter);
                    if (index < 0)
                        throw DbError(QStringLiteral("Procedure or function %1 has no parameter named @%2.")
                                          .arg(proc->name, a.parameter),
                                      text);
                } else {
                    ++position;
                }
                if (index >= proc->params.size())
                    throw DbError(QStringLiteral("Procedure or function %1 has too many arguments specified.")
                                      .arg(proc->name),
                                  text);
                args[index] = v;
            }
            return runProcedure(*proc, args);
        }
        if (call->explicitExec)
            throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(call->name), text);
    }
    const EmbeddedStatement statement = embeddedStatement(
        text, markers, params, [this](const QString &from, const QString &column) { return columnTyped(from, column); });
    const Binder bind = [&](sqlite3_stmt *st, const QString &shown) {
        bindNumbered(m_handle, st, statement.values, shown);
    };
    return execute(statement.sql.toUtf8(), bind, text);
}

std::unique_ptr<RowCursor> SqliteBackend::openCursor(const QString &text, const QVector<Marker> &markers,
                                                     const QVector<Param> &params, int firstRows,
                                                     const QString &countText, const QVector<Marker> &countMarkers)
{
    // Inside a transaction the program's own connection holds rows no other
    // connection sees yet; a procedure runs whole; a database in memory has
    // no file another connection could open.
    if (!m_readers || sqlite3_get_autocommit(m_handle) == 0)
        return nullptr;
    if (const std::optional<ProcedureCall> call = parseProcedureCall(text, markers)) {
        if (call->explicitExec || m_procedures.find(call->name))
            return nullptr;
    }
    const EmbeddedStatement statement = embeddedStatement(
        text, markers, params, [this](const QString &from, const QString &column) { return columnTyped(from, column); });
    const QByteArray sql = statement.sql.toUtf8();
    sqlite3 *h = nullptr;
    try {
        h = m_readers->take();
    } catch (const DbError &) {
        return nullptr;   // no second connection to the file: the read runs whole on this one
    }
    sqlite3_stmt *st = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, &tail) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        m_readers->give(h);
        return nullptr;   // run() prepares it again and reports what is wrong
    }
    // One statement that only reads and returns rows; anything else runs
    // whole on the program's connection.
    const char *end = sql.constData() + sql.size();
    while (tail && tail < end && (*tail == ' ' || *tail == '\t' || *tail == '\n' || *tail == '\r' || *tail == ';'))
        ++tail;
    if ((tail && tail < end) || !sqlite3_stmt_readonly(st) || sqlite3_column_count(st) == 0) {
        sqlite3_finalize(st);
        m_readers->give(h);
        return nullptr;
    }
    std::unique_ptr<SqliteCursor> cursor;
    try {
        bindNumbered(h, st, statement.values, text);
    } catch (...) {
        sqlite3_finalize(st);
        m_readers->give(h);
        throw;
    }
    // The count: the given text, or the read's own inside count(*).
    QByteArray count;
    QVector<QVariant> countValues = statement.values;
    if (!countText.isEmpty()) {
        // A count text declared for the read counts a column of text: its
        // "column like 'MARI%'" is the index range alone.
        const EmbeddedStatement c = embeddedStatement(
            countText, countMarkers, params,
            [this](const QString &from, const QString &column) { return columnTyped(from, column); }, true);
        count = c.sql.toUtf8();
        countValues = c.values;
    } else {
        QByteArray inner = sql.trimmed();
        while (inner.endsWith(';'))
            inner.chop(1);
        count = "select count(*) from (" + inner + "\n)";
    }
    cursor = std::make_unique<SqliteCursor>(m_readers, h, st, count, countValues, text);
    cursor->fetch(firstRows);
    return cursor;
}

std::shared_ptr<ResultSet> SqliteBackend::callProcedure(const QString &procedure, const QVector<Param> &params)
{
    const ProcedureFile *proc = m_procedures.find(procedure);
    if (!proc)
        throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(procedure), procedure);
    if (params.size() > proc->params.size())
        throw DbError(QStringLiteral("Procedure or function %1 has too many arguments specified.").arg(proc->name),
                      procedure);
    QVector<QVariant> args(proc->params.size());
    for (int i = 0; i < params.size(); ++i)
        args[i] = params.at(i).value;
    return runProcedure(*proc, args);
}

std::shared_ptr<ResultSet> SqliteBackend::runProcedure(const ProcedureFile &proc, const QVector<QVariant> &args)
{
    QVector<QVariant> values(proc.params.size());
    for (int i = 0; i < proc.params.size(); ++i)
        values[i] = convertArgument(i < args.size() ? args.at(i) : QVariant(), proc.params.at(i), proc.name);

    // One call, one unit: its own transaction, or a savepoint inside the
    // program's open transaction. A writer takes the write lock before its
    // checks run (check and write cannot be split by another workstation);
    // a reader takes none, and WAL lets it read while another writes.
    const bool nested = sqlite3_get_autocommit(m_handle) == 0;
    if (nested)
        simple("SAVEPOINT procedure_call");
    else
        simple(proc.writes ? "BEGIN IMMEDIATE" : "BEGIN");
    try {
        const Binder bind = [&](sqlite3_stmt *st, const QString &) {
            const int n = sqlite3_bind_parameter_count(st);
            for (int k = 1; k <= n; ++k) {
                const char *name = sqlite3_bind_parameter_name(st, k);
                const QString pname = name ? QString::fromUtf8(name + 1) : QString();
                const int index = name ? proc.paramIndex(pname) : -1;
                if (index < 0)
                    throw DbError(QStringLiteral("Procedure %1 uses %2, which is not among its parameters")
                                      .arg(proc.name, name ? QString::fromUtf8(name) : QStringLiteral("?")),
                                  QString::fromUtf8(sqlite3_sql(st)));
                bindValue(m_handle, st, k, values.at(index), QString::fromUtf8(sqlite3_sql(st)));
            }
        };
        std::shared_ptr<ResultSet> result;
        try {
            result = execute(proc.body, bind, QString(), &proc.runningSum);
        } catch (const DbError &e) {
            // Keep the server's message; name the procedure for a developer.
            throw DbError(e.message(),
                          proc.name + QStringLiteral(" (") + proc.path + QStringLiteral("): ") + e.statement(),
                          e.nativeCode(), e.connectionLost());
        }
        if (nested)
            simple("RELEASE procedure_call");
        else
            simple("COMMIT");
        return result;
    } catch (...) {
        if (m_handle) {
            if (nested) {
                sqlite3_exec(m_handle, "ROLLBACK TO procedure_call", nullptr, nullptr, nullptr);
                sqlite3_exec(m_handle, "RELEASE procedure_call", nullptr, nullptr, nullptr);
            } else if (sqlite3_get_autocommit(m_handle) == 0) {
                sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
        throw;
    }
}

bool SqliteBackend::columnTyped(const QString &from, const QString &column)
{
    qint64 schema = -2;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_handle, "PRAGMA schema_version", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        schema = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    if (schema != m_typedSchema) {
        m_typedColumns.clear();
        m_typedSchema = schema;
    }
    const QString key = from + QLatin1Char('\n') + column;
    const auto it = m_typedColumns.constFind(key);
    if (it != m_typedColumns.constEnd())
        return it.value();
    const bool typed = columnHasType(m_handle, from, column);
    m_typedColumns.insert(key, typed);
    return typed;
}

void SqliteBackend::runScript(const QString &sql)
{
    execute(sql.toUtf8(), Binder(), QString());
}

void SqliteBackend::begin()
{
    simple("BEGIN IMMEDIATE");
}

void SqliteBackend::commit()
{
    simple("COMMIT");
}

void SqliteBackend::rollback()
{
    if (sqlite3_get_autocommit(m_handle) == 0)
        simple("ROLLBACK");
}

} // namespace

std::unique_ptr<Backend> makeSqliteBackend(const ConnectionSettings &settings, const QString &connectionName)
{
    return std::make_unique<SqliteBackend>(settings, connectionName);
}

} // namespace db::detail
