#pragma once

// A tiny embedded database for the data-access tests: a schema and
// procedure files written into a temporary folder, and a recorder of the
// commands the layer sends.

#include "platform/db/connection.h"
#include "platform/db/observer.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace dbtest {

class TempDb {
public:
    // `procedures`: file name -> content, written into a "procedures" folder
    // (a name may go into a subfolder of it: "shared/x.sql").
    explicit TempDb(const QString &schema, const QMap<QString, QString> &procedures = {})
    {
        QVERIFY2(m_dir.isValid(), "no temporary folder");
        m_settings.embeddedPath = m_dir.filePath(QStringLiteral("test.db"));
        m_settings.procedureDir = m_dir.filePath(QStringLiteral("procedures"));
        QDir().mkpath(m_settings.procedureDir);
        for (auto it = procedures.cbegin(); it != procedures.cend(); ++it) {
            const QString path = QDir(m_settings.procedureDir).filePath(it.key());
            QDir().mkpath(QFileInfo(path).path());   // "shared/x.sql"
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(it.value().toUtf8());
        }
        if (!schema.isEmpty()) {
            db::Connection c(m_settings);
            c.open();
            c.runScript(schema);
        }
    }
    const db::ConnectionSettings &settings() const { return m_settings; }
    QString path() const { return m_settings.embeddedPath; }
    QString folder() const { return m_dir.path(); }
    std::unique_ptr<db::Connection> connect() const
    {
        auto c = std::make_unique<db::Connection>(m_settings);
        c->open();
        return c;
    }

private:
    QTemporaryDir m_dir;
    db::ConnectionSettings m_settings;
};

// Records every command while it lives.
class Recorder {
public:
    Recorder()
    {
        db::setCommandObserver([this](const db::CommandEvent &e) { events.append(e); });
    }
    ~Recorder() { db::setCommandObserver({}); }
    int count(db::CommandEvent::Kind kind) const
    {
        int n = 0;
        for (const auto &e : events)
            n += e.kind == kind ? 1 : 0;
        return n;
    }
    QVector<db::CommandEvent> events;
};

} // namespace dbtest
