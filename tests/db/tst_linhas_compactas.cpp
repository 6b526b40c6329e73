// The embedded backend's packed rows: every kind of cell read back as it
// went in, the memory held against the rows' text, and the dataset's filter
// over a large packed result against the same rows held as plain values.

#include "dbtest.h"

#include "platform/db/dataset.h"
#include "platform/backend/packedresult.h"
#include "platform/backend/resultset.h"

#include <QtTest>
#include <limits>

using namespace db;

namespace {

// A dataset over a result made here.
class HeldDataset : public Dataset {
public:
    using Dataset::Dataset;
    // Gives the tests a way to put in a result without running a query. The pointer is shared, so
    // one large result can serve many datasets in turn.
    void hold(std::shared_ptr<ResultSet> result) { setResult(std::move(result)); }
};

// Returns a QVariant because the data columns are declared with that type. The letters are plain
// ASCII, so the size is the same in characters and in bytes.
QVariant text(int size, char c = 'x')
{
    return QString(size, QLatin1Char(c));
}

// Reads the first column in the order shown, so comparing two such lists checks both which rows
// were kept and how they are sorted.
QStringList ids(Dataset &ds)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.value(r, 0).toString();
    return out;
}

} // namespace

// The cell and memory tests each build a small or medium packed result of their own. The filter
// test instead reads the two large ones made once in initTestCase, and takes the plain one as the
// measure of what is right.
class TstLinhasCompactas : public QObject {
    Q_OBJECT

    // The same rows, packed and as plain values.
    std::shared_ptr<PackedResultSet> m_packed;
    std::shared_ptr<MemoryResultSet> m_plain;
    // Kept to check that an empty filter value leaves every row in place.
    int m_rows = 0;

private slots:
    void initTestCase();
    void celulaLidaDeVolta_data();
    void celulaLidaDeVolta();
    void memoriaPertoDoTexto();
    void filtroSobreMuitasLinhas_data();
    void filtroSobreMuitasLinhas();
};

// The value read back equals the one put in unless the column's kind converts it: 7 in a Double
// column returns as 7.0, 1 in a Boolean column as true, and date text in a DateTime column as a
// QDateTime.
void TstLinhasCompactas::celulaLidaDeVolta_data()
{
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("out");

    // The kind travels as an int, the type declared for that data column, and is cast back in the
    // test.
    const auto auto_ = int(ColumnKind::Auto);
    QTest::newRow("null") << QVariant() << auto_ << QVariant();
    QTest::newRow("zero") << QVariant(0) << auto_ << QVariant(0);
    // 127 is the largest signed 8-bit value and 128 the first beyond it; -129 below is the first
    // past the negative end.
    QTest::newRow("127") << QVariant(127) << auto_ << QVariant(127);
    QTest::newRow("128") << QVariant(128) << auto_ << QVariant(128);
    QTest::newRow("-1") << QVariant(-1) << auto_ << QVariant(-1);
    QTest::newRow("-129") << QVariant(-129) << auto_ << QVariant(-129);
    // Too large for 32 bits, even unsigned, where the limit is 4294967295.
    QTest::newRow("a phone") << QVariant(4832221111LL) << auto_ << QVariant(4832221111LL);
    QTest::newRow("smallest 64-bit") << QVariant(std::numeric_limits<qint64>::min()) << auto_
                                     << QVariant(std::numeric_limits<qint64>::min());
    QTest::newRow("largest 64-bit") << QVariant(std::numeric_limits<qint64>::max()) << auto_
                                    << QVariant(std::numeric_limits<qint64>::max());
    QTest::newRow("real") << QVariant(-2.5) << auto_ << QVariant(-2.5);
    QTest::newRow("whole number as a real column") << QVariant(7) << int(ColumnKind::Double) << QVariant(7.0);
    QTest::newRow("flag") << QVariant(1) << int(ColumnKind::Boolean) << QVariant(true);
    // Built from an empty literal, so the string is empty but not null: it must come back as text
    // and not as the null of the first case.
    QTest::newRow("empty text") << QVariant(QString(QLatin1String(""))) << auto_ << QVariant(QString(QLatin1String("")));
    QTest::newRow("30 bytes") << text(30) << auto_ << text(30);
    QTest::newRow("31 bytes") << text(31) << auto_ << text(31);
    QTest::newRow("127 bytes") << text(127) << auto_ << text(127);
    QTest::newRow("128 bytes") << text(128) << auto_ << text(128);
    QTest::newRow("16384 bytes") << text(16384) << auto_ << text(16384);
    // Longer than a 16-bit length could express, whose limit is 65535.
    QTest::newRow("70000 bytes") << text(70000) << auto_ << text(70000);
    // In UTF-8 this takes 15 bytes for 10 characters, so mixing up the two counts would cut the
    // text or run past it.
    QTest::newRow("accents") << QVariant(QStringLiteral("JOÃO ÇÉ çã")) << auto_ << QVariant(QStringLiteral("JOÃO ÇÉ çã"));
    QTest::newRow("date") << QVariant(QStringLiteral("2024-03-05 14:30:00")) << int(ColumnKind::DateTime)
                          << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    // The length is given because the literal contains zeros; without it the array would end at
    // the first one and be empty.
    QTest::newRow("bytes with zeros") << QVariant(QByteArray("\0\1\0\xff", 4)) << auto_
                                      << QVariant(QByteArray("\0\1\0\xff", 4));
}

