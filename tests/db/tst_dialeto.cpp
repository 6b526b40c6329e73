// How the embedded database reads the T-SQL forms the program sends: whether
// a procedure file writes, the arguments of a procedure call, "select top N".
// The text is read by tokens, so literals and comments never count as code.

#include "platform/backend/errors.h"
#include "platform/backend/markers.h"
#include "platform/sqlite/procedurecall.h"
#include "platform/sqlite/procedurefiles.h"
#include "platform/sqlite/sqlitedialect.h"

#include <QtTest>

using namespace db;
using namespace db::detail;

class TstDialeto : public QObject {
    Q_OBJECT
private slots:
    void escritasDosArquivosDeProcedimento_data();
    void escritasDosArquivosDeProcedimento();
    void argumentosDaChamada_data();
    void argumentosDaChamada();
    void errosDaChamada_data();
    void errosDaChamada();
    void reescritaDoTop_data();
    void reescritaDoTop();
};

void TstDialeto::escritasDosArquivosDeProcedimento_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("writes");
    QTest::newRow("insert") << "INSERT INTO log(a) VALUES (@a);" << true;
    QTest::newRow("insert or replace") << "insert or replace into log(a) values (@a);" << true;
    QTest::newRow("replace") << "REPLACE INTO log(a) VALUES (1);" << true;
    QTest::newRow("delete") << "select 1; delete from log where a = @a;" << true;
    QTest::newRow("update") << "UPDATE log SET b = b WHERE 0;" << true;
    QTest::newRow("update, qualified and bracketed") << "update main.[log] set b = 1;" << true;
    QTest::newRow("update or ignore") << "update or ignore log set b = 1;" << true;
    QTest::newRow("a read") << "SELECT nome FROM pessoa ORDER BY id;" << false;
    QTest::newRow("the words in a literal") << "SELECT raise_error('insert into log: update x set y') WHERE @a;"
                                            << false;
    QTest::newRow("the words in a line comment") << "-- then delete from log\nSELECT 1;" << false;
    QTest::newRow("the words in a block comment") << "/* update log set a = 1 */ SELECT 1;" << false;
    QTest::newRow("a column named like a verb") << "SELECT [update], \"delete\" FROM t;" << false;
}

void TstDialeto::escritasDosArquivosDeProcedimento()
{
    QFETCH(QString, body);
    QFETCH(bool, writes);
    const ProcedureFile f = parseProcedureFile(QStringLiteral("p.sql"),
                                               ("-- procedure: p\n-- params: @a integer\n" + body).toUtf8());
    QCOMPARE(f.writes, writes);
}

void TstDialeto::argumentosDaChamada_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantList>("literals");   // a marker stands as "marker N"
    QTest::addColumn<QStringList>("parameters");

    QTest::newRow("markers and literals")
        << "exec dbo.[pri_locacao] :a, 'it''s', N'd''água', -5, +.5, 2.25, null;"
        << "pri_locacao"
        << QVariantList{QStringLiteral("marker 0"), QStringLiteral("it's"), QStringLiteral("d'água"), -5LL, 0.5,
                        2.25, QVariant()}
        << QStringList{"", "", "", "", "", "", ""};
    QTest::newRow("named") << "EXECUTE p @b = :x, @a=1" << "p"
                           << QVariantList{QStringLiteral("marker 0"), 1LL} << QStringList{"b", "a"};
    QTest::newRow("bare, no arguments") << "  prs_lista  " << "prs_lista" << QVariantList{} << QStringList{};
    QTest::newRow("a marker inside a literal is text") << "exec p ':a', :b" << "p"
                                                        << QVariantList{QStringLiteral(":a"), QStringLiteral("marker 0")}
                                                        << QStringList{"", ""};
}

void TstDialeto::argumentosDaChamada()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QVariantList, literals);
    QFETCH(QStringList, parameters);
    const std::optional<ProcedureCall> call = parseProcedureCall(text, parseMarkers(text));
    QVERIFY(call);
    QCOMPARE(call->name, name);
    QVariantList got;
    QStringList named;
    for (const CallArgument &a : call->arguments) {
        got << (a.marker >= 0 ? QVariant(QStringLiteral("marker %1").arg(a.marker)) : a.literal);
        named << a.parameter;
    }
    QCOMPARE(got, literals);
    QCOMPARE(named, parameters);
}

void TstDialeto::errosDaChamada_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("throws");   // by exec; a bare text that is no call is no error
    QTest::newRow("unterminated string") << "exec p 'abc" << true;
    QTest::newRow("unterminated name") << "exec [p 1" << true;
    QTest::newRow("a sign alone") << "exec p - 5" << true;
    QTest::newRow("a comment") << "exec p 1 -- x" << true;
    QTest::newRow("a missing argument") << "exec p 1," << true;
    QTest::newRow("text after the end") << "exec p 1; select 2" << true;
    QTest::newRow("a word") << "exec p abc" << true;
    QTest::newRow("no name") << "exec " << true;
    QTest::newRow("a query") << "select * from t" << false;
    QTest::newRow("a function call") << "p(1)" << false;
}

void TstDialeto::errosDaChamada()
{
    QFETCH(QString, text);
    QFETCH(bool, throws);
    if (throws) {
        QVERIFY_THROWS_EXCEPTION(DbError, parseProcedureCall(text, parseMarkers(text)));
    } else {
        QVERIFY(!parseProcedureCall(text, parseMarkers(text)));
    }
}

void TstDialeto::reescritaDoTop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rewritten");
    QTest::newRow("top N") << "select top 5 * from t;" << "select * from t\nlimit 5";
    QTest::newRow("distinct, parenthesised") << "SELECT DISTINCT TOP ( 3 ) a FROM t -- x"
                                             << "SELECT DISTINCT a FROM t -- x\nlimit 3";
    QTest::newRow("top in a literal") << "select 'top 1' from t" << "select 'top 1' from t";
    QTest::newRow("not a count") << "select top x from t" << "select top x from t";
    QTest::newRow("no select") << "update t set top = 1" << "update t set top = 1";
}

void TstDialeto::reescritaDoTop()
{
    QFETCH(QString, text);
    QFETCH(QString, rewritten);
    QCOMPARE(rewriteTop(text), rewritten);
}

QTEST_APPLESS_MAIN(TstDialeto)
#include "tst_dialeto.moc"
