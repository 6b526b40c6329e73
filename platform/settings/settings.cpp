#include "platform/settings/settings.h"

#include "platform/core/secret.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <memory>
#include <optional>

#include <qt6keychain/keychain.h>

namespace db {

namespace {

const QString kGroup = QStringLiteral("connection");

std::optional<SettingsNames> &givenNames()
{
    static std::optional<SettingsNames> names;
    return names;
}

QString configPath()
{
    const SettingsNames &names = settingsNames();
    const QString fromEnv = qEnvironmentVariable(qPrintable(names.configVariable));
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QSettings(QSettings::IniFormat, QSettings::UserScope, names.organisation, names.application)
        .fileName();
}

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

// Runs a keychain job to its end, waiting in a local event loop. The job
// deletes itself; a keyring that does not answer within the limit counts
// as none.
struct JobOutcome {
    bool finished = false;
    bool ok = false;
    QString password;
};

std::shared_ptr<JobOutcome> runJob(QKeychain::Job *job)
{
    auto outcome = std::make_shared<JobOutcome>();
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [outcome, &loop](QKeychain::Job *j) {
        outcome->finished = true;
        outcome->ok = j->error() == QKeychain::NoError;
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(j))
            outcome->password = read->textData();
        loop.quit();
    });
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    job->start();
    if (!outcome->finished)
        loop.exec();
    return outcome;
}

bool readKeyring(const QString &key, QString *password)
{
    if (!QCoreApplication::instance())
        return false;
    auto *job = new QKeychain::ReadPasswordJob(settingsNames().keyringService);
    job->setKey(key);
    const auto outcome = runJob(job);
    if (outcome->finished && outcome->ok) {
        *password = outcome->password;
        return true;
    }
    return false;
}

// True when a keyring took it.
bool writeKeyring(const QString &key, const QString &password)
{
    if (!QCoreApplication::instance())
        return false;
    auto *job = new QKeychain::WritePasswordJob(settingsNames().keyringService);
    job->setKey(key);
    job->setTextData(password);
    const auto outcome = runJob(job);   // no keyring: the password stays in memory only
    return outcome->finished && outcome->ok;
}

void deleteKeyring(const QString &key)
{
    if (!QCoreApplication::instance())
        return;
    auto *job = new QKeychain::DeletePasswordJob(settingsNames().keyringService);
    job->setKey(key);
    runJob(job);
}

// Passwords the user asked to keep, written to the keyring only once the
// connection opened with them.
QHash<QString, QString> &pendingKeeps()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

// Overwrites and drops the entry of `key`.
void forget(QHash<QString, QString> &passwords, const QString &key)
{
    const auto it = passwords.find(key);
    if (it == passwords.end())
        return;
    core::wipe(*it);
    passwords.erase(it);
}

} // namespace

void setSettingsNames(const SettingsNames &names)
{
    givenNames() = names;
}

const SettingsNames &settingsNames()
{
    if (!givenNames())
        throw SettingsError(QStringLiteral("The settings were read before the program gave their names"));
    return *givenNames();
}

QString defaultEmbeddedPath()
{
    const SettingsNames &names = settingsNames();
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::home().filePath(QLatin1Char('.') + names.application);
    QDir().mkpath(dir);
    return QDir(dir).filePath(names.embeddedFile);
}

QString settingsFilePath()
{
    return configPath();
}

