/*
 * Presents a query result, fetched whole or on demand, as a table with a current row, named
 * columns, one prefix filter, one sort and simple aggregates. A result enters through setResult,
 * which maps the shown columns onto result columns, builds the view and places the current row.
 * Reads then go from a shown row through the view to a source row, fetching more from the cursor
 * when that row is not in yet. Sorting, filtering, locating and aggregating need all rows, so they
 * drain the cursor first. Several const methods therefore fetch, and may throw when a fetch fails.
 * The view holds source row numbers only, so the result itself is never reordered or copied.
 */
#include "platform/db/dataset.h"

#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/backend/packedresult.h"
#include "platform/backend/textmatch.h"

#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

namespace db {

namespace {

using core::isIntegerType;
using core::isRealType;

bool isTextType(FieldType t)
{
    return t == FieldType::String || t == FieldType::FixedString || t == FieldType::WideString;
}

// RecNo is the one calculated field that has a value; value() answers null for other calculated
// fields. A field named RecNo that is not declared calculated is read from the result like an
// ordinary column.
bool isRecNo(const FieldDef &def)
{
    return def.calculated && def.name.compare(QLatin1String("RecNo"), Qt::CaseInsensitive) == 0;
}

DbError fieldNotFound(const QString &name)
{
    return DbError(QStringLiteral("Field '%1' not found").arg(name));
}

} // namespace

// ---------------------------------------------------------------- Field

Field::Field(const Dataset *dataset, int column)
    : m_dataset(dataset)
    , m_column(column)
{
}

QString Field::name() const
{
    return m_dataset->fieldName(m_column);
}

// A Field keeps the dataset pointer and a column number, not a row, so the same Field gives new
// values as the current row moves. It must not outlive its dataset, and its number refers to the
// column order at the time it was made.
QVariant Field::value() const
{
    if (m_dataset->m_current < 0)
        return QVariant();
    return m_dataset->value(m_dataset->m_current, m_column);
}

bool Field::isNull() const
{
    return value().isNull();
}

// The as... accessors turn null into an empty or zero value; the valueAs... ones below throw on
// null instead. Both go through the same core conversions, so a value that is not null reads the
// same either way.
QString Field::asString() const
{
    const QVariant v = value();
    return v.isNull() ? QString() : core::variantText(v);
}

double Field::asFloat() const
{
    const QVariant v = value();
    return v.isNull() ? 0.0 : core::variantToFloat(v);
}

qint32 Field::asInteger() const
{
    const QVariant v = value();
    return v.isNull() ? 0 : core::variantToInteger(v);
}

// For callers that must tell a missing value from an empty text: null, which includes having no
// current row, is a conversion error here.
QString Field::valueAsText() const
{
    const QVariant v = value();
    if (v.isNull())
        throw core::cannotConvert(v, "String");
    return core::variantText(v);
}

double Field::valueAsFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        throw core::cannotConvert(v, "Double");
    return core::variantToFloat(v);
}

qint32 Field::valueAsInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        throw core::cannotConvert(v, "Integer");
    return core::variantToInteger(v);
}

QString Field::displayText() const
{
    if (m_dataset->m_current < 0)
        return QString();
    return m_dataset->displayText(m_dataset->m_current, m_column);
}

