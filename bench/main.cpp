// despacho-bench: times the program's own data modules, routines, console
// and report engine on a generated database, each against a baseline run in
// the same process, and prints one table. Not a test: it never runs under
// CTest. See README.md, "Performance".

#include "bench/bruto.h"
#include "bench/gerador.h"

#include "data/UDMBUSCA.h"
#include "data/datamodules.h"
#include "data/udmMotoqueiro.h"
#include "data/udmfinanceiro.h"
#include "data/udmHistorico.h"
#include "data/UDM.h"
#include "data/services/cliente.h"
#include "data/services/listas.h"
#include "data/services/locacao.h"
#include "db/embedded.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/dbui/gridlink.h"
#include "platform/backend/packedresult.h"
#include "platform/sqlite/procedurefiles.h"
#include "platform/sqlite/sqlitedialect.h"
#include "platform/sqlite/sqliteext.h"
#include "platform/report/preview.h"
#include "platform/report/renderer.h"
#include "platform/report/report.h"
#include "platform/ui/controls.h"
#include "utilities/copiaseguranca.h"

#include "app/inicio.h"
#include "app/ufrmPrincipal.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QProcess>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSysInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The stream is a function-local static, built on the first call and shared by every later one.
// All the lines that pass through say thus use one buffer and keep their order.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// Qt::endl flushes as well as ending the line, so progress shows while a long step is still
// running. The signature also matches the log pointer that ensureDatabase takes, and run hands
// this function over as it is.
void say(const QString &line)
{
    out() << line << Qt::endl;
}

// ------------------------------------------------------------ measurement

using Clock = std::chrono::steady_clock;

// The times of one side of a comparison, in milliseconds and in the order they were taken. Nothing
// is sorted on the way in; quantile sorts a copy when it is asked.
struct Samples {
    std::vector<double> ms;
    // Converting to a double count of milliseconds keeps the fraction: 250 microseconds become
    // 0.25. A whole-number count would turn many of the lookups timed here into 0.
    void add(Clock::duration d) { ms.push_back(std::chrono::duration<double, std::milli>(d).count()); }
    // Interpolates between the two sorted samples around the wanted position. With 10, 20, 30 and
    // 40 ms and q = 0.95, pos is 2.85, lo is 2 and hi is 3, which gives 30 + 10 * 0.85 = 38.5 ms;
    // the median of the same four is 25 ms. q must lie between 0 and 1.
    double quantile(double q) const
    {
        // Without this return, size() - 1 below would wrap round to a huge unsigned number and
        // index past the end.
        if (ms.empty())
            return 0;
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        const double pos = q * double(s.size() - 1);
        const std::size_t lo = std::size_t(std::floor(pos));
        // Keeps the upper neighbour inside the vector when pos falls on the last sample, as with a
        // single sample or q = 1. Then lo and hi are equal and the interpolated part is zero.
        const std::size_t hi = std::min(s.size() - 1, lo + 1);
        return s[lo] + (s[hi] - s[lo]) * (pos - double(lo));
    }
    double median() const { return quantile(0.5); }
    double p95() const { return quantile(0.95); }
};

// Runs the callable once and returns the time it took, dropping any result. Objects local to the
// callable are destroyed before the second clock reading, so their teardown counts too. An
// exception passes straight through and no duration comes back.
template <class F>
Clock::duration timed(F &&f)
{
    const auto t0 = Clock::now();
    f();
    return Clock::now() - t0;
}

// Small fixed-seed generator for choosing phones, names and routes.
class Pick {
public:
    explicit Pick(std::uint64_t seed) : m_state(seed) {}
    // Advances the state by a constant step and mixes it as SplitMix64 does, then scales the
    // 64-bit result to 0..n-1 by keeping the high half of a 128-bit product. For n = 10 a mixed
    // value of 2^63 gives 5. This avoids a division; n must be positive for the result to be a
    // usable index.
    int below(int n)
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return int((unsigned __int128)z * std::uint64_t(n) >> 64);
    }

private:
    // The whole state of the generator. Each call to below changes it, so the values drawn depend
    // on the seed and on how many calls came before.
    std::uint64_t m_state;
};

QString formatMs(double ms)
{
    if (ms >= 1000)
        return QStringLiteral("%1 s").arg(ms / 1000, 0, 'f', 2);
    if (ms >= 100)
        return QStringLiteral("%1 ms").arg(ms, 0, 'f', 0);
    if (ms >= 10)
        return QStringLiteral("%1 ms").arg(ms, 0, 'f', 1);
    if (ms >= 1)
        return QStringLiteral("%1 ms").arg(ms, 0, 'f', 2);
    return QStringLiteral("%1 ms").arg(ms, 0, 'f', 3);
}

// One line of the result table, with its figures already turned into text. The columns hold mixed
// units (times, bytes, ratios), so the verdict is kept apart in pass and is not worked out again
// from the texts.
struct Row {
    QString operation;
    QString median, p95, baseline, ratio, best, bestRatio, target;
    bool pass = true;
};

// The rows gathered so far, in the order in which they are printed. Sections append through
// report, or directly when their figures are not times, and one section changes the verdict of the
// last row after adding it.
std::vector<Row> &table()
{
    static std::vector<Row> rows;
    return rows;
}

// A timed operation: its samples, a baseline's samples (or none), a ratio
// limit (0: none) and an absolute limit in ms (0: none).
// `best`: the fastest SQL written for the benchmark that returns the same
// rows (an index-driven form), with its own ratio limit (0: none).
void report(const QString &operation, const Samples &s, const Samples *base, double maxRatio, double maxMs,
            bool extraPass = true, const QString &extraTarget = QString(), const Samples *best = nullptr,
            double maxBestRatio = 0)
{
    // The ratios compare medians, so a single slow run moves the p95 column but hardly the
    // verdict. An absent or empty baseline shows as a dash and its limit is then not applied, even
    // when the caller gave one.
    Row r;
    r.operation = operation;
    r.median = formatMs(s.median());
    r.p95 = formatMs(s.p95());
    QStringList target;
    // The verdict starts from the caller's own condition, such as a query plan without a scan. The
    // limits below are joined with "and", so they can turn a pass into a fail but not the reverse.
    bool pass = extraPass;
    if (best && !best->ms.empty()) {
        r.best = formatMs(best->median());
        // A median of zero in the divisor gives a ratio of 0 instead of a division by zero. The
        // same rule holds for the baseline below.
        const double ratio = best->median() > 0 ? s.median() / best->median() : 0;
        r.bestRatio = QStringLiteral("%1x").arg(ratio, 0, 'f', 2);
        if (maxBestRatio > 0) {
            target << QStringLiteral("<= %1x best").arg(maxBestRatio, 0, 'f', 1);
            pass = pass && ratio <= maxBestRatio;
        }
    } else {
        r.best = r.bestRatio = QStringLiteral("-");
    }
    if (base && !base->ms.empty()) {
        r.baseline = formatMs(base->median());
        const double ratio = base->median() > 0 ? s.median() / base->median() : 0;
        r.ratio = QStringLiteral("%1x").arg(ratio, 0, 'f', 2);
        // With a limit of 0 the ratio is still printed, for information, but adds nothing to the
        // target and cannot fail the row.
        if (maxRatio > 0) {
            target << QStringLiteral("<= %1x").arg(maxRatio, 0, 'f', 1);
            pass = pass && ratio <= maxRatio;
        }
    } else {
        r.baseline = r.ratio = QStringLiteral("-");
    }
    if (maxMs > 0) {
        // Round limits lose their decimals: 2.0 is formatted as "2.00 ms" and shown as "2 ms", and
        // 2000 becomes "2 s". A limit of 1500 stays "1.50 s", since it does not contain ".00".
        target << QStringLiteral("< %1").arg(formatMs(maxMs).replace(QStringLiteral(".00"), QString()));
        // The absolute limit is strict, while the ratio limits above let the exact limit pass.
        pass = pass && s.median() < maxMs;
    }
    if (!extraTarget.isEmpty())
        target << extraTarget;
    r.target = target.join(QStringLiteral(", "));
    r.pass = pass;
    table().push_back(r);
}

// Writes the rows as a Markdown table: heads, alignment rule, then one line for each row. The nine
// heads and the nine cells built below are matched by position alone, so a new column has to be
// added at the same place in both.
void printTable()
{
    const QStringList heads = {QStringLiteral("operation"), QStringLiteral("median"), QStringLiteral("p95"),
                               QStringLiteral("baseline median"), QStringLiteral("ratio"),
                               QStringLiteral("best query median"), QStringLiteral("ratio to best"),
                               QStringLiteral("target"), QStringLiteral("result")};
    std::vector<QStringList> cells;
    for (const Row &r : table())
        cells.push_back({r.operation, r.median, r.p95, r.baseline, r.ratio, r.best.isEmpty() ? QStringLiteral("-") : r.best,
                         r.bestRatio.isEmpty() ? QStringLiteral("-") : r.bestRatio, r.target,
                         r.pass ? QStringLiteral("PASS") : QStringLiteral("FAIL")});
    auto line = [](const QStringList &c) {
        QString s = QStringLiteral("|");
        for (const QString &x : c)
            s += QLatin1Char(' ') + x + QStringLiteral(" |");
        return s;
    };
    say(line(heads));
    QStringList rule;
    // Columns 0 and 7, the operation and the target, hold prose and stay left-aligned. The others
    // get "---:", which aligns them to the right. Moving a column means changing these indexes
    // too.
    for (int i = 0; i < heads.size(); ++i)
        rule << (i == 0 || i == 7 ? QStringLiteral("---") : QStringLiteral("---:"));
    say(line(rule));
    for (const QStringList &c : cells)
        say(line(c));
}

