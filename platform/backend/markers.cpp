#include "platform/backend/markers.h"

namespace db {

namespace {

bool isNameStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return isNameStart(c) || (u >= '0' && u <= '9');
}

// Position just past a quoted run that starts at `i` with `open` and ends
// with `close`; a doubled closing character stands for itself. An
// unterminated run ends at the end of the text.
qsizetype skipQuoted(const QString &text, qsizetype i, QChar close)
{
    const qsizetype n = text.size();
    ++i;
    while (i < n) {
        if (text.at(i) == close) {
            if (i + 1 < n && text.at(i + 1) == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

} // namespace

QVector<Marker> parseMarkers(const QString &text)
{
    QVector<Marker> markers;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'')) {
            i = skipQuoted(text, i, QLatin1Char('\''));
        } else if (c == QLatin1Char('"')) {
            i = skipQuoted(text, i, QLatin1Char('"'));
        } else if (c == QLatin1Char('[')) {
            i = skipQuoted(text, i, QLatin1Char(']'));
        } else if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            i += 2;
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < n && text.at(i + 1) == QLatin1Char(':')) {
                // "::" (a cast in some dialects): neither colon is a marker,
                // and neither is the name after it.
                i += 2;
                while (i < n && isNameChar(text.at(i)))
                    ++i;
            } else if (i + 1 < n && isNameStart(text.at(i + 1))) {
                qsizetype j = i + 2;
                while (j < n && isNameChar(text.at(j)))
                    ++j;
                markers.append(Marker{text.mid(i + 1, j - i - 1), i, j - i});
                i = j;
            } else {
                ++i;
            }
        } else if (isNameChar(c)) {
            // A whole word, so that "a:b" style text inside a name is not
            // split oddly; a marker must begin at a colon anyway.
            ++i;
            while (i < n && isNameChar(text.at(i)))
                ++i;
        } else {
            ++i;
        }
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
        out += QStringView(text).mid(pos, m.start - pos);
        out += placeholder(i);
        pos = m.start + m.length;
    }
    out += QStringView(text).mid(pos);
    return out;
}

} // namespace db
