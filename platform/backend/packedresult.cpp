/*
 * Packs result rows into one growing byte buffer plus a table of row offsets, and turns a cell
 * back into a QVariant when it is read. Every add function ends in pushCell, which closes a row
 * once it has received as many cells as there are columns, so cells must come in column order with
 * nulls added explicitly. The tag stored with a cell says how its bytes are encoded; the column's
 * kind then decides which type the reader gets. Adding rows or calling finish may move the
 * buffers, so a Cell obtained earlier must not be used afterwards.
 */
#include "platform/backend/packedresult.h"

#include "platform/backend/errors.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace db {

namespace {

// Clearing bit 0x20 makes "d" and "D" equal, but it also merges some punctuation, so needles
// should be letters only. The test on p[i] stops at the end of hay.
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

// Only ever sets *ok to false, so one flag can be shared by several calls and checked once. The
// caller makes sure that n bytes are there.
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

// Buffers of the packed rows. A large buffer is mapped pages of its own, so
// that growing it remaps pages instead of copying (realloc does so only above
// the allocator's moving threshold) and freeing it gives the memory back at
// once. A buffer is mapped exactly when its capacity reaches kMapped.
constexpr std::size_t kMapped = std::size_t(1) << 18;

#ifdef Q_OS_LINUX
std::size_t pageRound(std::size_t n)
{
    // The mask works because the page size is a power of two: 5000 becomes 8192.
    const std::size_t page = 4096;
    return (n + page - 1) & ~(page - 1);
}
#endif

// Resizes `p` (capacity *cap) to hold at least `want` bytes; *cap becomes the
// new capacity. Throws std::bad_alloc.
void *resizeBuffer(void *p, std::size_t *cap, std::size_t want)
{
#ifdef Q_OS_LINUX
    const std::size_t old = *cap;
    if (want >= kMapped) {
        const std::size_t bytes = pageRound(want);
        void *q;
        if (p && old >= kMapped) {
            // The old length must be that of the existing mapping, which is why *cap holds the
            // rounded size and not the size asked for.
            q = ::mremap(p, old, bytes, MREMAP_MAYMOVE);
        } else {
            q = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (q != MAP_FAILED && p) {
                std::memcpy(q, p, std::min(old, bytes));
                std::free(p);
            }
        }
        // Neither p nor *cap has changed at this point, so after the exception the caller still
        // owns a usable buffer. finish() relies on this.
        if (q == MAP_FAILED)
            throw std::bad_alloc();
        *cap = bytes;
        return q;
    }
    // Shrinking below kMapped moves the bytes back to the heap, so that the capacity alone still
    // tells how the buffer must be freed. Here want is smaller than old, so copying want bytes
    // stays inside the mapping.
    if (p && old >= kMapped) {
        void *q = std::malloc(std::max<std::size_t>(want, 1));
        if (!q)
            throw std::bad_alloc();
        std::memcpy(q, p, want);
        ::munmap(p, old);
        *cap = want;
        return q;
    }
#endif
    // At least one byte is asked for, because realloc with size 0 may free the block and return
    // null.
    void *q = std::realloc(p, std::max<std::size_t>(want, 1));
    if (!q)
        throw std::bad_alloc();
    *cap = want;
    return q;
}

// `cap` must be the value resizeBuffer stored, since it selects between munmap and free.
void freeBuffer(void *p, std::size_t cap)
{
    if (!p)
        return;
#ifdef Q_OS_LINUX
    if (cap >= kMapped) {
        ::munmap(p, cap);
        return;
    }
#else
    Q_UNUSED(cap);
#endif
    std::free(p);
}

} // namespace