// ------------------------------------------------------------ helpers

// The connection the baselines run on; the dialect asks it about columns.
sqlite3 *g_rawHandle = nullptr;

// The statement the embedded backend prepares for a command text and its
// values (the dialect's own rewrite), for the baseline.
db::detail::EmbeddedStatement statementFor(const QString &text, const QVector<QVariant> &values,
                                           bool rangeAlone = false)
{
    // The values carry no names: they are matched with the markers of the text by position, so the
    // caller passes them in the order in which the markers appear.
    QVector<db::Param> params;
    for (const QVariant &v : values) {
        db::Param p;
        p.value = v;
        params.append(p);
    }
    // The callback reads the global handle at the moment it is called, so run has to set
    // g_rawHandle before the first statement is built. The answers then come from the same
    // database file that the baseline runs on.
    return db::detail::embeddedStatement(text, db::parseMarkers(text), params,
                                         [](const QString &from, const QString &column) {
                                             return db::detail::columnHasType(g_rawHandle, from, column);
                                         },
                                         rangeAlone);
}

QByteArray procedureBody(const char *name)
{
    // As the embedded engine runs it: with the shared parts it includes.
    static const db::detail::ProcedureLibrary library(QString::fromLatin1(dbscripts::procedureDir()));
    // The library is a static, loaded on the first call and reused by the later ones, which
    // therefore cost a lookup by name. A name that is not found throws, which ends the benchmark
    // in main with exit code 2, so no ratio is computed against an empty baseline.
    const db::detail::ProcedureFile *f = library.find(QString::fromLatin1(name));
    if (!f)
        throw std::runtime_error(std::string("no procedure file for ") + name);
    return f->body;
}

// The rows a dataset holds: Dataset::result() is for derived classes; a
// benchmark reads it through a member pointer named in a derived class.
struct ResultPeek : db::CachedQuery {
    // The member is named through ResultPeek, which satisfies the access rule for protected
    // members. Its type is still a pointer to a member of db::Dataset, the class that declares it,
    // so it can be applied to a dataset that is not a ResultPeek. No ResultPeek object is ever
    // created.
    static const db::ResultSet *of(const db::Dataset *d)
    {
        const db::ResultSet *(db::Dataset::*get)() const = &ResultPeek::result;
        return (d->*get)();
    }
};

// The columns of the client grid, built anew for each grid so that the grid section and the filter
// section paint the same cells. Titles are read as UTF-8 because "Endereço" is not plain ASCII;
// the field names are.
QVector<db::GridLink::Column> clientColumns()
{
    const char *fields[][2] = {{"RecNo", "RecNo"},       {"TELEFONE", "Telefone"},
                               {"NOME", "Nome"},         {"endereco", "Endereço"},
                               {"BAIRRO", "Bairro"},     {"CATEGORIA_TELEFONE", "Categoria telefone"},
                               {"USUARIO", "Atendente"}, {"DATACAD", "Data"}};
    QVector<db::GridLink::Column> columns;
    for (auto &f : fields) {
        db::GridLink::Column c;
        c.field = QString::fromLatin1(f[0]);
        c.title = QString::fromUtf8(f[1]);
        columns.append(c);
    }
    // Relies on RecNo being the first entry of the list above. Reordering the list would colour
    // another column.
    columns[0].background = QColor(Qt::lightGray);
    return columns;
}

// Handles the events that are pending now and returns without waiting for new ones. Called inside
// a timed block it makes queued paints part of the time; called outside, it keeps leftovers out of
// the next measurement.
void drainEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Drops a file's pages from the operating system's page cache (written out
// first: only clean pages can be dropped), so that the next read of it
// comes from the disk. False when that cannot be done here.
bool dropFromPageCache(const QString &path)
{
#ifdef Q_OS_UNIX
    // True as soon as the advice was accepted for one of the two files. The database may have no
    // -wal file beside it, and failing to open that one is not a failure of the whole.
    bool dropped = false;
    for (const QString &f : {path, path + QStringLiteral("-wal")}) {
        const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        // The call stands to the left of the "or", so it runs for the second file even when the
        // first has already succeeded; the other way round it would be skipped. Offset 0 with
        // length 0 means the whole file, and posix_fadvise returns 0 on success.
        dropped = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0 || dropped;
        ::close(fd);
    }
    return dropped;
#else
    Q_UNUSED(path);
    return false;
#endif
}

// ------------------------------------------------------------ options

struct Options {
    // The sizes choose the database file, so two runs can be compared when these are equal.
    bench::Sizes sizes;
    double repeat = 1.0;        // scales every repetition count
    QString cacheDir;
    QString only;               // with --only: the sections whose rows' names hold it
};

// Whether a section runs: always without --only; with it, when one of the
// section's rows (the fixed part of their names) holds the text given.
bool runs(const Options &o, std::initializer_list<const char *> rows)
{
    // The text given must be contained in the fixed part of a row's name, not the reverse: "phone"
    // selects "phone lookup at the 8th digit" and "first phone lookup". The names passed here are
    // copies of those given to report, so renaming a row means changing both places.
    if (o.only.isEmpty())
        return true;
    for (const char *row : rows)
        if (QString::fromUtf8(row).contains(o.only, Qt::CaseInsensitive))
            return true;
    return false;
}

// The page Filtra, the grid over the whole file and the filter share the
// client file opened by the first: they run together.
const std::initializer_list<const char *> kClientFile = {"page Filtra", "grid shown and painted", "filter NOME"};

// Scales a repetition count but keeps at least 3 samples, so that a median means something. A
// count of 12 becomes 24 with --repeat 2; with --repeat 0.1 it rounds to 1 and is raised to 3.
int reps(const Options &o, int n)
{
    return std::max(3, int(std::lround(n * o.repeat)));
}

// Reads the total from /proc/meminfo, given in kB: 16384000 becomes "15.6 GiB". On a system
// without that file the header line shows "?" and the run goes on.
QString memoryText()
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (f.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromLatin1(f.readAll());
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("MemTotal:\\s+(\\d+) kB")).match(text);
        if (m.hasMatch())
            return QStringLiteral("%1 GiB").arg(m.captured(1).toDouble() / 1024 / 1024, 0, 'f', 1);
    }
    return QStringLiteral("?");
}

// The first "model name" line is taken, since the file repeats it for each processor. Where the
// file or that line is absent, the architecture name stands in.
QString cpuText()
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (f.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromLatin1(f.readAll());
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("model name\\s*:\\s*([^\\n]+)")).match(text);
        if (m.hasMatch())
            return m.captured(1).trimmed();
    }
    return QSysInfo::currentCpuArchitecture();
}

// ------------------------------------------------------------ the run

