// The SQL reader: tokens, statements of a script, how a command begins.

#include "platform/sql/columntypes.h"
#include "platform/sql/lexer.h"

#include <QtTest>

using namespace sql;

namespace {

// The returned words are one half of every expected entry in simbolos_data, so changing a word
// here means changing those rows too.
QString kindName(TokenKind k)
{
    // There is no default case, so a compiler that warns about unhandled enum values can point at
    // a kind added later.
    switch (k) {
    case TokenKind::Word: return QStringLiteral("word");
    case TokenKind::QuotedName: return QStringLiteral("name");
    case TokenKind::String: return QStringLiteral("string");
    case TokenKind::NString: return QStringLiteral("nstring");
    case TokenKind::Number: return QStringLiteral("number");
    case TokenKind::Marker: return QStringLiteral("marker");
    case TokenKind::Parameter: return QStringLiteral("param");
    case TokenKind::Variable: return QStringLiteral("var");
    case TokenKind::Punct: return QStringLiteral("punct");
    case TokenKind::Comment: return QStringLiteral("comment");
    }
    // Reached only by a kind the switch does not list. No expected row begins with "?", so such a
    // token makes its row fail.
    return QStringLiteral("?");
}

// Every token, comments included, as "kind text" ("!" after the kind of an
// unterminated one).
QStringList describe(const QString &text)
{
    QStringList out;
    Lexer lexer(text);
    Token t;
    // One Token is refilled by each call until next() returns false. It holds no text of its own,
    // so text() must be given the same string the lexer was built on.
    while (lexer.next(t))
        out << kindName(t.kind) + (t.unterminated ? QStringLiteral("! ") : QStringLiteral(" ")) + t.text(text).toString();
    return out;
}

// The offset of an unclosed literal, name or comment goes out through the pointer, which may be
// left null by a caller that wants only the statements.
QStringList statementsOf(const QString &script, qsizetype *unterminated = nullptr)
{
    const Statements s = splitStatements(script);
    if (unterminated)
        *unterminated = s.unterminated;
    QStringList out;
    // Spans are positions in the script, not copies, so each statement is cut from the same string
    // that was split.
    for (const Span &span : s.spans)
        out << script.mid(span.start, span.length);
    return out;
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data, calls that first to fill
// the table, then runs the slot once per row. Rename both or the test loses its rows.
class TstLexico : public QObject {
    Q_OBJECT
private slots:
    void simbolos_data();
    void simbolos();
    void valorSemAspas_data();
    void valorSemAspas();
    void comandos_data();
    void comandos();
    void inacabadoParaORoteiro_data();
    void inacabadoParaORoteiro();
    void inicio_data();
    void inicio();
    void familias_data();
    void familias();
};

// Each row lists the whole token sequence, so an extra, missing or merged token fails it. Blanks
// yield no token, while comments do.
void TstLexico::simbolos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");

    QTest::newRow("words, marker, punctuation")
        << "select * from t where a>=:pA"
        << QStringList{"word select", "punct *", "word from", "word t", "word where", "word a", "punct >=",
                       "marker :pA"};
    // Token text keeps its quotes and the doubling. The :yes after the literal shows that it
    // closed at the right quote, and :no that no marker is found inside.
    QTest::newRow("doubled quote stays in the literal")
        << "'it''s :no' :yes" << QStringList{"string 'it''s :no'", "marker :yes"};
    // Four quotes are an opening one, a doubled pair and a closing one, so they make one literal
    // and not two empty ones.
    QTest::newRow("an empty literal and a doubled quote alone") << "'' ''''" << QStringList{"string ''", "string ''''"};
    QTest::newRow("brackets, a doubled closing bracket") << "[a]]b :no] x" << QStringList{"name [a]]b :no]", "word x"};
    QTest::newRow("double quotes") << "\"a\"\"b;\" x" << QStringList{"name \"a\"\"b;\"", "word x"};
    // The N belongs to the literal only when it touches the quote. With a blank between them it is
    // a word followed by an ordinary string.
    QTest::newRow("Unicode literal") << "N'joão', n'x', N 'y'"
                                     << QStringList{"nstring N'joão'", "punct ,", "nstring n'x'", "punct ,",
                                                    "word N", "string 'y'"};
    QTest::newRow("a word ending in N is no N literal") << "IN'x'" << QStringList{"word IN", "string 'x'"};
    // The comment stops before the newline. If its apostrophe opened a literal, :yes would be
    // swallowed.
    QTest::newRow("line comment holding a quote and a marker")
        << "a -- it's :no\n:yes" << QStringList{"word a", "comment -- it's :no", "marker :yes"};
    QTest::newRow("block comment holding a quote and a marker")
        << "a /* it's\n:no */ :yes" << QStringList{"word a", "comment /* it's\n:no */", "marker :yes"};
    QTest::newRow("comment marks inside a literal") << "'--' '/*'" << QStringList{"string '--'", "string '/*'"};
    // A colon starts a marker only before a letter or underscore: 12:30 splits into number, colon,
    // number. The double colon is one token, otherwise x::int would yield a marker :int.
    QTest::newRow("double colon, time, lone colon")
        << "x::int 12:30 : :_a1"
        << QStringList{"word x", "punct ::", "word int", "number 12", "punct :", "number 30", "punct :",
                       "marker :_a1"};
    QTest::newRow("a marker's name is ASCII") << ":nomeé" << QStringList{"marker :nome", "word é"};
    QTest::newRow("parameters and variables")
        << "?1 ? @aRadio @@ROWCOUNT $x @"
        << QStringList{"param ?1", "param ?", "var @aRadio", "var @@ROWCOUNT", "var $x", "punct @"};
    // The minus belongs to the number only after an exponent, as in 1e-3. In 2-1 it is punctuation
    // between two numbers.
    QTest::newRow("numbers") << "1.5 .5 1e-3 0x1F 2-1"
                             << QStringList{"number 1.5", "number .5", "number 1e-3", "number 0x1F", "number 2",
                                            "punct -", "number 1"};
    QTest::newRow("accented words") << "ação_1 x$y" << QStringList{"word ação_1", "word x$y"};
    // An unclosed literal runs to the end of the text and takes the semicolon with it.
    QTest::newRow("unterminated literal") << "select 'a;b" << QStringList{"word select", "string! 'a;b"};
    QTest::newRow("unterminated bracket") << "[a" << QStringList{"name! [a"};
    QTest::newRow("unterminated comment") << "a /* b" << QStringList{"word a", "comment! /* b"};
    QTest::newRow("blanks only") << " \n\t " << QStringList();
}

void TstLexico::simbolos()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    QCOMPARE(describe(text), tokens);
}

