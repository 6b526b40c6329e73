/*
 * Loads and saves the connection settings and manages the SQL Server password apart from them.
 * obtainPassword looks in the passwords of this run, then in the keyring, then asks the user; the
 * caller reports the outcome through passwordAccepted or passwordRefused, which keep or forget it.
 * The two in-memory tables and the keyring share one key built from user, host, port and database,
 * so all three calls need the same settings.
 */
#include "platform/db/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

#ifdef DESPACHO_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

namespace db {

namespace {

const QString kGroup = QStringLiteral("connection");
const QString kService = QStringLiteral("Despacho");

QString configPath()
{
    const QString fromEnv = qEnvironmentVariable("DESPACHO_CONFIG");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Despacho"),
                     QStringLiteral("despacho"))
        .fileName();
}

// Gives for example user1@dbhost:1433/main. A change in any part makes another key, under which
// the old password is not found; a new format would orphan the entries already in the keyring.
QString keyFor(const ConnectionSettings &s)
{
    return QStringLiteral("%1@%2:%3/%4").arg(s.user, s.host).arg(s.port).arg(s.database);
}

// Passwords given in this run, never written anywhere.
QHash<QString, QString> &sessionPasswords()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

#ifdef DESPACHO_HAVE_KEYCHAIN
// Runs a keychain job to its end, waiting in a local event loop. The job
// deletes itself; a keyring that does not answer within the limit counts
// as none.
struct JobOutcome {
    bool finished = false;
    bool ok = false;
    QString password;
};

// The local loop also delivers the thread's other events, so callers can be re-entered while they
// wait.
std::shared_ptr<JobOutcome> runJob(QKeychain::Job *job)
{
    auto outcome = std::make_shared<JobOutcome>();
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    // The loop is the context object: once it is destroyed on return the connection is gone, so a
    // job that ends after the timeout calls nothing here.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [outcome, &loop](QKeychain::Job *j) {
        outcome->finished = true;
        outcome->ok = j->error() == QKeychain::NoError;
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(j))
            outcome->password = read->textData();
        loop.quit();
    });
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    job->start();
    // A job may finish inside start, and a quit sent before exec has no effect; without this test
    // the loop would wait out the full 15 seconds.
    if (!outcome->finished)
        loop.exec();
    return outcome;
}
#endif

// False stands for a build without the keychain, no application object, no entry, an error or a
// timeout alike; password is then left untouched.
bool readKeyring(const QString &key, QString *password)
{
#ifdef DESPACHO_HAVE_KEYCHAIN
    if (!QCoreApplication::instance())
        return false;
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    const auto outcome = runJob(job);
    if (outcome->finished && outcome->ok) {
        *password = outcome->password;
        return true;
    }
#else
    Q_UNUSED(key);
    Q_UNUSED(password);
#endif
    return false;
}

void writeKeyring(const QString &key, const QString &password)
{
#ifdef DESPACHO_HAVE_KEYCHAIN
    if (!QCoreApplication::instance())
        return;
    auto *job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(password);
    runJob(job);   // no keyring: the password stays in memory only
#else
    Q_UNUSED(key);
    Q_UNUSED(password);
#endif
}

void deleteKeyring(const QString &key)
{
#ifdef DESPACHO_HAVE_KEYCHAIN
    if (!QCoreApplication::instance())
        return;
    auto *job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    runJob(job);
#else
    Q_UNUSED(key);
#endif
}

// Passwords the user asked to keep, written to the keyring only once the
// connection opened with them.
QHash<QString, QString> &pendingKeeps()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

} // namespace

// Creates the directory as a side effect, but not the file.
QString defaultEmbeddedPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::home().filePath(QStringLiteral(".despacho"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("despacho.db"));
}

QString settingsFilePath()
{
    return configPath();
}

