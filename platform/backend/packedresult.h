#pragma once

#include "platform/backend/resultset.h"

#include <QDateTime>
#include <cstdint>
#include <cstdlib>

namespace db {

// What a column holds, as far as decoding is concerned. The storage class of
// each cell is kept per cell (SQLite may mix them); the kind says how a cell
// becomes a QVariant.
enum class ColumnKind : std::uint8_t { Auto, Integer, Double, DateTime, Boolean, Text };

// The kind a declared column type suggests (SQLite's decltype, or an ODBC
// type name): DATE/TIME -> DateTime, INT -> Integer, REAL/FLOA/DOUB/NUMERIC/
// DECIMAL/MONEY -> Double, BIT/BOOL -> Boolean, CHAR/TEXT/CLOB -> Text,
// anything else Auto (by storage class).
ColumnKind kindFromDeclaredType(const char *declType);

// Parses "yyyy-MM-dd hh:mm:ss", "yyyy/MM/dd hh:mm:ss" (also with 'T', with
// fractions of a second, without seconds, or a date alone). Invalid
// QDateTime when the text is not of that form.
QDateTime parseDateTimeText(const char *p, int len);

// Rows of one result packed into two flat buffers: the cells of every row
// one after the other, and one 32-bit offset per row. Each cell is a header
// byte, the storage tag in its three high bits and the size in its five low
// ones (31: the size follows as a base-128 varint), then its bytes; whole
// numbers take only the bytes they need. A cell is decoded into a QVariant
// only when read; reaching a cell walks the headers of the cells before it
// in its row. About one byte of overhead per cell and four per row; no
// allocation per row.
class PackedResultSet : public ResultSet {
public:
    enum Tag : std::uint8_t { Null = 0, Int = 1, Real = 2, Text = 3, Blob = 4 };

    struct Cell {
        Tag tag;
        const char *data;
        int size;
    };

    PackedResultSet(QStringList columns, QVector<ColumnKind> kinds);
    ~PackedResultSet() override;
    PackedResultSet(const PackedResultSet &) = delete;
    PackedResultSet &operator=(const PackedResultSet &) = delete;

    // Building, cell by cell, row after row.
    void addNull() { pushCell(Null, nullptr, 0); }
    void addInteger(qint64 v);
    void addReal(double v);
    void addText(const char *utf8, int size) { pushCell(Text, utf8, size); }
    void addBlob(const char *bytes, int size) { pushCell(Blob, bytes, size); }
    void addVariant(const QVariant &value);
    // Gives back the spare capacity once the last row is in. Rows may be
    // added at any time, before or after it: a result fetched as it is read
    // grows by whole rows while it is being read.
    void finish();

    int rowCount() const override { return m_rows; }
    int columnCount() const override { return int(m_columns.size()); }
    QString columnName(int column) const override { return m_columns.at(column); }
    QVariant value(int row, int column) const override;

    ColumnKind columnKind(int column) const { return m_kinds.at(column); }
    Cell cell(int row, int column) const
    {
        const auto *p = reinterpret_cast<const unsigned char *>(m_data) + m_rowOffsets[row];
        for (int i = 0; i < column; ++i) {
            int size;
            p = readHeader(p, &size);
            p += size;
        }
        const Tag tag = Tag(*p >> 5);
        int size;
        p = readHeader(p, &size);
        return Cell{tag, reinterpret_cast<const char *>(p), size};
    }
    static qint64 decodeInteger(const Cell &c);
    static double decodeReal(const Cell &c);
    std::size_t bytesUsed() const;

private:
    static constexpr int kLongSize = 31;   // header size bits: a varint follows

    // Reads the size of the cell at p; returns where its bytes begin.
    static const unsigned char *readHeader(const unsigned char *p, int *size)
    {
        const int small = *p++ & kLongSize;
        if (small != kLongSize) {
            *size = small;
            return p;
        }
        unsigned v = 0;
        int shift = 0;
        unsigned char b;
        do {
            b = *p++;
            v |= unsigned(b & 0x7f) << shift;
            shift += 7;
        } while (b & 0x80);
        *size = int(v);
        return p;
    }
    void pushCell(Tag tag, const char *bytes, int size);
    void grow(std::size_t needData, std::size_t needRows);

    QStringList m_columns;
    QVector<ColumnKind> m_kinds;
    int m_rows = 0;
    int m_pendingCells = 0;          // cells of the row being built
    char *m_data = nullptr;
    std::size_t m_dataSize = 0, m_dataCap = 0;
    std::uint32_t *m_rowOffsets = nullptr;   // rows + 1 entries
    std::size_t m_rowCap = 0;                // entries
    std::size_t m_offsetCap = 0;             // bytes
};

} // namespace db
