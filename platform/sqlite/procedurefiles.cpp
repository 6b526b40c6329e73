/*
 * Turns a folder of SQL files into procedures looked up by name. The first find() calls load(),
 * which parses the header comments of each file, does the same for the "shared" subfolder, and
 * then puts the shared text in place of the include comments. Whether a body writes is worked out
 * from its tokens, and again after an include, because the backend picks its kind of transaction
 * by it. A malformed file throws, and the next find() reads the folder again.
 */
#include "platform/sqlite/procedurefiles.h"

#include "platform/backend/errors.h"
#include "platform/sql/columntypes.h"
#include "platform/sql/lexer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace db::detail {

namespace {

// Map keys, lookups and the include chain all go through this, so a name matches whatever its case
// or outer blanks.
QString key(const QString &name)
{
    return name.trimmed().toCaseFolded();
}

std::optional<ProcedureParam::Type> typeFromName(const QString &name)
{
    const std::optional<sql::TypeFamily> family = sql::typeFamily(name);
    if (!family)
        return std::nullopt;
    using T = ProcedureParam::Type;
    switch (*family) {
    case sql::TypeFamily::Integer: return T::Integer;
    case sql::TypeFamily::Text: return T::Text;
    case sql::TypeFamily::Float: return T::Float;
    case sql::TypeFamily::Decimal: return T::Decimal;
    case sql::TypeFamily::DateTime: return T::DateTime;
    }
    return std::nullopt;
}

// Whether statements change data: an insert [or ...] into, a replace into,
// an update [or ...] <table> set or a delete from, outside literals and
// comments.
bool statementsWrite(QStringView text)
{
    const QVector<sql::Token> tokens = sql::tokenize(text);
    const qsizetype n = tokens.size();
    // Both helpers check the bound, so the look-ahead below may point past the last token.
    auto word = [&](qsizetype i, const char *w) { return i < n && sql::isWord(text, tokens.at(i), QLatin1String(w)); };
    auto name = [&](qsizetype i) {
        return i < n && (tokens.at(i).kind == sql::TokenKind::Word || tokens.at(i).kind == sql::TokenKind::QuotedName);
    };
    for (qsizetype i = 0; i < n; ++i) {
        if (word(i, "insert")) {
            // In "insert or ignore into t" the "into" is three tokens on, otherwise one.
            const qsizetype j = word(i + 1, "or") ? i + 3 : i + 1;
            if (word(j, "into"))
                return true;
        } else if ((word(i, "replace") && word(i + 1, "into")) || (word(i, "delete") && word(i + 1, "from"))) {
            // "replace" needs its "into", so the function replace(a, b, c) in a select does not
            // count.
            return true;
        } else if (word(i, "update")) {
            qsizetype j = word(i + 1, "or") ? i + 3 : i + 1;
            if (!name(j))
                continue;
            ++j;
            // Steps over a qualified name, a dot and a name at a time: in "update main.t set", j
            // goes from "." to "set".
            while (j + 1 < n && sql::isPunct(text, tokens.at(j), QLatin1Char('.')) && name(j + 1))
                j += 2;
            if (word(j, "set"))
                return true;
        }
    }
    return false;
}

// The shared part a "-- include: name" comment names; empty for another
// comment.
QString includedName(QStringView comment)
{
    // One name and nothing after it; unlike the header keywords, "include:" must be in lower case.
    // The '\r' lets files with CRLF line ends match.
    static const QRegularExpression form(QStringLiteral("^--[ \\t]*include:[ \\t]*([A-Za-z_][A-Za-z0-9_]*)[ \\t\\r]*$"));
    const QRegularExpressionMatch m = form.match(comment.toString());
    return m.hasMatch() ? m.captured(1) : QString();
}

// `text` with every include line replaced by the shared text it names, the
// shared texts' own includes taken in as well. `chain` holds the shared
// parts being expanded (a circle is refused); `declared` are the params of
// the procedure the text belongs to.
QByteArray expandIncludes(const QString &path, const QByteArray &content, const QVector<ProcedureParam> &declared,
                          const QHash<QString, ProcedureFile> &shared, QStringList &chain)
{
    const QString text = QString::fromUtf8(content);
    QString out;
    qsizetype copied = 0;
    sql::Lexer lexer(text);
    sql::Token token;
    while (lexer.next(token)) {
        if (token.kind != sql::TokenKind::Comment)
            continue;
        // Only a comment that is the whole of its line.
        const qsizetype lineStart = token.start == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), token.start - 1) + 1;
        if (!text.mid(lineStart, token.start - lineStart).trimmed().isEmpty())
            continue;
        const QString name = includedName(token.text(text));
        if (name.isEmpty())
            continue;
        const auto it = shared.constFind(key(name));
        if (it == shared.constEnd())
            throw DbError(QStringLiteral("Procedure file %1: no shared part named %2").arg(path, name));
        // `chain` holds the parts open above this one; a part reached again through itself would
        // recurse without end. Two separate includes of one part are allowed, as it leaves the
        // chain after each use.
        if (chain.contains(key(name)))
            throw DbError(QStringLiteral("Procedure file %1: the shared part %2 includes itself").arg(path, name));
        // `declared` stays the procedure's list at every depth, because the backend binds the
        // finished body from the procedure's own parameters.
        for (const ProcedureParam &p : it->params) {
            bool found = false;
            for (const ProcedureParam &d : declared)
                found = found || (d.name.compare(p.name, Qt::CaseInsensitive) == 0 && d.type == p.type);
            if (!found)
                throw DbError(QStringLiteral("Procedure file %1: the shared part %2 reads @%3, which is not among "
                                             "its parameters with that type")
                                  .arg(path, it->name, p.name));
        }
        chain.append(key(name));
        const QByteArray part = expandIncludes(it->path, it->body, declared, shared, chain);
        chain.removeLast();
        out += QStringView(text).mid(copied, token.start - copied);
        out += QString::fromUtf8(part);
        // Keeps the part's last line, perhaps a "--" comment, from swallowing what follows. The
        // include's own line break is then skipped: "a\n-- include: p\nb" with a part "x" becomes
        // "a\nx\nb".
        if (!out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char('\n');
        copied = token.end();
        if (copied < text.size() && text.at(copied) == QLatin1Char('\n'))
            ++copied;
    }
    // Nothing was taken in: the bytes go back untouched, so load() sees an equal body and skips
    // the file.
    if (copied == 0)
        return content;
    out += QStringView(text).mid(copied);
    return out.toUtf8();
}

} // namespace