void TstLexico::valorSemAspas_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::newRow("string") << "'it''s'" << "it's";
    QTest::newRow("N string") << "N'd''água'" << "d'água";
    QTest::newRow("bracket") << "[a]]b]" << "a]b";
    QTest::newRow("double quotes") << "\"a\"\"b\"" << "a\"b";
    QTest::newRow("empty") << "''" << "";
    // With no closing quote, only the opening one is removed and the last character is kept.
    QTest::newRow("unterminated") << "'abc" << "abc";
    QTest::newRow("a word is itself") << "abc" << "abc";
}

void TstLexico::valorSemAspas()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    const QVector<Token> t = tokenize(text);
    // QCOMPARE leaves the function on failure, so first() is never called on an empty vector.
    QCOMPARE(t.size(), 1);
    QCOMPARE(unquoted(text, t.first()), value);
}

// Statements come back without their closing semicolon or outer blanks, and empty ones are
// dropped.
void TstLexico::comandos_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");

    QTest::newRow("two statements, blanks and empty ones")
        << "  insert into t values (1);;\n update t set a = 2 ;  " << QStringList{"insert into t values (1)", "update t set a = 2"};
    QTest::newRow("no final semicolon") << "select 1" << QStringList{"select 1"};
    // Comments before the first word or after the last one are left out of the statement, unlike
    // the one between words two rows below.
    QTest::newRow("semicolons in a literal, a name and comments")
        << "insert into t values ('a;b', \"c;d\", [e;f]); -- x; y\nselect 1 /* ; */ ;"
        << QStringList{"insert into t values ('a;b', \"c;d\", [e;f])", "select 1"};
    QTest::newRow("comments alone make no statement") << "-- only a comment;\n/* and; another */" << QStringList();
    QTest::newRow("a comment inside a statement stays")
        << "select 1 -- one\n + 2; select 3" << QStringList{"select 1 -- one\n + 2", "select 3"};
    QTest::newRow("a trigger body with semicolons")
        << "create trigger t before update on pedido begin select raise(abort, 'no; never'); "
           "update x set a = 1; end; select 2"
        << QStringList{"create trigger t before update on pedido begin select raise(abort, 'no; never'); "
                       "update x set a = 1; end",
                       "select 2"};
    // Each END has to be matched with its CASE. The first one here closes the CASE; taking it for
    // the end of the body would cut the trigger before DELETE.
    QTest::newRow("CASE ... END inside a trigger body")
        << "CREATE TRIGGER t AFTER INSERT ON a BEGIN UPDATE b SET c = CASE WHEN NEW.x > 0 THEN 1 ELSE 2 END; "
           "DELETE FROM d; END;\nINSERT INTO e VALUES (1);"
        << QStringList{"CREATE TRIGGER t AFTER INSERT ON a BEGIN UPDATE b SET c = CASE WHEN NEW.x > 0 THEN 1 ELSE 2 END; "
                       "DELETE FROM d; END",
                       "INSERT INTO e VALUES (1)"};
    // This CASE opens and closes before BEGIN, so its END must not count against the body.
    QTest::newRow("CASE ... END in the trigger's WHEN")
        << "create temp trigger t before insert on a when case when new.v > 0 then 1 end begin select 1; end; select 2"
        << QStringList{"create temp trigger t before insert on a when case when new.v > 0 then 1 end begin select 1; end",
                       "select 2"};
    QTest::newRow("END as a quoted name does not end the body")
        << "create trigger t after delete on a begin insert into b (\"end\") values (1); end; select 3"
        << QStringList{"create trigger t after delete on a begin insert into b (\"end\") values (1); end", "select 3"};
    // BEGIN holds semicolons back only in a CREATE TRIGGER. Here it opens a transaction, and
    // trigger_log merely starts with that word.
    QTest::newRow("BEGIN outside a trigger is a statement of its own")
        << "begin; create table trigger_log (a); commit;"
        << QStringList{"begin", "create table trigger_log (a)", "commit"};
    QTest::newRow("CASE outside a trigger") << "select case when 1 then 2 end; select 3"
                                            << QStringList{"select case when 1 then 2 end", "select 3"};
}

