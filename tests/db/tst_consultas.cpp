// Datasets: cursor, declared fields, RecNo, locate, the local filter,
// aggregates and the two families of field conversions.

#include "dbtest.h"

#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/db/cachedquery.h"
#include "platform/db/directstatement.h"
#include "platform/dbui/binding.h"
#include "platform/db/procedurecomponent.h"

#include <QtTest>

using namespace db;

namespace {

const char *kSchema =
    "create table cliente(id integer primary key, nome text, telefone integer, valor decimal(9,2),"
    "                     datacad datetime, ativo boolean);"
    "insert into cliente(id, nome, telefone, valor, datacad, ativo) values"
    " (1, 'JOÃO SILVA',    32221111, 10.5, '2024-03-05 14:30:00', 1),"
    " (2, 'MARIA SOUZA',   32222222, 20,   '2024/03/06 08:00:00', 0),"
    " (3, 'joana prado',   32223333, null, null, null),"
    " (4, 'JOSÉ LIMA',     12345678, 5.25, '2024-03-07 09:15:00', 1),"
    " (5, 'O''BRIEN',      99990000, 1,    '2024-03-08 10:00:00', 1),"
    " (6, '100% ALGODAO',  99990001, 2,    '2024-03-09 10:00:00', 1),"
    " (7, '1000 ALGODAO',  99990002, 3,    '2024-03-10 10:00:00', 1),"
    " (8, 'A*B',           99990003, 4,    '2024-03-11 10:00:00', 1),"
    " (9, '[X] LOJA',      99990004, 5,    '2024-03-12 10:00:00', 1),"
    " (10, 'ABC',          99990005, 6,    '2024-03-13 10:00:00', 1);";

// A dataset over the same rows held in a plain memory result, so that the
// filter and locate are checked on both stores (the embedded backend's
// packed rows, and any other result).
class MemoryDataset : public Dataset {
public:
    using Dataset::Dataset;
    void load(const Dataset &from)
    {
        QStringList cols;
        for (int c = 0; c < from.fieldCount(); ++c)
            cols << from.fieldName(c);
        QVector<QVector<QVariant>> rows;
        for (int r = 0; r < from.recordCount(); ++r) {
            QVector<QVariant> row;
            for (int c = 0; c < from.fieldCount(); ++c)
                row << from.value(r, c);
            rows << row;
        }
        setResult(std::make_shared<MemoryResultSet>(cols, rows));
    }
};

FieldDef field(const char *name, FieldType type, bool money = false, bool calculated = false)
{
    FieldDef d;
    d.name = QString::fromUtf8(name);
    d.type = type;
    d.money = money;
    d.calculated = calculated;
    return d;
}

QStringList column(Dataset &ds, const QString &name)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.field(name).asString();
    return out;
}

} // namespace

class TstConsultas : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<dbtest::TempDb> m_db;
    std::unique_ptr<Connection> m_conn;

    std::unique_ptr<CachedQuery> clientes(const QString &order = QStringLiteral("id"))
    {
        return std::make_unique<CachedQuery>(*m_conn, QStringLiteral("cds"),
                                             QStringLiteral("select * from cliente order by ") + order);
    }
    // The dataset under test: the cached query itself, or a memory copy.
    std::unique_ptr<Dataset> store(bool packed)
    {
        auto q = clientes();
        q->open();
        if (packed)
            return q;
        auto m = std::make_unique<MemoryDataset>(*m_conn, QStringLiteral("mem"));
        m->load(*q);
        return m;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void abrirConsultaAbertaNaoEnviaNada();
    void nomeDoComponenteEONomeDoObjeto();
    void cursorPercorreAsLinhas();
    void soCamposDeclarados();
    void campoNaoEncontrado();
    void recNoContaAsLinhasMostradas();
    void recNoComoTexto();
    void localiza_data();
    void localiza();
    void filtro_data();
    void filtro();
    void filtroDeColunaDesconhecida();
    void filtroSobreviveAoFechamento();
    void agregadosSobreAsLinhasMostradas();
    void acessores_data();
    void acessores();
    void conversoesRecusamNulo();
    void conversaoDeTextoRuim();
    void textoMostrado();
    void textoLigado();
    void tiposDeclaradosPeloServidor();
};

void TstConsultas::initTestCase()
{
    m_db = std::make_unique<dbtest::TempDb>(QString::fromUtf8(kSchema));
    m_conn = m_db->connect();
}