// The index addresses the argument list too, both for a call's "@name = value" and when the
// backend binds a body.
int ProcedureFile::paramIndex(const QString &wanted) const
{
    for (int i = 0; i < params.size(); ++i) {
        if (params.at(i).name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Goes through the leading blank and comment lines and passes over comments it does not know. The
// header stays in the body, where SQLite takes it as comments.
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
            // The number passed to mid() here and below is the length of the keyword with its
            // colon.
            file.name = comment.mid(10).trimmed();
        } else if (comment.startsWith(QLatin1String("shared:"), Qt::CaseInsensitive)) {
            file.name = comment.mid(7).trimmed();
        } else if (comment.startsWith(QLatin1String("running sum:"), Qt::CaseInsensitive)) {
            static const QRegularExpression form(QStringLiteral(
                "^([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*-\\s*([A-Za-z_][A-Za-z0-9_]*)$"));
            const QRegularExpressionMatch m = form.match(comment.mid(12).trimmed());
            if (!m.hasMatch())
                throw DbError(QStringLiteral("Procedure file %1: cannot read the running sum '%2'")
                                  .arg(path, comment.mid(12).trimmed()));
            file.runningSum = RunningSum{m.captured(1), m.captured(2), m.captured(3)};
        } else if (comment.startsWith(QLatin1String("params:"), Qt::CaseInsensitive) && !sawParams) {
            // Set for an empty list as well, so only the first params line counts.
            sawParams = true;
            const QString list = comment.mid(7).trimmed();
            if (list.isEmpty())
                continue;
            // Every comma parts two items, so a type with one inside, such as "decimal(10,2)", is
            // refused, and so is a trailing comma.
            for (const QString &item : list.split(QLatin1Char(','))) {
                const QString p = item.trimmed();
                static const QRegularExpression form(QStringLiteral("^@([A-Za-z_][A-Za-z0-9_]*)\\s+(.+)$"));
                const QRegularExpressionMatch m = form.match(p);
                if (!m.hasMatch())
                    throw DbError(QStringLiteral("Procedure file %1: cannot read the parameter '%2'")
                                      .arg(path, p));
                const auto type = typeFromName(m.captured(2));
                if (!type)
                    throw DbError(QStringLiteral("Procedure file %1: unknown type '%2' of @%3")
                                      .arg(path, m.captured(2), m.captured(1)));
                // paramIndex() would never reach a second parameter of the same name.
                for (const ProcedureParam &seen : file.params) {
                    if (seen.name.compare(m.captured(1), Qt::CaseInsensitive) == 0)
                        throw DbError(QStringLiteral("Procedure file %1: @%2 is declared twice")
                                          .arg(path, seen.name));
                }
                // The order of declaration is the order of positional arguments.
                file.params.append(ProcedureParam{m.captured(1), *type});
            }
        }
    }
    if (file.name.isEmpty())
        file.name = QFileInfo(path).completeBaseName();
    // A data-changing statement anywhere makes it a writer.
    file.writes = statementsWrite(text);
    return file;
}

