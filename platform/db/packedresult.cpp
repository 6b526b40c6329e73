/*
 * Holds a query result in three growing buffers: the cells' bytes end to end, the offsets between
 * them and a one-byte type tag per cell. Cells must arrive row by row, left to right; the add
 * functions encode a value and pushCell appends it. finish then gives back spare capacity, and
 * value decodes a cell on demand, with the column kind, which kindFromDeclaredType can derive from
 * a declared SQL type, steering the QVariant type.
 */
#include "platform/db/packedresult.h"

#include "platform/db/errors.h"

#include <QTimeZone>
#include <cstring>
#include <limits>
#include <new>

namespace db {

namespace {

// Folds case by clearing bit 0x20, which holds for letters only, so needles must be plain ASCII
// letters.
bool containsNoCase(const char *hay, const char *needle)
{
    const std::size_t n = std::strlen(needle);
    for (const char *p = hay; *p; ++p) {
        std::size_t i = 0;
        while (i < n && p[i] && (p[i] & ~0x20) == (needle[i] & ~0x20))
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

// Only ever clears ok, so the caller sets it to true once and can test it after several calls.
int digits(const char *p, int n, bool *ok)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') {
            *ok = false;
            return 0;
        }
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

} // namespace

// Matches substrings, so NVARCHAR(50) is Text through CHAR and NUMERIC(10,2) is Double. The first
// match wins, so the order of the tests matters; a type without a match, such as BLOB, gives Auto.
ColumnKind kindFromDeclaredType(const char *declType)
{
    if (!declType || !*declType)
        return ColumnKind::Auto;
    if (containsNoCase(declType, "DATE") || containsNoCase(declType, "TIME"))
        return ColumnKind::DateTime;
    if (containsNoCase(declType, "INT"))
        return ColumnKind::Integer;
    if (containsNoCase(declType, "REAL") || containsNoCase(declType, "FLOA")
        || containsNoCase(declType, "DOUB") || containsNoCase(declType, "NUMERIC")
        || containsNoCase(declType, "DECIMAL") || containsNoCase(declType, "MONEY"))
        return ColumnKind::Double;
    if (containsNoCase(declType, "BOOL") || containsNoCase(declType, "BIT"))
        return ColumnKind::Boolean;
    if (containsNoCase(declType, "CHAR") || containsNoCase(declType, "TEXT")
        || containsNoCase(declType, "CLOB"))
        return ColumnKind::Text;
    return ColumnKind::Auto;
}

// Anything that does not fit the whole pattern gives an invalid QDateTime, on which value falls
// back to plain text. p needs no terminator, since len is checked before the reads. A bare date
// means midnight, local time.
QDateTime parseDateTimeText(const char *p, int len)
{
    // yyyy-MM-dd[( |T)hh:mm[:ss[.fff]]]
    if (len < 10 || (p[4] != '-' && p[4] != '/') || p[7] != p[4])
        return {};
    bool ok = true;
    const int y = digits(p, 4, &ok), mo = digits(p + 5, 2, &ok), d = digits(p + 8, 2, &ok);
    if (!ok)
        return {};
    int h = 0, mi = 0, s = 0, ms = 0;
    if (len > 10) {
        if ((p[10] != ' ' && p[10] != 'T') || len < 16 || p[13] != ':')
            return {};
        h = digits(p + 11, 2, &ok);
        mi = digits(p + 14, 2, &ok);
        int pos = 16;
        if (len > pos) {
            if (p[pos] != ':' || len < pos + 3)
                return {};
            s = digits(p + pos + 1, 2, &ok);
            pos += 3;
            if (len > pos) {
                if (p[pos] != '.')
                    return {};
                int scale = 100;
                // Each digit is worth a tenth of the one before: .25 gives 200 + 50 = 250 ms.
                // After three digits scale is 0, so .123456 gives 123.
                for (int i = pos + 1; i < len; ++i) {
                    if (p[i] < '0' || p[i] > '9')
                        return {};
                    ms += (p[i] - '0') * scale;
                    scale /= 10;
                }
            }
        }
        if (!ok)
            return {};
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, s, ms);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

PackedResultSet::PackedResultSet(QStringList columns, QVector<ColumnKind> kinds)
    : m_columns(std::move(columns))
    , m_kinds(std::move(kinds))
{
    m_kinds.resize(m_columns.size());
    grow(0, 0);
    // Cell i runs from offset i to offset i + 1, so the list starts with 0 and holds one entry
    // more than there are cells.
    m_offsets[0] = 0;
}

PackedResultSet::~PackedResultSet()
{
    std::free(m_data);
    std::free(m_offsets);
    std::free(m_tags);
}

void PackedResultSet::grow(std::size_t needData, std::size_t needCells)
{
    // realloc: large blocks move by remapping pages, so growing a buffer of
    // tens of megabytes neither copies it nor holds it twice.
    if (needData > m_dataCap || !m_data) {
        std::size_t cap = std::max<std::size_t>(m_dataCap + m_dataCap / 2, 4096);
        while (cap < needData)
            cap += cap / 2;
        char *p = static_cast<char *>(std::realloc(m_data, cap));
        if (!p)
            throw std::bad_alloc();
        m_data = p;
        m_dataCap = cap;
    }
    if (needCells + 1 > m_cellCap || !m_offsets) {
        std::size_t cap = std::max<std::size_t>(m_cellCap + m_cellCap / 2, 256);
        while (cap < needCells + 1)
            cap += cap / 2;
        auto *o = static_cast<std::uint32_t *>(std::realloc(m_offsets, cap * sizeof(std::uint32_t)));
        if (!o)
            throw std::bad_alloc();
        m_offsets = o;
        auto *t = static_cast<std::uint8_t *>(std::realloc(m_tags, cap));
        if (!t)
            throw std::bad_alloc();
        m_tags = t;
        // Raised only when both arrays have grown: if the tags fail after the offsets moved, the
        // old capacity still holds for both.
        m_cellCap = cap;
    }
}

// bytes must not point into m_data, which grow may move. The size check comes before any change,
// so a refused cell leaves the set as it was.
void PackedResultSet::pushCell(Tag tag, const char *bytes, int size)
{
    const std::size_t newSize = m_dataSize + std::size_t(size);
    if (newSize > std::numeric_limits<std::uint32_t>::max())
        throw DbError(QStringLiteral("The result is too large to hold in memory"));
    if (newSize > m_dataCap || m_cells + 2 > m_cellCap)
        grow(newSize, m_cells + 1);
    if (size > 0)
        std::memcpy(m_data + m_dataSize, bytes, std::size_t(size));
    m_dataSize = newSize;
    m_tags[m_cells] = tag;
    ++m_cells;
    m_offsets[m_cells] = std::uint32_t(m_dataSize);
    // A row counts only once its last cell is in, so value never reads a half-filled one.
    if (++m_pendingCells == m_columns.size()) {
        m_pendingCells = 0;
        ++m_rows;
    }
}

void PackedResultSet::addInteger(qint64 v)
{
    // Little-endian, only as many bytes as the value needs; decoding extends
    // the sign of the last byte.
    char buf[8];
    int n = 0;
    quint64 u = quint64(v);
    // Stops once the bytes left out would only repeat the sign bit of the last one written. 127
    // takes one byte (7f); 128 takes two (80 00), as 80 alone would read as -128; -200 takes two
    // (38 ff).
    while (true) {
        buf[n++] = char(u & 0xff);
        u >>= 8;
        // Leaves before the shift below would be by 64 bits, which is undefined.
        if (n == 8)
            break;
        const qint64 rest = v >> (8 * n);
        const bool signBit = (buf[n - 1] & 0x80) != 0;
        if ((rest == 0 && !signBit) || (rest == -1 && signBit))
            break;
    }
    pushCell(Int, buf, n);
}

void PackedResultSet::addReal(double v)
{
    char buf[sizeof(double)];
    std::memcpy(buf, &v, sizeof v);
    pushCell(Real, buf, int(sizeof v));
}

void PackedResultSet::addVariant(const QVariant &value)
{
    if (value.isNull()) {
        addNull();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        addInteger(value.toLongLong());
        return;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        addInteger(qint64(value.toULongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        addReal(value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        addBlob(b.constData(), int(b.size()));
        return;
    }
    // Stored as text in a form parseDateTimeText reads, so a column of DateTime kind gives a
    // QDateTime back.
    case QMetaType::QDateTime: {
        const QByteArray t = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
        addText(t.constData(), int(t.size()));
        return;
    }
    case QMetaType::QDate: {
        const QByteArray t = value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        addText(t.constData(), int(t.size()));
        return;
    }
    default: {
        const QByteArray t = value.toString().toUtf8();
        addText(t.constData(), int(t.size()));
        return;
    }
    }
}

void PackedResultSet::finish()
{
    if (m_dataSize < m_dataCap) {
        // Asks for at least 1 byte, since realloc to size 0 may free the block. A failed shrink
        // keeps the larger block.
        if (char *p = static_cast<char *>(std::realloc(m_data, std::max<std::size_t>(m_dataSize, 1)))) {
            m_data = p;
            m_dataCap = std::max<std::size_t>(m_dataSize, 1);
        }
    }
    if (m_cells + 1 < m_cellCap) {
        if (auto *o = static_cast<std::uint32_t *>(std::realloc(m_offsets, (m_cells + 1) * sizeof(std::uint32_t))))
            m_offsets = o;
        if (auto *t = static_cast<std::uint8_t *>(std::realloc(m_tags, m_cells + 1)))
            m_tags = t;
        m_cellCap = m_cells + 1;
    }
}

qint64 PackedResultSet::decodeInteger(const Cell &c)
{
    if (c.size <= 0)
        return 0;
    quint64 u = 0;
    for (int i = c.size - 1; i >= 0; --i)
        u = (u << 8) | quint64(static_cast<unsigned char>(c.data[i]));
    // Fills the missing high bytes with the sign: 38 ff is read as 0xff38 and becomes -200. Eight
    // bytes leave nothing to fill.
    if (c.size < 8 && (static_cast<unsigned char>(c.data[c.size - 1]) & 0x80))
        u |= ~quint64(0) << (8 * c.size);
    return qint64(u);
}

double PackedResultSet::decodeReal(const Cell &c)
{
    double v = 0;
    if (c.size == int(sizeof v))
        std::memcpy(&v, c.data, sizeof v);
    return v;
}

// A NULL cell and a position out of range both give an invalid QVariant. Only the Double, Boolean
// and DateTime kinds change the type, so text in an integer column stays text. The bytes are
// copied, so the result outlives the buffers.
QVariant PackedResultSet::value(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns.size())
        return {};
    const Cell c = cell(row, column);
    const ColumnKind kind = m_kinds.at(column);
    switch (c.tag) {
    case Null:
        return {};
    case Int: {
        const qint64 v = decodeInteger(c);
        if (kind == ColumnKind::Double)
            return double(v);
        if (kind == ColumnKind::Boolean)
            return v != 0;
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return int(v);
        return v;
    }
    case Real: {
        const double v = decodeReal(c);
        if (kind == ColumnKind::Boolean)
            return v != 0;
        return v;
    }
    case Text:
        if (kind == ColumnKind::DateTime) {
            const QDateTime dt = parseDateTimeText(c.data, c.size);
            if (dt.isValid())
                return dt;
        }
        return QString::fromUtf8(c.data, c.size);
    case Blob:
        return QByteArray(c.data, c.size);
    }
    return {};
}

int PackedResultSet::columnIndex(const QString &name) const
{
    return ResultSet::columnIndex(name);
}

// Counts allocated capacity, not content: a new set gives 4096 + 256 * 5 = 5376.
std::size_t PackedResultSet::bytesUsed() const
{
    return m_dataCap + m_cellCap * (sizeof(std::uint32_t) + 1);
}

} // namespace db
