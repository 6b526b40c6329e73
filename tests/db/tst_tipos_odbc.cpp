// The SQL Server backend's mapping, without a server: the values it binds
// through QODBC, the reading of the driver's results (several results, row
// counts without columns, decimals and large integers as high-precision
// text), and the cleaning of the server's messages. Also the procedure
// component's declared text sizes, which a server would otherwise enforce by
// cutting the text without a word.

#include "dbtest.h"

#include "platform/backend/errors.h"
#include "platform/odbc/odbcmapping.h"
#include "platform/db/procedurecomponent.h"

#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>
#include <QtTest>

using namespace db;
using db::detail::odbcBindValue;

// Data-driven Qt tests: each _data slot fills a table of named rows, and the slot of the same name
// runs once per row and fetches that row's columns by name. Bound values go through param() into
// odbcBindValue. Results go from a ScriptedCursor through readOdbcResults and are flattened by
// rowsOf() into one string, so a row states its expected result as text. The size test instead
// runs a ProcedureComponent against a temporary database and looks at both the events recorded and
// the rows stored.
Q_DECLARE_METATYPE(db::ParamType)

namespace {

// Declared and bound type are set alike, so the binding tests cover only parameters where the two
// agree.
Param param(ParamType type, const QVariant &value)
{
    Param p;
    p.declaredType = type;
    p.boundType = type;
    p.value = value;
    return p;
}

// Results as a driver would hand them over, one after another. Records what
// was read, to show that every result was read to its end.
class ScriptedCursor final : public detail::ResultCursor {
public:
    // A cell carries its own QVariant type, which may differ from its column's type. That is how a
    // numeric column whose values arrive as text is scripted.
    struct Result {
        QList<QPair<QString, QMetaType>> columns;   // none: a row count
        QVector<QVector<QVariant>> rows;
    };
    explicit ScriptedCursor(QList<Result> results) : m_results(std::move(results)) {}

    // The record is empty both for a row count and for a script without results, where index 0 is
    // already out of range.
    QSqlRecord record() const override
    {
        QSqlRecord r;
        if (m_current < m_results.size())
            for (const auto &[name, type] : m_results.at(m_current).columns)
                r.append(QSqlField(name, type));
        return r;
    }
    // The row index starts at -1, so the first call lands on row 0. With two rows it goes -1, 0, 1
    // and then returns false without moving.
    bool next() override
    {
        if (m_current >= m_results.size() || m_row + 1 >= m_results.at(m_current).rows.size()) {
            m_exhausted = true;
            return false;
        }
        ++m_row;
        return true;
    }
    // Valid only after next() has returned true: before that the row index is -1, and at() does
    // not accept it.
    QVariant value(int column) const override { return m_results.at(m_current).rows.at(m_row).at(column); }
    // On the last result this returns false and leaves the position alone, so atEnd() stays true
    // however often it is called.
    bool nextResult() override
    {
        if (m_current + 1 >= m_results.size())
            return false;
        ++m_current;
        // Back to before the first row. Without this, after reading a one-row result the index
        // would still be 0, and next() on a following result of rows 2 and 3 would begin at 3.
        m_row = -1;
        ++m_resultsRead;
        return true;
    }
    // The first result is current without any nextResult(), hence the one added: two successful
    // moves mean three results. A script must therefore hold at least one result for the count to
    // match.
    int resultsRead() const { return m_resultsRead + 1; }
    // Tells that the last result is the current one, not that its rows were fetched.
    bool atEnd() const { return m_current == m_results.size() - 1; }

private:
    QList<Result> m_results;
    int m_current = 0;
    int m_row = -1;
    int m_resultsRead = 0;
    bool m_exhausted = false;
};

const QMetaType kInt = QMetaType::fromType<int>();
const QMetaType kLong = QMetaType::fromType<qlonglong>();
const QMetaType kDouble = QMetaType::fromType<double>();
const QMetaType kText = QMetaType::fromType<QString>();
const QMetaType kDate = QMetaType::fromType<QDateTime>();

// Writes each cell as type:text, with | between cells and / between rows, as in
// int:1|QString:JOÃO/int:2|NULL. The type name makes a value of the right text but the wrong type
// fail. A null shows no type, and a set without rows gives an empty string.
QString rowsOf(const ResultSet &r)
{
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < r.columnCount(); ++c) {
            const QVariant v = r.value(i, c);
            cells << (v.isNull() ? QStringLiteral("NULL")
                                 : QStringLiteral("%1:%2").arg(QString::fromLatin1(v.typeName()), v.toString()));
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('/'));
}

} // namespace