// The first match wins and a match may lie anywhere in the name: "smalldatetime" gives DateTime,
// "varchar(20)" gives Text. SQLite reports no declared type for an expression column, which
// arrives as null and gives Auto.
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
        // The length test covers hours and minutes together, so the reads up to p[15] stay inside
        // the text.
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
                // The first three fraction digits count as hundreds, tens and units of a
                // millisecond: ".5" gives 500 and ".1234567" gives 123. After that scale is 0, and
                // further digits are only checked for being digits.
                int scale = 100;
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
    // Catches well-formed but impossible values such as month 13 or hour 24. A date alone passes
    // with midnight as its time.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

PackedResultSet::PackedResultSet(QStringList columns, QVector<ColumnKind> kinds)
    : m_columns(std::move(columns))
    , m_kinds(std::move(kinds))
{
    // value() looks up a kind for every column, so missing kinds are filled with Auto and surplus
    // ones dropped.
    m_kinds.resize(m_columns.size());
    // Both pointers are still null, so this allocates both buffers even for a need of 0, and the
    // first offset can be written.
    grow(0, 0);
    m_rowOffsets[0] = 0;
}

PackedResultSet::~PackedResultSet()
{
    freeBuffer(m_data, m_dataCap);
    freeBuffer(m_rowOffsets, m_offsetCap);
}

// Takes the totals needed, not the increase, and leaves a buffer that is already large enough
// alone. Capacities rise by half, 4096 to 6144 to 9216, so that adding many small cells seldom
// reallocates.
void PackedResultSet::grow(std::size_t needData, std::size_t needRows)
{
    if (needData > m_dataCap || !m_data) {
        std::size_t cap = std::max<std::size_t>(m_dataCap + m_dataCap / 2, 4096);
        while (cap < needData)
            cap += cap / 2;
        m_data = static_cast<char *>(resizeBuffer(m_data, &m_dataCap, cap));
    }
    if (needRows + 1 > m_rowCap || !m_rowOffsets) {
        std::size_t cap = std::max<std::size_t>(m_rowCap + m_rowCap / 2, 64);
        while (cap < needRows + 1)
            cap += cap / 2;
        m_rowOffsets = static_cast<std::uint32_t *>(resizeBuffer(m_rowOffsets, &m_offsetCap, cap * sizeof(std::uint32_t)));
        // Page rounding may have given more bytes than asked for, so the entry count is derived
        // from the real capacity.
        m_rowCap = m_offsetCap / sizeof(std::uint32_t);
    }
}

void PackedResultSet::pushCell(Tag tag, const char *bytes, int size)
{
    // Header byte, the varint of a long size (at most five bytes), the bytes.
    const std::size_t newSize = m_dataSize + 6 + std::size_t(size);
    // Row offsets are 32-bit, which limits the cell data to 4 GiB.
    if (newSize > std::numeric_limits<std::uint32_t>::max())
        throw DbError(QStringLiteral("The result is too large to hold in memory"));
    if (newSize > m_dataCap)
        grow(newSize, m_rows);
    // Taken after grow(), which may have moved m_data.
    auto *p = reinterpret_cast<unsigned char *>(m_data) + m_dataSize;
    // A text of 5 bytes gets the single header byte 3 * 32 + 5 = 101. One of 200 bytes gets 3 * 32
    // + 31 = 127, then the varint C8 01: 72 in the low seven bits plus 1 * 128.
    if (size < kLongSize) {
        *p++ = static_cast<unsigned char>((tag << 5) | size);
    } else {
        *p++ = static_cast<unsigned char>((tag << 5) | kLongSize);
        unsigned v = unsigned(size);
        while (v >= 0x80) {
            *p++ = static_cast<unsigned char>(v | 0x80);
            v >>= 7;
        }
        *p++ = static_cast<unsigned char>(v);
    }
    if (size > 0) {
        std::memcpy(p, bytes, std::size_t(size));
        p += size;
    }
    m_dataSize = std::size_t(p - reinterpret_cast<unsigned char *>(m_data));
    // The row is counted only with its last cell, so readers never see a half-built one. Its end
    // offset is also the start of the next row, hence one entry more than there are rows.
    if (++m_pendingCells == m_columns.size()) {
        m_pendingCells = 0;
        if (std::size_t(m_rows) + 2 > m_rowCap)
            grow(0, std::size_t(m_rows) + 1);
        ++m_rows;
        m_rowOffsets[m_rows] = std::uint32_t(m_dataSize);
    }
}

