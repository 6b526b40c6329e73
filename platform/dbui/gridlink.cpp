#include "platform/dbui/gridlink.h"

#include "platform/core/convert.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>
#include <algorithm>
#include <memory>

namespace db {

GridLink::GridLink(Dataset *dataset, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
{
    connect(m_dataset, &Dataset::opened, this, &GridLink::reset);
    connect(m_dataset, &Dataset::closed, this, &GridLink::reset);
    connect(m_dataset, &Dataset::rowsChanged, this, &GridLink::reset);
    connect(m_dataset, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_dataset = nullptr;
        endResetModel();
    });
    reset();
}

void GridLink::setColumns(const QVector<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_fieldIndex.clear();
    for (const Column &c : m_columns)
        m_fieldIndex.append(m_dataset ? m_dataset->fieldIndex(c.field) : -1);
    endResetModel();
}

void GridLink::reset()
{
    // The dataset's columns can differ from one opening to the next (a
    // dataset without declared fields shows what the server sends).
    beginResetModel();
    m_fieldIndex.clear();
    for (const Column &c : m_columns)
        m_fieldIndex.append(m_dataset ? m_dataset->fieldIndex(c.field) : -1);
    endResetModel();
}

int GridLink::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataset)
        return 0;
    return m_dataset->recordCount();
}

int GridLink::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridLink::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataset || index.column() >= m_columns.size())
        return {};
    const Column &col = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const int field = m_fieldIndex.value(index.column(), -1);
        if (field < 0 || index.row() >= m_dataset->recordCount())
            return QString();
        // Formatted here, when the cell is painted: nothing is kept per row.
        try {
            if (col.money) {
                const QVariant v = m_dataset->value(index.row(), field);
                bool ok = false;
                const double amount = v.toDouble(&ok);
                if (v.isNull() || !ok)
                    return m_dataset->displayText(index.row(), field);
                return core::formatMoney(amount);
            }
            return m_dataset->displayText(index.row(), field);
        } catch (const DbError &) {
            // A row that could not be fetched paints blank; the dataset
            // reports the failure to the next call that needs its rows.
            return QString();
        }
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(col.alignment);
    case Qt::BackgroundRole:
        if (col.background.isValid())
            return QBrush(col.background);
        return {};
    default:
        return {};
    }
}

QVariant GridLink::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column &col = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return col.title.isEmpty() ? col.field : col.title;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(col.titleAlignment);
    default:
        return {};
    }
}

void GridLink::attach(QTableView *view)
{
    view->setModel(this);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    QPointer<QTableView> guard(view);
    auto syncView = [this, guard] {
        if (!guard || !m_dataset || m_syncing)
            return;
        QItemSelectionModel *sel = guard->selectionModel();
        if (!sel)
            return;
        m_syncing = true;
        const int row = m_dataset->currentRow();
        if (row >= 0 && row < rowCount()) {
            const QModelIndex idx = index(row, std::max(0, sel->currentIndex().column()));
            sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            guard->scrollTo(idx);
        } else {
            sel->clearSelection();
            sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
        m_syncing = false;
    };
    // Fitted once per pass of the event loop, however many times the rows
    // changed in it (a refill closes and opens: two resets, one fit), and
    // before the grid is painted again.
    auto pending = std::make_shared<bool>(false);
    auto fitColumns = [guard, pending] {
        *pending = false;
        if (!guard || !guard->model())
            return;
        QHeaderView *header = guard->horizontalHeader();
        // A little air between one column's text and the next one's (the
        // last one stretches to the edge anyway).
        const int folga = guard->fontMetrics().averageCharWidth();
        const int columns = guard->model()->columnCount();
        // The widest of the first few hundred rows: enough for a page, and a
        // large grid stays quick to refill.
        const int rows = std::min(guard->model()->rowCount(), 200);
        const int grid = guard->showGrid() ? 1 : 0;
        for (int c = 0; c < columns; ++c) {
            if (guard->isColumnHidden(c))
                continue;
            int width = header->sectionSizeHint(c);
            for (int r = 0; r < rows; ++r)
                if (!guard->isRowHidden(r))
                    width = std::max(width, guard->sizeHintForIndex(guard->model()->index(r, c)).width() + grid);
            if (c + 1 < columns)
                width += folga;
            if (header->sectionSize(c) != width)
                header->resizeSection(c, width);
        }
    };
    auto fitLater = [guard, pending, fitColumns] {
        if (!guard || *pending)
            return;
        *pending = true;
        QMetaObject::invokeMethod(guard.data(), fitColumns, Qt::QueuedConnection);
    };
    connect(m_dataset, &Dataset::currentRowChanged, view, syncView);
    connect(this, &QAbstractItemModel::modelReset, view, fitLater);
    connect(this, &QAbstractItemModel::modelReset, view, syncView);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_syncing || !m_dataset || !current.isValid())
                    return;
                m_syncing = true;
                m_dataset->setCurrentRow(current.row());
                m_syncing = false;
            });
    fitLater();
    syncView();
}

} // namespace db
