/*
 * Gives one SQLite connection text functions and a collation that work on UTF-8 beyond ASCII. The
 * callbacks keep no state: they read their arguments as text, and what they return is copied by
 * SQLite. LIKE and the collation leave the character work to the text helpers.
 * registerSqliteFunctions installs the whole table and then the collation, stopping at the first
 * refusal; in the program build registerSqliteExtensions turns that refusal into an exception.
 * Registrations belong to the connection, so a newly opened one needs them before it prepares
 * statements that use them.
 */
#include "platform/sqlite/sqliteext.h"

#include "platform/backend/textmatch.h"

#include <QString>
#include <QVarLengthArray>

// Built twice: into the program, calling SQLite directly, and into the
// loadable extension (sqliteloadable.cpp), where every call goes through the
// routines the loading SQLite hands over.
#ifdef DESPACHO_SQLITE_LOADABLE
#include <sqlite3ext.h>
// Declares the pointer to SQLite's routines that SQLITE_EXTENSION_INIT1 defines in
// sqliteloadable.cpp. SQLITE_EXTENSION_INIT2 must fill it before any call here, or the call goes
// through an unset pointer.
SQLITE_EXTENSION_INIT3
#else
#include "platform/backend/errors.h"
#include <sqlite3.h>
#endif

namespace db {

namespace {

void raiseError(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto *msg = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    // A NULL argument has no text, so the statement still fails, with a fixed message.
    if (!msg) {
        sqlite3_result_error(ctx, "raise_error", -1);
        return;
    }
    sqlite3_result_error(ctx, msg, sqlite3_value_bytes(argv[0]));
}

template <bool Upper>
void changeCase(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    // Asked after sqlite3_value_text, which may convert the value: the length is then that of the
    // UTF-8 text.
    const int n = sqlite3_value_bytes(argv[0]);
    if (!p) {
        sqlite3_result_null(ctx);
        return;
    }
    // In UTF-8 a byte below 0x80 is a whole character, so a text made of such bytes can be changed
    // byte by byte without a QString.
    bool ascii = true;
    for (int i = 0; i < n && ascii; ++i)
        ascii = static_cast<unsigned char>(p[i]) < 0x80;
    if (ascii) {
        QVarLengthArray<char, 256> buf(n);
        for (int i = 0; i < n; ++i) {
            char c = p[i];
            // The two ASCII cases lie 32 apart: 'a' (97) becomes 'A' (65).
            if (Upper && c >= 'a' && c <= 'z')
                c = char(c - 32);
            else if (!Upper && c >= 'A' && c <= 'Z')
                c = char(c + 32);
            buf[i] = c;
        }
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since the buffer ends with this call.
        sqlite3_result_text(ctx, buf.constData(), n, SQLITE_TRANSIENT);
        return;
    }
    const QString s = QString::fromUtf8(p, n);
    const QByteArray out = (Upper ? s.toUpper() : s.toLower()).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, value[, escape]) implements "value LIKE pattern".
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Zero stands for "no escape character", as in the call with two arguments.
    char32_t escape = 0;
    if (argc == 3) {
        if (sqlite3_value_type(argv[2]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        const auto *e = reinterpret_cast<const char *>(sqlite3_value_text(argv[2]));
        const int en = sqlite3_value_bytes(argv[2]);
        const char *ep = e;
        if (en > 0)
            escape = text::nextCodePoint(ep, e + en);
        // One character may take several bytes: "é" ends exactly at the second byte and is
        // accepted, while "ab" leaves ep one byte short of the end and is refused.
        if (en == 0 || ep != e + en) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    const auto *pattern = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int patternSize = sqlite3_value_bytes(argv[0]);
    const auto *value = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const int valueSize = sqlite3_value_bytes(argv[1]);
    if (!pattern || !value) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, text::likeMatch(pattern, patternSize, value, valueSize, escape) ? 1 : 0);
}

// fold_accents(x): upper case with the accents taken off ("Água" and "AGUA"
// give "AGUA"), for names that must not be registered twice under another
// spelling, as SQL Server's accent-insensitive collations compare them.
void foldAccents(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    // Form D splits "Á" into "A" and a combining accent, which the loop drops; a letter without
    // such a decomposition, like "Ø", stays.
    const QString decomposed =
        QString::fromUtf8(p, sqlite3_value_bytes(argv[0])).normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    }
    const QByteArray bytes = out.toUpper().toUtf8();
    sqlite3_result_text(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// Lengths are in bytes. Indexes on CI columns are stored in this order, so a change to the
// comparison requires rebuilding them.
int compareCi(void *, int aSize, const void *a, int bSize, const void *b)
{
    return text::compareNoCase(static_cast<const char *>(a), aSize,
                               static_cast<const char *>(b), bSize);
}

} // namespace

int registerSqliteFunctions(sqlite3 *db, const char **failed)
{
    // SQLite accepts a function in an index expression only when it is deterministic. raise_error
    // goes without the flag, so a call with a constant message is not treated as a constant.
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    struct Function {
        const char *name;
        int args;
        int flags;
        void (*call)(sqlite3_context *, int, sqlite3_value **);
    };
    const Function functions[] = {
        {"raise_error", 1, SQLITE_UTF8, raiseError},
        {"upper", 1, det, changeCase<true>},
        {"lower", 1, det, changeCase<false>},
        {"fold", 1, det, changeCase<true>},
        {"fold_accents", 1, det, foldAccents},
        {"like", 2, det, likeFunction},
        {"like", 3, det, likeFunction},
    };
    for (const Function &f : functions) {
        const int rc = sqlite3_create_function_v2(db, f.name, f.args, f.flags, nullptr, f.call,
                                                  nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            *failed = f.name;
            return rc;
        }
    }
    // Reached once the functions are in; a refusal earlier leaves those already registered in
    // place.
    const int rc = sqlite3_create_collation_v2(db, "CI", SQLITE_UTF8, nullptr, compareCi, nullptr);
    if (rc != SQLITE_OK)
        *failed = "collation CI";
    return rc;
}

#ifndef DESPACHO_SQLITE_LOADABLE
void registerSqliteExtensions(void *sqlite3Handle)
{
    auto *db = static_cast<sqlite3 *>(sqlite3Handle);
    const char *failed = "";
    if (registerSqliteFunctions(db, &failed) != SQLITE_OK)
        throw DbError(QStringLiteral("Could not register %1: %2")
                          .arg(QLatin1String(failed), QString::fromUtf8(sqlite3_errmsg(db))));
}
#endif

} // namespace db
