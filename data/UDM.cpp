#include "data/UDM.h"

#include "db/embedded.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

TDM *DM = nullptr;

namespace {

// The embedded database needs its procedure files; a caller that names none
// gets the ones compiled into the program.
db::ConnectionSettings completed(db::ConnectionSettings settings)
{
    if (settings.host.isEmpty() && settings.procedureDir.isEmpty())
        settings.procedureDir = QString::fromLatin1(dbscripts::procedureDir());
    return settings;
}

// A file whose creation was cut short (the program killed on its first
// start) holds a database without a single object: the transaction that
// built it was rolled back. A file that cannot be read is left alone, so
// that its own error shows.
bool semObjetos(const db::Connection &connection)
{
    QSqlQuery q(connection.database());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next())
        return false;
    return q.value(0).toInt() == 0;
}

} // namespace

TDM::TDM(db::ConnectionSettings settings, QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    settings = completed(std::move(settings));
    const bool embedded = settings.host.isEmpty();
    // A new embedded database (first start on this machine) is created with
    // the whole schema and the demo data before anything reads it.
    bool create = false;
    if (embedded) {
        const QFileInfo file(settings.embeddedPath);
        create = !file.exists();
        if (create && !settings.embeddedPath.isEmpty())
            QDir().mkpath(file.absolutePath());
    }
    m_connection = std::make_unique<db::Connection>(settings);
    m_connection->open();
    const bool novo = create;
    if (embedded && !create)
        create = semObjetos(*m_connection);
    if (create) {
        try {
            dbscripts::CriaBancoEmbutido(*m_connection, true);
        } catch (...) {
            // A half-made file would pass for a database at the next start.
            m_connection->close();
            m_connection.reset();
            // A file found empty stays: the next start builds it again.
            if (!novo)
                throw;
            QFile::remove(settings.embeddedPath);
            QFile::remove(settings.embeddedPath + QStringLiteral("-wal"));
            QFile::remove(settings.embeddedPath + QStringLiteral("-shm"));
            throw;
        }
    }
}

TDM::~TDM() = default;
