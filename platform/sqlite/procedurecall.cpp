/*
 * Reads a command text in one forward pass: an optional exec word, a dotted name, then arguments
 * parted by commas up to an optional ';'. `tok` is the token not yet used and counts only while
 * `have` is true. A text without exec that does not fit gives no value, and the backend's run()
 * then treats it as an ordinary statement; after exec the same misfit throws.
 */
#include "platform/sqlite/procedurecall.h"

#include "platform/backend/errors.h"
#include "platform/sql/lexer.h"

namespace db::detail {

// A value without exec is only a candidate: "select 1" parses as a call of "select" with the
// literal 1, and run() goes on with the text as a statement when no such procedure exists.
// `markers` must be those of `t`, since they are matched by position.
std::optional<ProcedureCall> parseProcedureCall(const QString &t, const QVector<Marker> &markers)
{
    using sql::TokenKind;
    ProcedureCall call;
    sql::Lexer lexer(t);
    sql::Token tok;
    // Comments come as tokens too: a call holds none.
    bool have = lexer.next(tok);
    if (!have || tok.kind != TokenKind::Word)
        return std::nullopt;
    if (sql::isWordIn(t, tok, {QLatin1String("exec"), QLatin1String("execute")})) {
        const qsizetype afterWord = tok.end();
        have = lexer.next(tok);
        if (have && tok.start == afterWord)
            return std::nullopt;   // "exec[x]", "exec(": no call by exec
        // Set before the first use of fail(), which reads it to choose between throwing and
        // returning no value.
        call.explicitExec = true;
    }

    auto fail = [&](const QString &why) -> std::optional<ProcedureCall> {
        if (call.explicitExec)
            throw DbError(QStringLiteral("Cannot run the procedure call: %1").arg(why), t);
        return std::nullopt;
    };

    // The name: optionally schema-qualified and bracketed; the last part counts.
    qsizetype nameEnd = 0;
    // Each part overwrites the one before, so "dbo.[p]" ends with "p". Parts and dots must touch;
    // a double-quoted part leaves `part` empty and fails.
    while (true) {
        if (!have)
            return fail(QStringLiteral("no procedure name"));
        QString part;
        if (tok.kind == TokenKind::QuotedName && t.at(tok.start) == QLatin1Char('[')) {
            if (tok.unterminated)
                return fail(QStringLiteral("unterminated name"));
            part = sql::unquoted(t, tok);
        } else if (tok.kind == TokenKind::Word) {
            part = tok.text(t).toString();
        }
        if (part.isEmpty())
            return fail(QStringLiteral("no procedure name"));
        call.name = part;
        nameEnd = tok.end();
        have = lexer.next(tok);
        if (have && tok.start == nameEnd && sql::isPunct(t, tok, QLatin1Char('.'))) {
            const qsizetype dotEnd = tok.end();
            have = lexer.next(tok);
            if (have && tok.start != dotEnd)
                return fail(QStringLiteral("no procedure name"));
            continue;
        }
        break;
    }
    // Keeps "f(1)" from being read as a name with arguments; "f;" passes.
    if (have && tok.start == nameEnd && !sql::isPunct(t, tok, QLatin1Char(';')))
        return fail(QStringLiteral("unexpected text after the procedure name"));

    auto markerAt = [&](qsizetype pos) -> int {
        for (int m = 0; m < markers.size(); ++m) {
            if (markers.at(m).start == pos)
                return m;
        }
        return -1;
    };

    bool expectArgument = false;
    while (have) {
        if (sql::isPunct(t, tok, QLatin1Char(';'))) {
            // Even a comment or a second ';' after the first one is refused.
            if (lexer.next(tok))
                return fail(QStringLiteral("text after the end of the call"));
            break;
        }
        CallArgument arg;
        if (t.at(tok.start) == QLatin1Char('@')) {
            if (tok.kind == TokenKind::Variable && t.at(tok.start + 1) != QLatin1Char('@'))
                arg.parameter = t.mid(tok.start + 1, tok.length - 1);
            have = !arg.parameter.isEmpty() && lexer.next(tok);
            if (!have || !sql::isPunct(t, tok, QLatin1Char('=')))
                return fail(QStringLiteral("a named argument needs '@name = value'"));
            have = lexer.next(tok);
        }
        if (!have)
            return fail(QStringLiteral("missing argument"));
        const bool sign = sql::isPunct(t, tok, QLatin1Char('-')) || sql::isPunct(t, tok, QLatin1Char('+'));
        if (tok.kind == TokenKind::Marker) {
            const int m = markerAt(tok.start);
            if (m < 0)
                return fail(QStringLiteral("unexpected ':'"));
            arg.marker = m;
        } else if (tok.kind == TokenKind::String || tok.kind == TokenKind::NString) {
            if (tok.unterminated)
                return fail(QStringLiteral("unterminated string"));
            arg.literal = sql::unquoted(t, tok);
        } else if (tok.kind == TokenKind::Number || sign) {
            // Digits and points, perhaps after a sign that touches them.
            qsizetype end = tok.end();
            if (sign) {
                // Looks ahead on a copy, so the main lexer moves only when digits touch the sign:
                // "-5" is read whole, while "- 5" leaves "-" alone, which fails below as no
                // number.
                sql::Lexer ahead(t, end);
                sql::Token digits;
                if (ahead.next(digits) && digits.start == end && digits.kind == TokenKind::Number) {
                    lexer = ahead;
                    end = digits.end();
                }
            }
            const QString number = t.mid(tok.start, end - tok.start);
            // Exponents and hex are refused although they are Number tokens: "1e3" stops at 'e'.
            bool plain = true;
            for (qsizetype k = sign ? 1 : 0; k < number.size() && plain; ++k)
                plain = number.at(k).isDigit() || number.at(k) == QLatin1Char('.');
            bool ok = false;
            if (plain) {
                // An integer is tried first; "1.5", or a whole number too large for 64 bits, falls
                // through to double. "1.2.3" passes the character test but fails both.
                const qlonglong n = number.toLongLong(&ok);
                if (ok) {
                    arg.literal = n;
                } else {
                    const double v = number.toDouble(&ok);
                    if (ok)
                        arg.literal = v;
                }
            }
            if (!ok)
                return fail(QStringLiteral("cannot read the number '%1'").arg(number));
        } else if (tok.kind == TokenKind::Word) {
            // "update t set ..." leaves here at "t", since null is the one bare word taken as an
            // argument.
            if (!sql::isWord(t, tok, QLatin1String("null")))
                return fail(QStringLiteral("unexpected '%1'").arg(tok.text(t)));
            arg.literal = QVariant();
        } else {
            return fail(QStringLiteral("unexpected '%1'").arg(tok.text(t)));
        }
        call.arguments.append(arg);
        have = lexer.next(tok);
        expectArgument = false;
        // A comma is used up here, a ';' is left for the top of the loop. `expectArgument`
        // outlives the loop, so "f 1," and "f 1,;" are both refused.
        if (have && sql::isPunct(t, tok, QLatin1Char(','))) {
            have = lexer.next(tok);
            expectArgument = true;
        } else if (have && !sql::isPunct(t, tok, QLatin1Char(';'))) {
            return fail(QStringLiteral("expected ',' between arguments"));
        }
    }
    if (expectArgument)
        return fail(QStringLiteral("missing argument after ','"));
    return call;
}

} // namespace db::detail