QString Dataset::displayText(int row, int column) const
{
    const QVariant v = value(row, column);
    if (v.isNull())
        return QString();
    const FieldDef *def = fieldDef(column);
    // Money formatting also applies to numbers held as text, such as "12.5". Text that does not
    // parse as a number falls through and is shown unchanged.
    if (def && def->money) {
        const int id = v.typeId();
        if (isRealType(id) || isIntegerType(id))
            return core::formatMoney(v.toDouble());
        if (id == QMetaType::QString) {
            bool ok = false;
            const double d = v.toString().toDouble(&ok);
            if (ok)
                return core::formatMoney(d);
        }
    }
    return core::variantText(v);
}

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(Connection &connection, QString name, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_name(std::move(name))
{
    setObjectName(m_name);
}

Dataset::~Dataset() = default;

// A field declared again under the same name, in whatever case, replaces the earlier one in place,
// so the positions of the other columns stay as they were.
void Dataset::declareField(const FieldDef &def)
{
    bool replaced = false;
    for (FieldDef &d : m_declared) {
        if (d.name.compare(def.name, Qt::CaseInsensitive) == 0) {
            d = def;
            replaced = true;
        }
    }
    if (!replaced)
        m_declared.append(def);
    rebuildColumns();
}

void Dataset::declareAggregate(const QString &name, const QString &expression)
{
    for (auto &a : m_aggregates) {
        if (a.first.compare(name, Qt::CaseInsensitive) == 0) {
            a.second = expression;
            return;
        }
    }
    m_aggregates.append({name, expression});
}

// Keeps m_fieldNames and m_columnMap the same length and, when fields are declared, in the order
// of m_declared; fieldDef() relies on that to use one index for all three. A map entry of -1 means
// that no result column stands behind the field. With RecNo (calculated) and Nome declared over a
// result of Codigo, Nome, the map is -1, 1. It must run again whenever the declarations or the
// result change.
void Dataset::rebuildColumns()
{
    m_fieldNames.clear();
    m_columnMap.clear();
    if (!m_declared.isEmpty()) {
        for (const FieldDef &d : m_declared) {
            m_fieldNames.append(d.name);
            m_columnMap.append(d.calculated || !m_result ? -1 : m_result->columnIndex(d.name));
        }
    } else if (m_result) {
        const int n = m_result->columnCount();
        for (int i = 0; i < n; ++i) {
            m_fieldNames.append(m_result->columnName(i));
            m_columnMap.append(i);
        }
    }
}

namespace {

// Rows fetched at least at once when a row not yet in is read, and in one
// batch of the background fetch (a few milliseconds each).
constexpr int kFetchPage = 256;
constexpr int kFetchBatch = 2000;

} // namespace

// The cursor is kept only while rows may remain. It is stored before the other overload runs,
// which recognises it by its result and starts the background fetch; a cursor left from an earlier
// result fails that test and is dropped there.
void Dataset::setResult(std::unique_ptr<RowCursor> cursor)
{
    std::shared_ptr<ResultSet> rows = cursor->result();
    m_total = -1;
    if (!cursor->atEnd()) {
        // A negative total means the backend could not count. recordCount() then has to fetch
        // every row to answer.
        m_total = cursor->total();
        // Every row came with the first ones: the read ends here.
        if (m_total < 0 || rows->rowCount() < m_total || cursor->fetch(1))
            m_cursor = std::move(cursor);
    }
    setResult(std::move(rows));
}

// Makes sure that at least `rows` source rows are in, or that the read has ended. With 100 rows
// in, asking for 301 fetches 256 (the page is larger than the 201 missing), while asking for 1000
// fetches 900. A fetch that returns false ends the read, and the cursor is dropped. It is const
// because reading a cell may trigger it.
void Dataset::fetchUpTo(int rows) const
{
    while (m_cursor && m_result->rowCount() < rows) {
        if (!m_cursor->fetch(std::max(kFetchPage, rows - m_result->rowCount())))
            m_cursor.reset();
    }
    // The last row read: the read ends now rather than at the next fetch,
    // so the database is not held for rows that are not there.
    if (m_cursor && m_total >= 0 && m_result->rowCount() >= m_total && !m_cursor->fetch(1))
        m_cursor.reset();
}

// Afterwards m_cursor is null, so recordCount() gives the rows really fetched instead of the
// counted total. Callers that loop over all rows call this before they take the count.
void Dataset::fetchAll() const
{
    while (m_cursor) {
        if (!m_cursor->fetch(1 << 16))
            m_cursor.reset();
    }
}

// Runs from a timer and takes one batch per tick, so the event loop can paint and handle input
// between batches. No error leaves this slot: the timer stops and the cursor stays in place.
void Dataset::fetchInBackground()
{
    if (m_cursor) {
        try {
            if (!m_cursor->fetch(kFetchBatch))
                m_cursor.reset();
        } catch (const DbError &) {
            // Kept by the cursor: the next read of a row reports it.
            m_fetchTimer->stop();
            return;
        }
    }
    if (!m_cursor) {
        m_fetchTimer->stop();
        if (m_open && !m_viewActive && m_result && m_result->rowCount() != m_total) {
            // The count said otherwise (it cannot, in one state of the
            // database; but the grid must not show rows that are not there).
            emit rowsChanged();
        }
    }
}

// The order matters: the columns are mapped from the new result before the view is built, since
// the view looks up the sort and filter columns by name. A sort or filter set earlier is applied
// to the new rows here.
void Dataset::setResult(std::shared_ptr<ResultSet> result)
{
    if (m_cursor && m_cursor->result() != result)
        m_cursor.reset();
    if (m_cursor) {
        if (!m_fetchTimer) {
            m_fetchTimer = new QTimer(this);
            // A zero interval fires whenever the event loop has nothing else waiting.
            m_fetchTimer->setInterval(0);
            connect(m_fetchTimer, &QTimer::timeout, this, &Dataset::fetchInBackground);
        }
        m_fetchTimer->start();
    }
    m_result = std::move(result);
    m_open = true;
    rebuildColumns();
    try {
        // Building the view throws when the sort or filter column is not in the new result, or
        // when fetching fails. The dataset then goes back to closed with no rows, and opened() is
        // not emitted.
        rebuildView();
    } catch (...) {
        m_cursor.reset();
        m_result.reset();
        m_open = false;
        rebuildColumns();
        m_view.clear();
        m_viewActive = false;
        throw;
    }
    const int count = recordCount();
    m_current = count > 0 ? 0 : -1;
    m_eof = count == 0;
    emit opened();
    emit currentRowChanged(m_current);
}

// The state is cleared completely before the signals go out, so a slot that reads the dataset
// finds it closed and empty. Filter, sort and declared fields survive and apply again at the next
// open.
void Dataset::close()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_fetchTimer)
        m_fetchTimer->stop();
    m_cursor.reset();
    m_result.reset();
    m_view.clear();
    // clear() alone keeps the allocated capacity; this gives the memory back.
    m_view.squeeze();
    m_viewActive = false;
    m_current = -1;
    m_eof = true;
    rebuildColumns();
    emit closed();
    emit currentRowChanged(-1);
}

