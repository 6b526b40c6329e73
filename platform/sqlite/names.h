#pragma once

#include <QChar>

namespace db::detail {

// A name in a command text: a letter or '_', then letters, digits and '_'.
inline bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

inline bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace db::detail
