#include "data/UDM.h"

#include "db/embedded.h"
#include "platform/core/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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

bool naMemoria(const QString &caminho)
{
    return caminho.isEmpty() || caminho == QLatin1String(":memory:") || caminho.startsWith(QLatin1String("file:"));
}

void removeArquivoEAnexos(const QString &caminho)
{
    for (const char *anexo : {"", "-wal", "-shm", "-journal"})
        QFile::remove(caminho + QLatin1String(anexo));
}

// Moves `de` to `para` only when nothing is at `para` yet, in one step of the
// file system. 0 when moved, else the errno (EEXIST: something was there).
int moveSeLivre(const QString &de, const QString &para)
{
    const QByteArray origem = QFile::encodeName(de);
    const QByteArray destino = QFile::encodeName(para);
#if defined(Q_OS_LINUX) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, origem.constData(), AT_FDCWD, destino.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
#endif
    // File systems without that: a hard link fails the same way when the
    // name is taken.
    if (::link(origem.constData(), destino.constData()) == 0) {
        ::unlink(origem.constData());
        return 0;
    }
    return errno;
}

// The first start on this machine: the new database is built whole under a
// name of this start's own, beside the final one, and moved into place only
// when complete and only if no other start got there first. Two consoles
// started together thus never build into one file, and the one that loses
// uses the winner's file. Only the files this start made are removed.
void criaBancoNovo(const db::ConnectionSettings &settings)
{
    const QString destino = settings.embeddedPath;
    const QString provisorio = QStringLiteral("%1.novo-%2-%3")
                                   .arg(destino)
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    db::ConnectionSettings s = settings;
    s.embeddedPath = provisorio;
    try {
        db::Connection connection(s);
        connection.open();
        dbscripts::CriaBancoEmbutido(connection, settings.demoData);
        // Out of WAL mode: every page goes into the file itself, so the file
        // moved holds the whole database (its -wal would not follow it).
        connection.execute(QString(), QStringLiteral("PRAGMA journal_mode=DELETE"), {});
        connection.close();
    } catch (...) {
        removeArquivoEAnexos(provisorio);
        throw;
    }
    const int erro = moveSeLivre(provisorio, destino);
    if (erro == 0)
        return;
    removeArquivoEAnexos(provisorio);
    if (erro == EEXIST)
        return;   // another console made it meanwhile: that one is used
    throw core::Error(QStringLiteral("Não foi possível criar o banco de dados %1: %2")
                          .arg(QDir::toNativeSeparators(destino), QString::fromLocal8Bit(std::strerror(erro))));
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
    if (embedded && !naMemoria(settings.embeddedPath) && !QFileInfo::exists(settings.embeddedPath)) {
        QDir().mkpath(QFileInfo(settings.embeddedPath).absolutePath());
        criaBancoNovo(settings);
    }
    m_connection = std::make_unique<db::Connection>(settings);
    m_connection->open();
    // A file left without a single object (a database in memory, or a first
    // start of an older program cut short) is built where it is; a failure
    // rolls the building back and leaves the file as it was found, for the
    // next start to build again.
    if (embedded && semObjetos(*m_connection)) {
        try {
            dbscripts::CriaBancoEmbutido(*m_connection, settings.demoData);
        } catch (...) {
            m_connection->close();
            m_connection.reset();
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