ProcedureLibrary::ProcedureLibrary(QString folder)
    : m_folder(std::move(folder))
{
}

namespace {

// The files of one folder, by case-folded name (the first of a name kept).
QHash<QString, ProcedureFile> readFolder(const QString &folder)
{
    QHash<QString, ProcedureFile> files;
    QDir dir(folder);
    // Sorted by file name, which decides the file that is kept when two declare the same name.
    // Subfolders are not entered, so shared parts do not become procedures.
    const QStringList names = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &n : names) {
        const QString path = dir.filePath(n);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Cannot read the procedure file %1").arg(path));
        ProcedureFile file = parseProcedureFile(path, f.readAll());
        const QString k = key(file.name);
        if (!files.contains(k))
            files.insert(k, std::move(file));
    }
    return files;
}

} // namespace

void ProcedureLibrary::load() const
{
    m_loaded = true;
    if (m_folder.isEmpty())
        return;
    m_files = readFolder(m_folder);
    const QString sharedFolder = QDir(m_folder).filePath(QStringLiteral("shared"));
    const QHash<QString, ProcedureFile> shared =
        QDir(sharedFolder).exists() ? readFolder(sharedFolder) : QHash<QString, ProcedureFile>();
    // Shared parts are expanded again for each procedure, since their parameters are checked
    // against that procedure. Only the body and `writes` change; a running sum line in a shared
    // part is not carried over.
    for (ProcedureFile &file : m_files) {
        QStringList chain;
        const QByteArray body = expandIncludes(file.path, file.body, file.params, shared, chain);
        if (body == file.body)
            continue;
        file.body = body;
        // A shared part that writes makes its includer a writer.
        file.writes = statementsWrite(QString::fromUtf8(body));
    }
}

const ProcedureFile *ProcedureLibrary::find(const QString &name) const
{
    if (!m_loaded) {
        try {
            load();
        } catch (...) {
            // Without this the next call would take a half-read library for a complete one and
            // report procedures as missing.
            m_loaded = false;
            m_files.clear();
            throw;
        }
    }
    const auto it = m_files.constFind(key(name));
    // The pointer leads into m_files, which does not change after a successful load, so it is good
    // for as long as the library lives.
    return it == m_files.constEnd() ? nullptr : &*it;
}

} // namespace db::detail
