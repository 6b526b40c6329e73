// Colon markers: found by the layer itself, bound as values, never pasted.

#include "dbtest.h"

#include "platform/core/errors.h"
#include "platform/db/cachedquery.h"
#include "platform/db/directstatement.h"
#include "platform/backend/markers.h"

#include <QtTest>

using namespace db;

// The first tests call the marker functions on bare text; the later ones go through a query, a
// statement or the connection and look at what was bound or reported. Each slot that needs a
// database makes its own, so no rows or events carry over.
class TstMarcadores : public QObject {
    Q_OBJECT

private slots:
    void marcadores_data();
    void marcadores();
    void trocaMantemORestante();
    void consultaGuardadaLigaPorPosicao();
    void comandoDiretoLigaPorNome();
    void comandoDiretoNomeDesconhecido();
    void textoSemMarcadores();
    void marcadorDentroDeLiteralETexto();
    void valorHostilMudaSoOValor();
    void observadorVeTextoEValores();
    void observadorMarcaEscritas_data();
    void observadorMarcaEscritas();
};

// Expected names are in text order, without the colon and in the spelling of the text.
void TstMarcadores::marcadores_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("none") << "select * from bairro " << QStringList();
    QTest::newRow("one") << "select * from VW_TRAJETO where trajeto like :aTrajeto" << QStringList{"aTrajeto"};
    QTest::newRow("in text order") << "proc_extrato_diaria :aMoto,:aDataI,:aDataF"
                                   << QStringList{"aMoto", "aDataI", "aDataF"};
    // Both occurrences are listed as written: the parser does not merge names, that is left to
    // those who use its list.
    QTest::newRow("repeated, any case") << "where a = :pX or b = :PX" << QStringList{"pX", "PX"};
    QTest::newRow("string literal") << "where x = ':no' and y = :yes" << QStringList{"yes"};
    // The doubled quote does not end the literal, so :no is still inside it.
    QTest::newRow("doubled quote in literal") << "where x = 'it''s :no' and y = :yes" << QStringList{"yes"};
    QTest::newRow("quoted identifier") << "select \"a:no\" from t where y = :yes" << QStringList{"yes"};
    QTest::newRow("bracketed identifier") << "select [a:no] from t where y = :yes" << QStringList{"yes"};
    // The comment ends at the line break, and the marker on the next line counts again.
    QTest::newRow("line comment") << "select 1 -- :no\nwhere y = :yes" << QStringList{"yes"};
    QTest::newRow("block comment") << "select /* :no */ 1 where y = :yes" << QStringList{"yes"};
    // Neither colon of the pair starts a marker, so int is not taken for a name.
    QTest::newRow("double colon") << "select x::int, :yes" << QStringList{"yes"};
    // A digit cannot begin a name, but an underscore can, and digits may follow it.
    QTest::newRow("time-like digits") << "select 12:30, :_a1" << QStringList{"_a1"};
    QTest::newRow("colon alone") << "select : x, :" << QStringList();
    // A literal that is never closed runs to the end of the text and hides everything in it.
    QTest::newRow("unterminated literal") << "select ':no" << QStringList();
    QTest::newRow("accented letter ends the name") << "where a = :nomeé" << QStringList{"nome"};
}

void TstMarcadores::marcadores()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QStringList found;
    for (const Marker &m : parseMarkers(text)) {
        // The start and length cover the colon too: for :yes the length is 4 and the name is yes.
        // Replacing by these positions would otherwise leave a colon behind.
        QCOMPARE(text.mid(m.start, m.length), QLatin1Char(':') + m.name);
        found << m.name;
    }
    QCOMPARE(found, names);
}

// Two of the three colons are markers. The quoted one, the commas and the closing semicolon must
// come through unchanged although the replacements are shorter than the markers.
void TstMarcadores::trocaMantemORestante()
{
    const QString text = QStringLiteral("exec p :a, ':b', :c;");
    // The callback receives a number for the marker, not needed here since each one becomes the
    // same sign.
    const QString out = replaceMarkers(text, parseMarkers(text), [](int) { return QStringLiteral("?"); });
    QCOMPARE(out, QStringLiteral("exec p ?, ':b', ?;"));
}

