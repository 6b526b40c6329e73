/*
 * Cuts SQL text into tokens and, on top of them, finds the statements of a script, the leading
 * words of a command and the plain text of a quoted token. A token marks its place by offset and
 * length, so a helper given a token must also get the very text it was cut from. Each call to
 * next() moves the lexer past one token; tokenize() and commandHead() take theirs through
 * nextCode(), which drops comments, while splitStatements() reads next() directly. A quote or
 * block comment left open is not an error here but a flag on the token.
 */
#include "platform/sql/lexer.h"

namespace sql {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Markers take ASCII names only, unlike words: ":ação" gives the marker ":a" and then the word
// "ção".
bool isAsciiNameStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

bool isAsciiNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return isAsciiNameStart(c) || (u >= '0' && u <= '9');
}

QChar closerOf(QChar open)
{
    return open == QLatin1Char('[') ? QLatin1Char(']') : open;
}

} // namespace

// Each branch moves at least one character on, so a loop over next() ends on any input. At the end
// of the text it returns false and leaves the token as it was.
bool Lexer::next(Token &token)
{
    const QStringView t = m_text;
    const qsizetype n = t.size();
    qsizetype i = m_pos;
    while (i < n && t.at(i).isSpace())
        ++i;
    if (i >= n) {
        m_pos = n;
        return false;
    }
    const qsizetype start = i;
    const QChar c = t.at(i);
    token.unterminated = false;

    // From just past the opening quote to just past the closing one; a
    // doubled closing character stands for itself.
    auto closeQuote = [&](QChar close) {
        // Starts inside the quotes. In 'it''s' the pair at 3 and 4 is stepped over together, and
        // the quote at 6 closes, leaving i at 7.
        while (i < n) {
            if (t.at(i) == close) {
                if (i + 1 < n && t.at(i + 1) == close) {
                    i += 2;
                    continue;
                }
                ++i;
                return;
            }
            ++i;
        }
        token.unterminated = true;
    };

    if (c == QLatin1Char('-') && i + 1 < n && t.at(i + 1) == QLatin1Char('-')) {
        i += 2;
        // The newline is left for the next call to skip as a blank. A line comment that ends with
        // the text counts as complete.
        while (i < n && t.at(i) != QLatin1Char('\n'))
            ++i;
        token.kind = TokenKind::Comment;
    } else if (c == QLatin1Char('/') && i + 1 < n && t.at(i + 1) == QLatin1Char('*')) {
        const qsizetype close = t.indexOf(QLatin1String("*/"), i + 2);
        if (close < 0) {
            i = n;
            token.unterminated = true;
        } else {
            i = close + 2;
        }
        token.kind = TokenKind::Comment;
    } else if (c == QLatin1Char('\'')) {
        ++i;
        closeQuote(c);
        token.kind = TokenKind::String;
    } else if ((c == QLatin1Char('N') || c == QLatin1Char('n')) && i + 1 < n && t.at(i + 1) == QLatin1Char('\'')) {
        // Tested before names, or N'abc' would come out as the word N and a separate string.
        i += 2;
        closeQuote(QLatin1Char('\''));
        token.kind = TokenKind::NString;
    } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
        ++i;
        closeQuote(closerOf(c));
        token.kind = TokenKind::QuotedName;
    } else if (isNameStart(c)) {
        ++i;
        while (i < n && (isNameChar(t.at(i)) || t.at(i) == QLatin1Char('$')))
            ++i;
        token.kind = TokenKind::Word;
    } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && t.at(i + 1).isDigit())) {
        ++i;
        while (i < n) {
            const QChar d = t.at(i);
            // A sign belongs to the number only right after an e: "1.5e-3" is one token, "1-2" is
            // three.
            const bool exponentSign = (d == QLatin1Char('+') || d == QLatin1Char('-'))
                                      && (t.at(i - 1) == QLatin1Char('e') || t.at(i - 1) == QLatin1Char('E'));
            if (!d.isLetterOrNumber() && d != QLatin1Char('.') && !exponentSign)
                break;
            ++i;
        }
        token.kind = TokenKind::Number;
    } else if (c == QLatin1Char(':') && i + 1 < n && isAsciiNameStart(t.at(i + 1))) {
        // The "::" pair fails the test for a name start and is taken whole as punctuation below,
        // so the int in "a::int" is a word, not a marker.
        i += 2;
        while (i < n && isAsciiNameChar(t.at(i)))
            ++i;
        token.kind = TokenKind::Marker;
    } else if (c == QLatin1Char('?')) {
        ++i;
        while (i < n && t.at(i).isDigit())
            ++i;
        token.kind = TokenKind::Parameter;
    } else if ((c == QLatin1Char('@') || c == QLatin1Char('$')) && i + 1 < n
               && (isNameChar(t.at(i + 1)) || t.at(i + 1) == QLatin1Char('@'))) {
        ++i;
        if (t.at(i) == QLatin1Char('@'))
            ++i;   // @@ROWCOUNT and the like
        while (i < n && isNameChar(t.at(i)))
            ++i;
        token.kind = TokenKind::Variable;
    } else {
        // Whatever no other branch took ends up here, as one character or as a listed pair.
        ++i;
        static constexpr char twoChar[][3] = {"||", "<=", ">=", "<>", "!=", "==", "<<", ">>", "->", "::"};
        if (i < n) {
            for (const char *op : twoChar) {
                if (c == QLatin1Char(op[0]) && t.at(i) == QLatin1Char(op[1])) {
                    ++i;
                    break;
                }
            }
        }
        token.kind = TokenKind::Punct;
    }
    token.start = start;
    token.length = i - start;
    m_pos = i;
    return true;
}

