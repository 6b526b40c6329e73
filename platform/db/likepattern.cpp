/*
 * Turns typed text into LIKE patterns in one pass, so an escape just added is not itself escaped.
 */
#include "platform/db/likepattern.h"

namespace db {

QString likeLiteral(const QString &typed, Connection::Backend backend)
{
    const bool sqlServer = backend == Connection::Backend::SqlServer;
    QString out;
    out.reserve(typed.size() + 8);
    for (const QChar c : typed) {
        // On SQL Server a[b_ becomes a\[b\_, while elsewhere it becomes a[b\_.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == likeEscape
            || (sqlServer && c == QLatin1Char('[')))
            out += likeEscape;
        out += c;
    }
    return out;
}

QString likePrefix(const QString &typed, Connection::Backend backend)
{
    return likeLiteral(typed, backend) + QLatin1Char('%');
}

} // namespace db