Q_DECLARE_METATYPE(ScriptedCursor::Result)

class TstTiposOdbc : public QObject {
    Q_OBJECT

private slots:
    void ligaValor_data();
    void ligaValor();
    void ligaNulo_data();
    void ligaNulo();
    void leResultados_data();
    void leResultados();
    void textoDoServidor_data();
    void textoDoServidor();
    void tamanhosDeclarados_data();
    void tamanhosDeclarados();
};

void TstTiposOdbc::ligaValor_data()
{
    QTest::addColumn<ParamType>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("bound");
    QTest::newRow("decimal with cents goes as exact text") << ParamType::Decimal << QVariant(64.07) << QVariant("64.0700");
    // As a double the sum is 0.30000000000000004; rounding to four decimals removes the tail.
    QTest::newRow("decimal of a sum of doubles") << ParamType::Decimal << QVariant(0.1 + 0.2) << QVariant("0.3000");
    QTest::newRow("negative decimal") << ParamType::Decimal << QVariant(-12.5) << QVariant("-12.5000");
    QTest::newRow("largest decimal(9,2)") << ParamType::Decimal << QVariant(9999999.99) << QVariant("9999999.9900");
    QTest::newRow("decimal from a whole number") << ParamType::Decimal << QVariant(15) << QVariant("15.0000");
    // Text is not parsed or padded, so it keeps its two decimals where a number would get four.
    QTest::newRow("decimal given as text stays text") << ParamType::Decimal << QVariant("12.50") << QVariant("12.50");
    QTest::newRow("integer") << ParamType::Integer << QVariant(qint32(1001)) << QVariant(1001);
    QTest::newRow("integer given as text stays text") << ParamType::Integer << QVariant("0042") << QVariant("0042");
    QTest::newRow("float") << ParamType::Float << QVariant(2.5) << QVariant(2.5);
    QTest::newRow("date as the program's text")
        << ParamType::String << QVariant("2026/12/20 23:59:59") << QVariant("2026/12/20 23:59:59");
    QTest::newRow("accented text") << ParamType::String << QVariant("JOÃO DA CONCEIÇÃO") << QVariant("JOÃO DA CONCEIÇÃO");
    // Longer than the 4000 characters a sized nvarchar can hold; the value must still be bound
    // uncut.
    const QString longo(5000, QLatin1Char('x'));
    QTest::newRow("long text whole") << ParamType::String << QVariant(longo) << QVariant(longo);
}

void TstTiposOdbc::ligaValor()
{
    QFETCH(ParamType, type);
    QFETCH(QVariant, value);
    QFETCH(QVariant, bound);
    const QVariant v = odbcBindValue(param(type, value));
    // The types are compared first because QVariant counts numbers of different types as equal: an
    // int 15 and a double 15.0 would pass the second check alone.
    QCOMPARE(v.metaType(), bound.metaType());
    QCOMPARE(v, bound);
}

// A null goes as a null of the bound type: QODBC takes the SQL type from it.
void TstTiposOdbc::ligaNulo_data()
{
    QTest::addColumn<ParamType>("type");
    QTest::addColumn<int>("metaType");
    QTest::newRow("integer") << ParamType::Integer << int(QMetaType::Int);
    QTest::newRow("float") << ParamType::Float << int(QMetaType::Double);
    // Unlike a decimal with a value, which is bound as text, a null one is bound as a null double.
    QTest::newRow("decimal") << ParamType::Decimal << int(QMetaType::Double);
    QTest::newRow("string") << ParamType::String << int(QMetaType::QString);
}