// Emits only when the row number changes. After a filter or sort the same number may stand for
// another record, which is why those methods emit currentRowChanged themselves as well.
void Dataset::moveTo(int row, bool eof)
{
    const bool changed = row != m_current;
    m_current = row;
    m_eof = eof;
    if (changed)
        emit currentRowChanged(row);
}

void Dataset::first()
{
    const int count = recordCount();
    moveTo(count > 0 ? 0 : -1, count == 0);
}

// Stepping past the last row sets the end flag but leaves the current row on it. With 3 rows, the
// third next() from row 0 keeps row 2 current and makes eof() true, so fields still read the last
// record after a loop.
void Dataset::next()
{
    if (!m_open || m_eof)
        return;
    if (m_current + 1 < recordCount())
        moveTo(m_current + 1, false);
    else
        m_eof = true;
}

bool Dataset::eof() const
{
    return !m_open || m_eof;
}

bool Dataset::isEmpty() const
{
    return recordCount() == 0;
}

// An active view knows its size. Otherwise an unfinished read answers with the counted total,
// which may be larger than the number of rows in memory so far.
int Dataset::recordCount() const
{
    if (!m_open || !m_result)
        return 0;
    if (m_viewActive)
        return int(m_view.size());
    if (m_cursor) {
        if (m_total >= 0)
            return m_total;
        fetchAll();   // the backend could not count them
    }
    return m_result->rowCount();
}

int Dataset::currentRow() const
{
    return m_current;
}

// Out-of-range rows are clamped: with 10 rows, 99 selects row 9 and -5 selects row 0. The empty
// case returns first because clamp needs an upper bound not below the lower one. Moving to a row
// also clears the end flag.
void Dataset::setCurrentRow(int row)
{
    const int count = recordCount();
    if (count == 0) {
        moveTo(-1, true);
        return;
    }
    moveTo(std::clamp(row, 0, count - 1), false);
}

int Dataset::fieldCount() const
{
    return int(m_fieldNames.size());
}

QString Dataset::fieldName(int column) const
{
    return column >= 0 && column < m_fieldNames.size() ? m_fieldNames.at(column) : QString();
}

