/*
 * Matches UTF-8 text against prefixes and LIKE patterns, and orders two such texts, one code point
 * at a time. nextCodePoint() is the shared step: it advances the caller's pointer, and its result
 * goes through fold() before letters are compared, so both sides must be folded the same way.
 * Malformed bytes become U+FFFD instead of stopping a match.
 */
#include "platform/backend/textmatch.h"

#include <QList>


namespace db::text {

char32_t nextCodePoint(const char *&p, const char *end)
{
    const auto b0 = static_cast<unsigned char>(*p);
    if (b0 < 0x80) {
        ++p;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++p;
        return 0xFFFD;
    }
    // A sequence cut off by the end gives up only its lead byte. With E2 82 left, end - p and
    // extra are both 2, so p moves by one and 82 is decoded next as a second U+FFFD.
    if (end - p <= extra) {
        ++p;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if ((b & 0xC0) != 0x80) {
            ++p;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: C3 A9 starts with 3, and 3 << 6 | 0x29 gives 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    p += extra + 1;
    return cp;
}

PrefixMatcher::PrefixMatcher(const QString &prefix, Fold how)
    : m_fold(how)
{
    for (char32_t c : prefix.toUcs4())
        m_prefix.append(fold(c, how));
}

bool PrefixMatcher::matchesUtf8(const char *text, int size) const
{
    const char *p = text;
    const char *end = text + size;
    // An empty prefix skips the loop and matches, even against empty text.
    for (char32_t want : m_prefix) {
        if (p >= end)
            return false;
        const auto b = static_cast<unsigned char>(*p);
        char32_t c;
        if (b < 0x80) {
            c = b;
            ++p;
        } else {
            c = nextCodePoint(p, end);
        }
        if (fold(c, m_fold) != want)
            return false;
    }
    return true;
}

bool PrefixMatcher::matches(const QString &text) const
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (char32_t want : m_prefix) {
        if (i >= n)
            return false;
        char32_t c = text.at(i).unicode();
        // m_prefix holds whole code points, so a surrogate pair is joined before comparing; an
        // unpaired surrogate is compared as it stands.
        if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        ++i;
        if (fold(c, m_fold) != want)
            return false;
    }
    return true;
}

namespace {

struct PatternToken {
    char32_t c;
    unsigned char kind;   // 0 literal, 1 '_', 2 '%'
};

} // namespace

bool likeMatch(const char *pattern, int patternSize, const char *text, int textSize,
               char32_t escape)
{
    QVarLengthArray<PatternToken, 128> pat;
    {
        const char *p = pattern;
        const char *end = pattern + patternSize;
        while (p < end) {
            char32_t c = nextCodePoint(p, end);
            // The escape is tested before the wildcards, and what follows it is stored as kind 0,
            // so an escaped '%' or '_' stands for itself.
            if (escape && c == escape) {
                if (p >= end)
                    return false;   // a dangling escape matches nothing
                pat.append({fold(nextCodePoint(p, end), Fold::CaseFold), 0});
            } else if (c == '%') {
                // A run of '%' collapses into one token, so the shortcut for a final '%' sees it
                // as the last one.
                if (pat.isEmpty() || pat.last().kind != 2)
                    pat.append({0, 2});
            } else if (c == '_') {
                pat.append({0, 1});
            } else {
                pat.append({fold(c, Fold::CaseFold), 0});
            }
        }
    }
    // The text is folded as far as the match reads it: a pattern that ends
    // in '%' is decided by the text's beginning ("MARI%" reads four letters
    // of "MARIA DA SILVA").
    QVarLengthArray<char32_t, 256> str;
    const char *tp = text;
    const char *const tend = text + textSize;
    const auto have = [&](qsizetype i) {
        while (str.size() <= i && tp < tend)
            str.append(fold(nextCodePoint(tp, tend), Fold::CaseFold));
        return i < str.size();
    };
    const qsizetype P = pat.size();
    // starP is the latest '%' and starS the text position where the rest of the pattern was last
    // tried. On a mismatch that '%' takes one more code point and matching resumes just after it.
    // For "%AB" on "AAB" the first try fails at si 1; starS becomes 1, and from there AB fits.
    qsizetype pi = 0, si = 0, starP = -1, starS = 0;
    while (have(si)) {
        if (pi + 1 == P && pat[pi].kind == 2)
            return true;   // the last '%' takes whatever is left
        if (pi < P && (pat[pi].kind == 1 || (pat[pi].kind == 0 && pat[pi].c == str[si]))) {
            ++pi;
            ++si;
        } else if (pi < P && pat[pi].kind == 2) {
            starP = pi++;
            starS = si;
        } else if (starP >= 0) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // The text has run out: a remaining '%' can match nothing, but any other remaining token means
    // no match.
    while (pi < P && pat[pi].kind == 2)
        ++pi;
    return pi == P;
}

int compareNoCase(const char *a, int aSize, const char *b, int bSize)
{
    const char *pa = a, *ea = a + aSize;
    const char *pb = b, *eb = b + bSize;
    while (pa < ea && pb < eb) {
        const char32_t ca = fold(nextCodePoint(pa, ea), Fold::CaseFold);
        const char32_t cb = fold(nextCodePoint(pb, eb), Fold::CaseFold);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // With equal beginnings, the longer text sorts after the shorter.
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    return 0;
}

} // namespace db::text