void TstConsultas::cleanupTestCase()
{
    m_conn.reset();
    m_db.reset();
}

void TstConsultas::abrirConsultaAbertaNaoEnviaNada()
{
    dbtest::Recorder rec;
    auto q = clientes();
    q->open();
    q->next();
    q->open();   // already open: no query, rows and position kept
    QCOMPARE(rec.count(CommandEvent::Kind::CachedOpen), 1);
    QCOMPARE(q->currentRow(), 1);
    q->close();
    QVERIFY(!q->isOpen());
    q->open();
    QCOMPARE(rec.count(CommandEvent::Kind::CachedOpen), 2);
    QCOMPARE(q->currentRow(), 0);   // a reopened query stands on its first row
}

void TstConsultas::cursorPercorreAsLinhas()
{
    auto q = clientes();
    QVERIFY(q->eof());
    q->open();
    int n = 0;
    for (q->first(); !q->eof(); q->next())
        ++n;
    QCOMPARE(n, 10);
    QCOMPARE(q->recordCount(), 10);
    // Past the end the fields still read the last row.
    QCOMPARE(q->field(QStringLiteral("id")).asInteger(), 10);

    CachedQuery empty(*m_conn, QStringLiteral("e"), QStringLiteral("select * from cliente where id < 0"));
    empty.open();
    QVERIFY(empty.eof());
    QVERIFY(empty.isEmpty());
    QCOMPARE(empty.currentRow(), -1);
    QVERIFY(empty.field(QStringLiteral("nome")).isNull());
    QCOMPARE(empty.field(QStringLiteral("nome")).asString(), QString());
}

void TstConsultas::soCamposDeclarados()
{
    auto q = clientes();
    q->declareField(field("NOME", FieldType::String));
    q->declareField(field("REFERENCIA", FieldType::String));   // the server does not send it
    q->declareField(field("id", FieldType::Integer));
    q->open();
    QCOMPARE(q->fieldCount(), 3);
    QCOMPARE(q->fieldName(0), QStringLiteral("NOME"));
    QCOMPARE(q->fieldName(2), QStringLiteral("id"));
    QCOMPARE(q->fieldIndex(QStringLiteral("telefone")), -1);
    QVERIFY(q->field(QStringLiteral("referencia")).isNull());
    QCOMPARE(q->field(QStringLiteral("nome")).asString(), QStringLiteral("JOÃO SILVA"));
}

void TstConsultas::campoNaoEncontrado()
{
    auto q = clientes();
    q->open();
    try {
        q->field(QStringLiteral("Nada"));
        QFAIL("a missing field was found");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("Field 'Nada' not found"));
    }
}

void TstConsultas::recNoContaAsLinhasMostradas()
{
    auto q = clientes();
    q->declareField(field("RecNo", FieldType::Integer, false, true));
    q->declareField(field("id", FieldType::Integer));
    q->declareField(field("nome", FieldType::String));
    q->open();
    QCOMPARE(q->value(0, 0), QVariant(1));
    QCOMPARE(q->value(9, 0), QVariant(10));

    q->setFilter(QStringLiteral("nome"), QStringLiteral("jo"));
    QCOMPARE(column(*q, QStringLiteral("nome")),
             QStringList({QStringLiteral("JOÃO SILVA"), QStringLiteral("joana prado"), QStringLiteral("JOSÉ LIMA")}));
    QCOMPARE(column(*q, QStringLiteral("RecNo")), QStringList({"1", "2", "3"}));

    // A new order numbers the rows afresh.
    q->sortBy(QStringLiteral("id"), true);
    QCOMPARE(column(*q, QStringLiteral("id")), QStringList({"4", "3", "1"}));
    QCOMPARE(column(*q, QStringLiteral("RecNo")), QStringList({"1", "2", "3"}));

    q->clearFilter();
    q->clearSort();
    QCOMPARE(q->recordCount(), 10);
    QCOMPARE(q->value(9, 0), QVariant(10));
    QCOMPARE(q->value(9, 1), QVariant(10));

    // And so does a reopening whose server order differs.
    auto desc = clientes(QStringLiteral("id desc"));
    desc->declareField(field("RecNo", FieldType::Integer, false, true));
    desc->declareField(field("id", FieldType::Integer));
    desc->open();
    QCOMPARE(desc->value(0, 0), QVariant(1));
    QCOMPARE(desc->value(0, 1), QVariant(10));
}