void TstTiposOdbc::ligaNulo()
{
    QFETCH(ParamType, type);
    QFETCH(int, metaType);
    const QVariant v = odbcBindValue(param(type, QVariant()));
    QVERIFY(v.isNull());
    QCOMPARE(v.metaType().id(), metaType);
}

void TstTiposOdbc::leResultados_data()
{
    using R = ScriptedCursor::Result;
    QTest::addColumn<QList<R>>("results");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("rows");
    const R rowCount{{}, {}};
    QTest::newRow("row counts before the rows (NOCOUNT off)")
        << QList<R>{rowCount, rowCount, R{{{"id", kInt}, {"nome", kText}}, {{1, "JOÃO"}, {2, QVariant()}}}}
        << "id,nome" << "int:1|QString:JOÃO/int:2|NULL";
    // The last result that has columns wins, not the last result: a is replaced by b, and the row
    // count after it does not clear b.
    QTest::newRow("several results: the last with columns")
        << QList<R>{R{{{"a", kInt}}, {{1}}}, R{{{"b", kInt}}, {{2}, {3}}}, rowCount}
        << "b" << "int:2/int:3";
    // Even then a result set is handed back, with no columns, so the test can dereference it.
    QTest::newRow("only row counts") << QList<R>{rowCount, rowCount} << "" << "";
    // Both results have the same column, so only the empty rows show that the later one replaced
    // the earlier.
    QTest::newRow("a last result without rows")
        << QList<R>{R{{{"a", kInt}}, {{1}}}, R{{{"a", kInt}}, {}}} << "a" << "";
    // The column's type, not the cell's, decides the conversion to double. The trailing zero of
    // 0.30 goes because the number is printed back from the double.
    QTest::newRow("decimals as high-precision text")
        << QList<R>{R{{{"v", kDouble}}, {{"961.05"}, {"0.30"}, {"-12345678.90"}, {QVariant()}}}}
        << "v" << "double:961.05/double:0.3/double:-12345678.9/NULL";
    // The size is judged cell by cell: 4294967296 does not fit an int and stays qlonglong, while 7
    // in the same column becomes an int.
    QTest::newRow("integers beyond 32 bits as text")
        << QList<R>{R{{{"n", kLong}}, {{"4294967296"}, {qlonglong(7)}}}} << "n" << "qlonglong:4294967296/int:7";
    QTest::newRow("a text that is no number is kept")
        << QList<R>{R{{{"v", kDouble}}, {{"n/a"}}}} << "v" << "QString:n/a";
    QTest::newRow("dates")
        << QList<R>{R{{{"dt", kDate}}, {{QDateTime(QDate(2026, 12, 20), QTime(23, 59, 59))}}}}
        << "dt" << "QDateTime:2026-12-20T23:59:59.000";
}

void TstTiposOdbc::leResultados()
{
    QFETCH(QList<ScriptedCursor::Result>, results);
    QFETCH(QString, columns);
    QFETCH(QString, rows);
    ScriptedCursor cursor(results);
    const auto r = detail::readOdbcResults(cursor);
    QStringList names;
    for (int c = 0; c < r->columnCount(); ++c)
        names << r->columnName(c);
    // Names are compared apart from the rows because rowsOf() leaves them out.
    QCOMPARE(names.join(QLatin1Char(',')), columns);
    QCOMPARE(rowsOf(*r), rows);
    // Every result was read, so that the connection is free for the next.
    QVERIFY(cursor.atEnd());
    QCOMPARE(cursor.resultsRead(), int(results.size()));
}

