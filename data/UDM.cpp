#include "data/UDM.h"

#include "db/embedded.h"
#include "platform/core/errors.h"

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
    // the whole schema and, unless the settings say otherwise, the demo data
    // before anything reads it.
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
            dbscripts::CriaBancoEmbutido(*m_connection, settings.demoData);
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
        return;
    }
    VerificaVersaoEsquema(settings);
}

void TDM::VerificaVersaoEsquema(const db::ConnectionSettings &settings)
{
    if (settings.host.isEmpty()) {
        // An embedded file made by an older program is brought up to date
        // here, after a copy of it; the windows then find what they expect.
        const dbscripts::AtualizacaoEsquema r = dbscripts::AtualizaBancoEmbutido(*m_connection);
        if (!r.passos.isEmpty())
            qInfo("Banco de dados atualizado da versão %d para a %d (%s); cópia de antes em %s",
                  r.versaoAnterior, r.versaoNova, qUtf8Printable(r.passos.join(QStringLiteral(", "))),
                  qUtf8Printable(r.copia));
        return;
    }
    // A server's schema is its administrator's: the program names the
    // scripts it needs and changes nothing.
    const QStringList pendentes = dbscripts::PassosPendentesServidor(*m_connection);
    if (!pendentes.isEmpty())
        throw core::Error(QStringLiteral("O banco de dados %1 em %2 está na versão %3 do esquema e este "
                                         "programa precisa da versão %4. Execute no servidor, nesta ordem, "
                                         "os scripts:\n%5\ne depois db/mssql/03_views.sql e "
                                         "db/mssql/04_procedures.sql (veja no README a seção \"Schema versions\").")
                              .arg(settings.database, settings.host)
                              .arg(dbscripts::VersaoEsquemaBanco(*m_connection))
                              .arg(dbscripts::VersaoEsquemaPrograma())
                              .arg(pendentes.join(QLatin1Char('\n'))));
    const int versao = dbscripts::VersaoEsquemaBanco(*m_connection);
    if (versao > dbscripts::VersaoEsquemaPrograma())
        throw core::Error(QStringLiteral("O banco de dados %1 em %2 está na versão %3 do esquema, mais nova "
                                         "que a versão %4 que este programa conhece. Instale a versão mais "
                                         "nova do programa.")
                              .arg(settings.database, settings.host)
                              .arg(versao)
                              .arg(dbscripts::VersaoEsquemaPrograma()));
}

TDM::~TDM() = default;
