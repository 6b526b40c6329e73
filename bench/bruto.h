#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct sqlite3;

// The baseline: statements run straight through the sqlite3 C API on a
// connection of their own (with the data-access layer's SQLite functions
// registered), stepping every row and reading every column as text or
// number. No layer, no QVariant, no copy kept.
namespace bench {

class RawDb {
public:
    explicit RawDb(const QString &path);
    ~RawDb();
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    struct Outcome {
        qint64 rows = 0;
        qint64 textBytes = 0;     // UTF-8 length of every cell as text
        double checksum = 0;      // keeps the reads from being optimised away
    };

    // `values` bind ?1, ?2, ... (integers, doubles, texts).
    Outcome run(const QByteArray &sql, const QVector<QVariant> &values, bool textBytes = false);
    // Every statement of a procedure body, `@name` parameters bound by name.
    Outcome runProcedure(const QByteArray &body, const QMap<QString, QVariant> &values);
    // The lines of EXPLAIN QUERY PLAN.
    QStringList plan(const QByteArray &sql, const QVector<QVariant> &values);
    // A single value of a one-row query.
    QVariant scalar(const QByteArray &sql, const QVector<QVariant> &values = {});
    // The first column of every row, as text.
    QStringList column(const QByteArray &sql, const QVector<QVariant> &values = {});
    // The connection, for the embedded dialect's questions about columns.
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

} // namespace bench
