#pragma once

// The one reader of SQL text in the program: the T-SQL forms the program
// sends and the SQLite statements of the embedded database, cut into tokens.
// Markers, the embedded dialect, procedure calls, the write classification and
// the scripts of the tests all read SQL through it. A token is a position and
// a length in the text; reading allocates nothing.

#include <QString>
#include <QStringView>
#include <QVector>

#include <initializer_list>

namespace sql {

enum class TokenKind : quint8 {
    Word,        // a name or keyword: a letter or '_', then letters, digits, '_', '$'
    QuotedName,  // "name", [name] or `name`; a doubled closing character stands for itself
    String,      // 'text', with '' for a quote inside
    NString,     // N'text' (a Unicode literal of T-SQL)
    Number,      // 12, 1.5, .5, 1e-3, 0x1F
    Marker,      // :name, the program's parameter (name: [A-Za-z_][A-Za-z0-9_]*)
    Parameter,   // ? or ?N, a parameter of the embedded database
    Variable,    // @name or $name (a procedure's parameter, a T-SQL variable)
    Punct,       // one character, or one of || <= >= <> != == << >> -> ::
    Comment,     // -- to the end of the line, or /* ... */
};

struct Token {
    TokenKind kind = TokenKind::Punct;
    // A literal, quoted name or block comment that the text ends inside of;
    // it runs to the end of the text.
    bool unterminated = false;
    qsizetype start = 0;
    qsizetype length = 0;

    qsizetype end() const { return start + length; }
    QStringView text(QStringView sql) const { return sql.mid(start, length); }
};

class Lexer {
public:
    explicit Lexer(QStringView text, qsizetype from = 0)
        : m_text(text), m_pos(from)
    {
    }

    // The next token, comments included; false at the end of the text.
    bool next(Token &token);
    // The next token that is not a comment.
    bool nextCode(Token &token);
    qsizetype position() const { return m_pos; }

private:
    QStringView m_text;
    qsizetype m_pos;
};

// Every token of `sql` but its comments, in text order.
QVector<Token> tokenize(QStringView sql);

// Whether `t` is the word `word` (ignoring case; a quoted name is no word).
bool isWord(QStringView sql, const Token &t, QLatin1String word);
bool isWordIn(QStringView sql, const Token &t, std::initializer_list<QLatin1String> words);
// Whether `t` is the punctuation `c`.
bool isPunct(QStringView sql, const Token &t, QChar c);

// What a String, NString or QuotedName token stands for: the text between
// its quotes with doubled closing characters undone. Other tokens: their text.
QString unquoted(QStringView sql, const Token &t);

// A statement of a script: where it begins and how long it is, from its
// first token to its last (comments before and after it, and its ';', left
// out).
struct Span {
    qsizetype start = 0;
    qsizetype length = 0;
};

struct Statements {
    QVector<Span> spans;
    // Where a literal, quoted name or block comment that never closes
    // begins; -1 when the script has none. The statements before it are in
    // `spans`, the one it belongs to is not.
    qsizetype unterminated = -1;
};

// The statements of a script, cut at the ';' that end them. A trigger's
// body ("CREATE [TEMP] TRIGGER ... BEGIN ...; ...; END", with CASE ... END
// inside it) stays one statement; ';' inside literals, names and comments
// cut nothing. Statements of comments alone are left out.
Statements splitStatements(QStringView script);

// How a command text begins, comments aside: its first word, and whether it
// runs a procedure by "exec"/"execute". `name` is the procedure's name when
// it does, else the first word (for a qualified name, "dbo.[p]", its last
// part, without brackets). Both are empty when the text begins otherwise.
struct CommandHead {
    QStringView verb;   // "select", "exec", "pri_locacao" ...
    QStringView name;
    bool exec = false;
};
CommandHead commandHead(QStringView text);

// Whether a command changes data or the schema by its first word: insert,
// update, delete, merge, replace, create, drop, alter.
bool changesDataByVerb(const CommandHead &head);

} // namespace sql
