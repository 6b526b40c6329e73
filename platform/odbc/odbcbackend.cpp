// The SQL Server backend: Qt's QODBC driver over unixODBC and the FreeTDS
// ODBC driver, with a DSN-less connection string built here.
//
// What bites with this stack, and how it is handled:
//  - QODBC appends UID/PWD unescaped: the string is built here and the
//    password braced ('}' doubled); the string is never logged nor put in a
//    message, and once the connection is open the string and the password
//    are overwritten where they lie.
//  - The driver's login timeout is not a deadline (a server that trickles a
//    byte now and then keeps it waiting without end): the login runs on a
//    thread of its own, and past the deadline the caller stops waiting and
//    the attempt is abandoned (it closes itself when the driver gives up).
//  - Scrollable queries make FreeTDS use server cursors, which break
//    procedure calls: every query is forward-only, set before prepare().
//  - One active result per connection without MARS: every result is read to
//    its end and the query finished.
//  - Row counts of procedures that write before they select arrive as
//    results without columns: they are skipped.
//  - Decimals: asked for in high precision (text) and converted here.
//  - A lost link shows as SQLSTATE 08S01 or as a dead connection.

#include "platform/odbc/odbcbackend.h"

#include "platform/backend/backend.h"
#include "platform/odbc/odbcmapping.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QThread>

#include "platform/core/secret.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sql.h>
#include <sqlext.h>

