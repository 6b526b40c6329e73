// The SQL Server backend: Qt's QODBC driver over unixODBC and the FreeTDS
// ODBC driver, with a DSN-less connection string built here.
//
// What bites with this stack, and how it is handled:
//  - QODBC appends UID/PWD unescaped: the string is built here and the
//    password braced ('}' doubled); the string is never logged, and the
//    password never appears in an error message.
//  - Scrollable queries make FreeTDS use server cursors, which break
//    procedure calls: every query is forward-only, set before prepare().
//  - One active result per connection without MARS: every result is read to
//    its end and the query finished.
//  - Row counts of procedures that write before they select arrive as
//    results without columns: they are skipped.
//  - Decimals: asked for in high precision (text) and converted here.
//  - A lost link shows as SQLSTATE 08S01 or as a dead connection.

#include "platform/db/backend.h"
#include "platform/db/odbcmapping.h"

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

    void begin(int depth) override;
    void commit(int depth) override;
    void rollback(int depth) override;

    QSqlDatabase database() const override { return QSqlDatabase::database(m_name, false); }

private:
    QString connectionString() const;
    QString clean(QString message) const;
    DbError error(const QSqlError &err, const QString &statement) const;
    bool linkDead() const;
    std::shared_ptr<ResultSet> execPrepared(const QString &sql, const QVector<Param> &params,
                                            const QString &shown);
    static std::shared_ptr<ResultSet> readResults(QSqlQuery &q);
    void execDirect(const QString &sql);

    ConnectionSettings m_settings;
    QString m_name;
    bool m_open = false;
    qint64 m_rowsAffected = -1;   // of the last statement execPrepared() ran
};

QString OdbcBackend::connectionString() const
{
    return odbcConnectionString(m_settings);
}

QString OdbcBackend::clean(QString message) const
{
    // The driver's text must never carry the secret, whatever it quotes.
    if (!m_settings.password.isEmpty())
        message.replace(m_settings.password, QStringLiteral("***"));
    return message.trimmed();
}

bool OdbcBackend::linkDead() const
{
    const QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.isValid() || !db.driver())
        return false;
    void *dbc = nullptr;
    if (!odbcHandle(db.driver()->handle(), &dbc) || !dbc)
        return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    const SQLRETURN r = SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    return SQL_SUCCEEDED(r) && dead == SQL_CD_TRUE;
}

DbError OdbcBackend::error(const QSqlError &err, const QString &statement) const
{
    const QString message = clean(odbcServerText(err.databaseText().isEmpty() ? err.text() : err.databaseText()));
    const QString code = clean(err.nativeErrorCode());
    const bool lost = code.contains(QLatin1String("08S01")) || err.text().contains(QLatin1String("08S01"))
                      || err.type() == QSqlError::ConnectionError || linkDead();
    return DbError(message, statement, code, lost);
}

void OdbcBackend::open(bool)
{
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    const int timeout = std::max(1, m_settings.loginTimeoutSeconds);
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(timeout));
    db.setDatabaseName(connectionString());
    const bool ok = db.open();
    // The string holds the password: it does not stay in the handle that
    // database() gives out.
    db.setDatabaseName(QString());
    if (!ok) {
        const QSqlError err = db.lastError();
        QString message = clean(err.databaseText().isEmpty() ? err.text() : err.databaseText());
        if (message.isEmpty())
            message = clean(err.driverText());
        const QString code = clean(err.nativeErrorCode());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(message, QString(), code);
    }
    m_open = true;
}

void OdbcBackend::close()
{
    m_open = false;
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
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
    QSqlQuery q(QSqlDatabase::database(m_name, false));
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
    QSqlQuery q(QSqlDatabase::database(m_name, false));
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

void OdbcBackend::begin(int depth)
{
    if (depth <= 1) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (!db.transaction())
            throw error(db.lastError(), QStringLiteral("BEGIN TRANSACTION"));
    } else {
        // With autocommit off the driver opens the transaction only with the
        // first statement; a savepoint needs it open.
        execDirect(QStringLiteral("IF @@TRANCOUNT = 0 BEGIN TRANSACTION; SAVE TRANSACTION level_%1").arg(depth));
    }
}

void OdbcBackend::commit(int depth)
{
    if (depth > 1)
        return;   // an inner level commits with the outermost one
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.commit())
        throw error(db.lastError(), QStringLiteral("COMMIT"));
}

void OdbcBackend::rollback(int depth)
{
    if (depth > 1) {
        execDirect(QStringLiteral("ROLLBACK TRANSACTION level_%1").arg(depth));
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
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