// After false, the token may still hold a trailing comment and must not be used.
bool Lexer::nextCode(Token &token)
{
    while (next(token)) {
        if (token.kind != TokenKind::Comment)
            return true;
    }
    return false;
}

// Unterminated tokens are included, so a caller that cares has to check the flag.
QVector<Token> tokenize(QStringView sql)
{
    QVector<Token> out;
    Lexer lexer(sql);
    Token t;
    while (lexer.nextCode(t))
        out.append(t);
    return out;
}

// A quoted name never matches: [create] is not the keyword create.
bool isWord(QStringView sql, const Token &t, QLatin1String word)
{
    return t.kind == TokenKind::Word && t.length == word.size()
           && t.text(sql).compare(word, Qt::CaseInsensitive) == 0;
}

bool isWordIn(QStringView sql, const Token &t, std::initializer_list<QLatin1String> words)
{
    if (t.kind != TokenKind::Word)
        return false;
    for (const QLatin1String w : words) {
        if (isWord(sql, t, w))
            return true;
    }
    return false;
}

// The length test keeps pairs apart: "<=" is not a match for '<'.
bool isPunct(QStringView sql, const Token &t, QChar c)
{
    return t.kind == TokenKind::Punct && t.length == 1 && sql.at(t.start) == c;
}

QString unquoted(QStringView sql, const Token &t)
{
    qsizetype open = 0;
    switch (t.kind) {
    case TokenKind::String:
    case TokenKind::QuotedName:
        open = 1;
        break;
    case TokenKind::NString:
        open = 2;
        break;
    default:
        return t.text(sql).toString();
    }
    const QChar close = closerOf(sql.at(t.start + open - 1));
    // For N'it''s', open is 2 and the length 8, so the inner part is the 5 characters it''s, and
    // the loop makes it's of them. An unterminated token has no closing character to take off.
    const QStringView inner = sql.mid(t.start + open, t.length - open - (t.unterminated ? 0 : 1));
    QString out;
    out.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        out += inner.at(i);
        if (inner.at(i) == close && i + 1 < inner.size() && inner.at(i + 1) == close)
            ++i;
    }
    return out;
}