namespace db::detail {

namespace {

// A connection-string value, braced when it holds characters that would
// end it early; inside braces a '}' is doubled.
QString odbcValue(const QString &value, bool alwaysBrace = false)
{
    if (!alwaysBrace && !value.contains(QRegularExpression(QStringLiteral("[;{}=\\s\\[\\]()',?*!@]"))))
        return value;
    QString v = value;
    v.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

// How to name the FreeTDS driver: by its registered name when the driver
// manager knows it, else by the library's path.
QString freeTdsDriver()
{
    QStringList inis;
    const QByteArray sysIni = qgetenv("ODBCSYSINI");
    if (!sysIni.isEmpty())
        inis << QDir(QString::fromLocal8Bit(sysIni)).filePath(QStringLiteral("odbcinst.ini"));
    inis << QStringLiteral("/etc/odbcinst.ini") << QStringLiteral("/usr/local/etc/odbcinst.ini")
         << QDir::home().filePath(QStringLiteral(".odbcinst.ini"));
    for (const QString &ini : inis) {
        if (!QFileInfo::exists(ini))
            continue;
        QSettings s(ini, QSettings::IniFormat);
        const QString lib = s.value(QStringLiteral("FreeTDS/Driver")).toString().trimmed();
        if (lib.isEmpty())
            continue;
        // Registered (Debian's tdsodbc registers it, with a bare library name
        // that unixODBC resolves itself).
        if (!QFileInfo(lib).isAbsolute() || QFileInfo::exists(lib))
            return QStringLiteral("{FreeTDS}");
    }
    const QStringList candidates = {
        QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so"),
        QStringLiteral("/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so"),
        QStringLiteral("/usr/lib/odbc/libtdsodbc.so"),
        QStringLiteral("/usr/lib64/libtdsodbc.so"),
        QStringLiteral("/usr/local/lib/libtdsodbc.so"),
        QStringLiteral("/usr/lib/libtdsodbc.so"),
    };
    for (const QString &c : candidates) {
        if (QFileInfo::exists(c))
            return c;
    }
    return QStringLiteral("{FreeTDS}");
}

class OdbcBackend final : public Backend {
public:
    OdbcBackend(const ConnectionSettings &settings, QString name)
        : m_settings(settings)
        , m_name(std::move(name))
    {
    }
    ~OdbcBackend() override { close(); }

    void open(bool reopen) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    qint64 rowsAffected() const override { return m_rowsAffected; }

    std::shared_ptr<ResultSet> run(const QString &text, const QVector<Marker> &markers,
                                   const QVector<Param> &params) override;
    std::shared_ptr<ResultSet> callProcedure(const QString &procedure, const QVector<Param> &params) override;
    void runScript(const QString &sql) override;

    void begin() override;
    void commit() override;
    void rollback() override;

    QSqlDatabase database() const override { return QSqlDatabase::database(m_live, false); }

private:
    QString where() const;
    QString clean(QString message) const;
    DbError error(const QSqlError &err, const QString &statement) const;
    bool linkDead() const;
    std::shared_ptr<ResultSet> execPrepared(const QString &sql, const QVector<Param> &params,
                                            const QString &shown);
    static std::shared_ptr<ResultSet> readResults(QSqlQuery &q);
    void execDirect(const QString &sql);

    ConnectionSettings m_settings;
    QString m_name;
    QString m_live;       // the driver connection of the current link
    int m_attempts = 0;
    bool m_open = false;
    qint64 m_rowsAffected = -1;   // of the last statement execPrepared() ran
};

// The server as the operator knows it: host and port.
QString OdbcBackend::where() const
{
    return QStringLiteral("%1, porta %2").arg(m_settings.host).arg(m_settings.port);
}

QString OdbcBackend::clean(QString message) const
{
    return message.trimmed();
}

bool OdbcBackend::linkDead() const
{
    const QSqlDatabase db = QSqlDatabase::database(m_live, false);
    if (!db.isValid() || !db.driver())
        return false;
    void *dbc = nullptr;
    if (!odbcHandle(db.driver()->handle(), &dbc) || !dbc)
        return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    const SQLRETURN r = SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    return SQL_SUCCEEDED(r) && dead == SQL_CD_TRUE;
}

// Whether `text` holds the password (as given, or braced as the connection
// string carries it) as a word of its own: bounded by the text's ends or by
// characters that are neither letters nor digits, so that a one-letter
// password does not count as found in every word that holds the letter.
bool passwordIn(const QString &text, const QString &password)
{
    if (password.isEmpty())
        return false;
    QString braced = password;
    braced.replace(QLatin1Char('}'), QStringLiteral("}}"));
    for (const QString &form : {password, braced}) {
        for (qsizetype at = text.indexOf(form); at >= 0; at = text.indexOf(form, at + 1)) {
            const qsizetype end = at + form.size();
            const bool before = at == 0 || !text.at(at - 1).isLetterOrNumber() || !form.front().isLetterOrNumber();
            const bool after = end >= text.size() || !text.at(end).isLetterOrNumber() || !form.back().isLetterOrNumber();
            if (before && after)
                return true;
        }
    }
    return false;
}

DbError OdbcBackend::error(const QSqlError &err, const QString &statement) const
{
    const QString message = clean(odbcServerText(err.databaseText().isEmpty() ? err.text() : err.databaseText()));
    const QString code = clean(err.nativeErrorCode());
    const bool lost = code.contains(QLatin1String("08S01")) || err.text().contains(QLatin1String("08S01"))
                      || err.type() == QSqlError::ConnectionError || linkDead();
    return DbError(message, statement, code, lost);
}

// The driver's words for a failed login, for the detail of the message: the
// server's text without the driver's marks. A server that repeats the
// password in its text (a stranger's server, or one that quotes the
// connection) has that text left out as a whole: cutting the password out of
// it would garble the rest and tell which letters the password holds.
QString loginDetail(const QSqlError &err, const QString &password)
{
    QString text = odbcServerText(err.databaseText().isEmpty() ? err.driverText() : err.databaseText());
    if (passwordIn(text, password))
        return QStringLiteral("(o texto do servidor foi omitido porque repetia a senha)");
    return text;
}

// One login, on a thread of its own. The caller waits until it ends or the
// deadline passes; whichever comes first under the lock decides. An attempt
// that ends in time hands its driver connection over to the caller's thread;
// one that ends after the caller left closes and removes itself.
struct LoginAttempt {
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    bool abandoned = false;
    bool opened = false;
    QSqlError error;
};

void login(const std::shared_ptr<LoginAttempt> &attempt, const QString &name, const QString &options,
           QString connection, QThread *caller, const QString &password)
{
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setConnectOptions(options);
        db.setDatabaseName(connection);
        opened = db.open();
        // The string holds the password: overwritten where it lies, in the
        // handle's copy too (which database() would give out), since the two
        // share one buffer.
        core::wipe(connection);
        QString kept = db.databaseName();
        core::wipe(kept);
        db.setDatabaseName(QString());
        std::lock_guard<std::mutex> lock(attempt->mutex);
        if (!opened) {
            attempt->error = db.lastError();
            // Nothing of the driver's text that repeats the password stays.
            if (passwordIn(attempt->error.databaseText(), password)
                || passwordIn(attempt->error.driverText(), password))
                attempt->error = QSqlError(QString(), loginDetail(attempt->error, password), attempt->error.type(),
                                           attempt->error.nativeErrorCode());
        } else if (attempt->abandoned) {
            db.close();
            opened = false;
        } else {
            db.driver()->moveToThread(caller);
            attempt->opened = true;
        }
        attempt->finished = true;
    }
    attempt->ended.notify_all();
    if (!opened)
        QSqlDatabase::removeDatabase(name);
}

void OdbcBackend::open(bool)
{
    close();
    const int seconds = std::clamp(m_settings.loginTimeoutSeconds, kMinLoginTimeoutSeconds, kMaxLoginTimeoutSeconds);
    ConnectionSettings s = m_settings;
    if (s.password.isEmpty() && s.passwordSource)
        s.password = s.passwordSource();
    QString connection = odbcConnectionString(s);
    // Only a comparison needs it from here on (is it in the driver's text?).
    const QString password = core::deepCopy(s.password);
    // With no source to ask again (a connection made in code, not by the
    // program's start), a copy of the backend's own reopens a lost link.
    QString own = s.passwordSource ? QString() : core::deepCopy(s.password);
    core::wipe(s.password);
    m_settings.password = own;

    const QString name = QStringLiteral("%1-%2").arg(m_name).arg(++m_attempts);
    const QString options = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(seconds);
    auto attempt = std::make_shared<LoginAttempt>();
    std::thread(login, attempt, name, options, std::move(connection), QThread::currentThread(), password).detach();

    std::unique_lock<std::mutex> lock(attempt->mutex);
    const bool inTime = attempt->ended.wait_for(lock, std::chrono::seconds(seconds), [&] { return attempt->finished; });
    QString forget = password;
    core::wipe(forget);   // the comparison copy: every holder of its buffer
    if (!inTime) {
        attempt->abandoned = true;
        throw DbError(QStringLiteral("O servidor SQL Server %1, não respondeu em %2; a conexão foi "
                                     "abandonada. Verifique se o endereço e a porta são os do servidor e se "
                                     "ele está no ar.")
                          .arg(where(), seconds == 1 ? QStringLiteral("1 segundo")
                                                     : QStringLiteral("%1 segundos").arg(seconds)),
                      QString(), QString());
    }
    if (!attempt->opened) {
        const QSqlError err = attempt->error;
        QString detail = odbcServerText(err.databaseText().isEmpty() ? err.driverText() : err.databaseText());
        // FreeTDS puts its generic record before the one that says why.
        static const QString generic = QStringLiteral("Unable to connect to data source ");
        if (detail.startsWith(generic) && detail.size() > generic.size())
            detail.remove(0, generic.size());
        const QString code = err.nativeErrorCode();
        const bool refused = code.split(QLatin1Char(';')).contains(QLatin1String("18456"))
                             || err.databaseText().contains(QLatin1String("28000"));
        if (refused)
            throw DbError::loginRefused(QStringLiteral("O servidor SQL Server %1, recusou o usuário %2 ou a senha "
                                                       "(banco %3).\n\n%4")
                                            .arg(where(), m_settings.user, m_settings.database, detail),
                                        code);
        throw DbError(QStringLiteral("Não foi possível conectar ao servidor SQL Server %1 (banco %2).\n\n%3")
                          .arg(where(), m_settings.database, detail),
                      QString(), code);
    }
    m_live = name;
    m_open = true;
}

void OdbcBackend::close()
{
    m_open = false;
    if (m_live.isEmpty() || !QSqlDatabase::contains(m_live))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_live, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_live);
    m_live.clear();
}

// The backend's query as the reader sees it.
class QueryCursor final : public ResultCursor {
public:
    explicit QueryCursor(QSqlQuery &q) : m_q(q) {}
    QSqlRecord record() const override { return m_q.record(); }
    bool next() override { return m_q.next(); }
    QVariant value(int column) const override { return m_q.value(column); }
    bool nextResult() override { return m_q.nextResult(); }

private:
    QSqlQuery &m_q;
};

std::shared_ptr<ResultSet> OdbcBackend::readResults(QSqlQuery &q)
{
    QueryCursor cursor(q);
    return readOdbcResults(cursor);
}

std::shared_ptr<ResultSet> OdbcBackend::execPrepared(const QString &sql, const QVector<Param> &params,
                                                     const QString &shown)
{
    QSqlQuery q(QSqlDatabase::database(m_live, false));
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) {
        const DbError e = error(q.lastError(), shown);
        q.finish();
        throw e;
    }
    for (const Param &p : params)
        q.addBindValue(odbcBindValue(p));
    m_rowsAffected = -1;
    if (!q.exec()) {
        const DbError e = error(q.lastError(), shown);
        q.finish();
        throw e;
    }
    // SQLRowCount of the first result: the statement's own rows (the
    // triggers run with SET NOCOUNT ON); -1 for a select.
    m_rowsAffected = q.isSelect() ? 0 : q.numRowsAffected();
    std::shared_ptr<ResultSet> result;
    try {
        result = readResults(q);
    } catch (...) {
        q.finish();
        throw;
    }
    if (q.lastError().isValid()) {
        const DbError e = error(q.lastError(), shown);
        q.finish();
        throw e;
    }
    q.finish();
    return result;
}