void TstConsultas::recNoComoTexto()
{
    auto q = clientes();
    q->declareField(field("RecNo", FieldType::String, false, true));
    q->declareField(field("nome", FieldType::String));
    q->open();
    q->setCurrentRow(4);
    QCOMPARE(q->field(QStringLiteral("recno")).value(), QVariant(QStringLiteral("5")));
    QCOMPARE(q->field(QStringLiteral("RecNo")).displayText(), QStringLiteral("5"));
}

void TstConsultas::localiza_data()
{
    QTest::addColumn<bool>("packed");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("row");   // -1: not found

    for (bool packed : {true, false}) {
        const char *store = packed ? "embedded" : "memory";
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s: %s", store, name) << packed; };
        row("accented capitals") << "nome" << QStringLiteral("joão") << 0;
        row("small letters in the row") << "NOME" << QStringLiteral("JOANA") << 2;
        row("first of several") << "nome" << QStringLiteral("jo") << 0;
        row("accent matters") << "nome" << QStringLiteral("JOAO") << -1;
        row("whole-number column") << "telefone" << QStringLiteral("1234") << 3;
        row("quote is a quote") << "nome" << QStringLiteral("o'b") << 4;
        row("empty prefix") << "nome" << QString() << 0;
        row("not there") << "nome" << QStringLiteral("zz") << -1;
    }
}

void TstConsultas::localiza()
{
    QFETCH(bool, packed);
    QFETCH(QString, column);
    QFETCH(QString, prefix);
    QFETCH(int, row);
    auto ds = store(packed);
    ds->setCurrentRow(7);
    QSignalSpy moved(ds.get(), &Dataset::currentRowChanged);
    QCOMPARE(ds->locate(column, prefix), row >= 0);
    QCOMPARE(ds->currentRow(), row >= 0 ? row : 7);
    QCOMPARE(moved.size(), row >= 0 && row != 7 ? 1 : 0);
}

void TstConsultas::filtro_data()
{
    QTest::addColumn<bool>("packed");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("ids");

    for (bool packed : {true, false}) {
        const char *store = packed ? "embedded" : "memory";
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s: %s", store, name) << packed; };
        row("two letters, any case") << "NOME" << QStringLiteral("jO") << QStringList({"1", "3", "4"});
        row("accented capital") << "nome" << QStringLiteral("josé") << QStringList({"4"});
        row("accented small and capital") << "nome" << QStringLiteral("jOã") << QStringList({"1"});
        row("accent is not its plain letter") << "nome" << QStringLiteral("JOSE") << QStringList();
        row("quote") << "nome" << QStringLiteral("o'") << QStringList({"5"});
        row("percent is literal") << "nome" << QStringLiteral("100%") << QStringList({"6"});
        row("asterisk is literal") << "nome" << QStringLiteral("a*") << QStringList({"8"});
        row("brackets are literal") << "nome" << QStringLiteral("[x]") << QStringList({"9"});
        row("underscore is literal") << "nome" << QStringLiteral("_") << QStringList();
        row("number column as text") << "telefone" << QStringLiteral("9999000") << QStringList({"5", "6", "7", "8", "9", "10"});
        row("empty value keeps all") << "nome" << QString()
                                     << QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    }
}

void TstConsultas::filtro()
{
    QFETCH(bool, packed);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QStringList, ids);
    auto ds = store(packed);
    QSignalSpy changed(ds.get(), &Dataset::rowsChanged);
    ds->setFilter(column, value);
    QVERIFY(ds->filtered());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(ds->recordCount(), ids.size());
    QCOMPARE(::column(*ds, QStringLiteral("id")), ids);
    ds->clearFilter();
    QCOMPARE(ds->recordCount(), 10);
}

void TstConsultas::filtroDeColunaDesconhecida()
{
    auto q = clientes();
    q->open();
    try {
        q->setFilter(QStringLiteral("CIDADE"), QStringLiteral("x"));
        QFAIL("a filter on a missing column was accepted");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(QLatin1String("'CIDADE'")), qPrintable(e.message()));
    }
    QVERIFY(!q->filtered());
    QCOMPARE(q->recordCount(), 10);
}

void TstConsultas::filtroSobreviveAoFechamento()
{
    dbtest::Recorder rec;
    auto q = clientes();
    q->open();
    q->setFilter(QStringLiteral("nome"), QStringLiteral("maria"));
    QCOMPARE(rec.count(CommandEvent::Kind::CachedOpen), 1);   // filtering sends nothing
    q->close();
    q->open();
    QVERIFY(q->filtered());
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->field(QStringLiteral("id")).asInteger(), 2);
}