void TstMarcadores::consultaGuardadaLigaPorPosicao()
{
    // The braces matter: with QString() in their place the line would declare a function and not
    // an object.
    dbtest::TempDb tmp(QString{});
    auto c = tmp.connect();
    // The names say nothing: the first marker takes the first value.
    CachedQuery q(*c, QStringLiteral("q"), QStringLiteral("select :zeta as first, :alpha as second, :zeta as third"));
    // The name zeta occurs twice and still takes two places, so there are three values to set,
    // counted from 0.
    QCOMPARE(q.paramCount(), 3);
    q.setParamString(0, QStringLiteral("x"));
    q.setParamInteger(1, 5);
    q.setParamFloat(2, 2.5);
    q.open();
    // The select names this column in small letters; fields are found whatever the case.
    QCOMPARE(q.field(QStringLiteral("FIRST")).asString(), QStringLiteral("x"));
    QCOMPARE(q.field(QStringLiteral("second")).value(), QVariant(5));
    // The second zeta holds its own 2.5 and not the x given to the first.
    QCOMPARE(q.field(QStringLiteral("third")).asFloat(), 2.5);
}

// Unlike the cached query, values go by name here, and a name used twice is set once.
void TstMarcadores::comandoDiretoLigaPorNome()
{
    dbtest::TempDb tmp(QString{});
    auto c = tmp.connect();
    DirectStatement s(*c, QStringLiteral("s"));
    s.setText(QStringLiteral("select :Nome as a, :outro as b, :NOME as c"));
    QCOMPARE(s.params().size(), 2);   // one per distinct name
    // Set under a third spelling, nome, this one value must reach both :Nome and :NOME.
    s.setString(QStringLiteral("nome"), QStringLiteral("joão"));
    s.setInteger(QStringLiteral("OUTRO"), 7);
    s.open();
    QCOMPARE(s.field(QStringLiteral("a")).asString(), QStringLiteral("joão"));
    QCOMPARE(s.field(QStringLiteral("b")).asInteger(), 7);
    QCOMPARE(s.field(QStringLiteral("c")).asString(), QStringLiteral("joão"));
}

void TstMarcadores::comandoDiretoNomeDesconhecido()
{
    dbtest::TempDb tmp(QString{});
    auto c = tmp.connect();
    DirectStatement s(*c, QStringLiteral("s"));
    s.setText(QStringLiteral("select :a"));
    // Caught by hand and not with the macro used below, because the message is checked too.
    try {
        // The number is valid, so only the unknown name can be the cause of the error.
        s.setIntegerText(QStringLiteral("zz"), QStringLiteral("12"));
        QFAIL("an unknown parameter name was accepted");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("Parameter 'zz' not found"));
    }
    // Typed text that is no number fails before anything is sent.
    dbtest::Recorder rec;
    // Now the name is right and the text is wrong: 12a must be refused whole, not read as 12.
    QVERIFY_THROWS_EXCEPTION(core::ConversionError, s.setIntegerText(QStringLiteral("a"), QStringLiteral("12a")));
    QCOMPARE(rec.events.size(), 0);
}

void TstMarcadores::textoSemMarcadores()
{
    dbtest::TempDb tmp(QStringLiteral("create table t(id integer); insert into t values (1),(2),(3);"));
    auto c = tmp.connect();
    CachedQuery q(*c, QStringLiteral("q"), QStringLiteral("select count(*) as n from t "));
    QCOMPARE(q.paramCount(), 0);
    q.open();
    QCOMPARE(q.field(QStringLiteral("n")).asInteger(), 3);
}

void TstMarcadores::marcadorDentroDeLiteralETexto()
{
    dbtest::TempDb tmp(QString{});
    auto c = tmp.connect();
    CachedQuery q(*c, QStringLiteral("q"), QStringLiteral("select ':x' as lit, :y as v"));
    // The quoted :x takes no place, so :y is value 0.
    QCOMPARE(q.paramCount(), 1);
    q.setParamString(0, QStringLiteral("bound"));
    q.open();
    QCOMPARE(q.field(QStringLiteral("lit")).asString(), QStringLiteral(":x"));
    QCOMPARE(q.field(QStringLiteral("v")).asString(), QStringLiteral("bound"));
}