std::shared_ptr<ResultSet> OdbcBackend::run(const QString &text, const QVector<Marker> &markers,
                                            const QVector<Param> &params)
{
    // The text goes as the program set it, markers turned into '?'.
    const QString sql = replaceMarkers(text, markers, [](int) { return QStringLiteral("?"); });
    return execPrepared(sql, params, text);
}

std::shared_ptr<ResultSet> OdbcBackend::callProcedure(const QString &procedure, const QVector<Param> &params)
{
    QString placeholders;
    for (int i = 0; i < params.size(); ++i)
        placeholders += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    const QString sql = params.isEmpty() ? QStringLiteral("{call %1}").arg(procedure)
                                         : QStringLiteral("{call %1(%2)}").arg(procedure, placeholders);
    return execPrepared(sql, params, procedure);
}

void OdbcBackend::execDirect(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_live, false));
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        const DbError e = error(q.lastError(), sql);
        q.finish();
        throw e;
    }
    while (q.nextResult()) {
    }
    // A later statement of the batch that failed ends the loop with its
    // error: that is a failure of the whole text, not a success.
    const QSqlError later = q.lastError();
    q.finish();
    if (later.type() != QSqlError::NoError)
        throw error(later, sql);
}

void OdbcBackend::runScript(const QString &sql)
{
    // Batches are separated by lines holding only "GO".
    static const QRegularExpression go(QStringLiteral("^\\s*GO\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::MultilineOption);
    for (const QString &batch : sql.split(go)) {
        if (!batch.trimmed().isEmpty())
            execDirect(batch);
    }
}

void OdbcBackend::begin()
{
    QSqlDatabase db = QSqlDatabase::database(m_live, false);
    if (!db.transaction())
        throw error(db.lastError(), QStringLiteral("BEGIN TRANSACTION"));
}

void OdbcBackend::commit()
{
    QSqlDatabase db = QSqlDatabase::database(m_live, false);
    if (!db.commit())
        throw error(db.lastError(), QStringLiteral("COMMIT"));
}

void OdbcBackend::rollback()
{
    QSqlDatabase db = QSqlDatabase::database(m_live, false);
    if (!db.rollback()) {
        // The driver leaves a link whose rollback failed in manual-commit
        // mode with an unknown transaction: drop it, so that the next
        // command starts on a fresh connection.
        const DbError e = error(db.lastError(), QStringLiteral("ROLLBACK"));
        close();
        throw e;
    }
}

} // namespace

bool odbcHandle(const QVariant &handle, void **out)
{
    // QODBC hands its handles over as plain pointers ("void*"), not under
    // the name of the ODBC type.
    if (!handle.isValid()
        || (handle.metaType() != QMetaType::fromType<void *>() && qstrcmp(handle.typeName(), "SQLHANDLE") != 0))
        return false;
    *out = *static_cast<void *const *>(handle.constData());
    return true;
}

QString odbcConnectionString(const ConnectionSettings &s)
{
    return QStringLiteral("DRIVER=%1;SERVER=%2;PORT=%3;DATABASE=%4;TDS_Version=7.4;ClientCharset=UTF-8;UID=%5;PWD=%6")
        .arg(freeTdsDriver(), odbcValue(s.host), QString::number(s.port), odbcValue(s.database),
             odbcValue(s.user), odbcValue(s.password, true));
}

std::unique_ptr<Backend> makeOdbcBackend(const ConnectionSettings &settings, const QString &connectionName)
{
    return std::make_unique<OdbcBackend>(settings, connectionName);
}

} // namespace db::detail
