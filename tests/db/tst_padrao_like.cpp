// Patterns built from typed text: every typed character stands for itself on
// both backends. The SQL Server form is checked as text (no server here);
// the embedded form is run against names full of the characters LIKE reads
// as special, and must find exactly the names that begin with the text.

#include "dbtest.h"

#include "platform/db/connection.h"
#include "platform/db/likepattern.h"
#include "platform/backend/resultset.h"

#include <QtTest>

using namespace db;

namespace {

// In a raw string backslashes stand as written, so row 6 has one and row 7 two. The names come in
// near pairs, such as A_B beside AXB and [J] SILVA beside J SILVA, so a character wrongly read as
// special finds a row too many or misses its own.
const char *kSchema = R"(
CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT COLLATE CI);
CREATE INDEX ix_t_name ON t (name);
INSERT INTO t (id, name) VALUES
    (1, 'JOSÉ 50% [A]*'), (2, 'JOSÉ 500'), (3, 'JOSÉ 50X'),
    (4, 'A_B'), (5, 'AXB'), (6, 'A\B'), (7, 'A\\B'), (8, 'AB'),
    (9, '[J] SILVA'), (10, 'J SILVA'), (11, '^ACENTO'), (12, 'josé 50% [a]');
)";

} // namespace

// The first test compares only the pattern's text for both backends; the second runs the embedded
// form against the table filled once at the start, which no test changes.
class TstPadraoLike : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void escapadoPorBanco_data();
    void escapadoPorBanco();
    void embutidoAchaOTextoDigitado_data();
    void embutidoAchaOTextoDigitado();

private:
    std::unique_ptr<dbtest::TempDb> m_db;
    std::unique_ptr<Connection> m_connection;
};

void TstPadraoLike::initTestCase()
{
    m_db = std::make_unique<dbtest::TempDb>(QString::fromUtf8(kSchema));
    m_connection = m_db->connect();
}

// Backslashes are doubled for C++: the percent row expects 50\%%, an escaped percent followed by
// the wildcard that is added to every pattern.
void TstPadraoLike::escapadoPorBanco_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("embedded");
    QTest::addColumn<QString>("sqlServer");
    QTest::newRow("plain") << "JOÃO" << "JOÃO%" << "JOÃO%";
    QTest::newRow("percent") << "50%" << "50\\%%" << "50\\%%";
    QTest::newRow("underscore") << "A_B" << "A\\_B%" << "A\\_B%";
    QTest::newRow("bracket opens a class on SQL Server only") << "[J]" << "[J]%" << "\\[J]%";
    QTest::newRow("the escape itself") << "A\\B" << "A\\\\B%" << "A\\\\B%";
    QTest::newRow("all together") << "JOSÉ 50% [A]*" << "JOSÉ 50\\% [A]*%" << "JOSÉ 50\\% \\[A]*%";
    QTest::newRow("caret and star are plain") << "^*" << "^*%" << "^*%";
    // With nothing typed only the added wildcard remains, which matches any name that is not null.
    QTest::newRow("empty") << "" << "%" << "%";
}

void TstPadraoLike::escapadoPorBanco()
{
    QFETCH(QString, typed);
    QFETCH(QString, embedded);
    QFETCH(QString, sqlServer);
    QCOMPARE(likePrefix(typed, Connection::Backend::Embedded), embedded);
    QCOMPARE(likePrefix(typed, Connection::Backend::SqlServer), sqlServer);
}

void TstPadraoLike::embutidoAchaOTextoDigitado_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVector<int>>("found");
    // Rows 2 and 3 also begin with JOSÉ 50 but continue with 0 and X, so they would appear if the
    // percent were a wildcard.
    QTest::newRow("percent is no wildcard") << "JOSÉ 50%" << QVector<int>{1, 12};
    QTest::newRow("underscore is no wildcard") << "A_" << QVector<int>{4};
    // Row 7 has a second backslash where this text has B, so only row 6 fits.
    QTest::newRow("backslash") << "A\\B" << QVector<int>{6};
    QTest::newRow("two backslashes") << "A\\\\" << QVector<int>{7};
    QTest::newRow("bracket") << "[J]" << QVector<int>{9};
    QTest::newRow("case ignored, accents kept") << "josé 50% [A]" << QVector<int>{1, 12};
    QTest::newRow("plain prefix") << "JOSÉ 50" << QVector<int>{1, 2, 3, 12};
}

void TstPadraoLike::embutidoAchaOTextoDigitado()
{
    QFETCH(QString, typed);
    QFETCH(QVector<int>, found);
    Param p;
    p.value = likePrefix(typed, Connection::Backend::Embedded);
    p.boundType = ParamType::String;
    // The escape clause must name the character that likePrefix puts in, a single backslash once
    // C++ has read the literal. The order by makes the ids comparable with the expected list
    // position by position.
    const auto rows = m_connection->query(QStringLiteral("t"),
                                          QStringLiteral("select id from t where name like :p escape '\\' order by id"),
                                          {p}, false);
    QVector<int> got;
    for (int i = 0; i < rows->rowCount(); ++i)
        got.append(rows->value(i, 0).toInt());
    QCOMPARE(got, found);
}

QTEST_GUILESS_MAIN(TstPadraoLike)
#include "tst_padrao_like.moc"