void TstConsultas::agregadosSobreAsLinhasMostradas()
{
    auto q = clientes();
    q->declareAggregate(QStringLiteral("Vl_pago"), QStringLiteral("sum (valor)"));
    q->open();
    QCOMPARE(q->aggregateValue(QStringLiteral("vl_pago")).toDouble(), 56.75);   // the null row adds nothing
    q->setFilter(QStringLiteral("nome"), QStringLiteral("jo"));
    QCOMPARE(q->aggregateValue(QStringLiteral("Vl_pago")).toDouble(), 15.75);
    q->setFilter(QStringLiteral("nome"), QStringLiteral("joana"));
    QVERIFY(q->aggregateValue(QStringLiteral("Vl_pago")).isNull());   // only a null value
    q->setFilter(QStringLiteral("nome"), QStringLiteral("nobody"));
    QVERIFY(q->aggregateValue(QStringLiteral("Vl_pago")).isNull());   // no rows
    QVERIFY_THROWS_EXCEPTION(DbError, q->aggregateValue(QStringLiteral("outro")));
}

void TstConsultas::acessores_data()
{
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QString>("asString");
    QTest::addColumn<double>("asFloat");
    QTest::addColumn<int>("asInteger");

    QTest::newRow("null") << "null" << QString() << 0.0 << 0;
    QTest::newRow("integer") << "42" << "42" << 42.0 << 42;
    QTest::newRow("real") << "15.2" << "15,2" << 15.2 << 15;
    QTest::newRow("digits as text") << "'17'" << "17" << 17.0 << 17;
    QTest::newRow("locale decimal text") << "'2,5'" << "2,5" << 2.5 << -1;   // -1: not an integer
}

void TstConsultas::acessores()
{
    QFETCH(QString, expr);
    QFETCH(QString, asString);
    QFETCH(double, asFloat);
    QFETCH(int, asInteger);
    CachedQuery q(*m_conn, QStringLiteral("q"), QStringLiteral("select ") + expr + QStringLiteral(" as v"));
    q.open();
    const Field f = q.field(QStringLiteral("V"));
    QCOMPARE(f.asString(), asString);
    QCOMPARE(f.asFloat(), asFloat);
    if (asInteger >= 0)
        QCOMPARE(f.asInteger(), asInteger);
    else
        QVERIFY_THROWS_EXCEPTION(core::ConversionError, f.asInteger());
}

void TstConsultas::conversoesRecusamNulo()
{
    CachedQuery q(*m_conn, QStringLiteral("q"), QStringLiteral("select null as v"));
    q.open();
    const Field f = q.field(QStringLiteral("v"));
    auto message = [](const std::function<void()> &fn) {
        try {
            fn();
        } catch (const core::ConversionError &e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    };
    QCOMPARE(message([&] { f.valueAsText(); }),
             QStringLiteral("Could not convert variant of type (Null) into type (String)"));
    QCOMPARE(message([&] { f.valueAsFloat(); }),
             QStringLiteral("Could not convert variant of type (Null) into type (Double)"));
    QCOMPARE(message([&] { f.valueAsInteger(); }),
             QStringLiteral("Could not convert variant of type (Null) into type (Integer)"));
    // The accessors read the same null quietly.
    QCOMPARE(f.asString(), QString());
    QCOMPARE(f.asInteger(), 0);
}

void TstConsultas::conversaoDeTextoRuim()
{
    CachedQuery q(*m_conn, QStringLiteral("q"), QStringLiteral("select 'abc' as v, 5 as n"));
    q.open();
    try {
        q.field(QStringLiteral("v")).valueAsInteger();
        QFAIL("text converted to a number");
    } catch (const core::ConversionError &e) {
        QCOMPARE(e.message(), QStringLiteral("'abc' is not a valid integer value"));
    }
    QVERIFY_THROWS_EXCEPTION(core::ConversionError, q.field(QStringLiteral("v")).asFloat());
    QCOMPARE(q.field(QStringLiteral("n")).valueAsText(), QStringLiteral("5"));
    QCOMPARE(q.field(QStringLiteral("n")).valueAsInteger(), 5);
}

void TstConsultas::textoMostrado()
{
    auto q = clientes();
    q->declareField(field("id", FieldType::Integer));
    q->declareField(field("valor", FieldType::Decimal, true));
    q->declareField(field("datacad", FieldType::DateTime));
    q->declareField(field("ativo", FieldType::Boolean));
    q->declareField(field("telefone", FieldType::Float));
    q->open();
    QCOMPARE(q->field(QStringLiteral("valor")).displayText(), core::formatMoney(10.5));
    QCOMPARE(q->field(QStringLiteral("valor")).asString(), QStringLiteral("10,5"));
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 30));
    QCOMPARE(q->field(QStringLiteral("datacad")).value(), QVariant(when));
    QCOMPARE(q->field(QStringLiteral("datacad")).displayText(), core::formatDateTime(when));
    QCOMPARE(q->field(QStringLiteral("ativo")).displayText(), QStringLiteral("True"));
    QCOMPARE(q->field(QStringLiteral("telefone")).displayText(), QStringLiteral("32221111"));
    q->next();   // the date written with slashes
    QCOMPARE(q->field(QStringLiteral("datacad")).value(), QVariant(QDateTime(QDate(2024, 3, 6), QTime(8, 0))));
    QCOMPARE(q->field(QStringLiteral("ativo")).displayText(), QStringLiteral("False"));
    QCOMPARE(q->field(QStringLiteral("valor")).displayText(), core::formatMoney(20));
    q->next();
    QCOMPARE(q->field(QStringLiteral("valor")).displayText(), QString());
    QCOMPARE(q->field(QStringLiteral("datacad")).displayText(), QString());
}