void TstLinhasCompactas::celulaLidaDeVolta()
{
    QFETCH(QVariant, in);
    QFETCH(int, kind);
    QFETCH(QVariant, out);
    // The cell between two others, on rows between two others: its size must
    // not shift its neighbours.
    PackedResultSet r({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                      {ColumnKind::Auto, ColumnKind(kind), ColumnKind::Auto});
    // Cells are appended left to right, row after row, with no call to end a row: every three make
    // one, so a cell skipped here would move all that follow.
    for (int row = 0; row < 3; ++row) {
        r.addInteger(row);
        r.addVariant(in);
        r.addText("end", 3);
    }
    // Closes the filling; all reading comes after it.
    r.finish();
    QCOMPARE(r.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(r.value(row, 0), QVariant(row));
        QCOMPARE(r.value(row, 1), out);
        QCOMPARE(r.value(row, 2), QVariant(QStringLiteral("end")));
    }
    // Row 3 is one past the last; reading there gives a null value and not a failure.
    QCOMPARE(r.value(3, 0), QVariant());
}

void TstLinhasCompactas::memoriaPertoDoTexto()
{
    // Rows shaped as the client list: phone, name, address, old address,
    // neighbourhood, city, postcode, category, user, date, reference, id.
    // What the rows hold stays within a fifth over their text.
    PackedResultSet r(QStringList(12, QStringLiteral("c")), QVector<ColumnKind>(12, ColumnKind::Auto));
    const char *names[] = {"MARIA DA SILVA", "JOSÉ DOS SANTOS OLIVEIRA", "ANA PAULA", "JOÃO PEREIRA LIMA"};
    const char *streets[] = {"RUA MARIA DAS DORES, 123", "AVENIDA BRASIL, 1500", "RUA XV DE NOVEMBRO, 45"};
    qint64 textBytes = 0;
    // Counts bytes, not characters, the same measure that addText is given.
    auto add = [&](const char *t) {
        r.addText(t, int(qstrlen(t)));
        textBytes += qstrlen(t);
    };
    // A number is charged as its decimal digits: 4832000000 adds 10 bytes to the text it is
    // compared with.
    auto addNumber = [&](qint64 v) {
        r.addInteger(v);
        textBytes += QByteArray::number(v).size();
    };
    const int rows = 20000;
    for (int i = 0; i < rows; ++i) {
        addNumber(4832000000LL + i);
        add(names[i % 4]);
        add(streets[i % 3]);
        // A null adds nothing to the text count, so whatever it costs to hold counts fully against
        // the limit.
        r.addNull();
        add("CENTRO");
        add("FLORIANOPOLIS");
        add("88000-000");
        add("RESIDENCIAL");
        add("ADMIN");
        add("2024-03-05 14:30:00");
        // Only odd rows have this cell, so neighbouring rows differ in which cells are null.
        if (i % 2)
            add("PERTO DA PADARIA");
        else
            r.addNull();
        // Counts down from 1000000 to 980001, so all but the first have six digits.
        addNumber(1000000 - i);
    }
    r.finish();
    QCOMPARE(r.rowCount(), rows);
    // For every 100 bytes of text at most 120 may be held. The message gives both totals, so a
    // failure shows by how much.
    const double ratio = double(r.bytesUsed()) / double(textBytes);
    QVERIFY2(ratio <= 1.2, qPrintable(QStringLiteral("%1 bytes held for %2 bytes of text (%3x)")
                                          .arg(r.bytesUsed()).arg(textBytes).arg(ratio, 0, 'f', 2)));
}

// No row states its expected result: the plain dataset supplies it when the test runs.
void TstLinhasCompactas::filtroSobreMuitasLinhas_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("sorted");

    QTest::newRow("two letters") << "NOME" << QStringLiteral("ma") << false;
    QTest::newRow("two letters, sorted") << "NOME" << QStringLiteral("ma") << true;
    // The column is named in small letters while the result calls it NOME, so the lookup has to
    // ignore case as well.
    QTest::newRow("capital and small accents") << "nome" << QStringLiteral("joã") << false;
    QTest::newRow("accent is not its plain letter") << "NOME" << QStringLiteral("JOSE") << false;
    QTest::newRow("accented first letter") << "NOME" << QStringLiteral("él") << false;
    QTest::newRow("beyond a short cell") << "NOME" << QStringLiteral("ÁLVARO DE ALBUQUERQUE CAVALCANTI") << false;
    QTest::newRow("whole numbers as text") << "ID" << QStringLiteral("12") << false;
    QTest::newRow("empty keeps all") << "NOME" << QString() << false;
    // No name contains this text, so both lists must come out empty.
    QTest::newRow("nothing") << "NOME" << QStringLiteral("zz") << false;
}

