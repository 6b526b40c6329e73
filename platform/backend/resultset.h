#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {

// The rows of one result, held in memory. Storage is the backend's business
// (compact per row); access is by row and column index.
class ResultSet {
public:
    virtual ~ResultSet() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // Null values come back as a null QVariant.
    virtual QVariant value(int row, int column) const = 0;
    // Index of a column by name, ignoring case; -1 when absent.
    virtual int columnIndex(const QString &name) const;
};

// A plain in-memory result, used by backends and tests.
class MemoryResultSet : public ResultSet {
public:
    MemoryResultSet(QStringList columns, QVector<QVector<QVariant>> rows);
    int rowCount() const override { return int(m_rows.size()); }
    int columnCount() const override { return int(m_columns.size()); }
    QString columnName(int column) const override { return m_columns.at(column); }
    QVariant value(int row, int column) const override { return m_rows.at(row).at(column); }

private:
    QStringList m_columns;
    QVector<QVector<QVariant>> m_rows;
};

} // namespace db
