/*
 * Runs SQL text straight through the sqlite3 C API and reads the results back as counts, text or
 * single values. The public queries share forEachStatement, which compiles one statement at a time
 * and hands it first to a binding callback, then to a stepping one. The constructor opens the
 * connection they all use, and the destructor closes it. SQLite errors caught on the way become
 * std::runtime_error with SQLite's own message.
 */
#include "bench/bruto.h"

#include "platform/sqlite/sqliteext.h"

#include <QFile>

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace bench {

namespace {

// Call it before another SQLite call on the connection, because sqlite3_errmsg describes the
// latest one. `sql` may be null.
[[noreturn]] void fail(sqlite3 *db, const char *what, const char *sql)
{
    // The text is copied into the exception here, so the caller may finalize the statement that
    // owns `sql` afterwards.
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db) + (sql ? std::string(" in ") + sql : std::string()));
}

// Parameter indexes start at 1. Types other than the integers and double go in as text, so a bool
// true is bound as "true".
void bind(sqlite3 *db, sqlite3_stmt *st, int index, const QVariant &v)
{
    int rc;
    if (v.isNull()) {
        rc = sqlite3_bind_null(st, index);
    } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
        rc = sqlite3_bind_int64(st, index, v.toLongLong());
    } else if (v.typeId() == QMetaType::Double) {
        rc = sqlite3_bind_double(st, index, v.toDouble());
    } else {
        const QByteArray t = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since `t` is gone before the statement is
        // stepped.
        rc = sqlite3_bind_text(st, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        fail(db, "bind", sqlite3_sql(st));
}

// Steps every row of a prepared statement, reading every column.
void stepAll(sqlite3 *db, sqlite3_stmt *st, RawDb::Outcome &out, bool textBytes)
{
    const int columns = sqlite3_column_count(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++out.rows;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                out.checksum += double(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                out.checksum += sqlite3_column_double(st, c);
                break;
            case SQLITE_TEXT: {
                const unsigned char *p = sqlite3_column_text(st, c);
                const int n = sqlite3_column_bytes(st, c);
                // Length plus first byte: "ABC" adds 3 + 65 = 68. An empty text adds 0 and its
                // pointer is not read.
                out.checksum += n + (n > 0 ? p[0] : 0);
                break;
            }
            case SQLITE_BLOB:
                out.checksum += sqlite3_column_bytes(st, c);
                break;
            default:
                break;
            }
            // The conversion to text waits until the switch has read the number in its native
            // type. The integer -12 counts 3 bytes, a NULL none.
            if (textBytes && sqlite3_column_type(st, c) != SQLITE_NULL) {
                // The cell as text: numbers in their decimal form.
                sqlite3_column_text(st, c);
                out.textBytes += sqlite3_column_bytes(st, c);
            }
        }
    }
    // The loop ends on whatever is not a row, so a lock timeout or a failed expression also
    // arrives here.
    if (rc != SQLITE_DONE)
        fail(db, "step", sqlite3_sql(st));
}

// Each statement is compiled only after the previous one has run, so a later one can use a table
// that an earlier one created.
template <class Bind, class Each>
void forEachStatement(sqlite3 *db, const QByteArray &sql, const Bind &binder, const Each &each)
{
    const char *tail = sql.constData();
    const char *end = tail + sql.size();
    while (tail < end) {
        sqlite3_stmt *st = nullptr;
        const char *next = nullptr;
        if (sqlite3_prepare_v2(db, tail, int(end - tail), &st, &next) != SQLITE_OK)
            fail(db, "prepare", tail);
        tail = next;
        // Trailing blanks or a comment compile to no statement at all.
        if (!st)
            continue;
        try {
            binder(st);
            each(st);
        } catch (...) {
            // An unfinalized statement would make sqlite3_close refuse to close the connection.
            sqlite3_finalize(st);
            throw;
        }
        sqlite3_finalize(st);
    }
}

} // namespace