void PackedResultSet::addInteger(qint64 v)
{
    // Little-endian, only as many bytes as the value needs; decoding extends
    // the sign of the last byte.
    char buf[8];
    int n = 0;
    quint64 u = quint64(v);
    while (true) {
        buf[n++] = char(u & 0xff);
        u >>= 8;
        // Leaves before the shift below would reach 64 bits, which is undefined.
        if (n == 8)
            break;
        const qint64 rest = v >> (8 * n);
        const bool signBit = (buf[n - 1] & 0x80) != 0;
        // Stops once the remaining bytes are pure sign extension. 127 takes one byte, 7F; 128
        // takes two, 80 00, because 80 alone would read back as -128; -1 is the single byte FF.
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
    // Dates are stored as text in the form parseDateTimeText reads, so they come back as QDateTime
    // only from a column of kind DateTime and as a string from others.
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
    // Gives back the spare capacity; a failure to shrink keeps the buffers.
    try {
        if (m_dataSize < m_dataCap)
            m_data = static_cast<char *>(resizeBuffer(m_data, &m_dataCap, std::max<std::size_t>(m_dataSize, 1)));
        // The extra entry is the end offset of the last row. A row added later finds the table
        // full and grows it again.
        if (std::size_t(m_rows) + 1 < m_rowCap) {
            m_rowOffsets = static_cast<std::uint32_t *>(
                resizeBuffer(m_rowOffsets, &m_offsetCap, (std::size_t(m_rows) + 1) * sizeof(std::uint32_t)));
            m_rowCap = m_offsetCap / sizeof(std::uint32_t);
        }
    } catch (const std::bad_alloc &) {
    }
}

qint64 PackedResultSet::decodeInteger(const Cell &c)
{
    if (c.size <= 0)
        return 0;
    quint64 u = 0;
    for (int i = c.size - 1; i >= 0; --i)
        u = (u << 8) | quint64(static_cast<unsigned char>(c.data[i]));
    // Fills the upper bytes with ones when the last stored byte is negative, so FF becomes -1. A
    // full 8-byte value needs no filling, and the shift would be out of range for it.
    if (c.size < 8 && (static_cast<unsigned char>(c.data[c.size - 1]) & 0x80))
        u |= ~quint64(0) << (8 * c.size);
    return qint64(u);
}

double PackedResultSet::decodeReal(const Cell &c)
{
    double v = 0;
    // Cells start at arbitrary addresses, so the double is copied out instead of being read in
    // place. A cell of another size gives 0.
    if (c.size == int(sizeof v))
        std::memcpy(&v, c.data, sizeof v);
    return v;
}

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
        // SQLite may store a whole number as an integer even in a NUMERIC column; converting it
        // here gives the reader a double for 10 as well as for 10.5.
        if (kind == ColumnKind::Double)
            return double(v);
        if (kind == ColumnKind::Boolean)
            return v != 0;
        // The type follows the value, not the column: 2147483647 comes back as int and 2147483648
        // as qint64, so one column can yield both.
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
        // Text that does not parse as a date falls through and is returned as it is, so nothing
        // stored is lost to the reader.
        if (kind == ColumnKind::DateTime) {
            const QDateTime dt = parseDateTimeText(c.data, c.size);
            if (dt.isValid())
                return dt;
        }
        return QString::fromUtf8(c.data, c.size);
    case Blob:
        // The bytes are copied, so the returned value stays valid when the buffer later moves.
        return QByteArray(c.data, c.size);
    }
    return {};
}

std::size_t PackedResultSet::bytesUsed() const
{
    // Counts allocated capacity, not the bytes filled, and leaves out the column names and kinds.
    return m_dataCap + m_offsetCap;
}

} // namespace db
