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

// Rows of one result packed into two flat buffers: the cell bytes, and one
// 32-bit offset per cell (plus a one-byte storage tag per cell). A cell is
// decoded into a QVariant only when read. About one byte of overhead per
// cell beyond the offset; no allocation per row.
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
    int columnIndex(const QString &name) const override;

    ColumnKind columnKind(int column) const { return m_kinds.at(column); }
    Cell cell(int row, int column) const
    {
        const std::size_t i = std::size_t(row) * std::size_t(m_columns.size()) + std::size_t(column);
        const std::uint32_t begin = m_offsets[i];
        return Cell{Tag(m_tags[i]), m_data + begin, int(m_offsets[i + 1] - begin)};
    }
    static qint64 decodeInteger(const Cell &c);
    static double decodeReal(const Cell &c);
    std::size_t bytesUsed() const;

private:
    void pushCell(Tag tag, const char *bytes, int size);
    void grow(std::size_t needData, std::size_t needCells);

    QStringList m_columns;
    QVector<ColumnKind> m_kinds;
    int m_rows = 0;
    int m_pendingCells = 0;          // cells of the row being built
    char *m_data = nullptr;
    std::size_t m_dataSize = 0, m_dataCap = 0;
    std::uint32_t *m_offsets = nullptr;   // cells + 1 entries
    std::uint8_t *m_tags = nullptr;
    std::size_t m_cells = 0, m_cellCap = 0;
    std::size_t m_offsetCap = 0, m_tagCap = 0;   // bytes
};

} // namespace db
