#pragma once

#include "platform/db/connection.h"
#include "platform/db/observer.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>
#include <memory>

namespace testsupport {

// Records every command sent while it lives.
class CommandLog {
public:
    CommandLog();
    ~CommandLog();
    const QVector<db::CommandEvent> &events() const { return m_events; }
    // Events whose component or text contains `needle` (ignoring case).
    QVector<db::CommandEvent> matching(const QString &needle) const;
    int count(const QString &needle) const { return int(matching(needle).size()); }
    // Events of one kind.
    int count(db::CommandEvent::Kind kind) const;
    // Events that change data (procedure calls, exec, writes); reads excluded.
    QVector<db::CommandEvent> writes() const;
    void clear() { m_events.clear(); }

private:
    QVector<db::CommandEvent> m_events;
};

// A fresh embedded database in a temporary directory: the whole schema of
// db/sqlite, then `fixtureSql` (plain SQLite statements), or the demo data
// when `demo` is true. With `modules` the five data modules are built on it
// (DM, DMBUSCA, ...) and destroyed with the fixture.
class AppFixture {
public:
    explicit AppFixture(const QString &fixtureSql = QString(), bool demo = false, bool modules = true);
    ~AppFixture();

    QString databasePath() const;
    db::ConnectionSettings settings() const;
    db::Connection &connection();            // DM's connection (or the fixture's own)

    // Direct SQL on a separate connection to the same file (for set-up and
    // checks; not seen by the observer): a script of plain SQLite statements
    // separated by ';', triggers with their bodies included. A literal or
    // comment that never closes throws before anything runs.
    void exec(const QString &script);
    // Makes the database refuse a write with `message`, by a trigger that
    // fires before `when` ("update on pedido", "INSERT ON tb_lancamento_caixa
    // WHEN NEW.vl_lancamento > 0"). Returns the trigger's name, for a
    // "drop trigger" that lets the writes through again.
    QString refuseWrites(const QString &when, const QString &message);
    QVariant scalar(const QString &sql);
    QVector<QVector<QVariant>> rows(const QString &sql);
    // Every row of each query as text (a query per block, cells joined by
    // '|', null as NULL): compared before and after an action, it shows that
    // nothing was written.
    QString snapshot(const QStringList &queries);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The value a command was sent with for the parameter `name` (ignoring
// case); an invalid QVariant when the command has no such parameter.
QVariant boundValue(const db::CommandEvent &event, const QString &name);

} // namespace testsupport
