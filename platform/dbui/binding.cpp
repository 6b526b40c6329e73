/*
 * Formats the current row's field for an edit box and ties a refresh callback to the dataset's
 * signals.
 */
#include "platform/dbui/binding.h"

#include "platform/core/convert.h"

namespace db {

QString boundText(const Dataset &dataset, const QString &field)
{
    if (!dataset.isOpen() || dataset.currentRow() < 0)
        return {};
    const Field value = dataset.field(field);
    if (value.isNull())
        return {};
    const FieldDef *def = dataset.fieldDef(dataset.fieldIndex(field));
    // Tested before the type, or a money field stored as Decimal would lose its money form.
    if (def && def->money)
        return value.displayText();
    if (def && (def->type == FieldType::Decimal || def->type == FieldType::Float))
        return core::floatToText(value.asFloat());
    return value.asString();
}

void followCurrentRow(Dataset *dataset, QObject *context, const std::function<void()> &show)
{
    // Nothing is shown at connection time, so the first display is up to the caller.
    QObject::connect(dataset, &Dataset::opened, context, show);
    QObject::connect(dataset, &Dataset::closed, context, show);
    QObject::connect(dataset, &Dataset::currentRowChanged, context, show);
    QObject::connect(dataset, &Dataset::rowsChanged, context, show);
}

} // namespace db
