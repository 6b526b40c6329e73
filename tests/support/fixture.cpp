/*
 * Gives a test a throwaway embedded database with schema, rows and a signed-in manager, and
 * records the commands the data layer reports. The connection that creates the database is closed
 * in favour of the data modules, or kept as the fixture's own when there are none. The test's own
 * statements (exec, scalar, rows, snapshot) take a separate helper connection to the same file and
 * go straight to the driver, so a CommandLog holds only what the tested code sent.
 */
#include "tests/support/fixture.h"

#include "data/UDM.h"
#include "data/datamodules.h"
#include "data/services/acesso.h"
#include "db/embedded.h"
#include "platform/backend/errors.h"
#include "platform/sql/lexer.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace testsupport {

namespace {

bool isWrite(const db::CommandEvent &e)
{
    using K = db::CommandEvent::Kind;
    if (e.write || e.kind == K::ProcedureExec || e.kind == K::DirectExec)
        return true;
    // Of the remaining kinds, only opened queries are judged by their text; the others count as
    // reads unless e.write was set.
    if (e.kind != K::CachedOpen && e.kind != K::DirectOpen)
        return false;
    // A query that runs a writing procedure ("exec pri_locacao ...") or a
    // data-changing statement also changes data.
    const sql::CommandHead head = sql::commandHead(e.text);
    return head.name.startsWith(QLatin1String("pri_"), Qt::CaseInsensitive) || sql::changesDataByVerb(head);
}

} // namespace

CommandLog::CommandLog()
{
    // The observer holds this object's address. The destructor has to clear it, or a later command
    // would be appended to a log that no longer exists.
    db::setCommandObserver([this](const db::CommandEvent &e) { m_events.append(e); });
}

CommandLog::~CommandLog()
{
    db::setCommandObserver({});
}

// Looks in the component and in the command text, ignoring case; an empty needle matches every
// event.
QVector<db::CommandEvent> CommandLog::matching(const QString &needle) const
{
    QVector<db::CommandEvent> out;
    for (const db::CommandEvent &e : m_events) {
        if (e.component.contains(needle, Qt::CaseInsensitive) || e.text.contains(needle, Qt::CaseInsensitive))
            out.append(e);
    }
    return out;
}

int CommandLog::count(db::CommandEvent::Kind kind) const
{
    int n = 0;
    for (const db::CommandEvent &e : m_events)
        n += e.kind == kind ? 1 : 0;
    return n;
}

QVector<db::CommandEvent> CommandLog::writes() const
{
    QVector<db::CommandEvent> out;
    for (const db::CommandEvent &e : m_events) {
        if (isWrite(e))
            out.append(e);
    }
    return out;
}

// Members are destroyed in reverse order, so both connections are gone before dir removes the
// folder with their file. Keep dir first.
struct AppFixture::Private {
    QTemporaryDir dir;
    db::ConnectionSettings settings;
    bool modules = false;
    int refusals = 0;                         // triggers made by refuseWrites
    std::unique_ptr<db::Connection> own;      // without the data modules
    std::unique_ptr<db::Connection> helper;   // exec/scalar/rows, unobserved

    QSqlDatabase helperDatabase()
    {
        // The helper goes through the layer's own connection so that the
        // embedded database's functions and collations are there, but its
        // statements run on the driver directly and pass no observer.
        if (!helper) {
            helper = std::make_unique<db::Connection>(settings);
        }
        // Opens on first use, and again if the connection or its driver handle was closed in
        // between.
        if (!helper->isOpen() || !helper->database().isOpen())
            helper->open();
        return helper->database();
    }

    QSqlQuery run(const QString &sql)
    {
        // The query comes back positioned before its first row, so callers must call next() before
        // reading a value. A failure throws with the driver's text and the SQL.
        QSqlQuery q(helperDatabase());
        if (!q.exec(sql))
            throw db::DbError(q.lastError().text(), sql);
        return q;
    }
};

