#pragma once

#include <QString>
#include <QVarLengthArray>

// Unicode-aware, case-insensitive text matching on UTF-8 bytes, without
// allocating per comparison. Shared by the dataset's filter and locate and by
// the SQLite functions of the embedded database.
namespace db::text {

// Decodes one code point at p (p < end) and advances p; a malformed byte
// gives U+FFFD and advances one byte.
char32_t nextCodePoint(const char *&p, const char *end);

enum class Fold { Upper, CaseFold };

inline char32_t fold(char32_t c, Fold how)
{
    if (c < 0x80) {
        if (how == Fold::Upper)
            return (c >= 'a' && c <= 'z') ? c - 32 : c;
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    }
    return how == Fold::Upper ? QChar::toUpper(c) : QChar::toCaseFolded(c);
}

// A prefix folded once; then matched against many texts.
class PrefixMatcher {
public:
    PrefixMatcher(const QString &prefix, Fold how);
    bool isEmpty() const { return m_prefix.isEmpty(); }
    bool matchesUtf8(const char *text, int size) const;
    bool matches(const QString &text) const;

private:
    QVarLengthArray<char32_t, 64> m_prefix;
    Fold m_fold;
};

// SQL LIKE with '%' and '_', ignoring case; `escape` 0 when none.
bool likeMatch(const char *pattern, int patternSize, const char *text, int textSize,
               char32_t escape);

// Three-way comparison ignoring case (code point order of the folded texts).
int compareNoCase(const char *a, int aSize, const char *b, int bSize);

} // namespace db::text