void TstLinhasCompactas::initTestCase()
{
    // Enough rows for the filter to read them in several runs at once.
    const QStringList names = {QStringLiteral("MARIA"), QStringLiteral("maria josé"), QStringLiteral("JOÃO"),
                               QStringLiteral("joão paulo"), QStringLiteral("JOSÉ"), QStringLiteral("JOSE"),
                               QStringLiteral("Élida"), QStringLiteral("ÉLIO"), QStringLiteral("elisa"),
                               QStringLiteral("ÁLVARO DE ALBUQUERQUE CAVALCANTI NETO"),
                               QStringLiteral("álvaro de albuquerque cavalcanti"), QString(), QStringLiteral("Mª")};
    m_rows = 400000;
    m_packed = std::make_shared<PackedResultSet>(QStringList{QStringLiteral("ID"), QStringLiteral("NOME")},
                                                 QVector<ColumnKind>{ColumnKind::Integer, ColumnKind::Text});
    QVector<QVector<QVariant>> plain;
    plain.reserve(m_rows);
    for (int i = 0; i < m_rows; ++i) {
        // There are 13 names and 7 shares no factor with 13, so each block of 13 rows uses every
        // name once. The i / 13 part shifts the next block by one: row 0 takes name 0, row 1 name
        // 7, row 2 name 1, and row 13 starts again at name 1.
        const QString &n = names.at((i * 7 + i / 13) % names.size());
        // The null string in the list becomes a true null in both results, so the filter also
        // meets rows without a name.
        const QVariant name = n.isNull() ? QVariant() : QVariant(n);
        m_packed->addInteger(i);
        m_packed->addVariant(name);
        plain.append({QVariant(i), name});
    }
    // The packed rows must be finished before any dataset reads them.
    m_packed->finish();
    m_plain = std::make_shared<MemoryResultSet>(QStringList{QStringLiteral("ID"), QStringLiteral("NOME")}, plain);
}

void TstLinhasCompactas::filtroSobreMuitasLinhas()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(bool, sorted);
    // The rows kept and their order must be those of the same rows held as
    // plain values, which go through their text one by one.
    dbtest::TempDb db(QString{});
    auto conn = db.connect();
    // The datasets need a connection to be built, but their rows come from the held results and
    // not from the empty database.
    HeldDataset a(*conn, QStringLiteral("packed")), b(*conn, QStringLiteral("plain"));
    a.hold(m_packed);
    b.hold(m_plain);
    // Sorting comes before filtering, so the filter has to keep the order already set. The flag
    // asks for descending order, as the last check confirms.
    if (sorted) {
        a.sortBy(QStringLiteral("ID"), true);
        b.sortBy(QStringLiteral("ID"), true);
    }
    a.setFilter(column, value);
    b.setFilter(column, value);
    const QStringList expected = ids(b);
    QCOMPARE(ids(a), expected);
    if (value.isEmpty())
        QCOMPARE(expected.size(), m_rows);
    // At least two rows are required, since one alone would prove nothing about order. The ids are
    // compared as numbers because as text 9 would come after 10.
    if (sorted)
        QVERIFY(expected.size() > 1 && expected.first().toInt() > expected.last().toInt());
}

QTEST_GUILESS_MAIN(TstLinhasCompactas)
#include "tst_linhas_compactas.moc"