// A span runs from the first to the last code token of a statement. The semicolon and any comments
// around the statement stay outside; comments between its tokens stay in.
Statements splitStatements(QStringView script)
{
    Statements out;
    Lexer lexer(script);
    Token t;
    qsizetype first = -1;
    qsizetype last = -1;
    int position = 0;        // of the token in its statement, 1-based
    bool create = false;     // the statement began with CREATE
    bool temporary = false;  // ... CREATE TEMP
    bool trigger = false;    // ... CREATE [TEMP] TRIGGER
    int depth = 0;           // BEGIN and CASE of a trigger not yet ended
    auto end = [&] {
        // Nothing is added when no code token was seen, as between the semicolons of ";;".
        if (first >= 0)
            out.spans.append(Span{first, last - first});
        first = last = -1;
        position = depth = 0;
        create = temporary = trigger = false;
    };
    while (lexer.next(t)) {
        // The statement being read is dropped, while the spans already closed stay in the result
        // beside the offset of the open token.
        if (t.unterminated) {
            out.unterminated = t.start;
            return out;
        }
        if (t.kind == TokenKind::Comment)
            continue;
        // In "CREATE TRIGGER ... BEGIN UPDATE a SET x = 1; END;" the first semicolon comes at
        // depth 1 and stays in the body; END brings the depth back to 0, and the second one closes
        // the statement.
        if (depth == 0 && isPunct(script, t, QLatin1Char(';'))) {
            end();
            continue;
        }
        if (first < 0)
            first = t.start;
        last = t.end();
        ++position;
        if (position == 1) {
            create = isWord(script, t, QLatin1String("create"));
        } else if (create && position == 2 && isWordIn(script, t, {QLatin1String("temp"), QLatin1String("temporary")})) {
            temporary = true;
        } else if (create && position == (temporary ? 3 : 2)) {
            trigger = isWord(script, t, QLatin1String("trigger"));
        } else if (trigger) {
            // CASE is counted because it also closes with END, which would otherwise pass for the
            // end of the body.
            if (isWordIn(script, t, {QLatin1String("begin"), QLatin1String("case")}))
                ++depth;
            else if (depth > 0 && isWord(script, t, QLatin1String("end")))
                --depth;
        }
    }
    // The last statement may come without a semicolon.
    end();
    return out;
}

// Without EXEC the name starts at the verb itself, so "dbo.listOrders 1" gives the verb dbo and
// the name listOrders. "EXEC dbo.[Proc]" gives the name Proc. If no name follows EXEC, the name
// stays unset.
CommandHead commandHead(QStringView text)
{
    CommandHead head;
    Lexer lexer(text);
    Token t;
    if (!lexer.nextCode(t) || t.kind != TokenKind::Word)
        return head;
    head.verb = t.text(text);
    if (isWordIn(text, t, {QLatin1String("exec"), QLatin1String("execute")})) {
        head.exec = true;
        if (!lexer.nextCode(t))
            return head;
    }
    // The name, qualified or not; its last part counts.
    while (true) {
        if (t.kind == TokenKind::Word)
            head.name = t.text(text);
        else if (t.kind == TokenKind::QuotedName && !t.unterminated)
            head.name = text.mid(t.start + 1, t.length - 2);
        else
            return head;
        // Going on takes both a dot and a token after it; otherwise the last part read stands.
        Token dot;
        if (!lexer.nextCode(dot) || !isPunct(text, dot, QLatin1Char('.')) || !lexer.nextCode(t))
            return head;
    }
}

// Judges by the first word alone. EXEC gives false whatever the procedure does, so false does not
// prove that nothing is written.
bool changesDataByVerb(const CommandHead &head)
{
    if (head.exec || head.verb.isEmpty())
        return false;
    static const QLatin1String writing[] = {
        QLatin1String("insert"), QLatin1String("update"), QLatin1String("delete"), QLatin1String("merge"),
        QLatin1String("replace"), QLatin1String("create"), QLatin1String("drop"), QLatin1String("alter"),
    };
    for (const QLatin1String w : writing) {
        if (head.verb.compare(w, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace sql