void TstLexico::comandos()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    // Starts at a value other than the expected -1, so the check passes only if the splitter
    // reported that nothing was left open.
    qsizetype unterminated = 0;
    QCOMPARE(statementsOf(script, &unterminated), statements);
    QCOMPARE(unterminated, qsizetype(-1));
}

// The offset is zero-based and marks the opening character. In the first row "select 1; " takes 10
// characters and "insert into t values (" 22, so the quote is at 32. The statement left open is
// not returned.
void TstLexico::inacabadoParaORoteiro_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("at");
    QTest::newRow("literal") << "select 1; insert into t values ('a); select 2" << QStringList{"select 1"} << 32;
    QTest::newRow("bracket") << "select [a from t" << QStringList() << 7;
    QTest::newRow("comment after the last statement") << "select 1; /* never closed" << QStringList{"select 1"} << 10;
}

void TstLexico::inacabadoParaORoteiro()
{
    QFETCH(QString, script);
    QFETCH(QStringList, before);
    QFETCH(int, at);
    // Starts at -1, the value for a closed script, so the expected offset has to come from the
    // splitter.
    qsizetype unterminated = -1;
    QCOMPARE(statementsOf(script, &unterminated), before);
    QCOMPARE(unterminated, qsizetype(at));
}

// The verb is the first word as written. The name is the procedure after exec, or the last part of
// a qualified name; for a plain statement it equals the verb.
void TstLexico::inicio_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exec");
    QTest::addColumn<bool>("changes");

    QTest::newRow("select") << "select * from t" << "select" << "select" << false << false;
    QTest::newRow("update after a comment") << "-- fix\n/* x */ UPDATE t set a = 1" << "UPDATE" << "UPDATE" << false << true;
    // A procedure call counts as no change by verb, since the text does not tell what the
    // procedure does.
    QTest::newRow("exec") << "exec pri_locacao :a, :b" << "exec" << "pri_locacao" << true << false;
    QTest::newRow("execute, qualified and bracketed") << "  EXECUTE [dbo].[proc_x] 1" << "EXECUTE" << "proc_x" << true
                                                      << false;
    QTest::newRow("bare procedure, qualified") << "dbo.pri_devolucao :a" << "dbo" << "pri_devolucao" << false << false;
    // The verb decides, not the name: delete_x after exec is not taken for a DELETE.
    QTest::newRow("exec of a procedure named like a verb") << "exec delete_x" << "exec" << "delete_x" << true << false;
    QTest::newRow("create") << "create table t (a)" << "create" << "create" << false << true;
    QTest::newRow("replace") << "replace into t values (1)" << "replace" << "replace" << false << true;
    // A literal is not a word, so both verb and name come back empty.
    QTest::newRow("a word in a literal") << "'update'" << "" << "" << false << false;
    QTest::newRow("empty") << "   " << "" << "" << false << false;
}

