#pragma once

#include "platform/db/dataset.h"

#include <QObject>
#include <QString>
#include <functional>

// Edit boxes bound to a field of a dataset's current row.
namespace db {

// The text a data-bound edit box shows for a field of the current row: ""
// when the dataset is closed or empty or the value is null; a money field in
// the money form; another decimal or float field in the general float-to-text
// form (a whole number as plain digits, so that it can be sent back as it
// stands); anything else as its string. An absent field throws as field().
QString boundText(const Dataset &dataset, const QString &field);

// Calls `show` after every open and close of the dataset, every move of its
// current row and every change of the rows shown, while `context` lives: the
// way a bound box follows its dataset.
void followCurrentRow(Dataset *dataset, QObject *context, const std::function<void()> &show);

} // namespace db
