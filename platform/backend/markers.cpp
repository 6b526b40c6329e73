/*
 * Finds the markers of a command and later swaps them for placeholders by their recorded
 * positions, so both steps need the same text.
 */
#include "platform/backend/markers.h"

#include "platform/sql/lexer.h"

namespace db {

QVector<Marker> parseMarkers(const QString &text)
{
    QVector<Marker> markers;
    sql::Lexer lexer(text);
    sql::Token t;
    while (lexer.next(t)) {
        // For ":id" the length is 3 and the name "id".
        if (t.kind == sql::TokenKind::Marker)
            markers.append(Marker{text.mid(t.start + 1, t.length - 1), t.start, t.length});
    }
    return markers;
}

QString replaceMarkers(const QString &text, const QVector<Marker> &markers,
                       const std::function<QString(int)> &placeholder)
{
    QString out;
    out.reserve(text.size() + markers.size() * 4);
    qsizetype pos = 0;
    for (int i = 0; i < markers.size(); ++i) {
        const Marker &m = markers.at(i);
        // Copies what lies since the previous marker, which needs ascending positions.
        out += QStringView(text).mid(pos, m.start - pos);
        out += placeholder(i);
        pos = m.start + m.length;
    }
    out += QStringView(text).mid(pos);
    return out;
}

} // namespace db