void TstLexico::inicio()
{
    QFETCH(QString, text);
    QFETCH(QString, verb);
    QFETCH(QString, name);
    QFETCH(bool, exec);
    QFETCH(bool, changes);
    const CommandHead h = commandHead(text);
    QCOMPARE(h.verb.toString(), verb);
    QCOMPARE(h.name.toString(), name);
    QCOMPARE(h.exec, exec);
    // The upper-case UPDATE row shows that the verb is matched without regard to case.
    QCOMPARE(changesDataByVerb(h), changes);
}

void TstLexico::familias_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("family");   // -1: none
    using F = TypeFamily;
    QTest::newRow("int") << "int" << int(F::Integer);
    QTest::newRow("INTEGER") << " INTEGER " << int(F::Integer);
    QTest::newRow("bigint") << "bigint" << int(F::Integer);
    QTest::newRow("smallint") << "SmallInt" << int(F::Integer);
    QTest::newRow("tinyint") << "tinyint" << int(F::Integer);
    QTest::newRow("bit") << "bit" << int(F::Integer);
    // The size in parentheses plays no part in the family, with or without a blank before it.
    QTest::newRow("sized text") << "nvarchar(60)" << int(F::Text);
    QTest::newRow("decimal with blanks") << "DECIMAL (10, 2)" << int(F::Decimal);
    QTest::newRow("float") << "float" << int(F::Float);
    QTest::newRow("date") << "datetime" << int(F::DateTime);
    // The whole name must match; a prefix test would take this for an integer.
    QTest::newRow("a name that only begins like one") << "integers" << -1;
    QTest::newRow("blob") << "blob" << -1;
}

void TstLexico::familias()
{
    QFETCH(QString, type);
    QFETCH(int, family);
    const std::optional<TypeFamily> f = typeFamily(type);
    // The optional is read only when it holds a family; an empty one becomes the -1 of the table.
    QCOMPARE(f ? int(*f) : -1, family);
}

// No application object is created, as these tests work on strings alone and need no event loop.
QTEST_APPLESS_MAIN(TstLexico)
#include "tst_lexico.moc"
