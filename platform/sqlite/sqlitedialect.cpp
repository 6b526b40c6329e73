#include "platform/sqlite/sqlitedialect.h"

#include "platform/backend/errors.h"
#include "platform/backend/textmatch.h"
#include "platform/core/convert.h"
#include "platform/sql/lexer.h"


#include <sqlite3.h>

namespace db::detail {

QString rewriteTop(const QString &sql)
{
    // "select [distinct] top N ..." or "... top (N) ...", blanks between
    // the words and after the count; a comment breaks the form.
    sql::Lexer lexer(sql);
    sql::Token t;
    qsizetype end = 0;
    auto next = [&](bool blankBefore) {
        end = t.end();
        return lexer.next(t) && (!blankBefore || t.start > end);
    };
    auto count = [&] {
        if (t.kind != sql::TokenKind::Number)
            return false;
        for (const QChar c : t.text(sql))
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return true;
    };
    if (!lexer.next(t) || !sql::isWord(sql, t, QLatin1String("select")) || !next(true))
        return sql;
    if (sql::isWord(sql, t, QLatin1String("distinct")) && !next(true))
        return sql;
    if (!sql::isWord(sql, t, QLatin1String("top")))
        return sql;
    const qsizetype top = t.start;
    QStringView n;
    if (!next(false))
        return sql;
    if (sql::isPunct(sql, t, QLatin1Char('('))) {
        if (!next(false) || !count())
            return sql;
        n = t.text(sql);
        if (!next(false) || !sql::isPunct(sql, t, QLatin1Char(')')))
            return sql;
    } else if (count()) {
        n = t.text(sql);
    } else {
        return sql;
    }
    qsizetype rest = t.end();
    if (rest >= sql.size() || !sql.at(rest).isSpace())
        return sql;
    while (rest < sql.size() && sql.at(rest).isSpace())
        ++rest;
    QStringView tail = QStringView(sql).mid(rest);
    // Trailing blanks and a final ';' go; a newline keeps a trailing "--"
    // comment from swallowing the limit.
    while (!tail.isEmpty() && (tail.back().isSpace() || tail.back() == QLatin1Char(';')))
        tail.chop(1);
    QString out = sql.left(top);
    out += tail;
    out += QLatin1String("\nlimit ");
    out += n;
    return out;
}

namespace {

// The statement's tokens, read by the SQL lexer, are enough to find
// "<column> LIKE ?N".
using Token = sql::Token;
using sql::TokenKind;

bool isWord(const QString &t, const Token &k, const char *word)
{
    return sql::isWord(t, k, QLatin1String(word));
}

bool isWordIn(const QString &t, const Token &k, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (isWord(t, k, w))
            return true;
    return false;
}

bool isPunct(const QString &t, const Token &k, QChar c)
{
    return sql::isPunct(t, k, c);
}

// A numbered parameter, ?N.
bool isNumbered(const Token &k)
{
    return k.kind == TokenKind::Parameter && k.length > 1;
}

// The literal text a LIKE pattern begins with, up to its first wildcard.
struct PatternStart {
    bool valid = false;          // false: a dangling escape
    bool wildcard = false;       // a '%' or '_' follows the literal text
    bool percentOnly = false;    // and it is '%', with nothing after it but '%'
    QList<char32_t> literal;
};

QList<char32_t> codePoints(const QString &s)
{
    QList<char32_t> out;
    for (const uint c : s.toUcs4())
        out.append(char32_t(c));
    return out;
}

PatternStart patternStart(const QString &pattern, char32_t escape)
{
    PatternStart out;
    const QList<char32_t> cps = codePoints(pattern);
    for (qsizetype i = 0; i < cps.size(); ++i) {
        const char32_t c = cps.at(i);
        if (escape && c == escape) {
            if (i + 1 >= cps.size())
                return out;
            out.literal.append(cps.at(++i));
        } else if (c == U'%' || c == U'_') {
            out.wildcard = true;
            out.percentOnly = c == U'%';
            for (qsizetype j = i + 1; j < cps.size() && out.percentOnly; ++j)
                out.percentOnly = cps.at(j) == U'%' && cps.at(j) != escape;
            break;
        } else {
            out.literal.append(c);
        }
    }
    out.valid = true;
    return out;
}

bool isIntegerText(const QList<char32_t> &s)
{
    qsizetype i = 0;
    if (i < s.size() && s.at(i) == U'-')
        ++i;
    if (i >= s.size())
        return false;
    for (; i < s.size(); ++i)
        if (s.at(i) < U'0' || s.at(i) > U'9')
            return false;
    return true;
}

// Text a numeric column could take for a number (a numeric affinity turns
// it into one), or "Inf", the text of an infinite real.
bool mayReadAsNumber(const QList<char32_t> &s)
{
    if (s.isEmpty())
        return true;
    const char32_t c = s.first();
    if ((c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'.' || c == U' ' || (c >= U'\t' && c <= U'\r'))
        return true;
    if (s.size() >= 3) {
        const auto f = [&](int i) { return text::fold(s.at(i), text::Fold::CaseFold); };
        if (f(0) == U'i' && f(1) == U'n' && f(2) == U'f')
            return true;
    }
    return false;
}

// The least text, under the collation CI, above every text that begins with
// `prefix`: the folded prefix with its last character raised to the next
// code point that folds to itself. Empty when there is none.
QString upperBound(const QList<char32_t> &prefix)
{
    QList<char32_t> folded;
    for (char32_t c : prefix)
        folded.append(text::fold(c, text::Fold::CaseFold));
    char32_t h = folded.last() + 1;
    while (true) {
        if (h >= 0xD800 && h <= 0xDFFF)
            h = 0xE000;
        if (h > 0x10FFFF)
            return QString();
        if (text::fold(h, text::Fold::CaseFold) == h)
            break;
        ++h;
    }
    folded.last() = h;
    return QString::fromUcs4(folded.constData(), folded.size());
}

} // namespace

// The text between the FROM and the WHERE of the query level that holds
// token `at` (parentheses counted), or an empty text when there is none.
QString fromClause(const QString &sql, const QVector<Token> &tokens, qsizetype at)
{
    int depth = 0;
    qsizetype where = -1;
    for (qsizetype j = at - 1; j >= 0; --j) {
        const Token &k = tokens.at(j);
        if (isPunct(sql, k, QLatin1Char(')')))
            ++depth;
        else if (isPunct(sql, k, QLatin1Char('(')) && --depth < 0)
            return QString();
        else if (depth == 0 && isWord(sql, k, "where"))
            where = j;
        else if (depth == 0 && isWord(sql, k, "from")) {
            if (where < 0 || where == j + 1)
                return QString();
            const qsizetype begin = tokens.at(j + 1).start;
            return sql.mid(begin, tokens.at(where).start - begin).trimmed();
        }
    }
    return QString();
}

QString rewriteLike(const QString &sql, QVector<QVariant> &values, const ColumnTyped &typed, bool rangeAlone)
{
    if (!sql.contains(QLatin1String("like"), Qt::CaseInsensitive))
        return sql;
    const QVector<Token> tokens = sql::tokenize(sql);
    for (const Token &k : tokens)
        if (isWord(sql, k, "between"))
            return sql;   // "a BETWEEN b AND c": an AND that is not a boundary

    struct Replacement {
        qsizetype start, length;
        QString text;
    };
    QVector<Replacement> replacements;
    const qsizetype count = tokens.size();
    for (qsizetype i = 1; i + 1 < count; ++i) {
        if (!isWord(sql, tokens.at(i), "like"))
            continue;
        // The column: name, table.name or schema.table.name.
        auto isName = [&](qsizetype j) {
            const Token &k = tokens.at(j);
            if (k.kind == TokenKind::QuotedName)
                return true;
            return k.kind == TokenKind::Word
                   && !isWordIn(sql, k, {"not", "and", "or", "where", "on", "when", "then", "else", "having",
                                         "select", "null", "is", "escape", "case", "end", "exists", "like"});
        };
        if (!isName(i - 1))
            continue;
        qsizetype first = i - 1;
        for (int dots = 0; dots < 2 && first >= 2 && isPunct(sql, tokens.at(first - 1), QLatin1Char('.'))
                           && isName(first - 2);
             ++dots)
            first -= 2;
        if (first > 0) {
            const Token &before = tokens.at(first - 1);
            bool boundary = isPunct(sql, before, QLatin1Char('(')) || isPunct(sql, before, QLatin1Char(','))
                            || isWordIn(sql, before, {"where", "and", "or", "on", "when", "then", "else", "having"});
            if (isWord(sql, before, "not"))
                boundary = first < 2 || !isWord(sql, tokens.at(first - 2), "is");
            if (!boundary)
                continue;
        }
        // The pattern: one numbered marker, then perhaps ESCAPE and its operand.
        const Token &pattern = tokens.at(i + 1);
        if (!isNumbered(pattern))
            continue;
        const int index = QStringView(sql).mid(pattern.start + 1, pattern.length - 1).toInt() - 1;
        if (index < 0 || index >= values.size())
            continue;
        qsizetype last = i + 1;
        char32_t escape = 0;
        if (last + 1 < count && isWord(sql, tokens.at(last + 1), "escape")) {
            if (last + 2 >= count)
                continue;
            const Token &e = tokens.at(last + 2);
            QString escapeText;
            if (e.kind == TokenKind::String) {
                escapeText = sql.mid(e.start + 1, e.length - 2).replace(QLatin1String("''"), QLatin1String("'"));
            } else if (isNumbered(e)) {
                const int ei = QStringView(sql).mid(e.start + 1, e.length - 1).toInt() - 1;
                if (ei < 0 || ei >= values.size() || values.at(ei).typeId() != QMetaType::QString)
                    continue;
                escapeText = values.at(ei).toString();
            } else {
                continue;
            }
            const QList<char32_t> ecp = codePoints(escapeText);
            if (ecp.size() != 1)
                continue;   // SQLite reports the error itself
            escape = ecp.first();
            last += 2;
        }
        if (last + 1 < count) {
            const Token &after = tokens.at(last + 1);
            const bool boundary = isPunct(sql, after, QLatin1Char(')')) || isPunct(sql, after, QLatin1Char(';'))
                                  || isPunct(sql, after, QLatin1Char(','))
                                  || isWordIn(sql, after, {"and", "or", "order", "group", "having", "limit", "union",
                                                           "except", "intersect", "window", "then", "else", "end",
                                                           "when"});
            if (!boundary)
                continue;
        }

        const QVariant &value = values.at(index);
        QString patternText;
        if (value.isNull())
            continue;
        if (core::isIntegerType(value.typeId()))
            patternText = QString::number(value.toLongLong());
        else if (value.typeId() == QMetaType::QString)
            patternText = value.toString();
        else
            continue;
        const PatternStart start = patternStart(patternText, escape);
        if (!start.valid || start.literal.isEmpty())
            continue;

        const qsizetype columnStart = tokens.at(first).start;
        const QString column = sql.mid(columnStart, tokens.at(i - 1).start + tokens.at(i - 1).length - columnStart);
        auto addValue = [&](const QString &v) {
            values.append(v);
            return QStringLiteral("CAST(?%1 AS TEXT)").arg(values.size());
        };
        const QString literal = QString::fromUcs4(start.literal.constData(), start.literal.size());
        QString condition;
        if (!start.wildcard && isIntegerText(start.literal)) {
            // A typed column applies its affinity to the digits: an integer
            // column compares the number, a text column the text. One value
            // is an equality, so "order by key" follows an index on
            // (column, key) without a sort. The values of an IN list take the
            // column's affinity, or none: a column without a type finds both
            // an integer and its digits.
            values.append(literal);
            const QString from = fromClause(sql, tokens, first);
            if (typed && !from.isEmpty() && typed(from, column))
                condition = column + QStringLiteral(" = CAST(?%1 AS TEXT)").arg(values.size());
            else
                condition = column + QStringLiteral(" IN (CAST(?%1 AS INTEGER), CAST(?%1 AS TEXT))").arg(values.size());
        } else if (!mayReadAsNumber(start.literal)) {
            if (!start.wildcard) {
                condition = column + QStringLiteral(" = ") + addValue(literal) + QStringLiteral(" COLLATE CI");
            } else {
                condition = column + QStringLiteral(" >= ") + addValue(literal) + QStringLiteral(" COLLATE CI");
                const QString hi = upperBound(start.literal);
                if (!hi.isEmpty()) {
                    condition += QStringLiteral(" AND ") + column + QStringLiteral(" < ") + addValue(hi)
                                 + QStringLiteral(" COLLATE CI");
                    if (rangeAlone && start.percentOnly) {
                        const qsizetype end = tokens.at(last).start + tokens.at(last).length;
                        replacements.append({columnStart, end - columnStart, QLatin1Char('(') + condition + QLatin1Char(')')});
                        i = last;
                        continue;
                    }
                }
            }
        } else {
            continue;
        }
        const qsizetype end = tokens.at(last).start + tokens.at(last).length;
        replacements.append({columnStart, end - columnStart,
                             QLatin1Char('(') + condition + QStringLiteral(" AND ")
                                 + sql.mid(columnStart, end - columnStart) + QLatin1Char(')')});
        i = last;
    }
    if (replacements.isEmpty())
        return sql;
    QString out = sql;
    for (qsizetype r = replacements.size() - 1; r >= 0; --r)
        out.replace(replacements.at(r).start, replacements.at(r).length, replacements.at(r).text);
    return out;
}

bool columnHasType(sqlite3 *handle, const QString &from, const QString &column)
{
    const QByteArray probe = (QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + from).toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(handle, probe.constData(), int(probe.size()), &st, nullptr) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return false;
    }
    bool typed = false;
    if (sqlite3_column_count(st) == 1) {
        // SQLite's rules of affinity: INT, then CHAR/CLOB/TEXT, then BLOB or
        // nothing (no affinity), then REAL/FLOA/DOUB, else NUMERIC.
        const QByteArray type = QByteArray(sqlite3_column_decltype(st, 0)).toUpper();
        typed = type.contains("INT") || type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT")
                || (!type.isEmpty() && !type.contains("BLOB"));
    }
    sqlite3_finalize(st);
    return typed;
}

EmbeddedStatement embeddedStatement(const QString &text, const QVector<Marker> &markers,
                                    const QVector<Param> &params, const ColumnTyped &typed, bool rangeAlone)
{
    EmbeddedStatement st;
    st.values.reserve(params.size() + 2);
    for (const Param &p : params)
        st.values.append(p.value);
    st.sql = replaceMarkers(text, markers, [](int i) { return QStringLiteral("?%1").arg(i + 1); });
    st.sql = rewriteTop(st.sql);
    st.sql = rewriteLike(st.sql, st.values, typed, rangeAlone);
    return st;
}

} // namespace db::detail
