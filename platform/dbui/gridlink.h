#pragma once

#include "platform/db/dataset.h"

#include <QAbstractTableModel>
#include <QColor>

class QTableView;

namespace db {

// The grid link ("ds..."): a table model over a dataset that follows open,
// close, filter and the current row. Columns are configured by field name;
// a column whose field the dataset lacks shows blank cells. Cells are
// formatted when painted (money, dates, RecNo), never stored.
class GridLink : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridLink(Dataset *dataset, QObject *parent = nullptr);

    struct Column {
        QString field;
        QString title;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        QColor background;               // invalid: none
        // Shown in the money form ("R$ 1.234,50") even where the dataset keeps
        // the amount plain for its edit boxes (a field the dataset declares
        // money is shown so anyway).
        bool money = false;
    };
    void setColumns(const QVector<Column> &columns);
    const QVector<Column> &columns() const { return m_columns; }
    Dataset *dataset() const { return m_dataset; }

    // Ties a view: selecting a row there moves the dataset's current row, and
    // the dataset's current row moves the view's selection. Each time the
    // rows change the columns take the width of their widest cell (or title),
    // at the next pass of the event loop, before the grid is painted; the last
    // one stretches to the view's edge.
    void attach(QTableView *view);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void reset();
    Dataset *m_dataset;                  // not owned; the link outlives it only as an empty grid
    QVector<Column> m_columns;
    QVector<int> m_fieldIndex;
    bool m_syncing = false;              // a selection change made by the link itself
};

} // namespace db
