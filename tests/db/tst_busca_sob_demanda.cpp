// A cached query whose rows are fetched as they are read must show what the
// same query fetched whole at its open shows: the same rows in the same
// order, the same count, the same answers of locate, filter and aggregates,
// whatever is written meanwhile by the program or by another workstation.

#include "dbtest.h"

#include "platform/db/cachedquery.h"

#include <QtTest>

using namespace db;

namespace {

// ix_cliente_nome lets a search on nome give rows in name order, while id follows the order of
// insertion. The CI collation is the one the data layer's connection supplies.
const char *const kSchema = R"(
CREATE TABLE cliente (id INTEGER PRIMARY KEY, nome TEXT COLLATE CI, valor NUMERIC);
CREATE INDEX ix_cliente_nome ON cliente (nome);
)";

// No "order by" here: the text promises no order of its own, so the tests compare two queries that
// share this text and the same parameter.
const char *const kText = "select * from cliente where nome like :aNome escape '\\' ";

// The rows as a grid shows them, one text per row.
QStringList shown(const Dataset &q)
{
    // On a query that fetches on demand, the count is asked first and the loop then reaches for
    // each row up to the last, so a call to this fetches whatever is still missing.
    QStringList rows;
    const int count = q.recordCount();
    for (int r = 0; r < count; ++r) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c)
            cells << q.displayText(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// Each case opens the same query twice, fetched whole and on demand, disturbs the second one and
// then compares it with the rows the first showed at the start. Each data row gets its own
// database, since several of them write to it.
class TstBuscaSobDemanda : public QObject {
    Q_OBJECT

    std::unique_ptr<dbtest::TempDb> m_db;
    // Declared after m_db so that it is destroyed before it: the connection must be gone before
    // the temporary folder with its file is removed.
    std::unique_ptr<Connection> m_conn;

    // `matching` clients named MARIA ..., in an order of names that is not
    // the order of their ids, among others.
    void fill(int matching)
    {
        m_db = std::make_unique<dbtest::TempDb>(QString::fromUtf8(kSchema));
        m_conn = m_db->connect();
        // One transaction holds all the inserts and is committed before a query opens. Left open,
        // it would make the on-demand query fetch everything at its open, and nothing would be
        // left to test.
        Transaction t(*m_conn);
        // The 50 extra rows are named JOSÉ and must stay out of the result of 'MARIA%'.
        for (int i = 0; i < matching + 50; ++i) {
            const bool maria = i < matching;
            // Multiplying by 7919 modulo 100003 scatters the names without repeating one: i = 12
            // gives 095028, i = 13 gives 002944. Distinct names let locate have a single right
            // answer.
            const int key = (i * 7919) % 100003;
            // The values are multiples of 0.25 from 0 to 4, exact in binary, so their sum is the
            // same in whatever order the rows are added.
            m_conn->execute(QStringLiteral("t"), QStringLiteral("insert into cliente (nome, valor) values (:n, :v)"),
                            {Param{QStringLiteral("n"), ParamType::String, 0, ParamType::String,
                                   QStringLiteral("%1 %2").arg(maria ? "MARIA" : "JOSÉ").arg(key, 6, 10, QLatin1Char('0'))},
                             Param{QStringLiteral("v"), ParamType::Float, 0, ParamType::Float, 0.25 * (i % 17)}});
        }
        t.commit();
    }

    // The parameter, the aggregate and the way of fetching are all set before open, which runs the
    // command and, for the on-demand query, brings in the first rows.
    std::unique_ptr<CachedQuery> query(bool onDemand)
    {
        auto q = std::make_unique<CachedQuery>(*m_conn, onDemand ? QStringLiteral("lazy") : QStringLiteral("full"),
                                               QString::fromUtf8(kText));
        q->declareParam(0, ParamType::String);
        q->declareAggregate(QStringLiteral("total"), QStringLiteral("sum(valor)"));
        q->setFetchOnDemand(onDemand);
        q->setParamString(0, QStringLiteral("MARIA%"));
        q->open();
        return q;
    }

private slots:
    // Runs after each data row, also a failed one. The connection goes first, then the folder that
    // holds its file.
    void cleanup()
    {
        m_conn.reset();
        m_db.reset();
    }

    void igualAoBuscadoInteiro_data();
    void igualAoBuscadoInteiro();
    void dentroDeTransacaoCadaLinhaEBuscada();
};

void TstBuscaSobDemanda::igualAoBuscadoInteiro_data()
{
    QTest::addColumn<int>("matching");
    QTest::addColumn<QString>("action");
    // Fewer rows than the first fetch, exactly as many, many more.
    for (int n : {10, 256, 3000}) {
        QTest::addRow("%d rows, read in order", n) << n << "read";
        QTest::addRow("%d rows, last row first", n) << n << "last";
    }
    QTest::newRow("locate beyond the first rows") << 3000 << "locate";
    QTest::newRow("filter") << 3000 << "filter";
    QTest::newRow("aggregate") << 3000 << "sum";
    QTest::newRow("the program writes between two fetches") << 3000 << "write";
    QTest::newRow("another workstation writes between two fetches") << 3000 << "other";
    QTest::newRow("a transaction commits between two fetches") << 3000 << "transaction";
    QTest::newRow("the connection closes between two fetches") << 3000 << "close";
    QTest::newRow("the event loop fetches the rest") << 3000 << "idle";
}

void TstBuscaSobDemanda::igualAoBuscadoInteiro()
{
    QFETCH(int, matching);
    QFETCH(QString, action);
    fill(matching);
    // Both queries are opened before the action, so they start from the same data; the texts in
    // `expected` are copied now and later writes cannot alter them.
    auto full = query(false);
    auto lazy = query(true);
    const QStringList expected = shown(*full);
    QCOMPARE(expected.size(), matching);

    // The count is there before the rows are.
    QCOMPARE(lazy->fetching(), matching > 256);
    // The first fetch brings up to 256 rows: with 10 or 256 nothing is left to fetch, with 3000
    // the rest is pending and the count must still be 3000.
    QCOMPARE(lazy->recordCount(), matching);
    QCOMPARE(lazy->displayText(0, 1), full->displayText(0, 1));
    // Neither the count nor row 0 may set off the fetch of the rest. Otherwise the actions below
    // would run on a complete query and prove nothing.
    QCOMPARE(lazy->fetching(), matching > 256);

    if (action == QLatin1String("last")) {
        QCOMPARE(lazy->displayText(matching - 1, 1), full->displayText(matching - 1, 1));
        lazy->setCurrentRow(matching - 1);
        QCOMPARE(lazy->field(QStringLiteral("id")).asInteger(), full->value(matching - 1, 0).toInt());
    } else if (action == QLatin1String("locate")) {
        // Row 2500 lies well beyond the first 256, so locate has to go on fetching instead of
        // answering "not found" from the rows at hand.
        const QString wanted = full->displayText(2500, 1);
        QVERIFY(lazy->locate(QStringLiteral("nome"), wanted));
        QVERIFY(full->locate(QStringLiteral("nome"), wanted));
        QCOMPARE(lazy->currentRow(), full->currentRow());
        QCOMPARE(lazy->currentRow(), 2500);
    } else if (action == QLatin1String("filter")) {
        // Written in small letters while the names are in capitals: the filter must ignore case on
        // rows fetched early and late alike.
        full->setFilter(QStringLiteral("nome"), QStringLiteral("maria 05"));
        lazy->setFilter(QStringLiteral("nome"), QStringLiteral("maria 05"));
        // Guards the next comparison, which two empty lists would also pass.
        QVERIFY(full->recordCount() > 0);
        QCOMPARE(shown(*lazy), shown(*full));
        // The closing checks count all the rows, so the filter must be off by then.
        lazy->clearFilter();
    } else if (action == QLatin1String("sum")) {
        // The sum covers the whole result, including rows not yet fetched when it is asked for.
        QCOMPARE(lazy->aggregateValue(QStringLiteral("total")), full->aggregateValue(QStringLiteral("total")));
    } else if (action == QLatin1String("write") || action == QLatin1String("transaction")) {
        // Stays empty for "write", where each command stands alone; for "transaction" both
        // commands wait for the commit.
        std::optional<Transaction> t;
        if (action == QLatin1String("transaction"))
            t.emplace(*m_conn);
        m_conn->execute(QStringLiteral("t"), QStringLiteral("insert into cliente (nome) values ('MARIA 000000')"), {});
        // One row in and one out: a new query still counts 3000, while the lazy one must keep
        // showing the deleted client and leave out the new one.
        m_conn->execute(QStringLiteral("t"), QStringLiteral("delete from cliente where id = :id"),
                        {Param{QStringLiteral("id"), ParamType::Integer, 0, ParamType::Integer,
                               full->value(matching - 1, 0)}});
        if (t)
            t->commit();
        // The program's own reads see the change at once.
        auto again = query(false);
        QCOMPARE(again->recordCount(), matching);
        QCOMPARE(again->displayText(0, 1), QStringLiteral("MARIA 000000"));
    } else if (action == QLatin1String("other")) {
        // A second connection to the same file plays the other workstation. It deletes every row
        // the lazy query has yet to fetch.
        auto other = m_db->connect();
        other->execute(QStringLiteral("t"), QStringLiteral("delete from cliente where nome like 'MARIA%'"), {});
        QCOMPARE(query(false)->recordCount(), 0);
    } else if (action == QLatin1String("close")) {
        // The closing checks need all 3000 rows, so closing the connection must not cost the query
        // those it had not fetched.
        m_conn->close();
        QVERIFY(!lazy->fetching());
    } else if (action == QLatin1String("idle")) {
        // Runs the event loop until the rest has arrived, though nobody reads a row.
        QTRY_VERIFY(!lazy->fetching());
    }
    // Common to all actions: whatever happened above, the query still shows the result as it was
    // at its open.
    QCOMPARE(lazy->recordCount(), matching);
    QCOMPARE(shown(*lazy), expected);
    int walked = 0;
    // Starts again from the first row because some actions moved the current one.
    for (lazy->first(); !lazy->eof(); lazy->next())
        ++walked;
    QCOMPARE(walked, matching);
    QVERIFY(!lazy->fetching());
}

// A transaction's own rows are seen only on its connection: there every row
// is fetched at open.
void TstBuscaSobDemanda::dentroDeTransacaoCadaLinhaEBuscada()
{
    // More than the 256 of a first fetch, so an open that fetched on demand would leave rows
    // pending here.
    fill(1000);
    Transaction t(*m_conn);
    m_conn->execute(QStringLiteral("t"), QStringLiteral("insert into cliente (nome) values ('MARIA 000000')"), {});
    auto lazy = query(true);
    QVERIFY(!lazy->fetching());
    // The 1000 committed clients plus the one this transaction has inserted but not committed.
    QCOMPARE(lazy->recordCount(), 1001);
    QCOMPARE(lazy->displayText(0, 1), QStringLiteral("MARIA 000000"));
    t.commit();
}

// The application object this creates supplies the event loop that the "idle" case waits on.
QTEST_GUILESS_MAIN(TstBuscaSobDemanda)
#include "tst_busca_sob_demanda.moc"