void TstMarcadores::valorHostilMudaSoOValor()
{
    dbtest::TempDb tmp(QStringLiteral(
        "create table t(id integer primary key, nome text);"
        "insert into t(nome) values ('O''BRIEN SILVA'), ('OXBRIEN'), ('100% ALGODAO'), ('1000 ALGODAO');"));
    auto c = tmp.connect();

    // Holds a single quote, a bracket, a semicolon, a comment sign, a percent and a double quote,
    // each of which would mean something if it were pasted into the text.
    const QString hostile = QStringLiteral("x'); delete from t; --%\"");
    CachedQuery echo(*c, QStringLiteral("echo"), QStringLiteral("select :v as v"));
    echo.setParamString(0, hostile);
    echo.open();
    QCOMPARE(echo.field(QStringLiteral("v")).asString(), hostile);

    // A quote in the value is a quote; '%' typed by the operator is LIKE's
    // own wildcard, as the server would take it, but it cannot end the text.
    CachedQuery like(*c, QStringLiteral("like"), QStringLiteral("select nome from t where nome like :p order by id"));
    // Small letters match the capital name. OXBRIEN must stay out, which shows that the quote is
    // compared as a character and neither dropped nor taken for any letter.
    like.setParamString(0, QStringLiteral("o'b%"));
    like.open();
    QCOMPARE(like.recordCount(), 1);
    QCOMPARE(like.field(QStringLiteral("nome")).asString(), QStringLiteral("O'BRIEN SILVA"));

    CachedQuery count(*c, QStringLiteral("count"), QStringLiteral("select count(*) as n from t"));
    count.open();
    // All four rows are still there, so the delete inside the first value was only ever data.
    QCOMPARE(count.field(QStringLiteral("n")).asInteger(), 4);
}

void TstMarcadores::observadorVeTextoEValores()
{
    dbtest::TempDb tmp(QString{});
    auto c = tmp.connect();
    // Listening starts before the query is made, so the single event counted below also shows that
    // declaring and setting a parameter report nothing.
    dbtest::Recorder rec;
    CachedQuery q(*c, QStringLiteral("CdsConsultaTrajeto"), QStringLiteral("select :aTrajeto as t"));
    q.declareParam(0, ParamType::String);
    q.setParamString(0, QStringLiteral("CENTRO%"));
    q.open();
    QCOMPARE(rec.events.size(), 1);
    const CommandEvent &e = rec.events.first();
    QCOMPARE(e.kind, CommandEvent::Kind::CachedOpen);
    QCOMPARE(e.component, QStringLiteral("CdsConsultaTrajeto"));
    // The text is reported with its marker still in it; the value travels beside it in the
    // parameter list.
    QCOMPARE(e.text, QStringLiteral("select :aTrajeto as t"));
    QCOMPARE(e.params.size(), 1);
    QCOMPARE(e.params.first().name, QStringLiteral("aTrajeto"));
    QCOMPARE(e.params.first().value, QVariant(QStringLiteral("CENTRO%")));
    QVERIFY(!e.write);
}

void TstMarcadores::observadorMarcaEscritas_data()
{
    // What the caller says (`sent`) decides, and a data-changing statement is
    // a write whatever it was sent as; a procedure's name decides nothing.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("write");
    QTest::newRow("select") << "select 1" << false << false;
    QTest::newRow("reading procedure through exec") << "exec prs_radio_locado" << false << false;
    QTest::newRow("reading procedure, bare") << "proc_extrato_diaria :a" << false << false;
    QTest::newRow("procedure sent as a read") << "exec pri_locacao :a" << false << false;
    QTest::newRow("procedure sent as a write") << "exec pri_locacao :a" << true << true;
    QTest::newRow("select sent as a write") << "select 1" << true << true;
    QTest::newRow("update") << "update t set a = :a" << false << true;
    // The mixed case is deliberate: the first word has to be recognised in any spelling.
    QTest::newRow("insert") << "Insert into t values (:a)" << false << true;
    // The apostrophe in the comment must not open a literal, or the update after it would go
    // unseen.
    QTest::newRow("update after a comment") << "-- the day's total\nupdate t set a = :a" << false << true;
}

void TstMarcadores::observadorMarcaEscritas()
{
    QFETCH(QString, text);
    QFETCH(bool, sent);
    QFETCH(bool, write);
    dbtest::TempDb tmp(QString{});
    auto c = tmp.connect();
    dbtest::Recorder rec;
    // One parameter for each marker, with no value set, since only the report matters.
    QVector<Param> params(parseMarkers(text).size());
    try {
        // Goes straight to the connection, where the caller's word on reading or writing is the
        // last argument.
        c->query(QStringLiteral("q"), text, params, sent);
    } catch (const DbError &) {
        // The objects do not exist here; only what was reported counts.
    }
    // Exactly one event is expected even when the command itself fails.
    QCOMPARE(rec.events.size(), 1);
    QCOMPARE(rec.events.first().write, write);
}

QTEST_MAIN(TstMarcadores)
#include "tst_marcadores.moc"
