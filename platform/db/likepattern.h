#pragma once

#include "platform/db/connection.h"

#include <QString>

namespace db {

// Patterns built from text an operator typed. Every character typed stands
// for itself: a name search for "50%" finds the names that begin with
// "50%", not every name that begins with "50". The command text that binds
// such a pattern declares the escape character after it:
//     "... where nome like :aNome escape '\'"
// On SQL Server '[' opens a character class, so it is escaped there as well;
// the embedded database gives '[' no meaning and takes it as it stands.
inline constexpr QChar likeEscape = QLatin1Char('\\');

// `typed` with each character the backend's LIKE reads as special (the
// wildcards '%' and '_', the escape character itself and, on SQL Server,
// '[') preceded by likeEscape.
QString likeLiteral(const QString &typed, Connection::Backend backend);

// The pattern of a search by the beginning of a column: likeLiteral(typed)
// followed by the '%' wildcard.
QString likePrefix(const QString &typed, Connection::Backend backend);

} // namespace db
