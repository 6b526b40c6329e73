// The test fixture reads its scripts and tells writes from reads through the
// program's SQL lexer: a trigger's body runs as one statement, a script with
// a literal left open runs nothing, a write is a write whatever comment comes
// before it.

#include "platform/backend/errors.h"
#include "tests/support/fixture.h"

#include <QtTest>

using testsupport::AppFixture;
using testsupport::CommandLog;

class TstFixture : public QObject {
    Q_OBJECT
private slots:
    void corpoDoGatilhoRodaInteiro();
    void recusasSeSomamEVao();
    void roteiroInacabadoNaoRodaNada();
    void escritasSejaOQueVierPrimeiro_data();
    void escritasSejaOQueVierPrimeiro();
};

// A script holding a trigger whose body has several statements, a CASE, and
// ';' inside literals: the trigger is made whole and fires as written.
void TstFixture::corpoDoGatilhoRodaInteiro()
{
    AppFixture f(QString(), false, false);
    f.exec(QStringLiteral(
        "create table t (a integer, b text);\n"
        "create table registro (x text);\n"
        "-- every row leaves two lines; one says whether it was large\n"
        "create trigger t_registra after insert on t begin\n"
        "    insert into registro values ('a=' || new.a || ';');\n"
        "    insert into registro values (case when new.a > 10 then 'grande; sim' else 'pequeno' end);\n"
        "end;\n"
        "insert into t values (5, 'x;y'); insert into t values (50, '--');"));
    QCOMPARE(f.scalar(QStringLiteral("select group_concat(x, '|') from (select x from registro order by rowid)")),
             QVariant(QStringLiteral("a=5;|pequeno|a=50;|grande; sim")));
    QCOMPARE(f.scalar(QStringLiteral("select group_concat(b, '|') from t")), QVariant(QStringLiteral("x;y|--")));
}

// Two refusals in one fixture, each with its own message, and a refusal that
// goes lets its writes through again.
void TstFixture::recusasSeSomamEVao()
{
    AppFixture f(QString(), false, false);
    f.exec(QStringLiteral("create table a (x); create table b (x);"));
    const QString first = f.refuseWrites(QStringLiteral("insert on a"), QStringLiteral("a recusado"));
    const QString second = f.refuseWrites(QStringLiteral("insert on b when new.x > 1"), QStringLiteral("b d'água"));
    QVERIFY(first != second);
    try {
        f.exec(QStringLiteral("insert into a values (1)"));
        QFAIL("the insert into a went through");
    } catch (const db::DbError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("a recusado")), qPrintable(e.message()));
    }
    f.exec(QStringLiteral("insert into b values (1)"));
    try {
        f.exec(QStringLiteral("insert into b values (2)"));
        QFAIL("the insert into b went through");
    } catch (const db::DbError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("b d'água")), qPrintable(e.message()));
    }
    f.exec(QStringLiteral("drop trigger ") + first);
    f.exec(QStringLiteral("insert into a values (3)"));
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from a")), QVariant(1));
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from b")), QVariant(1));
}

void TstFixture::roteiroInacabadoNaoRodaNada()
{
    AppFixture f(QString(), false, false);
    f.exec(QStringLiteral("create table t (a text)"));
    QVERIFY_THROWS_EXCEPTION(db::DbError,
                             f.exec(QStringLiteral("insert into t values ('one'); insert into t values ('two);")));
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from t")), QVariant(0));
}

void TstFixture::escritasSejaOQueVierPrimeiro_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("write");
    QTest::newRow("a read") << "select count(*) from bairro" << false;
    QTest::newRow("an update") << "update bairro set bairro = bairro where 0" << true;
    QTest::newRow("an update after a comment") << "-- nothing changes\nupdate bairro set bairro = bairro where 0"
                                               << true;
    QTest::newRow("a delete after a block comment") << "/* none */ delete from bairro where 0" << true;
    QTest::newRow("a read that names a write") << "select 'update' as x" << false;
}

void TstFixture::escritasSejaOQueVierPrimeiro()
{
    QFETCH(QString, text);
    QFETCH(bool, write);
    AppFixture f(QString(), false, false);
    CommandLog log;
    f.connection().query(db::CommandEvent::Kind::DirectOpen, QStringLiteral("q"), text, {}, false);
    QCOMPARE(log.count(db::CommandEvent::Kind::DirectOpen), 1);
    QCOMPARE(log.writes().size(), write ? 1 : 0);
}

QTEST_MAIN(TstFixture)
#include "tst_fixture.moc"