// Ignores case and the blanks around the wanted name. If two columns share a name, the first one
// is found.
int Dataset::fieldIndex(const QString &name) const
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        if (m_fieldNames.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Dataset::requireField(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw fieldNotFound(name);
    return i;
}

// Null when no fields are declared, because the columns then come straight from the result and
// have no declared type; callers must test for it.
const FieldDef *Dataset::fieldDef(int column) const
{
    if (m_declared.isEmpty() || column < 0 || column >= m_declared.size())
        return nullptr;
    return &m_declared.at(column);
}

Field Dataset::field(const QString &name) const
{
    return Field(this, requireField(name));
}

Field Dataset::fieldAt(int column) const
{
    if (column < 0 || column >= fieldCount())
        throw DbError(QStringLiteral("Field index %1 out of range").arg(column));
    return Field(this, column);
}

// Reads by source row, past the view, and the row must already be fetched. A declared type
// converts the raw value, so sort keys and displayed values agree in type.
QVariant Dataset::sourceValue(int source, int column) const
{
    const int rc = m_columnMap.at(column);
    if (rc < 0)
        return QVariant();
    const QVariant v = m_result->value(source, rc);
    const FieldDef *def = fieldDef(column);
    return def ? asFieldType(v, def->type) : v;
}

// Takes a row as shown, after filter and sort; anything out of range gives null instead of an
// error.
QVariant Dataset::value(int row, int column) const
{
    if (!m_open || row < 0 || row >= recordCount() || column < 0 || column >= fieldCount())
        return QVariant();
    const FieldDef *def = fieldDef(column);
    if (def && def->calculated) {
        // The row counter is computed when read, never stored: the row's
        // 1-based position among the rows shown.
        if (!isRecNo(*def))
            return QVariant();
        if (isTextType(def->type))
            return QString::number(row + 1);
        return row + 1;
    }
    const int source = sourceRow(row);
    if (m_cursor) {
        fetchUpTo(source + 1);
        // The row lay within the counted total, but the read ended before reaching it.
        if (source >= m_result->rowCount())
            return QVariant();
    }
    return sourceValue(source, column);
}

namespace {

// Whether a cell of the embedded result, held as text or as a whole number,
// begins with the matcher's prefix: compared on its bytes, no allocation.
bool cellStartsWith(const PackedResultSet::Cell &c, const text::PrefixMatcher &matcher)
{
    // A null cell matches only an empty prefix. Integers are compared as decimal text, so 1250
    // begins with "12". Real cells must not come here, because their text form is made elsewhere;
    // callers send them through startsWith() or its fallback.
    switch (c.tag) {
    case PackedResultSet::Null:
        return matcher.isEmpty();
    case PackedResultSet::Text:
    case PackedResultSet::Blob:
        return matcher.matchesUtf8(c.data, c.size);
    case PackedResultSet::Int: {
        // Room for the longest 64-bit integer, 20 characters with its sign.
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, PackedResultSet::decodeInteger(c));
        return matcher.matchesUtf8(buf, int(r.ptr - buf));
    }
    case PackedResultSet::Real:
        break;
    }
    return false;
}

} // namespace

// The packed result whose cells of `column` may be compared on their bytes
// (text and whole numbers; dates, flags and reals go through their text
// form), or null.
const PackedResultSet *Dataset::packedColumn(int column) const
{
    const int rc = m_columnMap.at(column);
    if (rc < 0)
        return nullptr;
    const FieldDef *def = fieldDef(column);
    // Both the declared type and, below, the result's own column kind can rule out comparing
    // bytes, since the text a user sees for a date or flag need not match what is stored.
    if (def && (def->type == FieldType::DateTime || def->type == FieldType::Boolean))
        return nullptr;
    const auto *packed = dynamic_cast<const PackedResultSet *>(m_result.get());
    if (!packed)
        return nullptr;
    const ColumnKind kind = packed->columnKind(rc);
    return kind == ColumnKind::DateTime || kind == ColumnKind::Boolean ? nullptr : packed;
}