// Missing keys keep the defaults of ConnectionSettings. For the embedded path the environment wins
// over the INI file, and that over the default location.
ConnectionSettings loadConnectionSettings()
{
    ConnectionSettings c;
    QSettings s(configPath(), QSettings::IniFormat);
    s.beginGroup(kGroup);
    // Trimmed so that a host of blanks counts as empty, which selects the embedded database.
    c.host = s.value(QStringLiteral("host"), c.host).toString().trimmed();
    c.port = s.value(QStringLiteral("port"), c.port).toInt();
    c.database = s.value(QStringLiteral("database"), c.database).toString();
    c.user = s.value(QStringLiteral("user"), c.user).toString();
    c.loginTimeoutSeconds = s.value(QStringLiteral("loginTimeoutSeconds"), c.loginTimeoutSeconds).toInt();
    c.busyTimeoutMs = s.value(QStringLiteral("busyTimeoutMs"), c.busyTimeoutMs).toInt();
    c.procedureDir = s.value(QStringLiteral("procedureDir"), QStringLiteral(":/db/sqlite/procedures")).toString();
    const QString embedded = s.value(QStringLiteral("embeddedPath")).toString();
    c.demoData = s.value(QStringLiteral("demoData"), c.demoData).toBool();
    s.endGroup();

    const QString fromEnv = qEnvironmentVariable("DESPACHO_DATABASE");
    if (!fromEnv.isEmpty())
        c.embeddedPath = fromEnv;
    else if (!embedded.isEmpty())
        c.embeddedPath = embedded;
    else
        c.embeddedPath = defaultEmbeddedPath();
    // DESPACHO_DEMO=0 starts a new embedded file empty, =1 with the demo rows.
    const QString demo = qEnvironmentVariable("DESPACHO_DEMO").trimmed();
    if (demo == QLatin1String("0"))
        c.demoData = false;
    else if (demo == QLatin1String("1"))
        c.demoData = true;
    // Also catches text in the file: toInt gives 0 for a port of abc, which becomes 1433.
    if (c.port <= 0)
        c.port = 1433;
    if (c.loginTimeoutSeconds <= 0)
        c.loginTimeoutSeconds = 5;
    return c;
}

// Touches only the four keys set below and the two it removes. embeddedPath and demoData are not
// written, so values taken from the environment do not end up in the file.
void saveConnectionSettings(const ConnectionSettings &settings)
{
    QSettings s(configPath(), QSettings::IniFormat);
    s.beginGroup(kGroup);
    s.setValue(QStringLiteral("host"), settings.host);
    s.setValue(QStringLiteral("port"), settings.port);
    s.setValue(QStringLiteral("database"), settings.database);
    s.setValue(QStringLiteral("user"), settings.user);
    // A password someone wrote into the file by hand goes away.
    s.remove(QStringLiteral("password"));
    s.remove(QStringLiteral("pwd"));
    s.endGroup();
    s.sync();
}

QString obtainPassword(const ConnectionSettings &settings,
                       const std::function<bool(QString *password, bool *keep)> &ask)
{
    const QString key = keyFor(settings);
    const auto known = sessionPasswords().constFind(key);
    if (known != sessionPasswords().constEnd())
        return *known;
    QString password;
    if (readKeyring(key, &password)) {
        // Remembered for this run, so the next connection does not wait on the keyring.
        sessionPasswords().insert(key, password);
        return password;
    }
    bool keep = false;
    // Nothing is stored when the user cancels, so the next call asks again.
    if (!ask || !ask(&password, &keep))
        return QString();
    sessionPasswords().insert(key, password);
    if (keep)
        pendingKeeps().insert(key, password);
    return password;
}

void passwordAccepted(const ConnectionSettings &settings)
{
    const QString key = keyFor(settings);
    const auto pending = pendingKeeps().constFind(key);
    if (pending == pendingKeeps().constEnd())
        return;
    writeKeyring(key, *pending);
    // The entry goes whether or not the keyring took it; the password still lives in this run's
    // table.
    pendingKeeps().remove(key);
}

void passwordRefused(const ConnectionSettings &settings)
{
    const QString key = keyFor(settings);
    // Without this, obtainPassword would go on returning the refused password from memory.
    sessionPasswords().remove(key);
    pendingKeeps().remove(key);
    deleteKeyring(key);
}

} // namespace db