AppFixture::AppFixture(const QString &fixtureSql, bool demo, bool modules)
    : d(std::make_unique<Private>())
{
    if (!d->dir.isValid())
        throw core::Error(QStringLiteral("no temporary directory"));
    d->settings.host.clear();
    d->settings.embeddedPath = d->dir.filePath(QStringLiteral("despacho.db"));
    d->settings.procedureDir = QString::fromLatin1(dbscripts::procedureDir());
    d->modules = modules;

    {
        auto creation = std::make_unique<db::Connection>(d->settings);
        creation->open();
        dbscripts::CriaBancoEmbutido(*creation, demo);
        // User 1 stands for the signed-in manager the tests work as.
        creation->runScript(QStringLiteral("UPDATE usuario SET perfil = 'GERENTE' WHERE id_usuario = 1;"));
        // Runs last, so the script can refer to rows made with the schema and may still change
        // user 1.
        if (!fixtureSql.trimmed().isEmpty())
            creation->runScript(fixtureSql);
        if (modules)
            creation->close();
        else
            d->own = std::move(creation);
    }
    if (modules)
        CriaDataModules(d->settings);
    // The windows and modules are tested as a signed-in manager (user 1);
    // the sign-in itself, and what an operator may not do, have their own
    // tests, which sign in as someone else.
    acesso::ZeraFalhas();
    acesso::DefineUsuario({1, QStringLiteral("CENTRAL"), QStringLiteral("central"), acesso::Perfil::Gerente});
}

AppFixture::~AppFixture()
{
    // The session is set through free functions and would outlive the fixture. Modules and
    // connections follow, all before the folder is removed.
    acesso::EncerraSessao();
    if (d->modules)
        DestroiDataModules();
    if (d->helper)
        d->helper->close();
    if (d->own)
        d->own->close();
}

QString AppFixture::databasePath() const
{
    return d->settings.embeddedPath;
}

db::ConnectionSettings AppFixture::settings() const
{
    return d->settings;
}

db::Connection &AppFixture::connection()
{
    // Shares the data modules' connection while they exist. A fixture built without modules
    // returns its own one, even if the caller has created modules itself, as Console does with
    // ajusta.
    if (d->modules && DM)
        return DM->SQLConnection();
    if (!d->own) {
        d->own = std::make_unique<db::Connection>(d->settings);
        d->own->open();
    }
    return *d->own;
}

void AppFixture::exec(const QString &script)
{
    const sql::Statements statements = sql::splitStatements(script);
    // Checked before anything runs, so an unclosed literal leaves the database as it was. After
    // that the statements run one by one with no transaction begun here: if the third fails, the
    // first two have already run.
    if (statements.unterminated >= 0)
        throw db::DbError(QStringLiteral("a literal, name or comment that never closes"),
                          script.mid(statements.unterminated));
    for (const sql::Span &s : statements.spans)
        d->run(script.mid(s.start, s.length));
}

QString AppFixture::refuseWrites(const QString &when, const QString &message)
{
    // The counter keeps names apart when one test sets several refusals. With when = "insert on
    // tb_radio" the first call creates recusa_1, which aborts each insert into that table with the
    // message; the name is returned so that a test can drop the trigger.
    const QString name = QStringLiteral("recusa_%1").arg(++d->refusals);
    QString quoted = message;
    // The message goes inside a SQL literal, so "it's" has to become "it''s".
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    exec(QStringLiteral("create trigger %1 before %2 begin select raise(abort, '%3'); end;").arg(name, when, quoted));
    return name;
}

QVariant AppFixture::scalar(const QString &sql)
{
    QSqlQuery q = d->run(sql);
    // No row gives an invalid QVariant, for which isNull() is true just as for a NULL value.
    return q.next() ? q.value(0) : QVariant();
}

QString AppFixture::snapshot(const QStringList &queries)
{
    QString out;
    for (const QString &sql : queries) {
        // The query heads its rows, so an empty table still leaves a line and a difference can be
        // traced to its table. A row of 1, NULL and A becomes "1|NULL|A".
        out += sql + QLatin1Char('\n');
        for (const QVector<QVariant> &row : rows(sql)) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return out;
}

QVector<QVector<QVariant>> AppFixture::rows(const QString &sql)
{
    QSqlQuery q = d->run(sql);
    QVector<QVector<QVariant>> out;
    while (q.next()) {
        QVector<QVariant> row;
        const int n = q.record().count();
        for (int i = 0; i < n; ++i)
            row.append(q.value(i));
        out.append(row);
    }
    return out;
}

QVariant boundValue(const db::CommandEvent &event, const QString &name)
{
    // The first parameter of that name wins, ignoring case. The invalid QVariant at the end means
    // the command has no such parameter.
    for (const db::Param &p : event.params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    }
    return QVariant();
}

} // namespace testsupport