// Whether the text form of a cell begins with the matcher's prefix.
bool Dataset::startsWith(int source, int column, const void *matcherPtr) const
{
    // The untyped pointer must point to a text::PrefixMatcher. rebuildView() may call this method
    // from several threads at once, so it must go on reading without changing anything.
    const auto &matcher = *static_cast<const text::PrefixMatcher *>(matcherPtr);
    const int rc = m_columnMap.at(column);
    if (rc < 0)
        return matcher.isEmpty();
    if (const PackedResultSet *packed = packedColumn(column)) {
        const PackedResultSet::Cell c = packed->cell(source, rc);
        if (c.tag != PackedResultSet::Real)
            return cellStartsWith(c, matcher);
    }
    const QVariant v = sourceValue(source, column);
    return v.isNull() ? matcher.isEmpty() : matcher.matches(core::variantText(v));
}

// Searches from the first shown row, not from the current one, and stops at the first match.
// Without a match the current row and the end flag stay as they were.
bool Dataset::locate(const QString &column, const QString &prefix)
{
    const int col = requireField(column);
    fetchAll();
    const int count = recordCount();
    const text::PrefixMatcher matcher(prefix, text::Fold::CaseFold);
    const FieldDef *def = fieldDef(col);
    for (int row = 0; row < count; ++row) {
        bool hit;
        // Calculated values depend on the shown position, so they are read through value() with
        // the shown row and not with the source row.
        if (def && def->calculated) {
            const QVariant v = value(row, col);
            hit = v.isNull() ? matcher.isEmpty() : matcher.matches(core::variantText(v));
        } else {
            hit = startsWith(sourceRow(row), col, &matcher);
        }
        if (hit) {
            moveTo(row, false);
            return true;
        }
    }
    return false;
}