void TstTiposOdbc::textoDoServidor_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a procedure's refusal")
        << "[FreeTDS][SQL Server]O motoqueiro já tem um rádio locado" << "O motoqueiro já tem um rádio locado";
    QTest::newRow("driver manager's mark too")
        << "[unixODBC][FreeTDS][SQL Server]Login failed for user 'sa'." << "Login failed for user 'sa'.";
    // Each line loses its own prefix, and the lines are then joined with a space.
    QTest::newRow("several records")
        << "[FreeTDS][SQL Server]Locação não encontrada\n[FreeTDS][SQL Server]The statement has been terminated."
        << "Locação não encontrada The statement has been terminated.";
    // Only the bracketed marks at the start are removed.
    QTest::newRow("brackets of the message itself stay")
        << "[FreeTDS][SQL Server]Invalid column name '[x]'." << "Invalid column name '[x]'.";
    QTest::newRow("plain text") << "  Rádio não cadastrado  " << "Rádio não cadastrado";
}

void TstTiposOdbc::textoDoServidor()
{
    QFETCH(QString, driver);
    QFETCH(QString, shown);
    QCOMPARE(detail::odbcServerText(driver), shown);
}

// A text longer than the size a procedure component declares for it is
// refused before anything is sent (SQL Server would cut it to the
// procedure's size without a word); accents count as one character.
void TstTiposOdbc::tamanhosDeclarados_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sent");
    QTest::newRow("shorter") << "ABC" << true;
    // Four characters but five bytes in UTF-8, so a limit counted in bytes would refuse it.
    QTest::newRow("exactly the size") << "JOÃO" << true;
    QTest::newRow("one character too many") << "JOÃOS" << false;
    QTest::newRow("empty") << "" << true;
}

void TstTiposOdbc::tamanhosDeclarados()
{
    QFETCH(QString, text);
    QFETCH(bool, sent);
    // The procedure's header declares pNome as plain text without a size, so the limit of 4 comes
    // only from the addParam() call below.
    dbtest::TempDb tmp(QStringLiteral("CREATE TABLE t (moto TEXT, nome TEXT);"),
                       {{QStringLiteral("p.sql"),
                         QStringLiteral("-- procedure: p\n-- params: @pMoto integer, @pNome text\n"
                                        "INSERT INTO t VALUES (@pMoto, @pNome);\n")}});
    auto c = tmp.connect();
    ProcedureComponent proc(*c, QStringLiteral("proc_p"), QStringLiteral("p"));
    proc.addParam(QStringLiteral("pMoto"), ParamType::Integer);
    proc.addParam(QStringLiteral("pNome"), ParamType::String, 4);
    // Values are set by position, in the order of the addParam() calls: 0 is pMoto, 1 is pNome.
    proc.setInteger(0, 7);
    // Must accept a text that is too long: the refusal is expected from exec(), and an error
    // thrown here would fall outside the try.
    proc.setString(1, text);
    // Made after connecting and just before the call, since exactly one event is expected for a
    // text that is sent and none for a refused one.
    dbtest::Recorder rec;
    if (sent) {
        proc.exec();
    } else {
        try {
            proc.exec();
            QFAIL("a text longer than its parameter was sent");
        } catch (const core::Error &e) {
            QCOMPARE(e.message(), QStringLiteral("O texto de pNome tem 5 caracteres; cabem 4. Nada foi gravado."));
        }
    }
    QCOMPARE(int(rec.events.size()), sent ? 1 : 0);
    auto check = tmp.connect();
    QSqlQuery q(check->database());
    // An aggregate without grouping gives one row even for an empty table, so next() succeeds
    // after a refusal too, with a count of 0.
    QVERIFY(q.exec(QStringLiteral("select count(*), max(nome) from t")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), sent ? 1 : 0);
    // A null also turns into an empty string here, so the empty row does not tell a stored null
    // from a stored empty text.
    if (sent)
        QCOMPARE(q.value(1).toString(), text);
}

QTEST_GUILESS_MAIN(TstTiposOdbc)
#include "tst_tipos_odbc.moc"