// What a bound box shows: blank while closed, empty or null; money in the
// money form; a whole decimal as plain digits, ready to be sent back.
// Windows and tests find a component among an owner's children by its name.
void TstConsultas::nomeDoComponenteEONomeDoObjeto()
{
    QObject dono;
    new CachedQuery(*m_conn, QStringLiteral("cdsUm"), QStringLiteral("select 1"), &dono);
    new DirectStatement(*m_conn, QStringLiteral("qryDois"), &dono);
    new ProcedureComponent(*m_conn, QStringLiteral("proc_Tres"), QStringLiteral("pri_tres"), &dono);
    QVERIFY(dono.findChild<CachedQuery *>(QStringLiteral("cdsUm")));
    QVERIFY(dono.findChild<DirectStatement *>(QStringLiteral("qryDois")));
    QCOMPARE(dono.findChild<ProcedureComponent *>(QStringLiteral("proc_Tres"))->name(), QStringLiteral("proc_Tres"));
}

void TstConsultas::textoLigado()
{
    auto q = clientes();
    q->declareField(field("id", FieldType::Integer));
    q->declareField(field("nome", FieldType::String));
    q->declareField(field("valor", FieldType::Decimal, true));
    q->declareField(field("telefone", FieldType::Decimal));
    QCOMPARE(db::boundText(*q, QStringLiteral("nome")), QString());
    q->open();
    QCOMPARE(db::boundText(*q, QStringLiteral("NOME")), QStringLiteral("JOÃO SILVA"));
    QCOMPARE(db::boundText(*q, QStringLiteral("valor")), core::formatMoney(10.5));
    QCOMPARE(db::boundText(*q, QStringLiteral("telefone")), QStringLiteral("32221111"));
    QCOMPARE(db::boundText(*q, QStringLiteral("id")), QStringLiteral("1"));
    q->setCurrentRow(2);
    QCOMPARE(db::boundText(*q, QStringLiteral("valor")), QString());
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::boundText(*q, QStringLiteral("nada")));
    q->setFilter(QStringLiteral("nome"), QStringLiteral("NINGUEM"));
    QCOMPARE(db::boundText(*q, QStringLiteral("nome")), QString());
}

void TstConsultas::tiposDeclaradosPeloServidor()
{
    // Without declared fields the column's declared type decides: DATETIME
    // gives a date-time, DECIMAL a double even for a whole value.
    m_conn->runScript(QStringLiteral("create view if not exists vw_cliente as select id, datacad, valor from cliente;"));
    CachedQuery q(*m_conn, QStringLiteral("q"), QStringLiteral("select * from vw_cliente where id = 2"));
    q.open();
    QCOMPARE(q.field(QStringLiteral("datacad")).value().typeId(), int(QMetaType::QDateTime));
    QCOMPARE(q.field(QStringLiteral("valor")).value().typeId(), int(QMetaType::Double));
    QCOMPARE(q.field(QStringLiteral("id")).value(), QVariant(2));
}

QTEST_MAIN(TstConsultas)
#include "tst_consultas.moc"