RawDb::RawDb(const QString &path)
{
    // Without the CREATE flag a missing file is an error instead of a new empty database. NOMUTEX
    // means one thread at a time may use the connection.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // A failed open can still return a handle. It holds the message and must be closed here,
        // as a throwing constructor gets no destructor call.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error("cannot open " + path.toStdString() + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 5000);
    db::registerSqliteExtensions(m_db);
}

RawDb::~RawDb()
{
    sqlite3_close(m_db);
}

// Every statement in `sql` is bound from the first value again, and surplus values are ignored.
// The outcome adds up over all the statements.
RawDb::Outcome RawDb::run(const QByteArray &sql, const QVector<QVariant> &values, bool textBytes)
{
    Outcome out;
    forEachStatement(
        m_db, sql,
        [&](sqlite3_stmt *st) {
            for (int i = 0; i < values.size() && i < sqlite3_bind_parameter_count(st); ++i)
                bind(m_db, st, i + 1, values.at(i));
        },
        [&](sqlite3_stmt *st) { stepAll(m_db, st, out, textBytes); });
    return out;
}

RawDb::Outcome RawDb::runProcedure(const QByteArray &body, const QMap<QString, QVariant> &values)
{
    Outcome out;
    forEachStatement(
        m_db, body,
        [&](sqlite3_stmt *st) {
            const int n = sqlite3_bind_parameter_count(st);
            for (int k = 1; k <= n; ++k) {
                const char *name = sqlite3_bind_parameter_name(st, k);
                // The prefix character is dropped and the rest lowered: `@Id_Pedido` looks up
                // "id_pedido", so the map's keys must be lower case. A name not in the map is
                // bound as NULL.
                if (name)
                    bind(m_db, st, k, values.value(QString::fromUtf8(name + 1).toLower()));
            }
        },
        [&](sqlite3_stmt *st) { stepAll(m_db, st, out, false); });
    return out;
}

QStringList RawDb::plan(const QByteArray &sql, const QVector<QVariant> &values)
{
    QStringList lines;
    forEachStatement(
        m_db, "EXPLAIN QUERY PLAN " + sql,
        [&](sqlite3_stmt *st) {
            for (int i = 0; i < values.size() && i < sqlite3_bind_parameter_count(st); ++i)
                bind(m_db, st, i + 1, values.at(i));
        },
        [&](sqlite3_stmt *st) {
            // Column 3 of the plan is its readable detail text.
            while (sqlite3_step(st) == SQLITE_ROW)
                lines << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
        });
    return lines;
}

// An integer comes back as qint64 and other types as text, so 3.5 gives "3.5". No row or a NULL
// leaves the result invalid.
QVariant RawDb::scalar(const QByteArray &sql, const QVector<QVariant> &values)
{
    QVariant v;
    forEachStatement(
        m_db, sql,
        [&](sqlite3_stmt *st) {
            for (int i = 0; i < values.size(); ++i)
                bind(m_db, st, i + 1, values.at(i));
        },
        [&](sqlite3_stmt *st) {
            if (sqlite3_step(st) == SQLITE_ROW) {
                if (sqlite3_column_type(st, 0) == SQLITE_INTEGER)
                    v = qint64(sqlite3_column_int64(st, 0));
                else if (sqlite3_column_type(st, 0) != SQLITE_NULL)
                    v = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            }
        });
    return v;
}

// A NULL cell still adds a null string, so the list keeps one entry per row.
QStringList RawDb::column(const QByteArray &sql, const QVector<QVariant> &values)
{
    QStringList out;
    forEachStatement(
        m_db, sql,
        [&](sqlite3_stmt *st) {
            for (int i = 0; i < values.size(); ++i)
                bind(m_db, st, i + 1, values.at(i));
        },
        [&](sqlite3_stmt *st) {
            while (sqlite3_step(st) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        });
    return out;
}

} // namespace bench
