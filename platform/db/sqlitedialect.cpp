/*
 * Loads procedures from .sql files, splits the text of a procedure call into name and arguments,
 * and turns a leading "select top n" into a trailing limit. ProcedureLibrary::find() reads the
 * folder at its first call, passing each file through parseProcedureFile() and filing the result
 * under a folded name. parseProcedureCall() works apart from the library: it moves one index
 * through the text, and its helpers advance that index past what they accept. Malformed files
 * throw DbError, while a malformed call throws only when it began with exec or execute.
 */
#include "platform/db/sqlitedialect.h"

#include "platform/db/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace db::detail {

namespace {

// load() stores and find() looks up through this same folding, so " GetItem " and "getitem" meet;
// a lookup that bypassed it would miss.
QString key(const QString &name)
{
    return name.trimmed().toCaseFolded();
}

std::optional<ProcedureParam::Type> typeFromName(QString t)
{
    t = t.trimmed().toLower();
    const qsizetype paren = t.indexOf(QLatin1Char('('));
    // A length is dropped before the lookup: "VarChar (20)" becomes "varchar" and gives Text.
    if (paren >= 0)
        t = t.left(paren).trimmed();
    using T = ProcedureParam::Type;
    static const QHash<QString, T> types = {
        {QStringLiteral("integer"), T::Integer},   {QStringLiteral("int"), T::Integer},
        {QStringLiteral("bigint"), T::Integer},    {QStringLiteral("smallint"), T::Integer},
        {QStringLiteral("tinyint"), T::Integer},   {QStringLiteral("bit"), T::Integer},
        {QStringLiteral("text"), T::Text},         {QStringLiteral("varchar"), T::Text},
        {QStringLiteral("nvarchar"), T::Text},     {QStringLiteral("char"), T::Text},
        {QStringLiteral("nchar"), T::Text},        {QStringLiteral("string"), T::Text},
        {QStringLiteral("float"), T::Float},       {QStringLiteral("real"), T::Float},
        {QStringLiteral("double"), T::Float},      {QStringLiteral("decimal"), T::Decimal},
        {QStringLiteral("numeric"), T::Decimal},   {QStringLiteral("money"), T::Decimal},
        {QStringLiteral("datetime"), T::DateTime}, {QStringLiteral("date"), T::DateTime},
        {QStringLiteral("smalldatetime"), T::DateTime},
    };
    const auto it = types.constFind(t);
    if (it == types.constEnd())
        return std::nullopt;
    return *it;
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

void skipBlanks(const QString &t, qsizetype &i)
{
    while (i < t.size() && t.at(i).isSpace())
        ++i;
}

// When no name starts at i, the result is empty and i stays put; callers take the empty string as
// the sign of failure.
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

// Returns -1 when nothing matches. The first match is the only one for a parsed file, since the
// parser refuses names that differ only in case.
int ProcedureFile::paramIndex(const QString &wanted) const
{
    for (int i = 0; i < params.size(); ++i) {
        if (params.at(i).name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Only the leading "--" lines are interpreted, and blank lines among them do not end the header.
// The body keeps the whole content as raw bytes, header included.
ProcedureFile parseProcedureFile(const QString &path, const QByteArray &content)
{
    ProcedureFile file;
    file.path = path;
    file.body = content;
    const QString text = QString::fromUtf8(content);
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool sawParams = false;
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (!line.startsWith(QLatin1String("--")))
            break;   // the header ends at the first statement
        const QString comment = line.mid(2).trimmed();
        if (comment.startsWith(QLatin1String("procedure:"), Qt::CaseInsensitive)) {
            // The 10 is the length of "procedure:". A later such line replaces an earlier one,
            // whereas for "params:" the first line counts.
            file.name = comment.mid(10).trimmed();
        } else if (comment.startsWith(QLatin1String("params:"), Qt::CaseInsensitive) && !sawParams) {
            // Set before the list is looked at, so an empty "params:" also counts as the
            // declaration and later ones are ignored.
            sawParams = true;
            const QString list = comment.mid(7).trimmed();
            if (list.isEmpty())
                continue;
            for (const QString &item : list.split(QLatin1Char(','))) {
                const QString p = item.trimmed();
                // "@Name varchar(20)" captures "Name", without the '@', and "varchar(20)", which
                // typeFromName() then reduces.
                static const QRegularExpression form(QStringLiteral("^@([A-Za-z_][A-Za-z0-9_]*)\\s+(.+)$"));
                const QRegularExpressionMatch m = form.match(p);
                if (!m.hasMatch())
                    throw DbError(QStringLiteral("Procedure file %1: cannot read the parameter '%2'")
                                      .arg(path, p));
                const auto type = typeFromName(m.captured(2));
                if (!type)
                    throw DbError(QStringLiteral("Procedure file %1: unknown type '%2' of @%3")
                                      .arg(path, m.captured(2), m.captured(1)));
                // Compared without case because paramIndex() searches that way; a second "@ID"
                // after "@id" could never be found.
                for (const ProcedureParam &seen : file.params) {
                    if (seen.name.compare(m.captured(1), Qt::CaseInsensitive) == 0)
                        throw DbError(QStringLiteral("Procedure file %1: @%2 is declared twice")
                                          .arg(path, seen.name));
                }
                file.params.append(ProcedureParam{m.captured(1), *type});
            }
        }
    }
    // Only the last suffix goes: "get.item.sql" is named "get.item".
    if (file.name.isEmpty())
        file.name = QFileInfo(path).completeBaseName();
    return file;
}

ProcedureLibrary::ProcedureLibrary(QString folder)
    : m_folder(std::move(folder))
{
}

void ProcedureLibrary::load() const
{
    m_loaded = true;
    // An empty path would make QDir mean the working directory; here it means a library with no
    // procedures, which still counts as loaded.
    if (m_folder.isEmpty())
        return;
    QDir dir(m_folder);
    const QStringList names = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &n : names) {
        const QString path = dir.filePath(n);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Cannot read the procedure file %1").arg(path));
        ProcedureFile file = parseProcedureFile(path, f.readAll());
        const QString k = key(file.name);
        // Files come sorted by name, so when two declare the same procedure the first in that
        // order wins and the later one is dropped silently.
        if (!m_files.contains(k))
            m_files.insert(k, std::move(file));
    }
}

const ProcedureFile *ProcedureLibrary::find(const QString &name) const
{
    // A failed load is undone completely, so the next call reads the folder again instead of
    // answering from a half-filled table.
    if (!m_loaded) {
        try {
            load();
        } catch (...) {
            m_loaded = false;
            m_files.clear();
            throw;
        }
    }
    const auto it = m_files.constFind(key(name));
    // The pointer leads into m_files: the library keeps ownership, and the caller must not hold it
    // beyond the library's life.
    return it == m_files.constEnd() ? nullptr : &*it;
}

// The marker starts must be offsets into this same t. A result without explicitExec proves little:
// "select 1" also parses, as the name "select" with the argument 1, so the name still has to be
// checked.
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
        // Without exec, the word just read is the start of the procedure's name, so it is read
        // again below.
        i = wordStart;
    }

    // Text that began with exec can only be meant as a call, so its errors are reported; other
    // text may be ordinary SQL and is merely declined.
    auto fail = [&](const QString &why) -> std::optional<ProcedureCall> {
        if (call.explicitExec)
            throw DbError(QStringLiteral("Cannot run the procedure call: %1").arg(why), t);
        return std::nullopt;
    };

    // The name: optionally schema-qualified and bracketed; the last part counts.
    QString name;
    // "[dbo].[Get Items]" passes twice and leaves "Get Items". Each part must be non-empty, so
    // "a..b" fails at its second pass.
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

    // Only an exact start counts; a ':' that begins no marker gives -1 and fails the call.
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
            // One ';' may close the call, followed by blanks alone; a second statement or a second
            // ';' fails.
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
            // The marker's own length carries the index past it, so its name is not parsed again
            // here.
            i += markers.at(m).length;
        } else if (c == QLatin1Char('\'') || ((c == QLatin1Char('N') || c == QLatin1Char('n'))
                                              && i + 1 < t.size() && t.at(i + 1) == QLatin1Char('\''))) {
            // The N prefix is skipped. This branch stands before the one for names, which would
            // otherwise read N as an unexpected word.
            if (c != QLatin1Char('\''))
                ++i;
            QString s;
            ++i;
            bool closed = false;
            while (i < t.size()) {
                if (t.at(i) == QLatin1Char('\'')) {
                    // A doubled quote is one quote of the text and does not close it: 'it''s'
                    // yields it's.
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
            // The first character is taken unchecked, as it may be a sign or a point; a lone "-"
            // then fails both conversions below.
            ++i;
            while (i < t.size() && (t.at(i).isDigit() || t.at(i) == QLatin1Char('.')))
                ++i;
            const QString number = t.mid(start, i - start);
            bool ok = false;
            // Integers are tried first so that whole numbers stay exact: "-5" is kept as a
            // qlonglong. "1.5", or digits beyond 64 bits, fall through to double, and "1.2.3"
            // fails both.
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
            // null is the only bare word accepted, and it is carried as an invalid QVariant.
            arg.literal = QVariant();
        } else {
            return fail(QStringLiteral("unexpected '%1'").arg(c));
        }
        call.arguments.append(arg);
        skipBlanks(t, i);
        // Stays true only if a comma was the last thing read, which catches both "p 1," and "p
        // 1,;" after the loop.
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

// "select distinct top (10) a from t;" becomes "select distinct a from t", a newline and "limit
// 10". The pattern is anchored at the start, so a top inside a subquery stays, and text that does
// not match comes back unchanged.
QString rewriteTop(const QString &sql)
{
    static const QRegularExpression top(
        QStringLiteral("^(\\s*select\\s+)(distinct\\s+)?top\\s*(?:\\(\\s*(\\d+)\\s*\\)|(\\d+))\\s+(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = top.match(sql);
    if (!m.hasMatch())
        return sql;
    // The count is in group 3 when parenthesised and in group 4 when bare; the other one is empty.
    const QString n = m.captured(3).isEmpty() ? m.captured(4) : m.captured(3);
    QString rest = m.captured(5);
    // Trailing blanks and a final ';' go; a newline keeps a trailing "--"
    // comment from swallowing the limit.
    while (!rest.isEmpty() && (rest.back().isSpace() || rest.back() == QLatin1Char(';')))
        rest.chop(1);
    return m.captured(1) + m.captured(2) + rest + QStringLiteral("\nlimit ") + n;
}

} // namespace db::detail