int run(const Options &o)
{
    // The sections below share one database file, one raw connection and, after the start-up
    // section, one console. The result is 0 when every row passed and 1 when some row failed; a
    // failure to measure leaves as an exception.
    const bench::Sizes &sz = o.sizes;
    const QString path = bench::ensureDatabase(sz, o.cacheDir, say);
    // Done before the raw connection and the program open the file, so both sides see the same
    // cash entries for today and the change is not part of a measurement.
    bench::moveCashToToday(path, sz);

    db::ConnectionSettings settings;
    // The program gets the same file that the raw connection opens next. The ratios depend on
    // this: both sides read the same rows through the same indexes.
    settings.embeddedPath = path;
    settings.procedureDir = QString::fromLatin1(dbscripts::procedureDir());

    bench::RawDb raw(path);
    // Must come before the first call of statementFor, whose callback asks this connection about
    // column types.
    g_rawHandle = raw.handle();
    const QLocale locale = core::programLocale();
    say(QStringLiteral("Despacho benchmark, %1").arg(QDateTime::currentDateTime().toString(Qt::ISODate)));
    say(QStringLiteral("Machine: %1 cores (nproc), %2 memory, %3; SQLite %4, Qt %5")
            .arg(QThread::idealThreadCount()).arg(memoryText(), cpuText(), QLatin1String(sqlite3_libversion()),
                                                    QLatin1String(qVersion())));
    say(QStringLiteral("Database: %1 (%2 MB): %3 clients, %4 orders, %5 streets, %6 neighbourhoods, %7 routes, "
                       "%8 couriers, %9 rented radios, %10 movements, %11 cash entries (%12 today)")
            .arg(QFileInfo(path).fileName()).arg(QFileInfo(path).size() / 1e6, 0, 'f', 0)
            .arg(locale.toString(sz.clients), locale.toString(sz.orders), locale.toString(sz.streets),
                 locale.toString(sz.neighbourhoods), locale.toString(sz.routes), locale.toString(sz.couriers),
                 locale.toString(sz.rentedRadios), locale.toString(sz.movements), locale.toString(sz.cash))
            .arg(locale.toString(sz.cashToday)));

    // Values typed by the operators: phones, name and route prefixes of rows
    // picked at random (fixed seed) from the data.
    Pick pick(20240917);
    // Draws random keys between 1 and the highest one and collects the values found. The argument
    // is a subquery naming its key k and its value v. Repeats are allowed, so count may exceed the
    // number of rows, but the table must not be empty, because the loop ends only when count
    // values are in.
    auto sample = [&](const char *sql, int count, int length) {
        QStringList values;
        const qint64 max = raw.scalar(QByteArray("select max(k) from ") + sql).toLongLong();
        while (values.size() < count) {
            const QVariant v = raw.scalar(QByteArray("select v from ") + sql + " where k = ?1",
                                          {qint64(1 + pick.below(int(max)))});
            // A key that yields no value, as in a gap left in the numbering, is not counted and
            // another is drawn. A length of 4 keeps the prefix an operator would type, "JOAO" for
            // "JOAO PEDRO"; 0 keeps the whole value.
            if (v.isValid())
                values << (length > 0 ? v.toString().left(length) : v.toString());
        }
        return values;
    };
    // The four lists are drawn from one generator, one after the other. Changing the length of a
    // list, or adding one in between, changes the values of those after it, so --repeat alters
    // which rows are picked as well as how many.
    const QStringList phones = sample("(select id_cliente as k, telefone as v from cliente)", reps(o, 2000), 0);
    const QStringList names = sample("(select id_cliente as k, nome as v from cliente)", reps(o, 300), 4);
    const QStringList routes = sample("(select id_trajeto as k, trajeto as v from trajeto2009)", reps(o, 1000), 5);
    const QStringList filters = sample("(select id_cliente as k, nome as v from cliente)", reps(o, 40), 2);

    // The phone lookup as the operator makes it: the eighth digit typed into
    // the console's edtTelefone, until the client panel and the last orders
    // are painted (without the console: the two queries it runs).
    const auto lookupPhone = [](QWidget *console, const QString &phone) {
        // Without a console, or without the field in it, the function falls back to the two
        // queries alone. That still gives a time, though one without any painting.
        QLineEdit *edt = console ? console->findChild<QLineEdit *>(QStringLiteral("edtTelefone")) : nullptr;
        if (!edt) {
            return timed([&] {
                BuscaClienteTelefone(phone);
                db::CachedQuery *q = DMBUSCA->CdslistaUltimos10pedidos;
                q->close();
                q->setParamIntegerText(0, phone);
                q->open();
            });
        }
        // Everything but the last digit is put in place before the clock starts. Work set off by
        // the incomplete number, and the events it leaves behind, are handled by the drain below
        // and are not counted.
        edt->setText(phone.left(phone.size() - 1));
        edt->setFocus();
        // Puts the cursor behind the text without selecting it, so the key press appends its digit
        // and does not replace what is there.
        edt->end(false);
        drainEvents();
        const QChar last = phone.back();
        return timed([&] {
            // The key codes of the digits follow each other, so '7' gives Qt::Key_0 + 7, which is
            // Qt::Key_7. The phone therefore has to end in a digit.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + last.digitValue(), Qt::NoModifier, QString(last));
            // sendEvent delivers at once and returns when the handlers are done, so a lookup they
            // run directly falls inside the timed block. The repaint below is immediate as well,
            // and the drain picks up what was only queued.
            QCoreApplication::sendEvent(edt, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_0 + last.digitValue(), Qt::NoModifier, QString(last));
            QCoreApplication::sendEvent(edt, &release);
            console->repaint();
            drainEvents();
        });
    };

    // ---- start-up: the five data modules and the console with its four
    // pick lists (built offscreen), until it is shown; then the first phone
    // lookup of that run.
    Samples firstLookup;
    // The section also runs when only the first lookup is asked for, because its samples can be
    // taken nowhere but on a console just started. They are reported later, once there is a
    // running console to compare with.
    if (runs(o, {"start-up", "first phone lookup"})) {
        Samples s;
        const int n = reps(o, 12);
        // Runs n + 1 times and drops the first: with the default of 12 there are 13 starts and 12
        // samples.
        for (int i = 0; i <= n; ++i) {
            std::unique_ptr<TfrmPrincipal> console;
            const auto d = timed([&] {
                console = IniciaPrograma(settings);
                if (!console)
                    throw std::runtime_error("the console did not start");
                console->show();
                drainEvents();
            });
            // Timed apart from the start and before anything else has used this console, so it
            // shows what the first operator of the day waits for.
            const auto f = lookupPhone(console.get(), phones.at(i % phones.size()));
            // The console is handed over and closed, so the next round starts the program again
            // from nothing. Neither the closing nor the drain after it is part of a sample.
            EncerraPrograma(std::move(console));
            drainEvents();
            if (i > 0) {   // the first one loads the resources
                s.add(d);
                firstLookup.add(f);
            }
        }
        const QString what = QStringLiteral("start-up to the console shown (5 modules, console, 4 pick lists)");
        report(what, s, nullptr, 0, 400);
    }

    // This console stays open for the sections below, which use its data modules and its tick
    // methods. It is closed just before the table is printed.
    std::unique_ptr<TfrmPrincipal> console = IniciaPrograma(settings);
    if (!console)
        throw std::runtime_error("the console did not start");
    console->show();
    // The ticks are driven by hand below.
    for (QTimer *t : console->findChildren<QTimer *>())
        t->stop();
    drainEvents();
    {
        // Looks for a combo box of that name first and then for a list. A result of -1 in the
        // printed line means that neither exists, which is different from an empty list with 0
        // lines.
        auto count = [&](const char *name) {
            if (auto *c = console->findChild<QComboBox *>(QLatin1String(name)))
                return c->count();
            if (auto *l = console->findChild<QListWidget *>(QLatin1String(name)))
                return l->count();
            return -1;
        };
        say(QStringLiteral("  console: %1 streets in cbbEnderecopD, %2 neighbourhoods in cbbDestino, %3 routes in "
                           "lstTrajeto, %4 lines in cbbMotoqueiro")
                .arg(count("cbbEnderecopD")).arg(count("cbbDestino")).arg(count("lstTrajeto")).arg(count("cbbMotoqueiro")));
    }

    // ---- phone lookup at the eighth digit: BuscaClienteTelefone and the
    // last five orders of the phone, as the console runs them.
    const QString lookupText = QStringLiteral("select * from VW_CONSULTA_CLIENTE_TEL where fone= :aTelefone");
    // Read from the dataset itself, so the baseline follows a change to its query. The client
    // lookup text above is a literal and does not.
    const QString ordersText = DMBUSCA->CdslistaUltimos10pedidos->commandText();
    if (runs(o, {"phone lookup at the 8th digit"})) {
        Samples s, b;
        int found = 0, orders = 0;
        for (int i = 0; i < phones.size(); ++i) {
            const QString &phone = phones.at(i);
            auto layer = [&] {
                return timed([&] {
                    BuscaClienteTelefone(phone);
                    db::CachedQuery *q = DMBUSCA->CdslistaUltimos10pedidos;
                    q->close();
                    q->setParamIntegerText(0, phone);
                    q->open();
                });
            };
            auto base = [&] {
                // The rewriting of both statements happens outside the timed block. The baseline
                // is thus the cost of running the SQL alone, while the layer's time includes all
                // that the program does around it.
                const auto a = statementFor(lookupText, {phone});
                const auto c = statementFor(ordersText, {core::textToInteger(phone)});
                return timed([&] {
                    raw.run(a.sql.toUtf8(), a.values);
                    raw.run(c.sql.toUtf8(), c.values);
                });
            };
            // The order alternates: even rounds run the baseline first, odd rounds the program.
            // Whichever comes second finds the pages for this phone already in memory, and the
            // swap shares that advantage between the two.
            if (i % 2) {
                s.add(layer());
                b.add(base());
            } else {
                b.add(base());
                s.add(layer());
            }
            // The datasets still hold this phone's answer, whichever side ran last, because the
            // baseline uses its own connection and does not touch them.
            found += DMBUSCA->QryConsultaCliente->isEmpty() ? 0 : 1;
            orders += DMBUSCA->CdslistaUltimos10pedidos->recordCount();
        }
        const auto st = statementFor(ordersText, {core::textToInteger(phones.first())});
        const QStringList plan = raw.plan(st.sql.toUtf8(), st.values);
        bool scans = false;
        // Matches a plan line such as "SCAN p" for the orders table or its alias, but not "SEARCH
        // p USING INDEX ...". The word boundary keeps longer names that merely begin with p from
        // matching. One such line fails the row, however fast the query was.
        for (const QString &line : plan)
            scans = scans || QRegularExpression(QStringLiteral("^SCAN (p|pedido)\\b")).match(line).hasMatch();
        say(QString());
        say(QStringLiteral("Last five orders, as prepared: %1").arg(QString(st.sql).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        for (const QString &line : plan)
            say(QStringLiteral("  plan: %1").arg(line));
        say(QStringLiteral("  %1 of %2 phones found, %3 orders shown").arg(found).arg(phones.size()).arg(orders));
        // Three conditions hold together: at most twice the baseline, a median under 2 ms, and no
        // scan of the orders. The last one catches a lost index even on a small database where the
        // times would still look good.
        report(QStringLiteral("phone lookup at the 8th digit (client + last 5 orders)"), s, &b, 2.0, 2.0, !scans,
               QStringLiteral("orders not scanned"));
    }
    if (runs(o, {"start-up", "first phone lookup"})) {
        // The same lookup, typed again and again on the console that runs.
        Samples later;
        QWidget *shown = console.get();
        const QString how = QStringLiteral("8th digit typed, panel and orders painted");
        // Phones are taken from the end of the list, while the start-up section took them from the
        // front. With 2000 phones and 200 lookups these are indexes 1999 down to 1800, against 0
        // to 12 before.
        for (int i = 0; i < std::min<int>(int(phones.size()), reps(o, 200)); ++i)
            later.add(lookupPhone(shown, phones.at(phones.size() - 1 - i)));
        report(QStringLiteral("first phone lookup after start-up (vs the later ones; %1)").arg(how), firstLookup, &later,
               1.5, 0);
    }

    // ---- the last five orders of the companies that call all day (the
    // phones with the most orders), against the program's SQL stepped raw
    // and against the best form: the orders table by its index on
    // (telefone, id_pedido), newest first, no sort.
    if (runs(o, {"last 5 orders"})) {
        // The phones are read as text because the dataset is given typed text, which
        // setParamIntegerText and textToInteger turn into the integer that is compared.
        const QStringList heavy =
            raw.column("select cast(telefone as text) from cliente order by chamadas desc limit 5");
        const qint64 most = raw.scalar("select max(chamadas) from cliente").toLongLong();
        const QByteArray bestSql =
            "select p.id_pedido, p.telefone_texto, p.id_motoqueiro, p.solicitante, p.valor, u.nm_usuario, p.data, p.obs"
            "  from pedido p left join usuario u on u.id_usuario = p.id_usuario"
            " where p.telefone = ?1 order by p.id_pedido desc limit 5";
        Samples s, b, best;
        const int n = reps(o, 400);
        for (int i = 0; i < n; ++i) {
            const QString &phone = heavy.at(i % heavy.size());
            // The statement is prepared once for each round and outside the timed blocks, so
            // neither of the raw forms pays for the rewriting.
            const auto st = statementFor(ordersText, {core::textToInteger(phone)});
            const QByteArray sql = st.sql.toUtf8();
            auto layer = [&] {
                return timed([&] {
                    db::CachedQuery *q = DMBUSCA->CdslistaUltimos10pedidos;
                    q->close();
                    q->setParamIntegerText(0, phone);
                    q->open();
                });
            };
            auto base = [&] { return timed([&] { raw.run(sql, st.values); }); };
            auto fast = [&] { return timed([&] { raw.run(bestSql, {core::textToInteger(phone)}); }); };
            // Three forms are compared, so the order is reversed from round to round: program,
            // baseline, best and then best, baseline, program. The baseline stays in the middle
            // and the two ends swap the advantage of a warm cache.
            if (i % 2) {
                s.add(layer());
                b.add(base());
                best.add(fast());
            } else {
                best.add(fast());
                b.add(base());
                s.add(layer());
            }
        }
        const auto st = statementFor(ordersText, {core::textToInteger(heavy.first())});
        bool sorts = false;
        for (const QString &line : raw.plan(st.sql.toUtf8(), st.values)) {
            say(QStringLiteral("  plan, a phone with %1 orders: %2").arg(most).arg(line));
            // SQLite reports a sort that no index could avoid as "USE TEMP B-TREE FOR ORDER BY".
            // Such a sort reads every order of the phone before giving the first five, so its cost
            // would grow with the customer's history.
            sorts = sorts || line.contains(QLatin1String("TEMP B-TREE"));
        }
        for (const QString &line : raw.plan(bestSql, {core::textToInteger(heavy.first())}))
            say(QStringLiteral("  best query plan: %1").arg(line));
        // Both ratio limits are 0, so the two ratios are printed for comparison only. The row is
        // judged by the 2 ms and by the absence of a sort.
        report(QStringLiteral("last 5 orders of a phone with %1 orders").arg(locale.toString(most)), s, &b, 0, 2.0,
               !sorts, QStringLiteral("no temporary sort"), &best, 0);
    }

    // ---- the rental window at the fourth digit of the registration number:
    // the six lookups of a courier with years of movements, against the same
    // six of a courier with few. The balance is kept with the courier, so
    // both take the same time; and it equals the sum of the movements.
    if (runs(o, {"rental window"})) {
        const QString busy = raw.scalar(
            "select cast(nr_matricula as text) from tb_movimento_motoqueiro group by nr_matricula"
            " order by count(*) desc limit 1").toString();
        // The courier with the fewest movements among those without a leaving date; the count may
        // be zero. Ties go to the lowest registration number, so the choice is the same on every
        // run.
        const QString quiet = raw.scalar(
            "select cast(m.nr_matricula as text) from tb_motoqueiro m where m.dt_saida is null"
            " order by (select count(*) from tb_movimento_motoqueiro x where x.nr_matricula = m.nr_matricula),"
            " m.nr_matricula limit 1").toString();
        const qint64 busyCount = raw.scalar("select count(*) from tb_movimento_motoqueiro where nr_matricula = ?1",
                                            {busy.toLongLong()}).toLongLong();
        const qint64 quietCount = raw.scalar("select count(*) from tb_movimento_motoqueiro where nr_matricula = ?1",
                                             {quiet.toLongLong()}).toLongLong();
        auto lookups = [](const QString &matricula) {
            return timed([&] {
                BuscaMotoqueiro(matricula);
                BuscaSaldoMotoqueiro(matricula);
                BuscaProximoLimite(matricula);
                BuscaTotalLocacaoMes(matricula);
                BuscaUltimaLocacao(matricula);
                BuscaTotalLocacoes(matricula);
            });
        };
        // Here both sides go through the program: the samples are the busy courier's and the
        // baseline is the quiet one's. A ratio near 1 shows that the length of the history does
        // not matter; it says nothing about the cost of the layer.
        Samples s, b;
        const int n = reps(o, 400);
        for (int i = 0; i < n; ++i) {
            if (i % 2) {
                s.add(lookups(busy));
                b.add(lookups(quiet));
            } else {
                b.add(lookups(quiet));
                s.add(lookups(busy));
            }
        }
        // The view lists couriers whose stored balance and movements disagree, and one of them is
        // enough to fail the row. A fast lookup of a wrong balance is thus not accepted.
        const qint64 wrong = raw.scalar("select count(*) from VW_SALDO_MOTOQUEIRO_DIVERGENTE").toLongLong();
        say(QStringLiteral("  rental window: courier %1 with %2 movements, courier %3 with %4; %5 couriers whose kept "
                           "balance differs from their movements")
                .arg(busy).arg(busyCount).arg(quiet).arg(quietCount).arg(wrong));
        for (const QString &line : raw.plan("select vl_saldo from tb_motoqueiro where nr_matricula = ?1", {busy.toLongLong()}))
            say(QStringLiteral("  balance plan: %1").arg(line));
        report(QStringLiteral("rental window, 4th digit: 6 lookups, courier with %1 movements (vs %2)")
                   .arg(locale.toString(busyCount), locale.toString(quietCount)),
               s, &b, 1.5, 2.0, wrong == 0, QStringLiteral("kept balance = sum of movements"));
    }

    // ---- name search from four characters, route search from five: the
    // dataset is closed, bound with "text%" and opened again, against the
    // same statement stepped raw; the two alternate so neither warms the
    // cache for the other. The layer's time runs until the operator sees
    // the answer: the count (its label) and the cells of the grid's first
    // screenful, read as the grid paints them. A dataset fetched whole has
    // every row by then; the name search, fetched as it is read, has its
    // first rows and its exact count.
    const auto prefixSearch = [&](db::CachedQuery *q, const QStringList &prefixes, qint64 *rows) {
        // Returns the program's samples and the baseline's as a pair, and adds the rows found to
        // the caller's counter so that averages can be printed.
        Samples s, b;
        qint64 cells = 0;
        for (int i = 0; i < prefixes.size(); ++i) {
            const QString value = prefixes.at(i) + QLatin1Char('%');
            auto layer = [&] {
                return timed([&] {
                    q->close();
                    q->setParamString(0, value);
                    q->open();
                    const int count = q->recordCount();
                    *rows += count;
                    // At most 40 rows are read, as many as count for a screenful here. A result of
                    // 12 rows reads 12, and an empty one reads none.
                    const int screen = std::min(count, 40);
                    for (int r = 0; r < screen; ++r)
                        for (int c = 0; c < q->fieldCount(); ++c)
                            cells += q->displayText(r, c).size();
                });
            };
            // The baseline steps through every row of the answer, whereas the program may stop at
            // the first screenful and the count. For a search fetched as it is read, the ratio can
            // therefore fall below 1.
            auto base = [&] {
                const auto st = statementFor(q->commandText(), {value});
                return timed([&] { raw.run(st.sql.toUtf8(), st.values); });
            };
            if (i % 2) {
                s.add(layer());
                b.add(base());
            } else {
                b.add(base());
                s.add(layer());
            }
        }
        // The sum of text lengths cannot be negative, so the line is not printed. The test gives
        // the sum a use, without which the reading of the cells could be optimised away.
        if (cells < 0)
            say(QStringLiteral("?"));   // the cells are read, never skipped
        return std::make_pair(s, b);
    };
    if (runs(o, {"name search"})) {
        db::CachedQuery *q = DMBUSCA->CdsClienteNome;
        qint64 rows = 0;
        const auto [s, b] = prefixSearch(q, names, &rows);
        const auto st = statementFor(q->commandText(), {names.first() + QLatin1Char('%')});
        say(QStringLiteral("Name search, as prepared: %1").arg(st.sql));
        for (const QString &line : raw.plan(st.sql.toUtf8(), st.values))
            say(QStringLiteral("  plan: %1").arg(line));
        // Its count, run on the same read as its first rows.
        const auto ct = statementFor(q->countText(), {names.first() + QLatin1Char('%')}, true);
        say(QStringLiteral("Name search count, as prepared: %1").arg(ct.sql));
        for (const QString &line : raw.plan(ct.sql.toUtf8(), ct.values))
            say(QStringLiteral("  plan: %1").arg(line));
        // The average is taken over the searches of the program alone, since the baseline does not
        // add to the counter.
        say(QStringLiteral("  %1 rows a search on average").arg(double(rows) / names.size(), 0, 'f', 0));
        report(QStringLiteral("name search, 4 characters (CdsClienteNome)"), s, &b, 2.0, 10.0);
        // The worst keystroke an operator makes all day: the commonest
        // prefix, MARIA's.
        qint64 mari = 0;
        // A list with the same prefix repeated, 20 times by default. Each search finds the same
        // rows, so dividing the total by the number of searches gives the exact count for the
        // row's name.
        const QStringList common(reps(o, 20), QStringLiteral("MARI"));
        const auto [sm, bm] = prefixSearch(q, common, &mari);
        report(QStringLiteral("name search \"MARI\", %1 rows (CdsClienteNome)").arg(locale.toString(mari / common.size())),
               sm, &bm, 2.0, 20.0);
        // Lets go of the rows, so the sections that follow do not run with this result still held.
        q->close();
    }
    // ---- address search ("RUA MARIA"): the client file's view by its
    // address, against the best form, driven by the streets: the streets
    // whose text matches, then their clients by ix_cliente_logradouro.
    if (runs(o, {"address search"})) {
        db::CachedQuery *q = DMBUSCA->CdsclienteEndereco;
        QStringList streets;
        for (const QString &a : raw.column("select trim(trim(logradouro) || ' ' || nome_logradouro) from logradouro"
                                           " where logradouro = 'RUA' and nome_logradouro like 'MARIA %'"
                                           " order by id_logradouro limit 40")) {
            const QStringList words = a.split(QLatin1Char(' '));
            // Addresses of two words are left out, because "RUA MARIA" itself is put at the front
            // below. Longer ones are cut to three words, so "RUA MARIA SILVA COSTA" becomes "RUA
            // MARIA SILVA".
            if (words.size() >= 3)
                streets << words.mid(0, 3).join(QLatin1Char(' '));   // "RUA MARIA DA", "RUA MARIA SILVA"
        }
        // The widest search comes first and the plans below are printed for it. It also keeps the
        // list from being empty when no street matches, which the remainder by streets.size()
        // relies on.
        streets.prepend(QStringLiteral("RUA MARIA"));
        const QByteArray bestSql =
            "select c.telefone, c.nome,"
            "       trim(trim(l.logradouro) || ' ' || l.nome_logradouro)"
            "       || case when coalesce(c.numero, '') <> '' then ', ' || c.numero else '' end,"
            "       c.antiga, b.bairro, ci.cidade, c.cep, ct.categoria_telefone, u.nm_usuario, c.datacad,"
            "       c.referencia, c.id_cliente"
            "  from logradouro l"
            "  join cliente c on c.id_logradouro = l.id_logradouro"
            "  left join bairro b on b.id_bairro = c.id_bairro"
            "  left join cidade ci on ci.id_cidade = c.id_cidade"
            "  left join categoria_telefone ct on ct.id_categoria = c.id_categoria"
            "  left join usuario u on u.id_usuario = c.id_usuario"
            " where l.logradouro = ?2 and l.nome_logradouro like ?3";
        Samples s, b, best;
        qint64 rows = 0;
        const int n = reps(o, 60);
        for (int i = 0; i < n; ++i) {
            const QString &street = streets.at(i % streets.size());
            const QString value = street + QLatin1Char('%');
            const int blank = int(street.indexOf(QLatin1Char(' ')));
            // The text is split at the first blank for the best form: "RUA MARIA DA" gives "RUA"
            // and "MARIA DA%". The full value comes first only to fill place ?1, which that SQL
            // does not use, so that the other two land on ?2 and ?3.
            const QVector<QVariant> bestValues{value, street.left(blank), street.mid(blank + 1) + QLatin1Char('%')};
            const auto st = statementFor(q->commandText(), {value});
            auto layer = [&] {
                return timed([&] {
                    q->close();
                    q->setParamString(0, value);
                    q->open();
                    rows += q->recordCount();
                });
            };
            auto base = [&] { return timed([&] { raw.run(st.sql.toUtf8(), st.values); }); };
            auto fast = [&] { return timed([&] { raw.run(bestSql, bestValues); }); };
            if (i % 2) {
                s.add(layer());
                b.add(base());
                best.add(fast());
            } else {
                best.add(fast());
                b.add(base());
                s.add(layer());
            }
        }
        const auto st = statementFor(q->commandText(), {streets.first() + QLatin1Char('%')});
        say(QStringLiteral("Address search, as prepared: %1").arg(st.sql));
        for (const QString &line : raw.plan(st.sql.toUtf8(), st.values))
            say(QStringLiteral("  plan: %1").arg(line));
        for (const QString &line : raw.plan(bestSql, {QStringLiteral("RUA MARIA%"), QStringLiteral("RUA"), QStringLiteral("MARIA%")}))
            say(QStringLiteral("  best query plan: %1").arg(line));
        // The best form must find the same rows, or it is no baseline.
        bool same = true;
        // Compares the number of rows and the checksum for every street, outside the timed loop. A
        // difference in a single street fails the row, because the time of a query that answers
        // something else is no yardstick.
        for (const QString &street : streets) {
            const int blank = int(street.indexOf(QLatin1Char(' ')));
            const auto program = statementFor(q->commandText(), {street + QLatin1Char('%')});
            const auto mine = raw.run(program.sql.toUtf8(), program.values);
            const auto theirs = raw.run(bestSql, {street + QLatin1Char('%'), street.left(blank),
                                                  street.mid(blank + 1) + QLatin1Char('%')});
            same = same && mine.rows == theirs.rows && mine.checksum == theirs.checksum;
        }
        say(QStringLiteral("  %1 rows a search on average; the best form finds the same rows: %2")
                .arg(double(rows) / n, 0, 'f', 0).arg(same ? QStringLiteral("yes") : QStringLiteral("NO")));
        report(QStringLiteral("address search, \"RUA MARIA...\" (CdsclienteEndereco)"), s, &b, 2.0, 10.0, same,
               QStringLiteral("best form finds the same rows"), &best, 0);
        q->close();
    }
    if (runs(o, {"route search"})) {
        db::CachedQuery *q = DMBUSCA->CdsConsultaTrajeto;
        qint64 rows = 0;
        const auto [s, b] = prefixSearch(q, routes, &rows);
        say(QStringLiteral("  route search: %1 rows a search on average").arg(double(rows) / routes.size(), 0, 'f', 1));
        report(QStringLiteral("route search, 5 characters (CdsConsultaTrajeto)"), s, &b, 2.0, 10.0);
        q->close();
    }

    // ---- one second of the console: Timer1 (board and courier combo) and
    // timer (board): the rented-radio procedure three times.
    if (runs(o, {"console tick"})) {
        Samples s, b;
        // The body is read before the loop, so the baseline does not pay for finding the procedure
        // file.
        const QByteArray body = procedureBody("prs_radio_locado");
        const int n = reps(o, 1000);
        for (int i = 0; i < n; ++i) {
            auto layer = [&] {
                return timed([&] {
                    // The two handlers are called directly. The console's own timers were stopped
                    // after it was opened, so no extra tick can fall into a sample.
                    console->Timer1Timer();
                    console->timerTimer();
                });
            };
            auto base = [&] {
                return timed([&] {
                    // Matches the number of times the two handlers run the procedure. If the
                    // console starts to refresh something more or less often, this count has to
                    // follow.
                    for (int k = 0; k < 3; ++k)
                        raw.runProcedure(body, {});
                });
            };
            if (i % 2) {
                s.add(layer());
                b.add(base());
            } else {
                b.add(base());
                s.add(layer());
            }
        }
        say(QStringLiteral("  radio board: %1 lines").arg(DMBUSCA->CdsListaRadioMoto->recordCount()));
        // No ratio limit is set, because the program's side also fills the board and the combo,
        // which the raw side does not do. The 2 ms limit judges the row.
        report(QStringLiteral("console tick, one second (3x prs_radio_locado, board and combo)"), s, &b, 0, 2.0);
    }

    // ---- page Filtra: the whole client file into CdsCliente.
    db::CachedQuery *clients = DMBUSCA->CdsCliente;
    if (runs(o, kClientFile)) {
        Samples s, b, qt;
        const auto st = statementFor(clients->commandText(), {});
        const QByteArray sql = st.sql.toUtf8();
        // The connection gets a name of its own, so Qt's default connection is left alone and this
        // one can be removed by name afterwards.
        QSqlDatabase qdb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-qt"));
        qdb.setDatabaseName(path);
        if (!qdb.open())
            throw std::runtime_error("QSqlDatabase did not open");
        // The driver's handle is a QVariant that holds a sqlite3 pointer, and constData gives the
        // address of that pointer. The extensions are registered on this connection because it
        // runs the same prepared text as the others.
        db::registerSqliteExtensions(*static_cast<sqlite3 *const *>(qdb.driver()->handle().constData()));
        // Until the operator sees the page: the count (its label) and the
        // cells of the grid's first screenful; then until every row is in,
        // fetched while the program is idle as on the page.
        Samples whole;
        qint64 cells = 0;
        auto screenful = [&] {
            const int count = clients->recordCount();
            const int screen = std::min(count, 40);
            for (int r = 0; r < screen; ++r)
                for (int c = 0; c < clients->fieldCount(); ++c)
                    cells += clients->displayText(r, c).size();
        };
        // Cold, once: the database file dropped from the page cache just
        // before the page opens.
        Samples coldOpen, coldWhole;
        // A single sample, since the file is cold just once before the runs below warm it again.
        // Where the pages cannot be dropped, the samples stay empty and the two cold rows are left
        // out of the table.
        if (dropFromPageCache(path)) {
            const auto t0 = Clock::now();
            coldOpen.add(timed([&] {
                clients->close();
                clients->open();
                screenful();
            }));
            // The remaining rows arrive through the event loop, so it has to be turned until the
            // dataset has finished. The total starts from the same moment as the opening and
            // therefore includes it.
            while (clients->fetching())
                QCoreApplication::processEvents();
            coldWhole.add(Clock::now() - t0);
        }
        const int n = reps(o, 7);
        for (int i = 0; i < n; ++i) {
            auto layer = [&] {
                // One round gives two samples: the time to the first screenful goes to s, and the
                // time until the last row is in goes to whole. This closure adds them itself,
                // unlike those of the earlier sections, which return a duration.
                const auto t0 = Clock::now();
                s.add(timed([&] {
                    clients->close();
                    clients->open();
                    screenful();
                }));
                while (clients->fetching())
                    QCoreApplication::processEvents();
                whole.add(Clock::now() - t0);
            };
            auto base = [&] { b.add(timed([&] { raw.run(sql, st.values); })); };
            if (i % 2) {
                layer();
                base();
            } else {
                base();
                layer();
            }
        }
        if (cells < 0)
            say(QStringLiteral("?"));   // the cells are read, never skipped
        // Apart: freeing the model's cache slows whatever runs next.
        qint64 qtRows = 0;
        for (int i = 0; i < reps(o, 5); ++i) {
            qt.add(timed([&] {
                QSqlQueryModel model;
                model.setQuery(QSqlQuery(st.sql, qdb));
                // QSqlQueryModel fetches in blocks when the driver cannot tell the size of a
                // result, as with SQLite. The loop asks until nothing is left; stopping earlier
                // would compare the full client file with its first few hundred rows.
                while (model.canFetchMore())
                    model.fetchMore();
                qtRows = model.rowCount();
            }));
        }
        // The order matters: the connection is closed, the last variable that refers to it is
        // emptied, and then it is removed. Removing it while qdb still held it would make Qt warn
        // that the connection is in use.
        qdb.close();
        qdb = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench-qt"));

        const QString rows = locale.toString(clients->recordCount());
        report(QStringLiteral("page Filtra: CdsCliente open, %1 rows: count and first screenful (vs sqlite3 step)").arg(rows),
               s, &b, 1.5, 500.0);
        report(QStringLiteral("page Filtra: CdsCliente, every row in while idle (vs sqlite3 step)"), whole, &b, 1.5, 0);
        if (!coldOpen.ms.empty()) {
            report(QStringLiteral("page Filtra, cold (file dropped from the page cache): count and first screenful"),
                   coldOpen, nullptr, 0, 1500.0);
            report(QStringLiteral("page Filtra, cold (file dropped from the page cache): every row in while idle"),
                   coldWhole, nullptr, 0, 0);
        }
        report(QStringLiteral("page Filtra: CdsCliente, every row in (vs QSqlQueryModel, %1 rows fetched)").arg(locale.toString(qtRows)),
               whole, &qt, 1.0, 0);
        // Being equal is not enough here: the ratio limit of 1.0 lets a tie pass, and this turns
        // it into a fail. It changes the row just added, so no other report may come between the
        // two.
        if (whole.median() >= qt.median())
            table().back().pass = false;

        // Memory: bytes the packed result holds against the rows' text.
        const bench::RawDb::Outcome text = raw.run(sql, st.values, true);
        // Looks at the rows the dataset holds now, so it must still be open with the whole file
        // in. If the result is of another kind, the cast gives null, the bytes count as 0 and the
        // row fails instead of passing with a ratio of 0.
        const auto *packed = dynamic_cast<const db::PackedResultSet *>(ResultPeek::of(clients));
        const double held = packed ? double(packed->bytesUsed()) : 0;
        const double perRow = held / std::max<qint64>(1, text.rows);
        const double textPerRow = double(text.textBytes) / std::max<qint64>(1, text.rows);
        Row r;
        r.operation = QStringLiteral("page Filtra: memory per row held by CdsCliente (vs its text)");
        r.median = QStringLiteral("%1 B").arg(perRow, 0, 'f', 0);
        r.p95 = QStringLiteral("-");
        r.baseline = QStringLiteral("%1 B").arg(textPerRow, 0, 'f', 0);
        const double ratio = textPerRow > 0 ? perRow / textPerRow : 0;
        r.ratio = QStringLiteral("%1x").arg(ratio, 0, 'f', 2);
        r.target = QStringLiteral("<= 1.2x");
        r.pass = packed && ratio <= 1.2;
        // Added directly, because report would format the bytes as milliseconds.
        table().push_back(r);
    }

    // ---- the grid over the whole file: shown and painted, against the same
    // grid over the 1,000 newest clients. Cells are formatted when painted
    // (RecNo included), so hidden rows must cost nothing.
    if (runs(o, kClientFile)) {
        db::CachedQuery *last1000 = DMBUSCA->CdsListaUltimos1000cad;
        last1000->open();
        // Builds the link and the view, shows and paints them, and destroys them again, all within
        // the time. Nothing is kept from one round to the next, so each grid starts from the same
        // state.
        auto show = [&](db::CachedQuery *q) {
            return timed([&] {
                db::GridLink link(q);
                link.setColumns(clientColumns());
                QTableView view;
                view.resize(1200, 700);
                link.attach(&view);
                view.show();
                view.viewport()->repaint();
                drainEvents();
            });
        };
        Samples s, b;
        const int n = reps(o, 20);
        // Both grids are shown once without being timed, so the cost of the first window of this
        // kind falls on neither side.
        show(clients);
        show(last1000);
        for (int i = 0; i < n; ++i) {
            s.add(show(clients));
            b.add(show(last1000));
        }
        // The absolute size does not matter here, only the ratio: with the default sizes, 200,000
        // rows may take at most one and a half times as long as the newest ones.
        report(QStringLiteral("grid shown and painted: %1 rows (vs %2 rows)").arg(locale.toString(clients->recordCount()), locale.toString(last1000->recordCount())),
               s, &b, 1.5, 0);
    }

    // ---- filter over the whole file (button "Consulta" of the page Filtra),
    // with the grid attached as on the page.
    if (runs(o, kClientFile)) {
        // The link is declared before the view, so the view is destroyed first and does not
        // outlive what it shows.
        db::GridLink link(clients);
        link.setColumns(clientColumns());
        QTableView view;
        view.resize(1200, 700);
        link.attach(&view);
        view.show();
        drainEvents();
        Samples s;
        qint64 kept = 0;
        for (const QString &value : filters) {
            s.add(timed([&] {
                // Each value is set while the view is attached, so the time includes telling the
                // grid about the change and repainting the rows that remain, as after pressing the
                // button.
                clients->setFilter(QStringLiteral("NOME"), value);
                kept += clients->recordCount();
                view.viewport()->repaint();
            }));
        }
        // RecNo of the last row shown is computed, not stored.
        const QVariant recNo = clients->value(clients->recordCount() - 1, clients->fieldIndex(QStringLiteral("RecNo")));
        say(QStringLiteral("  filter: %1 rows kept on average; RecNo of the last row %2")
                .arg(double(kept) / filters.size(), 0, 'f', 0).arg(recNo.toInt()));
        report(QStringLiteral("filter NOME over %1 rows, 2 letters (grid attached)").arg(locale.toString(sz.clients)), s,
               nullptr, 0, 30.0);
        // Restores the full list once the samples are taken. Clearing it inside the loop would add
        // a second pass over the file to each round.
        clients->clearFilter();
    }
    clients->close();

    // ---- the daily cash report: the query and the report to a PDF file;
    // then the action until the preview shows its first page.
    if (runs(o, {"daily cash report to PDF", "cash report preview, until the first page is painted"})) {
        // The folder and the PDF in it are deleted when this block ends. Each run writes over the
        // same file name.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("caixa.pdf"));
        db::CachedQuery *cash = DmFinanceiro->cdsCaixa;
        // The query takes the first and the last moment of today. moveCashToToday placed entries
        // on this day at the start of the run, so the report has pages to fill.
        auto query = [&] {
            cash->close();
            const QDate today = QDate::currentDate();
            cash->setParamString(0, core::dayStart(today));
            cash->setParamString(1, core::dayEnd(today));
            cash->open();
        };
        Samples s;
        const int n = reps(o, 5);
        for (int i = 0; i < n; ++i) {
            s.add(timed([&] {
                query();
                // A report that was not written ends the whole benchmark, since the time of a
                // failure would look like a very good result.
                if (!DmFinanceiro->rvFinanceiro->renderToPdf(QStringLiteral("RptMovimentoCaixa"), pdf))
                    throw std::runtime_error("the cash report was not written");
            }));
        }
        say(QStringLiteral("  cash report: %1 entries, %2 pages, PDF of %3 kB")
                .arg(cash->recordCount())
                .arg(DmFinanceiro->rvFinanceiro->pageCount(QStringLiteral("RptMovimentoCaixa")))
                .arg(QFileInfo(pdf).size() / 1024));
        report(QStringLiteral("daily cash report to PDF, %1 entries").arg(locale.toString(cash->recordCount())), s,
               nullptr, 0, 2000.0);

        // The day of a switchboard as the report was sized for: its first
        // 10,000 entries (the same report over the moments that hold them).
        {
            const QDate today = QDate::currentDate();
            // Offset 9999 skips that many entries and gives the moment of the 10,000th, counted by
            // time and then by key. With fewer entries today the answer is empty and this row is
            // left out.
            const QString ultimo = raw.scalar("select dt_lancamento from tb_lancamento_caixa where dt_lancamento >= ?1 "
                                              "order by dt_lancamento, id_lancamento limit 1 offset 9999",
                                              {today.toString(QStringLiteral("yyyy-MM-dd"))})
                                       .toString();
            if (!ultimo.isEmpty()) {
                const QDateTime fim = QDateTime::fromString(ultimo, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                Samples d;
                for (int i = 0; i < n; ++i) {
                    d.add(timed([&] {
                        cash->close();
                        cash->setParamString(0, core::dayStart(today));
                        // The period ends at the moment of that entry, rewritten with slashes in
                        // the date. Several entries can share its second, so the row's name takes
                        // the number from the dataset and does not promise 10,000.
                        cash->setParamString(1, fim.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
                        cash->open();
                        if (!DmFinanceiro->rvFinanceiro->renderToPdf(QStringLiteral("RptMovimentoCaixa"), pdf))
                            throw std::runtime_error("the cash report was not written");
                    }));
                }
                report(QStringLiteral("daily cash report to PDF, the day's first %1 entries")
                           .arg(locale.toString(cash->recordCount())),
                       d, nullptr, 0, 2000.0);
            }
        }

        const report::ReportTemplate *tpl =
            DmFinanceiro->rvFinanceiro->reportTemplate(QStringLiteral("RptMovimentoCaixa"));
        Samples p;
        const int m = reps(o, 10);
        for (int i = 0; i < m; ++i) {
            p.add(timed([&] {
                query();
                const auto rows = report::datasetRows(cash, tpl->columns);
                // The pages are laid out once and the preview is given the finished renderer.
                // Declared in this order, the preview is destroyed before the renderer it was
                // built on.
                report::Renderer renderer(*tpl, *rows);
                {
                    // The inner block closes the progress window before the preview opens. Its
                    // updates while the pages are laid out are part of the time, as they are for
                    // the operator.
                    report::StatusWindow status;
                    renderer.paginate(
                        [&status](int page) { status.showPage(QStringLiteral("Generating page %p"), page); });
                }
                report::PreviewDialog preview(renderer, QStringLiteral("RptMovimentoCaixa"));
                preview.resize(1280, 900);
                preview.show();
                drainEvents();
                preview.grab();   // paints what is in sight: the first page
            }));
            drainEvents();
        }
        report(QStringLiteral("cash report preview, until the first page is painted"), p, nullptr, 0, 300.0);
        cash->close();
    }

    // ---- the rides' history and the statistics: a month (the newest one
    // in the data) and its year, through the history windows' data module,
    // against the same procedure bodies stepped raw.
    if (runs(o, {"rides window", "statistics"})) {
        // The month is taken from the data and not from the calendar. The orders are dated before
        // a fixed day, so the current month could be empty.
        const QString mes = raw.scalar("select substr(max(data), 1, 7) from pedido").toString();
        const QDate primeiro = QDate::fromString(mes + QStringLiteral("-01"), Qt::ISODate);
        const QDateTime inicioMes(primeiro, QTime(0, 0));
        // One month on and one day back gives the last day whatever the month's length: from
        // 2024-02-01 to 2024-03-01 and then 2024-02-29, at 23:59:59.
        const QDateTime fimMes(primeiro.addMonths(1).addDays(-1), QTime(23, 59, 59));
        const QDateTime inicioAno(QDate(primeiro.year(), 1, 1), QTime(0, 0));
        const QDateTime fimAno(QDate(primeiro.year(), 12, 31), QTime(23, 59, 59));
        TDMHistorico historico(DM->SQLConnection());
        const QByteArray corridas = procedureBody("prs_corridas_periodo");
        const QByteArray agrupadas = procedureBody("prs_corridas_agrupadas");
        auto filtro = [](const QDateTime &i, const QDateTime &f) {
            TDMHistorico::Filtro x;
            x.inicio = i;
            x.fim = f;
            return x;
        };
        auto valores = [](const QDateTime &i, const QDateTime &f) {
            // Keyed by parameter name, so one map serves all the procedure bodies run below. The
            // grouping is given as 1 here and as Agrupamento::Dia in the program's call; the two
            // must ask for the same grouping or the ratio would compare different work.
            return QMap<QString, QVariant>{{QStringLiteral("dt_inicio"), TextoDataServidor(i)},
                                           {QStringLiteral("dt_fim"), TextoDataServidor(f)},
                                           {QStringLiteral("id_logradouro"), 0},
                                           {QStringLiteral("id_bairro"), 0},
                                           {QStringLiteral("motoqueiro"), QString()},
                                           {QStringLiteral("id_usuario"), 0},
                                           {QStringLiteral("agrupamento"), 1}};
        };
        Samples s, b;
        const int n = reps(o, 10);
        for (int i = 0; i < n; ++i) {
            auto layer = [&] {
                return timed([&] {
                    historico.AbreCorridas(filtro(inicioMes, fimMes));
                    historico.AbreCorridasAgrupadas(filtro(inicioMes, fimMes), TDMHistorico::Agrupamento::Dia);
                });
            };
            auto base = [&] {
                return timed([&] {
                    raw.runProcedure(corridas, valores(inicioMes, fimMes));
                    raw.runProcedure(agrupadas, valores(inicioMes, fimMes));
                });
            };
            if (i % 2) {
                s.add(layer());
                b.add(base());
            } else {
                b.add(base());
                s.add(layer());
            }
        }
        say(QStringLiteral("  rides of %1: %2 orders in %3 days")
                .arg(mes).arg(historico.cdsCorridas->recordCount()).arg(historico.cdsCorridasAgrupadas->recordCount()));
        report(QStringLiteral("rides window, a month (%1 rides, grouped by day)")
                   .arg(locale.toString(historico.cdsCorridas->recordCount())),
               s, &b, 2.0, 0);

        const char *estatisticas[] = {"prs_estatistica_hora", "prs_estatistica_dia_semana", "prs_estatistica_dia",
                                      "prs_estatistica_motoqueiros", "prs_estatistica_destinos", "prs_estatistica_radios"};
        // The datasets stand in the same order as the procedure names above. Both sides run the
        // full set in each round, so a new chart has to be added to both lists to keep the
        // comparison even.
        db::CachedQuery *consultas[] = {historico.cdsEstatHora, historico.cdsEstatDiaSemana, historico.cdsEstatDia,
                                        historico.cdsEstatMotoqueiros, historico.cdsEstatDestinos, historico.cdsEstatRadios};
        QVector<QByteArray> corpos;
        for (const char *e : estatisticas)
            corpos << procedureBody(e);
        // The year is repeated less often than the month, 4 times against 10 by default, because
        // each of its rounds reads far more orders.
        const struct {
            const char *nome;
            QDateTime inicio, fim;
            int vezes;
        } periodos[] = {{"a month", inicioMes, fimMes, reps(o, 10)}, {"a year", inicioAno, fimAno, reps(o, 4)}};
        for (const auto &periodo : periodos) {
            Samples se, be;
            const QMap<QString, QVariant> v = valores(periodo.inicio, periodo.fim);
            for (int i = 0; i < std::max(2, periodo.vezes); ++i) {
                auto layer = [&] {
                    return timed([&] {
                        for (db::CachedQuery *c : consultas)
                            historico.AbreEstatistica(c, periodo.inicio, periodo.fim);
                    });
                };
                auto base = [&] {
                    return timed([&] {
                        for (const QByteArray &corpo : corpos)
                            raw.runProcedure(corpo, v);
                    });
                };
                if (i % 2) {
                    se.add(layer());
                    be.add(base());
                } else {
                    be.add(base());
                    se.add(layer());
                }
            }
            // Counts with an open upper end: one second after 23:59:59 on the 31st is midnight of
            // the next day, and orders before that are included. The number only goes into the
            // row's name.
            const qint64 pedidos = raw.scalar("select count(*) from pedido where data >= ?1 and data < ?2",
                                              {periodo.inicio.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                               periodo.fim.addSecs(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))})
                                       .toLongLong();
            report(QStringLiteral("statistics, %1 (6 charts' queries over %2 orders)")
                       .arg(QLatin1String(periodo.nome), locale.toString(pedidos)),
                   se, &be, 2.0, 0);
        }
    }

    // ---- a backup of the database while the console's tick runs, against
    // the sqlite3 tool's .backup of the same file in the same run. The
    // program's copy is then checked (integrity and foreign keys) before it
    // takes its name, which the tool does not do: that check is its own row.
    if (runs(o, {"backup now"})) {
        QTemporaryDir dir;
        Samples s, b, check;
        const int n = std::max(2, reps(o, 2));
        // execute returns the tool's exit code, or a negative value when it cannot be started, so
        // 0 means that it is installed and works. Without it the backup is still timed, just
        // without a baseline.
        const bool temSqlite3 = QProcess::execute(QStringLiteral("sqlite3"), {QStringLiteral("-version")}) == 0;
        int ticks = 0;
        for (int i = 0; i < n; ++i) {
            // Each round writes into a folder of its own, so a copy does not meet the one made
            // before it.
            const QString pasta = dir.filePath(QStringLiteral("copias%1").arg(i));
            auto layer = [&] {
                // These two pass between the worker and this thread, hence atomic. The error text
                // is a plain string: it is written before pronto is set and read after the thread
                // has been waited for.
                std::atomic<bool> pronto{false};
                std::atomic<qint64> copiado{0};
                QString erro;
                const auto inicio = Clock::now();
                // The copy runs in a worker while this thread goes on ticking, because widgets may
                // be touched in the main thread alone.
                QThread *t = QThread::create([&] {
                    try {
                        copias::FazCopia(path, pasta, [&](int feitas, int total) {
                            // The first part ends when the progress reaches its total. What
                            // FazCopia does after that is the check, so this one moment splits the
                            // time into the two rows.
                            if (feitas >= total)
                                copiado = (Clock::now() - inicio).count();
                            return true;
                        });
                    } catch (const core::Error &e) {
                        // An exception must not leave the thread's function, or the program would
                        // be terminated. It is kept as text and thrown again in the main thread
                        // once the worker has ended.
                        erro = e.message();
                    }
                    pronto = true;
                });
                t->start();
                while (!pronto) {
                    console->Timer1Timer();
                    console->timerTimer();
                    ++ticks;
                    drainEvents();
                    // Ticks come about every 20 ms, far more often than in use, so the copy is
                    // made under a heavier load than the console would give it.
                    QThread::msleep(20);
                }
                // The flag is set a moment before the thread really ends, and deleting a QThread
                // that is still running aborts the program. The wait closes that gap.
                t->wait();
                delete t;
                const auto total = Clock::now() - inicio;
                if (!erro.isEmpty())
                    throw std::runtime_error(erro.toStdString());
                // The atomic holds a plain count in the clock's own unit, so it turns back into a
                // duration without loss. The check is the rest of the total, which includes up to
                // one tick and its pause after the work was done.
                const Clock::duration copia(copiado.load());
                s.add(copia);
                check.add(total - copia);
            };
            auto base = [&] {
                const QString alvo = dir.filePath(QStringLiteral("sqlite3-%1.db").arg(i));
                b.add(timed([&] {
                    if (QProcess::execute(QStringLiteral("sqlite3"), {path, QStringLiteral(".backup '%1'").arg(alvo)}) != 0)
                        throw std::runtime_error("sqlite3 .backup failed");
                }));
            };
            // Odd rounds run the program first and even rounds the tool. When the tool is absent
            // the first branch is always taken and the baseline is skipped.
            if (i % 2 || !temSqlite3) {
                layer();
                if (temSqlite3)
                    base();
            } else {
                base();
                layer();
            }
        }
        say(QStringLiteral("  backup: %1 MB, %2 console ticks ran meanwhile").arg(QFileInfo(path).size() / 1e6, 0, 'f', 0).arg(ticks));
        // With a null baseline, report leaves the ratio as a dash and does not apply the limit of
        // 2.0, so a machine without the tool does not fail this row.
        report(QStringLiteral("backup now while the console ticks: the copy (vs sqlite3 .backup)"), s,
               temSqlite3 ? &b : nullptr, 2.0, 0);
        // Reading every page and comparing every index with its table grows
        // with the file: at most a tenth of a second per MB.
        const double megas = QFileInfo(path).size() / 1e6;
        // The limit follows the file: 500 MB may take 50,000 ms, shown as "< 50 s". A fixed limit
        // would be too lax for a small database or too strict for a large one.
        report(QStringLiteral("backup now: the copy's check (integrity_check, foreign_key_check), %1 MB").arg(megas, 0, 'f', 0),
               check, nullptr, 0, 100.0 * megas);
    }

    EncerraPrograma(std::move(console));

    say(QString());
    printTable();
    // Failed rows do not stop the run; they are counted at the end, after the whole table has been
    // printed, and one is enough for exit code 1.
    int failed = 0;
    for (const Row &r : table())
        failed += r.pass ? 0 : 1;
    return failed == 0 ? 0 : 1;
}

} // namespace

// The offscreen platform warns of window hints it cannot honour, once per
// window: noise in the benchmark's output.
QtMessageHandler previousHandler = nullptr;

// Drops two kinds of message by their text and passes everything else to the handler that was
// there before. Real warnings therefore still appear, and a fatal message is not swallowed.
void quietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("propagateSizeHints")) || message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

int main(int argc, char *argv[])
{
    // Installed before the QApplication is built, so that messages from its start are filtered
    // too.
    previousHandler = qInstallMessageHandler(quietMessages);
    // The platform is chosen while QApplication is constructed, so the variable has to be set
    // before it. A value already in the environment wins, which allows a run with visible windows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(core::programLocale());

    Options o;
    QStringList args = QCoreApplication::arguments().mid(1);
    // Takes the size options out of args and leaves the rest for the loop below. An error here
    // ends the program before anything is generated.
    const QString error = o.sizes.parse(args);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    // The default is set before the options are read, so --cache-dir can replace it.
    o.cacheDir = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Each of the three options needs a value after it. When it is the last word it fails the
        // second test, falls through to the usage text and ends the program. The ++i steps over
        // the value, so it is not taken for an option itself.
        if (a == QLatin1String("--repeat") && i + 1 < args.size()) {
            o.repeat = args.at(++i).toDouble();
        } else if (a == QLatin1String("--cache-dir") && i + 1 < args.size()) {
            o.cacheDir = args.at(++i);
        } else if (a == QLatin1String("--only") && i + 1 < args.size()) {
            o.only = args.at(++i);
        } else {
            // The same text serves both cases: asked for with --help it goes to standard output
            // with exit code 0, and for an unknown option it goes to standard error with 2.
            std::fprintf(a == QLatin1String("--help") ? stdout : stderr,
                         "usage: despacho-bench [sizes] [--repeat F] [--cache-dir DIR] [--only TEXT]\n%s"
                         "  --repeat F      scales the repetitions (default 1)\n"
                         "  --cache-dir DIR where generated databases are kept (default: data/ beside the program)\n"
                         "  --only TEXT     runs only the sections with a row whose name holds TEXT\n"
                         "                  (any case), e.g. --only \"cash report\"\n",
                         qPrintable(bench::Sizes::usage()));
            return a == QLatin1String("--help") ? 0 : 2;
        }
    }
    // Written as "not greater than zero" so that it also refuses NaN. Text that is not a number is
    // converted to 0 and is refused here as well, so "--repeat abc" does not run with the minimum
    // counts.
    if (!(o.repeat > 0)) {
        std::fprintf(stderr, "--repeat needs a positive number\n");
        return 2;
    }
    try {
        // Exit codes 0 and 1 come from the table. Code 2 means that the measurement itself could
        // not be done, so a script can tell a slow program from a broken run.
        return run(o);
    } catch (const core::Error &e) {
        std::fprintf(stderr, "despacho-bench: %s\n", qPrintable(e.message()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "despacho-bench: %s\n", e.what());
    }
    return 2;
}
