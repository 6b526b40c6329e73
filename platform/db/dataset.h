#pragma once

#include "platform/db/connection.h"
#include "platform/backend/resultset.h"
#include "platform/backend/rowcursor.h"
#include "platform/backend/types.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class QTimer;

namespace db {

class Dataset;
class PackedResultSet;

// A field of the current row. Two conversion families:
//  - accessors: asString() gives "" for null, asFloat()/asInteger() give 0;
//  - value conversions: valueAsText(), valueAsFloat(), valueAsInteger() treat
//    null as a conversion error (core::ConversionError).
// A field that does not exist throws db::DbError "Field 'X' not found".
class Field {
public:
    Field(const Dataset *dataset, int column);
    QString name() const;
    bool isNull() const;
    QVariant value() const;
    QString asString() const;
    double asFloat() const;
    qint32 asInteger() const;
    QString valueAsText() const;     // date-times in the locale's date and time form
    double valueAsFloat() const;
    qint32 valueAsInteger() const;
    // The value as the grids and reports show it: money in the money form,
    // dates in the locale's form, booleans "True"/"False", null as "".
    QString displayText() const;

private:
    const Dataset *m_dataset;
    int m_column;
};

// Rows with a current row, fields by name (ignoring case), declared fields,
// locate, a local filter, the RecNo row counter and sum aggregates. Base of
// CachedQuery and DirectStatement.
//
// With declared fields, only those are columns of the dataset (in declared
// order); a declared field the server does not send reads as null.
// RecNo, when declared calculated, is the 1-based position of the row among
// the rows shown (after the filter), as an integer or as decimal text per
// its declared type.
class Dataset : public QObject {
    Q_OBJECT
public:
    // `name` is also the object name (findChild finds the dataset by it).
    Dataset(Connection &connection, QString name, QObject *parent = nullptr);
    ~Dataset() override;

    QString name() const { return m_name; }
    Connection &connection() const { return m_connection; }

    void declareField(const FieldDef &def);
    const QVector<FieldDef> &declaredFields() const { return m_declared; }
    // Aggregate: name and expression "sum (column)".
    void declareAggregate(const QString &name, const QString &expression);

    bool isOpen() const { return m_open; }
    virtual void close();

    // Cursor over the rows shown. next() past the last row sets eof() and
    // leaves the current row on the last row (its fields still read it); a
    // closed or empty dataset is at eof and its fields read null.
    void first();
    void next();
    bool eof() const;
    bool isEmpty() const;
    int recordCount() const;
    // Whether rows of the read are still to come (see setResult with a
    // cursor); recordCount() counts them already.
    bool fetching() const { return m_cursor && !m_cursor->atEnd(); }
    int currentRow() const;              // 0-based among rows shown; -1 when empty
    void setCurrentRow(int row);         // 0-based among rows shown

    // Columns of the dataset (declared, or as sent by the server).
    int fieldCount() const;
    QString fieldName(int column) const;
    int fieldIndex(const QString &name) const;   // ignoring case; -1 if absent
    const FieldDef *fieldDef(int column) const;  // null when not declared
    Field field(const QString &name) const;      // throws when absent
    Field fieldAt(int column) const;
    QVariant value(int row, int column) const;   // row among rows shown
    // A cell as grids and reports show it (see Field::displayText).
    QString displayText(int row, int column) const;

    // First row (among those shown) whose column begins with prefix, ignoring
    // case (accented capitals too). Moves the current row there and returns
    // true; otherwise the current row stays and false comes back.
    bool locate(const QString &column, const QString &prefix);

    // Local filter: keep rows whose column, upper-cased, begins with the
    // upper-cased value. The value is matched literally (quotes, '%', '*',
    // brackets are plain characters). An unknown column throws DbError.
    void setFilter(const QString &column, const QString &value);
    void clearFilter();
    bool filtered() const;

    QString filterColumn() const { return m_filterColumn; }
    QString filterValue() const { return m_filterValue; }

    // Local order of the rows: by a column, ascending or descending, ties
    // kept in the server's order. clearSort() gives back the server's order.
    // An unknown column throws DbError.
    void sortBy(const QString &column, bool descending = false);
    void clearSort();

    // The aggregate over the rows shown; null when no rows are shown (or
    // every value is null). An unknown name throws DbError.
    QVariant aggregateValue(const QString &name) const;

signals:
    void opened();
    void closed();
    void currentRowChanged(int row);
    void rowsChanged();                  // filter or order changed (rows shown differ)

protected:
    // Takes the rows of a fresh result and opens the dataset on its first
    // row. Throws DbError (leaving the dataset closed) when the filter names
    // a column the result lacks.
    void setResult(std::shared_ptr<ResultSet> result);
    // The same with a read whose rows arrive as they are asked for: a row is
    // fetched when it is first read (a grid fetches the rows it paints), and
    // what needs every row (a filter, an order, locate, an aggregate) fetches
    // the rest first. recordCount() is the cursor's count of the whole read
    // and needs no row. Between the calls, while the event loop is idle, the
    // rest of the rows come in small batches, so the read ends soon after it
    // began even when nothing asks for its rows.
    void setResult(std::unique_ptr<RowCursor> cursor);
    const ResultSet *result() const { return m_result.get(); }

private:
    friend class Field;
    int sourceRow(int row) const { return m_viewActive ? m_view.at(row) : row; }
    void rebuildColumns();
    void rebuildView();
    int requireField(const QString &name) const;
    QVariant sourceValue(int source, int column) const;
    bool startsWith(int source, int column, const void *matcher) const;
    const PackedResultSet *packedColumn(int column) const;
    void moveTo(int row, bool eof);
    void fetchUpTo(int rows) const;
    void fetchAll() const;
    void fetchInBackground();

    Connection &m_connection;
    QString m_name;
    QVector<FieldDef> m_declared;
    QVector<int> m_columnMap;            // dataset column -> result column (-1: null/calculated)
    QStringList m_fieldNames;
    QVector<QPair<QString, QString>> m_aggregates;
    std::shared_ptr<ResultSet> m_result;
    mutable std::unique_ptr<RowCursor> m_cursor;   // rows still to come
    mutable int m_total = -1;            // the cursor's count of every row
    QTimer *m_fetchTimer = nullptr;      // fetches in the background while the cursor lasts
    QVector<int> m_view;                 // source rows shown, when m_viewActive
    bool m_viewActive = false;           // false: every row, in server order
    bool m_filtered = false;
    QString m_filterColumn, m_filterValue;
    QString m_sortColumn;
    bool m_sortDescending = false;
    bool m_open = false;
    int m_current = -1;
    bool m_eof = true;
};

} // namespace db