namespace {

// The file must be readable when it is there at all: a settings file that
// names a server but cannot be read must never turn into the embedded
// database (the company's orders would go into a local file).
void checkReadable(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() && !info.exists())
        throw SettingsError(QStringLiteral("O arquivo de configuração %1 aponta para %2, que não existe. "
                                           "O programa não será iniciado.")
                                .arg(QDir::toNativeSeparators(path),
                                     QDir::toNativeSeparators(info.symLinkTarget())));
    if (!info.exists())
        return;
    if (info.isDir())
        throw SettingsError(QStringLiteral("No lugar do arquivo de configuração %1 há uma pasta. "
                                           "O programa não será iniciado.")
                                .arg(QDir::toNativeSeparators(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsError(QStringLiteral("O arquivo de configuração %1 existe, mas não pode ser lido. "
                                           "O programa não será iniciado.\n\n%2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
}

const QStringList &knownKeys()
{
    static const QStringList keys = {
        QStringLiteral("host"),          QStringLiteral("port"),
        QStringLiteral("database"),      QStringLiteral("user"),
        QStringLiteral("loginTimeoutSeconds"), QStringLiteral("busyTimeoutMs"),
        QStringLiteral("embeddedPath"),  QStringLiteral("procedureDir"),
        QStringLiteral("demoData"),
        // Never read: a password does not belong in this file.
        QStringLiteral("password"),      QStringLiteral("pwd"),
    };
    return keys;
}

// Reads the keys of the [connection] group, refusing what cannot be used.
class Reader {
public:
    Reader(QSettings &settings, QString path)
        : m_s(settings)
        , m_path(std::move(path))
    {
    }

    [[noreturn]] void refuse(const QString &key, const QString &value, const QString &expected) const
    {
        throw SettingsError(QStringLiteral("Configuração inválida no arquivo %1: %2=%3.\n%4")
                                .arg(QDir::toNativeSeparators(m_path), key, value, expected));
    }

    // The text of a key, or `fallback` when it is absent. A value the INI
    // format split at its commas is refused: read as one text it would come
    // back empty.
    QString text(const QString &key, const QString &fallback) const
    {
        if (!m_s.contains(key))
            return fallback;
        const QVariant v = m_s.value(key);
        if (v.typeId() == QMetaType::QStringList)
            refuse(key, v.toStringList().join(QLatin1Char(',')),
                   QStringLiteral("Um valor com vírgula deve ser escrito entre aspas."));
        return v.toString();
    }

    // true/false (or 1/0), in any case.
    bool boolean(const QString &key, bool fallback) const
    {
        if (!m_s.contains(key))
            return fallback;
        const QString raw = text(key, QString());
        const QString v = raw.trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0"))
            return false;
        refuse(key, raw, QStringLiteral("O valor deve ser true ou false."));
    }

    // An integer within [low, high]. Out of range: refused, or brought to the
    // nearest end when `clamp` is set. Not a number: always refused.
    int integer(const QString &key, int fallback, int low, int high, bool clamp) const
    {
        if (!m_s.contains(key))
            return fallback;
        const QString raw = text(key, QString());
        const QString range = QStringLiteral("O valor deve ser um número inteiro de %1 a %2.")
                                  .arg(low)
                                  .arg(high);
        bool ok = false;
        const qlonglong n = raw.trimmed().toLongLong(&ok, 10);
        if (!ok)
            refuse(key, raw, range);
        if (n < low || n > high) {
            if (!clamp)
                refuse(key, raw, range);
            return n < low ? low : high;
        }
        return int(n);
    }

private:
    QSettings &m_s;
    QString m_path;
};

} // namespace

ConnectionSettings loadConnectionSettings()
{
    const SettingsNames &names = settingsNames();
    const QString path = configPath();
    checkReadable(path);
    ConnectionSettings c;
    c.database = names.database;
    c.user = names.user;
    QSettings s(path, QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        throw SettingsError(QStringLiteral("O arquivo de configuração %1 não pôde ser lido: o formato não é "
                                           "o de um arquivo de configuração. O programa não será iniciado.")
                                .arg(QDir::toNativeSeparators(path)));
    s.beginGroup(kGroup);
    Reader r(s, path);
    for (const QString &key : s.childKeys()) {
        if (!knownKeys().contains(key))
            r.refuse(key, s.value(key).toString(),
                     QStringLiteral("A chave não é conhecida (maiúsculas e minúsculas contam). "
                                    "As chaves são: host, port, database, user, loginTimeoutSeconds, "
                                    "busyTimeoutMs, embeddedPath, procedureDir, demoData."));
    }
    c.host = r.text(QStringLiteral("host"), c.host).trimmed();
    c.port = r.integer(QStringLiteral("port"), c.port, 1, 65535, false);
    c.database = r.text(QStringLiteral("database"), c.database).trimmed();
    c.user = r.text(QStringLiteral("user"), c.user).trimmed();
    c.loginTimeoutSeconds = r.integer(QStringLiteral("loginTimeoutSeconds"), c.loginTimeoutSeconds,
                                      kMinLoginTimeoutSeconds, kMaxLoginTimeoutSeconds, true);
    c.busyTimeoutMs = r.integer(QStringLiteral("busyTimeoutMs"), c.busyTimeoutMs, 100, 600000, false);
    c.procedureDir = r.text(QStringLiteral("procedureDir"), QStringLiteral(":/db/sqlite/procedures"));
    const QString embedded = r.text(QStringLiteral("embeddedPath"), QString()).trimmed();
    c.demoData = r.boolean(QStringLiteral("demoData"), c.demoData);
    if (!c.host.isEmpty()) {
        if (c.database.isEmpty())
            r.refuse(QStringLiteral("database"), c.database,
                     QStringLiteral("Com um servidor configurado, o nome do banco de dados é obrigatório."));
        if (c.user.isEmpty())
            r.refuse(QStringLiteral("user"), c.user,
                     QStringLiteral("Com um servidor configurado, o usuário é obrigatório."));
    }
    s.endGroup();

    const QString fromEnv = qEnvironmentVariable(qPrintable(names.databaseVariable));
    if (!fromEnv.isEmpty())
        c.embeddedPath = fromEnv;
    else if (!embedded.isEmpty())
        c.embeddedPath = embedded;
    else
        c.embeddedPath = defaultEmbeddedPath();
    // The demo variable at 0 starts a new embedded file empty, at 1 with the
    // demo rows.
    const QString demo = qEnvironmentVariable(qPrintable(names.demoVariable)).trimmed();
    if (demo == QLatin1String("0"))
        c.demoData = false;
    else if (demo == QLatin1String("1"))
        c.demoData = true;
    return c;
}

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

// Each copy kept here has a buffer of its own: the connection overwrites the
// one it is given once it has opened.
namespace {

QString obtainByKey(const QString &key, const std::function<bool(QString *password, bool *keep)> &ask)
{
    const auto known = sessionPasswords().constFind(key);
    if (known != sessionPasswords().constEnd())
        return core::deepCopy(*known);
    QString password;
    // Read from the keyring: it stays there, and nowhere in memory.
    if (readKeyring(key, &password))
        return password;
    bool keep = false;
    if (!ask || !ask(&password, &keep))
        return QString();
    sessionPasswords().insert(key, core::deepCopy(password));
    if (keep)
        pendingKeeps().insert(key, core::deepCopy(password));
    return password;
}

} // namespace

QString obtainPassword(const ConnectionSettings &settings,
                       const std::function<bool(QString *password, bool *keep)> &ask)
{
    return obtainByKey(keyFor(settings), ask);
}

std::function<QString()> passwordSource(const ConnectionSettings &settings)
{
    return [key = keyFor(settings)] { return obtainByKey(key, {}); };
}

void passwordAccepted(const ConnectionSettings &settings)
{
    const QString key = keyFor(settings);
    const auto pending = pendingKeeps().constFind(key);
    if (pending == pendingKeeps().constEnd())
        return;
    // Kept by the keyring: the copy in memory goes.
    if (writeKeyring(key, *pending))
        forget(sessionPasswords(), key);
    forget(pendingKeeps(), key);
}

void passwordRefused(const ConnectionSettings &settings)
{
    const QString key = keyFor(settings);
    forget(sessionPasswords(), key);
    forget(pendingKeeps(), key);
    deleteKeyring(key);
}

} // namespace db