// Must run after each change of result, filter or sort. An inactive view means that rows are shown
// in result order; an active empty one means that no row passes. Missing columns are reported by
// throwing.
void Dataset::rebuildView()
{
    m_view.clear();
    m_viewActive = false;
    if (!m_open || !m_result)
        return;
    if (!m_filtered && m_sortColumn.isEmpty())
        return;
    // Neither an order nor a filter can be settled from part of the rows, so a fetch on demand
    // ends here.
    fetchAll();
    const int total = m_result->rowCount();

    QVector<int> order;
    if (!m_sortColumn.isEmpty()) {
        const int col = fieldIndex(m_sortColumn);
        if (col < 0)
            throw fieldNotFound(m_sortColumn);
        // The keys are read and converted once per row, not at each comparison.
        QVector<QVariant> keys(total);
        for (int r = 0; r < total; ++r)
            keys[r] = sourceValue(r, col);
        order.resize(total);
        for (int r = 0; r < total; ++r)
            order[r] = r;
        const bool desc = m_sortDescending;
        // A stable sort keeps rows with equal keys in result order, in both directions.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const QVariant &x = keys.at(a);
            const QVariant &y = keys.at(b);
            // Nulls first, as in an ascending SQL order.
            if (x.isNull() || y.isNull()) {
                // Two nulls count as equal; answering true for both orders would break the strict
                // ordering std::stable_sort requires. Descending puts nulls last.
                if (x.isNull() == y.isNull())
                    return false;
                return desc ? y.isNull() : x.isNull();
            }
            int c;
            if (x.typeId() == QMetaType::QString && y.typeId() == QMetaType::QString) {
                c = x.toString().compare(y.toString(), Qt::CaseInsensitive);
            } else {
                // Values that cannot be ordered against each other count as equal.
                const QPartialOrdering o = QVariant::compare(x, y);
                c = o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
            }
            return desc ? c > 0 : c < 0;
        });
    }

    if (!m_filtered) {
        if (!order.isEmpty() || !m_sortColumn.isEmpty()) {
            m_view = std::move(order);
            m_viewActive = true;
        }
        return;
    }

    const int col = fieldIndex(m_filterColumn);
    if (col < 0)
        throw fieldNotFound(m_filterColumn);
    const text::PrefixMatcher matcher(m_filterValue, text::Fold::Upper);
    // The embedded result's cells are compared where they lie, the store
    // and the column looked up once for the whole filter.
    const PackedResultSet *packed = packedColumn(col);
    const int rc = m_columnMap.at(col);
    const auto keep = [&](int r) {
        if (packed) {
            const PackedResultSet::Cell c = packed->cell(r, rc);
            if (c.tag != PackedResultSet::Real)
                return cellStartsWith(c, matcher);
        }
        return startsWith(r, col, &matcher);
    };
    // Rows kept among the positions [from, to) of the order (or of the
    // result when unsorted), in that order.
    const auto scan = [&](int from, int to, QVector<int> *kept) {
        for (int i = from; i < to; ++i) {
            const int r = order.isEmpty() ? i : order.at(i);
            if (keep(r))
                kept->append(r);
        }
    };
    // A large embedded result is read by a few threads at once, each over a
    // run of rows of its own; the runs are joined in order. The cells and
    // the matcher are only read.
    constexpr int kRowsPerThread = 1 << 17;
    // 600000 rows give 4 threads, and fewer than 262144 rows are scanned on this one. Only packed
    // results are split.
    const int threads = packed ? std::min({8, QThread::idealThreadCount(), total / kRowsPerThread}) : 1;
    if (threads <= 1) {
        scan(0, total, &m_view);
    } else {
        std::vector<QVector<int>> parts(static_cast<std::size_t>(threads));
        std::vector<std::exception_ptr> errors(static_cast<std::size_t>(threads));
        // With 600000 rows and 4 threads the runs start at 0, 150000, 300000 and 450000, and
        // bound(threads) is exactly the total, so no row is missed or read twice. The product is
        // taken in 64 bits because total * k may not fit an int.
        const auto bound = [&](int k) { return int(qint64(total) * k / threads); };
        const auto run = [&](int k) {
            // An exception that leaves a std::thread's function ends the program, so it is kept
            // and thrown again on the calling thread. Each run writes only its own element of
            // parts and errors, so no lock is needed.
            try {
                scan(bound(k), bound(k + 1), &parts[std::size_t(k)]);
            } catch (...) {
                errors[std::size_t(k)] = std::current_exception();
            }
        };
        std::vector<std::thread> workers;
        workers.reserve(std::size_t(threads - 1));
        // Run 0 belongs to the calling thread, so workers start at 1. If starting one fails, k
        // stays at the first run without a thread, and the loop after the catch takes over from
        // there.
        int k = 1;
        try {
            for (; k < threads; ++k)
                workers.emplace_back(run, k);
        } catch (const std::system_error &) {
            // No thread to be had: the runs left are read here.
        }
        for (int rest = k; rest < threads; ++rest)
            run(rest);
        run(0);
        // Every worker must be joined before an error is rethrown: the workers use locals of this
        // method, and destroying a joinable std::thread ends the program.
        for (std::thread &w : workers)
            w.join();
        for (const std::exception_ptr &e : errors) {
            if (e)
                std::rethrow_exception(e);
        }
        qsizetype size = 0;
        for (const QVector<int> &p : parts)
            size += p.size();
        m_view.reserve(size);
        for (const QVector<int> &p : parts)
            m_view.append(p);
    }
    m_view.squeeze();
    m_viewActive = true;
}

void Dataset::setFilter(const QString &column, const QString &value)
{
    // The column must exist: among the declared fields, or among the columns
    // of the open result. A closed dataset without declared fields checks it
    // when it opens.
    const int col = fieldIndex(column);
    if (col < 0 && (m_open || !m_declared.isEmpty()))
        throw fieldNotFound(column);
    if (col >= 0) {
        const FieldDef *def = fieldDef(col);
        if (def && def->calculated)
            throw DbError(QStringLiteral("Field '%1' is calculated and cannot be filtered").arg(column));
    }
    // On a closed dataset the filter is only remembered, as rebuildView() returns at once;
    // setResult() applies it at the next open.
    m_filterColumn = column;
    m_filterValue = value;
    m_filtered = true;
    rebuildView();
    emit rowsChanged();
    first();
    emit currentRowChanged(m_current);
}

void Dataset::clearFilter()
{
    if (!m_filtered)
        return;
    m_filtered = false;
    m_filterColumn.clear();
    m_filterValue.clear();
    rebuildView();
    emit rowsChanged();
    first();
    emit currentRowChanged(m_current);
}

bool Dataset::filtered() const
{
    return m_filtered;
}

