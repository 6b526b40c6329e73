/*
 * Column lookup by name, built on the virtual columnCount() and columnName(), together with the
 * in-memory result's constructor and a result with no columns or rows.
 */
#include "platform/backend/resultset.h"

#include "platform/backend/backend.h"

namespace db {

int ResultSet::columnIndex(const QString &name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        // The first match wins when several names differ only in case.
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

MemoryResultSet::MemoryResultSet(QStringList columns, QVector<QVector<QVariant>> rows)
    : m_columns(std::move(columns))
    , m_rows(std::move(rows))
{
}

namespace detail {

std::shared_ptr<ResultSet> emptyResult()
{
    return std::make_shared<MemoryResultSet>(QStringList(), QVector<QVector<QVariant>>());
}

} // namespace detail

} // namespace db
