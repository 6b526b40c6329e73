#pragma once

#include <QString>
#include <QVector>
#include <functional>

namespace db {

// A colon marker found in a command text: ":name" where name is
// [A-Za-z_][A-Za-z0-9_]*. `start` is the position of the colon, `length`
// covers the colon and the name.
struct Marker {
    QString name;
    qsizetype start = 0;
    qsizetype length = 0;
};

// The markers of a command text, in text order, as the SQL lexer reads them
// (platform/sql): string literals ('...', with '' inside, and N'...'),
// quoted identifiers ("...", [...] and `...`) and comments (-- to the end of
// the line, /* ... */) are skipped; "::" is never a marker.
QVector<Marker> parseMarkers(const QString &text);

// The text with every marker replaced by what `placeholder(i)` gives for the
// marker's index i (0-based, text order).
QString replaceMarkers(const QString &text, const QVector<Marker> &markers,
                       const std::function<QString(int)> &placeholder);

} // namespace db