void Dataset::sortBy(const QString &column, bool descending)
{
    const int col = fieldIndex(column);
    if (col < 0 && (m_open || !m_declared.isEmpty()))
        throw fieldNotFound(column);
    // The previous sort is put back if the new one cannot be built, and the view is rebuilt to
    // match, so a failed call leaves the old order showing.
    const QString previous = m_sortColumn;
    const bool previousDesc = m_sortDescending;
    m_sortColumn = column;
    m_sortDescending = descending;
    try {
        rebuildView();
    } catch (...) {
        m_sortColumn = previous;
        m_sortDescending = previousDesc;
        rebuildView();
        throw;
    }
    emit rowsChanged();
    first();
    emit currentRowChanged(m_current);
}

void Dataset::clearSort()
{
    if (m_sortColumn.isEmpty())
        return;
    m_sortColumn.clear();
    rebuildView();
    emit rowsChanged();
    first();
    emit currentRowChanged(m_current);
}

// Works on the shown rows, so an active filter narrows the result. The expression is one function
// over one field, such as "sum(Valor)"; arithmetic and nested calls are refused. Nulls are
// skipped, so count gives the values that are not null, and avg divides by that same number.
QVariant Dataset::aggregateValue(const QString &name) const
{
    const QPair<QString, QString> *agg = nullptr;
    for (const auto &a : m_aggregates) {
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            agg = &a;
    }
    if (!agg)
        throw DbError(QStringLiteral("Aggregate '%1' not found").arg(name));
    static const QRegularExpression form(
        QStringLiteral("^\\s*(sum|count|avg|min|max)\\s*\\(\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(agg->second);
    if (!m.hasMatch())
        throw DbError(QStringLiteral("Cannot evaluate the aggregate '%1': %2").arg(agg->first, agg->second));
    const QString fn = m.captured(1).toLower();
    const int col = requireField(m.captured(2));
    fetchAll();
    const int count = recordCount();
    // Without rows, count is 0 and the other functions give null, as in SQL.
    if (count == 0)
        return fn == QLatin1String("count") ? QVariant(0) : QVariant();

    const FieldDef *def = fieldDef(col);
    // Whole numbers are added in a 64-bit integer, which stays exact where a double would start
    // rounding. A declared Float or Decimal, or the first value that is not an integer, switches
    // to the double sum; what was added up before stays in isum and joins the total at the end.
    bool real = def && (def->type == FieldType::Float || def->type == FieldType::Decimal);
    double sum = 0;
    qint64 isum = 0;
    int values = 0;
    QVariant best;
    for (int row = 0; row < count; ++row) {
        const QVariant v = value(row, col);
        if (v.isNull())
            continue;
        ++values;
        if (fn == QLatin1String("min") || fn == QLatin1String("max")) {
            if (best.isNull()) {
                best = v;
            } else {
                const QPartialOrdering o = QVariant::compare(v, best);
                if ((fn == QLatin1String("min") && o == QPartialOrdering::Less)
                    || (fn == QLatin1String("max") && o == QPartialOrdering::Greater))
                    best = v;
            }
            continue;
        }
        if (fn == QLatin1String("count"))
            continue;
        if (isIntegerType(v.typeId()) && !real) {
            isum += v.toLongLong();
        } else {
            real = true;
            sum += core::variantToFloat(v);
        }
    }
    if (fn == QLatin1String("count"))
        return values;
    // Rows exist but all their values are null.
    if (values == 0)
        return QVariant();
    if (fn == QLatin1String("min") || fn == QLatin1String("max"))
        return best;
    double total = sum + double(isum);
    if (fn == QLatin1String("avg"))
        return total / values;
    // A sum of decimals is exact on the server; summed as doubles it may
    // drift below the column's last decimal (15 x 64.07 = 961.049999999999),
    // so it comes back rounded to the column's scale.
    if (def && def->type == FieldType::Decimal && def->scale > 0) {
        // With scale 2 the factor is 100: 961.049999999999 becomes 96104.9999999999, rounds to
        // 96105 and comes back as 961.05. An average has already returned above and keeps its full
        // digits.
        const double factor = std::pow(10.0, def->scale);
        total = std::round(total * factor) / factor;
    }
    if (real)
        return total;
    return isum;
}

} // namespace db
