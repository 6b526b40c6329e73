#pragma once

#include <QString>
#include <QStringList>

// The benchmark's database: an embedded database built through the real
// schema (dbscripts::CriaBancoEmbutido) and filled in one transaction with
// prepared statements. The same sizes give the same rows: every value comes
// from a fixed seed, and the history is dated before a fixed day. The only
// moving part is "today": the last `cashToday` cash entries are dated on the
// day the benchmark runs (see moveCashToToday).
namespace bench {

struct Sizes {
    int clients = 200000;
    int orders = 1000000;
    int streets = 10000;
    int neighbourhoods = 500;
    int routes = 5000;
    int couriers = 300;
    int rentedRadios = 100;
    int movements = 200000;
    int cash = 300000;
    int cashToday = 100000;

    // "c200000-o1000000-...": the part of the cache file's name that says
    // what it holds.
    QString key() const;
    // Reads "--clients N" and the like; unknown options are left in `args`.
    // Returns an error text, or an empty string.
    QString parse(QStringList &args);
    static QString usage();
};

// The cached database for `sizes` in `cacheDir`, generated when missing
// (written to a temporary name first, so an interrupted run leaves nothing
// that passes for a database). `log` receives progress lines.
QString ensureDatabase(const Sizes &sizes, const QString &cacheDir, void (*log)(const QString &));

// Dates the last `sizes.cashToday` cash entries on the current day, keeping
// their times, when they are not already.
void moveCashToToday(const QString &path, const Sizes &sizes);

} // namespace bench
