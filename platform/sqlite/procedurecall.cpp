#include "platform/sqlite/procedurecall.h"

#include "platform/backend/errors.h"
#include "platform/sqlite/names.h"

namespace db::detail {

namespace {

void skipBlanks(const QString &t, qsizetype &i)
{
    while (i < t.size() && t.at(i).isSpace())
        ++i;
}

QString readName(const QString &t, qsizetype &i)
{
    const qsizetype start = i;
    if (i < t.size() && isNameStart(t.at(i))) {
        ++i;
        while (i < t.size() && isNameChar(t.at(i)))
            ++i;
    }
    return t.mid(start, i - start);
}

} // namespace

std::optional<ProcedureCall> parseProcedureCall(const QString &t, const QVector<Marker> &markers)
{
    ProcedureCall call;
    qsizetype i = 0;
    skipBlanks(t, i);
    const qsizetype wordStart = i;
    QString word = readName(t, i);
    if (word.isEmpty())
        return std::nullopt;
    if (word.compare(QLatin1String("exec"), Qt::CaseInsensitive) == 0
        || word.compare(QLatin1String("execute"), Qt::CaseInsensitive) == 0) {
        const qsizetype afterWord = i;
        skipBlanks(t, i);
        if (i == afterWord && i < t.size())
            return std::nullopt;   // "executed..." is not "exec"
        call.explicitExec = true;
    } else {
        i = wordStart;
    }

    auto fail = [&](const QString &why) -> std::optional<ProcedureCall> {
        if (call.explicitExec)
            throw DbError(QStringLiteral("Cannot run the procedure call: %1").arg(why), t);
        return std::nullopt;
    };

    // The name: optionally schema-qualified and bracketed; the last part counts.
    QString name;
    while (true) {
        QString part;
        if (i < t.size() && t.at(i) == QLatin1Char('[')) {
            const qsizetype close = t.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                return fail(QStringLiteral("unterminated name"));
            part = t.mid(i + 1, close - i - 1);
            i = close + 1;
        } else {
            part = readName(t, i);
        }
        if (part.isEmpty())
            return fail(QStringLiteral("no procedure name"));
        name = part;
        if (i < t.size() && t.at(i) == QLatin1Char('.')) {
            ++i;
            continue;
        }
        break;
    }
    call.name = name;
    if (i < t.size() && !t.at(i).isSpace() && t.at(i) != QLatin1Char(';'))
        return fail(QStringLiteral("unexpected text after the procedure name"));

    auto markerAt = [&](qsizetype pos) -> int {
        for (int m = 0; m < markers.size(); ++m) {
            if (markers.at(m).start == pos)
                return m;
        }
        return -1;
    };

    skipBlanks(t, i);
    bool expectArgument = false;
    while (i < t.size()) {
        if (t.at(i) == QLatin1Char(';')) {
            ++i;
            skipBlanks(t, i);
            if (i < t.size())
                return fail(QStringLiteral("text after the end of the call"));
            break;
        }
        CallArgument arg;
        if (t.at(i) == QLatin1Char('@')) {
            ++i;
            arg.parameter = readName(t, i);
            skipBlanks(t, i);
            if (arg.parameter.isEmpty() || i >= t.size() || t.at(i) != QLatin1Char('='))
                return fail(QStringLiteral("a named argument needs '@name = value'"));
            ++i;
            skipBlanks(t, i);
        }
        if (i >= t.size())
            return fail(QStringLiteral("missing argument"));
        const QChar c = t.at(i);
        if (c == QLatin1Char(':')) {
            const int m = markerAt(i);
            if (m < 0)
                return fail(QStringLiteral("unexpected ':'"));
            arg.marker = m;
            i += markers.at(m).length;
        } else if (c == QLatin1Char('\'') || ((c == QLatin1Char('N') || c == QLatin1Char('n'))
                                              && i + 1 < t.size() && t.at(i + 1) == QLatin1Char('\''))) {
            if (c != QLatin1Char('\''))
                ++i;
            QString s;
            ++i;
            bool closed = false;
            while (i < t.size()) {
                if (t.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < t.size() && t.at(i + 1) == QLatin1Char('\'')) {
                        s += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                s += t.at(i++);
            }
            if (!closed)
                return fail(QStringLiteral("unterminated string"));
            arg.literal = s;
        } else if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.')) {
            const qsizetype start = i;
            ++i;
            while (i < t.size() && (t.at(i).isDigit() || t.at(i) == QLatin1Char('.')))
                ++i;
            const QString number = t.mid(start, i - start);
            bool ok = false;
            const qlonglong n = number.toLongLong(&ok);
            if (ok) {
                arg.literal = n;
            } else {
                const double v = number.toDouble(&ok);
                if (!ok)
                    return fail(QStringLiteral("cannot read the number '%1'").arg(number));
                arg.literal = v;
            }
        } else if (isNameStart(c)) {
            const QString w = readName(t, i);
            if (w.compare(QLatin1String("null"), Qt::CaseInsensitive) != 0)
                return fail(QStringLiteral("unexpected '%1'").arg(w));
            arg.literal = QVariant();
        } else {
            return fail(QStringLiteral("unexpected '%1'").arg(c));
        }
        call.arguments.append(arg);
        skipBlanks(t, i);
        expectArgument = false;
        if (i < t.size() && t.at(i) == QLatin1Char(',')) {
            ++i;
            skipBlanks(t, i);
            expectArgument = true;
        } else if (i < t.size() && t.at(i) != QLatin1Char(';')) {
            return fail(QStringLiteral("expected ',' between arguments"));
        }
    }
    if (expectArgument)
        return fail(QStringLiteral("missing argument after ','"));
    return call;
}

} // namespace db::detail
