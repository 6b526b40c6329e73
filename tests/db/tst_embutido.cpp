// The embedded backend: procedure files, the T-SQL forms it rewrites, its
// case-insensitive text functions, transactions and reconnection.

#include "dbtest.h"

#include "platform/db/cachedquery.h"
#include "platform/db/directstatement.h"
#include "platform/db/procedurecomponent.h"
#include "platform/backend/resultset.h"

#include <QtTest>

using namespace db;

namespace {

// Rows get ids 1 to 6 in the order listed, and the tests rely on those ids, on the count of 6 and
// on the telephone numbers, so another row here changes many expected values. The accented and
// mixed-case names give the text functions something beyond ASCII to fold. 'a_c' beside 'abc'
// tells an escaped underscore from the wildcard. The index on fold(nome) makes writes to that
// column depend on the program's own SQL function being registered.
const char *kSchema =
    "create table log(id integer primary key, a integer, b text, c real, d text);"
    "create table pessoa(id integer primary key, nome text collate CI, telefone integer);"
    "create index ix_pessoa_fold on pessoa(fold(nome));"
    "insert into pessoa(nome, telefone) values ('JOÃO SILVA', 32221111), ('joana', 32222222),"
    " ('ÉDSON', 12345678), ('Maria', 99990000), ('a_c', 1), ('abc', 2);";

// Maps a file name to its text, for the procedure library of a temporary database. The header
// lines carry the name and the typed parameters, and the statements after them run in order. The
// differences in case, P_Ins against p_ins and @B against @b, are deliberate: a lookup that minded
// case would fail the tests which call it.
QMap<QString, QString> procedures()
{
    return {
        {QStringLiteral("p_ins.sql"),
         QStringLiteral("-- procedure: P_Ins\n"
                        "-- params: @a integer, @b text, @c float, @d datetime\n"
                        "-- Writes one row and gives back what it got.\n"
                        "INSERT INTO log(a, b, c, d) VALUES (@a, @B, @c, @d);\n"
                        "SELECT @a AS a, @b AS b, @c AS c, @d AS d, last_insert_rowid() AS id;\n")},
        {QStringLiteral("p_recusa.sql"),
         QStringLiteral("-- procedure: p_recusa\n"
                        "-- params: @a integer\n"
                        "INSERT INTO log(a) VALUES (@a);\n"
                        "SELECT raise_error('Motoqueiro já tem Rádio locado ') WHERE @a = 1;\n"
                        "INSERT INTO log(a) VALUES (@a + 100);\n")},
        {QStringLiteral("p_ultimo.sql"),
         QStringLiteral("-- procedure: p_ultimo\n"
                        "-- params:\n"
                        "SELECT 1 AS primeiro;\n"
                        "SELECT 2 AS segundo, 'x' AS outro;\n"
                        "UPDATE log SET b = b WHERE 0;\n")},
        {QStringLiteral("prs_lista.sql"),
         QStringLiteral("-- procedure: prs_lista\n"
                        "-- params:\n"
                        "SELECT nome FROM pessoa ORDER BY id;\n")},
    };
}

// Counts through an ordinary cached read, so a call opens a lost connection again and adds events
// to a live Recorder. Tests that count Connect events must therefore place this call with care.
// The table name is joined into the text because SQL cannot bind an identifier. An aggregate
// without grouping gives one row even for an empty table, so no end check is needed.
int rows(Connection &c, const QString &table)
{
    CachedQuery q(c, QStringLiteral("count"), QStringLiteral("select count(*) as n from ") + table);
    q.open();
    return q.field(QStringLiteral("n")).asInteger();
}

} // namespace

// QtTest runs the private slots in the order they are declared here and calls the slot of the same
// name ending in _data first to fill its table. Each test builds its own temporary database, so
// none depends on rows another one left behind.
class TstEmbutido : public QObject {
    Q_OBJECT

private slots:
    void componenteDeProcedimentoLigaEmOrdem();
    void textosDeChamadaDeProcedimento_data();
    void textosDeChamadaDeProcedimento();
    void recusaDoProcedimentoDesfaz();
    void ultimoResultadoDevolvido();
    void procedimentoDentroDeTransacaoExterna();
    void procedimentoDesconhecido();
    void parteComumIncluida();
    void parteComumComDefeitoRecusada_data();
    void parteComumComDefeitoRecusada();
    void argumentosDemais();
    void saldoCorrenteIgualAoDaJanela_data();
    void saldoCorrenteIgualAoDaJanela();
    void topReescrito_data();
    void topReescrito();
    void textoSemCaixa_data();
    void textoSemCaixa();
    void transacaoDesfeitaSemCommit();
    void leituraReconectaAposTrocaDoArquivo();
    void arquivoSumidoNaoERecriado();
    void leituraComLigacaoPerdidaRepeteUmaVez();
    void escritaComLigacaoPerdidaNaoSeRepete();
    void escritaComLinhasELigacaoPerdidaNaoSeRepete();
    void observadorVeCadaTipo();
    void execContaAsLinhasDoProprioComando_data();
    void execContaAsLinhasDoProprioComando();
    void falhasDeArquivoNomeiamOArquivo_data();
    void falhasDeArquivoNomeiamOArquivo();
};

void TstEmbutido::falhasDeArquivoNomeiamOArquivo_data()
{
    // Each row pairs a way of breaking the file with the exact opening of the message the user
    // must see. %1 stands for the path, which is known only once the temporary database exists.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("said");
    QTest::newRow("read-only") << "readonly" << "O banco de dados %1 só pode ser lido: nada pode ser gravado nele.";
    QTest::newRow("a damaged page") << "damaged" << "O banco de dados %1 está danificado. Restaure a última cópia de segurança.";
    QTest::newRow("no database at all") << "header" << "O arquivo %1 não é um banco de dados do programa (ou está danificado).";
}

// What failed and which file, in Portuguese, with SQLite's own words below;
// nothing is written.
void TstEmbutido::falhasDeArquivoNomeiamOArquivo()
{
    QFETCH(QString, fault);
    QFETCH(QString, said);
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), procedures());
    if (fault != QLatin1String("readonly")) {
        // Page 1 holds the header; the tables' pages follow.
        QFile f(tmp.path());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The header case overwrites the first 4096 bytes, where SQLite keeps its signature, so
        // the file is no longer recognised as a database. The other case overwrites the last 4096
        // bytes and leaves the header whole, so the fault shows up when a page is used.
        const qint64 at = fault == QLatin1String("header") ? 0 : f.size() - 4096;
        QVERIFY(f.seek(at));
        f.write(QByteArray(4096, char(0x5a)));
    }
    QString message;
    try {
        // Connecting is inside the try because a ruined header may be refused as early as the
        // open. The connection is local to this block, so it is gone before the checks that follow
        // the catch.
        auto c = tmp.connect();
        if (fault == QLatin1String("readonly"))
            c->execute(QStringLiteral("p"), QStringLiteral("PRAGMA query_only=1"), {});
        // The insert reads the whole table and writes to both the table and its index, so it has
        // to touch the pages that hold them.
        c->execute(QStringLiteral("w"), QStringLiteral("insert into pessoa(nome, telefone) select nome, telefone from pessoa"), {});
        // QFAIL records the failure and returns from the test, so the checks on the message are
        // not reached with an empty string.
        QFAIL("the write went through");
    } catch (const DbError &e) {
        message = e.message();
    }
    QVERIFY2(message.startsWith(said.arg(QDir::toNativeSeparators(tmp.path())) + QStringLiteral("\n\n")), qPrintable(message));
    // The %1 in said takes two characters and the blank line after the sentence adds two, so the
    // opening is exactly said.size() plus the path's length. More than two characters must follow
    // it, which shows that SQLite's own text was appended.
    QVERIFY(message.size() > said.size() + tmp.path().size() + 2);   // SQLite's words follow
    if (fault == QLatin1String("readonly")) {
        // query_only belongs to one connection, so a fresh one is used to look at the file. Six
        // rows, not twelve, show that the refused insert left nothing.
        auto c = tmp.connect();
        QCOMPARE(rows(*c, QStringLiteral("pessoa")), 6);
    }
}

void TstEmbutido::componenteDeProcedimentoLigaEmOrdem()
{
    // Parameters are added in the order the procedure declares them and then set by position from
    // 0. The value with quotes inside shows that strings are bound, not pasted into the SQL.
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), procedures());
    auto c = tmp.connect();
    // Name with trailing blank and another case, as a data module may set it.
    ProcedureComponent p(*c, QStringLiteral("proc"), QStringLiteral("p_ins "));
    p.addParam(QStringLiteral("@a"), ParamType::Integer);
    p.addParam(QStringLiteral("@b"), ParamType::String, 50);
    p.addParam(QStringLiteral("@c"), ParamType::Float);
    p.addParam(QStringLiteral("@d"), ParamType::String);
    p.setIntegerText(0, QStringLiteral("7"));
    p.setString(1, QStringLiteral("texto 'com' aspas"));
    p.setFloat(2, 1.25);
    p.setString(3, QStringLiteral("2024/03/05 00:00:00"));
    // The rows the procedure selects last come back (a new row's id).
    const std::shared_ptr<ResultSet> linhas = p.exec();
    QCOMPARE(linhas->rowCount(), 1);
    // The table starts empty, so last_insert_rowid() is 1. Finding the id column also shows that
    // the final SELECT's rows came back, since the INSERT before it gives none.
    QCOMPARE(linhas->value(0, linhas->columnIndex(QStringLiteral("id"))).toInt(), 1);
    CachedQuery q(*c, QStringLiteral("q"), QStringLiteral("select a, b, c, d from log"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.field(QStringLiteral("a")).asInteger(), 7);
    QCOMPARE(q.field(QStringLiteral("b")).asString(), QStringLiteral("texto 'com' aspas"));
    QCOMPARE(q.field(QStringLiteral("c")).asFloat(), 1.25);
    // Dates stay the text the program sent; the procedures normalise them.
    QCOMPARE(q.field(QStringLiteral("d")).asString(), QStringLiteral("2024/03/05 00:00:00"));
}

// A shared part stands where a procedure includes it, reads the procedure's
// arguments and may include another; its writes are the procedure's own (one
// unit: a refusal after them undoes them). A shared part is no procedure.
void TstEmbutido::parteComumIncluida()
{
    QMap<QString, QString> files = procedures();
    // The part ends without a semicolon because its text lands between parentheses as a subquery.
    // A semicolon there would cut the surrounding statement in two.
    files.insert(QStringLiteral("shared/fn_pessoas.sql"),
                 QStringLiteral("-- shared: fn_pessoas\n"
                                "-- params: @minimo integer\n"
                                "SELECT id, nome FROM pessoa WHERE telefone >= @minimo\n"));
    // This part declares @minimo before @rotulo while the procedure below declares them the other
    // way round, so arguments have to reach a part by name and not by position.
    files.insert(QStringLiteral("shared/fn_grava.sql"),
                 QStringLiteral("-- shared: fn_grava\n"
                                "-- params: @minimo integer, @rotulo text\n"
                                "INSERT INTO log(a, b) SELECT id, @rotulo FROM (\n"
                                "    -- include: fn_pessoas\n"
                                ");\n"));
    // fn_pessoas comes in twice, once through fn_grava and once directly. That is allowed: only a
    // part that leads back to itself is a circle.
    files.insert(QStringLiteral("p_lista.sql"),
                 QStringLiteral("-- procedure: p_lista\n"
                                "-- params: @rotulo text, @minimo integer\n"
                                "-- include: fn_grava\n"
                                "SELECT raise_error('recusado') WHERE @rotulo = 'recusa';\n"
                                "SELECT q.nome FROM (\n"
                                "-- include: fn_pessoas\n"
                                ") q ORDER BY q.id;\n"));
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), files);
    auto c = tmp.connect();
    ProcedureComponent p(*c, QStringLiteral("p"), QStringLiteral("p_lista"));
    p.addParam(QStringLiteral("@rotulo"), ParamType::String, 20);
    p.addParam(QStringLiteral("@minimo"), ParamType::Integer);
    p.setString(0, QStringLiteral("x"));
    // At least 30000000 selects telephones 32221111, 32222222 and 99990000, which are ids 1, 2 and
    // 4. That gives three names, starting with JOÃO SILVA and ending with Maria, and three rows in
    // log.
    p.setIntegerText(1, QStringLiteral("30000000"));
    const std::shared_ptr<ResultSet> r = p.exec();
    QCOMPARE(r->rowCount(), 3);
    QCOMPARE(r->value(0, 0).toString(), QStringLiteral("JOÃO SILVA"));
    QCOMPARE(r->value(2, 0).toString(), QStringLiteral("Maria"));
    QCOMPARE(rows(*c, QStringLiteral("log")), 3);
    p.setString(0, QStringLiteral("recusa"));
    QVERIFY_THROWS_EXCEPTION(DbError, p.exec());
    // The refused call had already inserted three more rows through the shared part. A count of 3
    // and not 6 shows that they were undone along with the call.
    QCOMPARE(rows(*c, QStringLiteral("log")), 3);
    CachedQuery q(*c, QStringLiteral("q"), QStringLiteral("exec fn_pessoas :m"));
    q.setParamInteger(0, 0);
    try {
        q.open();
        QFAIL("a shared part ran as a procedure");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("Could not find stored procedure 'fn_pessoas'."));
    }
}

void TstEmbutido::parteComumComDefeitoRecusada_data()
{
    QTest::addColumn<QString>("shared");
    QTest::addColumn<QString>("include");
    QTest::addColumn<QString>("said");
    // The sound part is used for the unknown-name case, so the only fault there is the name in the
    // include line. In the other cases the part itself is wrong for the procedure, which declares
    // just @a integer.
    const QString part = QStringLiteral("-- shared: fn_parte\n-- params: @a integer\nSELECT @a AS a\n");
    QTest::newRow("unknown name") << part << "fn_outra" << "p_parte.sql: no shared part named fn_outra";
    QTest::newRow("parameter the procedure lacks")
        << QStringLiteral("-- shared: fn_parte\n-- params: @b integer\nSELECT @b AS b\n") << "fn_parte"
        << "p_parte.sql: the shared part fn_parte reads @b";
    QTest::newRow("parameter of another type")
        << QStringLiteral("-- shared: fn_parte\n-- params: @a text\nSELECT @a AS a\n") << "fn_parte"
        << "p_parte.sql: the shared part fn_parte reads @a";
    // The circle is reported against the part's own file, while the other three faults are
    // reported against the procedure that includes it.
    QTest::newRow("a circle") << QStringLiteral("-- shared: fn_parte\n-- params: @a integer\n-- include: fn_parte\n")
                              << "fn_parte" << "fn_parte.sql: the shared part fn_parte includes itself";
}

// A fault in a shared part or its use is a developer's: the library refuses
// to load and names the file, instead of running something else.
void TstEmbutido::parteComumComDefeitoRecusada()
{
    QFETCH(QString, shared);
    QFETCH(QString, include);
    QFETCH(QString, said);
    QMap<QString, QString> files = procedures();
    files.insert(QStringLiteral("shared/fn_parte.sql"), shared);
    files.insert(QStringLiteral("p_parte.sql"),
                 QStringLiteral("-- procedure: p_parte\n-- params: @a integer\nSELECT * FROM (\n-- include: ")
                     + include + QStringLiteral("\n);\n"));
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), files);
    auto c = tmp.connect();
    ProcedureComponent p(*c, QStringLiteral("p"), QStringLiteral("p_parte"));
    p.addParam(QStringLiteral("@a"), ParamType::Integer);
    p.setIntegerText(0, QStringLiteral("1"));
    try {
        p.exec();
        QFAIL("the procedure ran");
    } catch (const DbError &e) {
        // Only a piece of the message is compared, so text around it may change, but the file name
        // and the reason must stay together.
        QVERIFY2(e.message().contains(said), qPrintable(e.message()));
    }
}

void TstEmbutido::textosDeChamadaDeProcedimento_data()
{
    // The forms all call the same procedure with the same three markers. They differ in the exec
    // word, case, spacing, a trailing semicolon and the dbo. prefix with brackets, and must not
    // differ in result.
    QTest::addColumn<QString>("text");
    QTest::newRow("exec") << "exec p_ins :x,:y,:z";
    QTest::newRow("execute, spaced") << "  EXECUTE  P_INS :x , :y , :z ;";
    QTest::newRow("bare name") << "p_ins :x,:y,:z";
    QTest::newRow("schema and brackets") << "exec dbo.[p_ins] :x,:y,:z";
}

void TstEmbutido::textosDeChamadaDeProcedimento()
{
    QFETCH(QString, text);
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), procedures());
    auto c = tmp.connect();
    CachedQuery q(*c, QStringLiteral("q"), text);
    // Markers are filled by position. The first value is handed over as text yet must come back as
    // the number 3.
    q.setParamIntegerText(0, QStringLiteral("3"));
    q.setParamString(1, QStringLiteral("três"));
    q.setParamString(2, QStringLiteral("4.5"));   // text to a float parameter converts
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.field(QStringLiteral("a")).value(), QVariant(3));
    QCOMPARE(q.field(QStringLiteral("b")).asString(), QStringLiteral("três"));
    QCOMPARE(q.field(QStringLiteral("c")).value(), QVariant(4.5));
    QVERIFY(q.field(QStringLiteral("d")).isNull());   // not passed: null
    // One row in log shows that opening the query ran the procedure once, writes included.
    QCOMPARE(rows(*c, QStringLiteral("log")), 1);
}

void TstEmbutido::recusaDoProcedimentoDesfaz()
{
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), procedures());
    auto c = tmp.connect();
    ProcedureComponent p(*c, QStringLiteral("proc"), QStringLiteral("p_recusa"));
    p.addParam(QStringLiteral("@a"), ParamType::Integer);
    // With 1 the procedure inserts a row and then reaches raise_error. With any other value the
    // WHERE drops the refusal, so the statement gives no row and the rest runs.
    p.setInteger(0, 1);
    try {
        p.exec();
        QFAIL("the refusal did not reach the caller");
    } catch (const DbError &e) {
        // The comparison covers the blank at the end: the text given to raise_error reaches the
        // caller unaltered.
        QCOMPARE(e.message(), QStringLiteral("Motoqueiro já tem Rádio locado "));
    }
    QCOMPARE(rows(*c, QStringLiteral("log")), 0);   // the insert before it is undone
    // A refusal must also close the transaction the call ran in, or the next command would join
    // it.
    QVERIFY(!c->inTransaction());

    p.setInteger(0, 2);
    p.exec();
    // The value 2 gives the rows 2 and 102. The second one comes from the statement after the
    // refusal, so the run did not stop at the SELECT that gave nothing.
    QCOMPARE(rows(*c, QStringLiteral("log")), 2);   // every statement ran
}

void TstEmbutido::ultimoResultadoDevolvido()
{
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), procedures());
    auto c = tmp.connect();
    CachedQuery q(*c, QStringLiteral("q"), QStringLiteral("p_ultimo"));
    q.open();
    // The procedure runs two SELECTs and then an UPDATE. Two columns, the first called segundo,
    // mean that the later SELECT replaced the earlier one and that the UPDATE, which gives no
    // rows, did not clear it.
    QCOMPARE(q.fieldCount(), 2);
    QCOMPARE(q.fieldName(0), QStringLiteral("segundo"));
    QCOMPARE(q.field(QStringLiteral("segundo")).asInteger(), 2);

    // A known procedure called bare returns its rows (the list builders).
    CachedQuery lista(*c, QStringLiteral("lista"), QStringLiteral("prs_lista"));
    lista.open();
    QCOMPARE(lista.recordCount(), 6);
}

void TstEmbutido::procedimentoDentroDeTransacaoExterna()
{
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), procedures());
    auto c = tmp.connect();
    // Only @a is added to a procedure with four parameters, so the rest are left for the engine to
    // fill.
    ProcedureComponent ins(*c, QStringLiteral("ins"), QStringLiteral("p_ins"));
    ins.addParam(QStringLiteral("@a"), ParamType::Integer);
    ProcedureComponent recusa(*c, QStringLiteral("recusa"), QStringLiteral("p_recusa"));
    recusa.addParam(QStringLiteral("@a"), ParamType::Integer);
    {
        // The inner braces matter: the transaction's destructor runs at the closing one, and the
        // checks after it look at the state it leaves.
        Transaction t(*c);
        ins.setInteger(0, 10);
        ins.exec();
        // The procedure's own unit of work must nest inside the open transaction. If finishing it
        // committed the outer one, the row could not be taken back below.
        QVERIFY(c->inTransaction());
        QCOMPARE(rows(*c, QStringLiteral("log")), 1);
        // Left without commit: nothing the procedure wrote is kept.
    }
    QVERIFY(!c->inTransaction());
    QCOMPARE(rows(*c, QStringLiteral("log")), 0);

    {
        Transaction t(*c);
        ins.setInteger(0, 20);
        ins.exec();
        recusa.setInteger(0, 1);
        // The refused call inserts a row with 1 before it fails. After the commit a single row
        // with 20 is left, so that insert was undone without touching the earlier one.
        QVERIFY_THROWS_EXCEPTION(DbError, recusa.exec());
        // The failed call undid only itself; the outer work goes on.
        QVERIFY(c->inTransaction());
        t.commit();
    }
    QCOMPARE(rows(*c, QStringLiteral("log")), 1);
    CachedQuery q(*c, QStringLiteral("q"), QStringLiteral("select a from log"));
    q.open();
    QCOMPARE(q.field(QStringLiteral("a")).asInteger(), 20);
}

void TstEmbutido::procedimentoDesconhecido()
{
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), procedures());
    auto c = tmp.connect();
    CachedQuery q(*c, QStringLiteral("q"), QStringLiteral("exec prs_nada :a"));
    q.setParamInteger(0, 1);
    try {
        q.open();
        QFAIL("an unknown procedure ran");
    } catch (const DbError &e) {
        // The text is compared whole and carries the name as called, without the exec word or the
        // argument.
        QCOMPARE(e.message(), QStringLiteral("Could not find stored procedure 'prs_nada'."));
    }
    QVERIFY(!q.isOpen());
    ProcedureComponent p(*c, QStringLiteral("p"), QStringLiteral("pri_nada"));
    QVERIFY_THROWS_EXCEPTION(DbError, p.exec());
}

void TstEmbutido::argumentosDemais()
{
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), procedures());
    auto c = tmp.connect();
    CachedQuery q(*c, QStringLiteral("q"), QStringLiteral("exec p_recusa :a, :b"));
    // With 5 the procedure would not refuse by itself, since it does so only for 1. The exception
    // therefore comes from the surplus argument, and the empty log shows that the call stopped
    // before its first insert.
    q.setParamInteger(0, 5);
    q.setParamInteger(1, 6);
    QVERIFY_THROWS_EXCEPTION(DbError, q.open());
    QCOMPARE(rows(*c, QStringLiteral("log")), 0);
}

// A "running sum" column kept by the engine gives, row by row and to the
// last bit, what SQLite's window function gives for the same rows in the
// same order: cents, whole amounts, nulls, negative amounts and half cents.
void TstEmbutido::saldoCorrenteIgualAoDaJanela_data()
{
    QTest::addColumn<QString>("valores");   // how each row's two amounts are made
    QTest::newRow("centavos") << "cents";
    QTest::newRow("inteiros") << "whole";
    QTest::newRow("nulos no meio") << "nulls";
    QTest::newRow("negativos e meios centavos") << "halves";
}

void TstEmbutido::saldoCorrenteIgualAoDaJanela()
{
    QFETCH(QString, valores);
    QMap<QString, QString> files = procedures();
    // The SELECT only reserves the SALDO column with 0.0, and the running sum line in the header
    // tells the engine what to put there. The sum follows the statement's ORDER BY, where id
    // breaks the ties of ordem.
    files.insert(QStringLiteral("p_saldo.sql"),
                 QStringLiteral("-- procedure: p_saldo\n"
                                "-- params:\n"
                                "-- running sum: SALDO = RECEITA - DESPESA\n"
                                "SELECT id, receita AS RECEITA, despesa AS DESPESA, 0.0 AS SALDO\n"
                                "  FROM mov ORDER BY ordem, id;\n"));
    files.insert(QStringLiteral("p_saldo_errado.sql"),
                 QStringLiteral("-- procedure: p_saldo_errado\n"
                                "-- params:\n"
                                "-- running sum: SALDO = RECEITA - FALTA\n"
                                "SELECT receita AS RECEITA, 0.0 AS SALDO FROM mov;\n"));
    // receita and despesa are declared without a type, so SQLite stores each literal as written.
    // Whole numbers stay integers and the others become floating point, and the sum has to cope
    // with both.
    QString script = QString::fromUtf8(kSchema)
                     + QStringLiteral("create table mov(id integer primary key, ordem integer, receita, despesa);");
    // A fixed seed gives the same 3000 rows on every run, so a failing row can be found again. The
    // arithmetic wraps at 32 bits, which is well defined for unsigned values.
    quint32 x = 12345;
    const auto sorteio = [&x](quint32 n) {
        x = x * 1103515245u + 12345u;
        // The low bits of such a generator repeat after very short cycles, so the lowest eight are
        // dropped before the remainder is taken. The result lies between 0 and n - 1.
        return (x >> 8) % n;
    };
    QStringList linhas;
    for (int i = 0; i < 3000; ++i) {
        QString r, d;
        const bool entrada = sorteio(2) == 0;
        if (valores == QLatin1String("cents")) {
            const QString v = QString::number(sorteio(100000) / 100.0, 'f', 2);
            r = entrada ? v : QStringLiteral("0");
            d = entrada ? QStringLiteral("0") : v;
        } else if (valores == QLatin1String("whole")) {
            const QString v = QString::number(sorteio(500));
            r = entrada ? v : QStringLiteral("0");
            d = entrada ? QStringLiteral("0") : v;
        } else if (valores == QLatin1String("nulls")) {
            const QString v = QString::number(sorteio(100000) / 100.0, 'f', 2);
            // About one row in seven gets a null receita. Its difference is null whatever despesa
            // holds, and sum() skips nulls: with despesa 12.50 such a row leaves the balance where
            // it was.
            r = sorteio(7) == 0 ? QStringLiteral("null") : (entrada ? v : QStringLiteral("0"));
            d = entrada ? QStringLiteral("0") : v;
        } else {
            // Draws from 0 to 1999 become -5.000 to 4.995 in steps of 0.005. A draw of 1001 gives
            // 0.005, half a cent, which is where two ways of rounding would first disagree.
            const QString v = QString::number((double(sorteio(2000)) - 1000.0) / 200.0, 'f', 3);
            r = entrada ? v : QStringLiteral("0.0");
            d = entrada ? QStringLiteral("0.0") : v;
        }
        // `ordem` repeats and runs against the ids: the order is the
        // statement's, not the table's.
        linhas << QStringLiteral("(%1, %2, %3, %4)").arg(i + 1).arg(int(sorteio(50))).arg(r, d);
    }
    script += QStringLiteral("insert into mov(id, ordem, receita, despesa) values ") + linhas.join(u',')
              + QStringLiteral(";");
    dbtest::TempDb tmp(script, files);
    auto c = tmp.connect();

    ProcedureComponent p(*c, QStringLiteral("p"), QStringLiteral("p_saldo"));
    const std::shared_ptr<ResultSet> r = p.exec();
    // The reference adds the unrounded differences and rounds each total to cents. Rounding every
    // amount before adding it would drift away from this, most visibly with half cents.
    CachedQuery janela(*c, QStringLiteral("janela"),
                       QStringLiteral("select id, round(100 * sum(receita - despesa) over "
                                      "(order by ordem, id rows unbounded preceding)) / 100.0 as s "
                                      "from mov order by ordem, id"));
    janela.open();
    QCOMPARE(r->rowCount(), 3000);
    QCOMPARE(janela.recordCount(), 3000);
    // The two results are walked together, one by index and one by cursor. The ids are compared
    // first so that a difference in order is not mistaken for a difference in the sums.
    for (int i = 0; i < 3000; ++i, janela.next()) {
        QCOMPARE(r->value(i, 0).toLongLong(), janela.field(QStringLiteral("id")).asInteger());
        const double kept = r->value(i, 3).toDouble();
        const double window = janela.field(QStringLiteral("s")).asFloat();
        // QCOMPARE on doubles allows a small tolerance, so plain equality is used to demand
        // identical values. Seventeen significant digits are enough to tell two different doubles
        // apart in the message.
        QVERIFY2(kept == window, qPrintable(QStringLiteral("row %1: %2 kept, %3 by the window")
                                                 .arg(i)
                                                 .arg(kept, 0, 'g', 17)
                                                 .arg(window, 0, 'g', 17)));
    }

    // The faulty procedure sits in the same library as the one that just ran, so this fault stops
    // only its own call and not the loading of the library. The message has to name the missing
    // column.
    ProcedureComponent errado(*c, QStringLiteral("e"), QStringLiteral("p_saldo_errado"));
    try {
        errado.exec();
        QFAIL("a running sum over a column the rows lack ran");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("FALTA")), qPrintable(e.message()));
    }
}

void TstEmbutido::topReescrito_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");
    // The ids are listed in the order the rows must arrive, so a limit applied before the sorting
    // would fail: the first two rows sorted downwards would be 2 and 1, not 6 and 5.
    QTest::newRow("top with order") << "select top 2 * from pessoa order by id desc " << QStringList({"6", "5"});
    QTest::newRow("TOP star") << "SELECT TOP 3 * FROM pessoa" << QStringList({"1", "2", "3"});
    QTest::newRow("with marker") << "select top 5 * from pessoa where telefone like :pTelefone order by id desc"
                                 << QStringList({"2"});
    // The row limit must take effect ahead of the trailing comment. Added at the very end it would
    // become part of the comment, and all six ids would come back.
    QTest::newRow("parenthesised, trailing comment") << "select top (1) id from pessoa order by id -- first"
                                                     << QStringList({"1"});
    // The words inside the quotes are data. A rewrite that took them for a row limit would change
    // the literal or cut the result to one row.
    QTest::newRow("top in a literal is no top") << "select id from pessoa where nome <> 'select top 1' and id < 3"
                                                << QStringList({"1", "2"});
}

void TstEmbutido::topReescrito()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), procedures());
    auto c = tmp.connect();
    CachedQuery q(*c, QStringLiteral("q"), text);
    // Only the row with :pTelefone has a marker, and setting a parameter the text lacks is avoided
    // for the others. The number is matched by LIKE as text and finds id 2.
    if (q.paramCount() == 1)
        q.setParamInteger(0, 32222222);
    q.open();
    QStringList got;
    for (q.first(); !q.eof(); q.next())
        got << q.field(QStringLiteral("id")).asString();
    QCOMPARE(got, ids);
}

void TstEmbutido::textoSemCaixa_data()
{
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QVariant>("expected");
    // SQLite's built-in upper, lower and LIKE change case for ASCII letters only. These rows pass
    // only if the program's own versions are installed on the connection.
    QTest::newRow("upper") << "upper('joão édson')" << QVariant(QStringLiteral("JOÃO ÉDSON"));
    QTest::newRow("lower") << "lower('JOÃO')" << QVariant(QStringLiteral("joão"));
    QTest::newRow("fold") << "fold('ção')" << QVariant(QStringLiteral("ÇÃO"));
    QTest::newRow("like accented capitals") << "'JOÃO SILVA' like 'joão%'" << QVariant(1);
    // Only case is ignored: an a without the tilde is still another letter.
    QTest::newRow("like keeps accents") << "'JOAO SILVA' like 'joão%'" << QVariant(0);
    QTest::newRow("like underscore") << "'abc' like 'a_c'" << QVariant(1);
    // The doubled backslashes are C++ escapes, so SQL sees a single one. Escaped, the underscore
    // stands for itself, which is why 'abc' fails here and 'a_c' matches in the next row.
    QTest::newRow("like escape") << "'abc' like 'a\\_c' escape '\\'" << QVariant(0);
    QTest::newRow("like escape matches") << "'a_c' like 'a\\_c' escape '\\'" << QVariant(1);
    QTest::newRow("like number by its text") << "32221111 like '3222%'" << QVariant(1);
    QTest::newRow("like number pattern") << "32221111 like 32221111" << QVariant(1);
    QTest::newRow("like null") << "null like 'a'" << QVariant();
    // The pattern reads as anything, then a real percent sign, then anything.
    QTest::newRow("like percent inside") << "'100% ALGODAO' like '%\\%%' escape '\\'" << QVariant(1);
    QTest::newRow("collation CI") << "'ÉDSON' = 'édson' collate CI" << QVariant(1);
    // No COLLATE is written in this comparison: the column's own declaration supplies it, and one
    // stored name matches.
    QTest::newRow("column with CI") << "(select count(*) from pessoa where nome = 'joão silva')" << QVariant(1);
    // The WHERE leaves no rows, so the subquery is null and the test gives 1. If the function were
    // evaluated ahead of the filter, the whole query would fail.
    QTest::newRow("raise_error not reached") << "(select raise_error('x') where 0) is null" << QVariant(1);
}

void TstEmbutido::textoSemCaixa()
{
    QFETCH(QString, expr);
    QFETCH(QVariant, expected);
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), procedures());
    auto c = tmp.connect();
    CachedQuery q(*c, QStringLiteral("q"), QStringLiteral("select ") + expr + QStringLiteral(" as v"));
    q.open();
    QCOMPARE(q.field(QStringLiteral("v")).value(), expected);
}

void TstEmbutido::transacaoDesfeitaSemCommit()
{
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), procedures());
    auto c = tmp.connect();
    DirectStatement s(*c, QStringLiteral("s"));
    s.setText(QStringLiteral("insert into log(a) values (:a)"));
    {
        Transaction t(*c);
        s.setInteger(QStringLiteral("a"), 1);
        s.exec();
        // One transaction at a time: a second begin is refused and the open
        // one goes on as it was.
        dbtest::Recorder rec;
        QVERIFY_THROWS_EXCEPTION(DbError, Transaction inner(*c));
        QCOMPARE(rec.count(CommandEvent::Kind::Begin), 0);
        QVERIFY(c->inTransaction());
        s.setInteger(QStringLiteral("a"), 2);
        s.exec();
        t.commit();
    }
    QCOMPARE(rows(*c, QStringLiteral("log")), 2);
    {
        Transaction t(*c);
        // The marker keeps its last value, so this inserts a third row. The block ends without a
        // commit, and the count stays at 2.
        s.exec();
    }
    QCOMPARE(rows(*c, QStringLiteral("log")), 2);
    QVERIFY_THROWS_EXCEPTION(DbError, c->commit());   // nothing open
}

void TstEmbutido::leituraReconectaAposTrocaDoArquivo()
{
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), procedures());
    auto c = tmp.connect();
    QCOMPARE(rows(*c, QStringLiteral("pessoa")), 6);

    // Another copy of the database takes the file's place (a restore).
    {
        auto other = std::make_unique<Connection>(tmp.settings());
        other->open();
        // In WAL mode recent writes may still sit in the -wal file. The checkpoint moves them into
        // the main file, so copying that one file takes everything.
        other->runScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
    }
    const QString copy = tmp.folder() + QStringLiteral("/copy.db");
    QVERIFY(QFile::copy(tmp.path(), copy));
    {
        db::ConnectionSettings s = tmp.settings();
        s.embeddedPath = copy;
        Connection w(s);
        w.open();
        w.runScript(QStringLiteral("insert into pessoa(nome) values ('NOVA');"));
        // The new row has to be in the copy's main file too, because only that file is moved into
        // place.
        w.runScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
    }
    // A log left over from the old file must not lie beside the new one, where SQLite could try to
    // use it. The results are not checked because either file may already be gone.
    QFile::remove(tmp.path() + QStringLiteral("-wal"));
    QFile::remove(tmp.path() + QStringLiteral("-shm"));
    // QFile::rename does not overwrite an existing file, so the old database has to go first. The
    // connection c is still held on it at this point.
    QVERIFY(QFile::remove(tmp.path()));
    QVERIFY(QFile::rename(copy, tmp.path()));

    // Started only now, the recorder leaves out the connections made during the preparation. The
    // seventh row can come only from the new file, so the old handle was given up for a new one.
    dbtest::Recorder rec;
    QCOMPARE(rows(*c, QStringLiteral("pessoa")), 7);   // reopened, read once
    QCOMPARE(rec.count(CommandEvent::Kind::Connect), 1);
    QCOMPARE(rec.count(CommandEvent::Kind::CachedOpen), 1);
}

void TstEmbutido::arquivoSumidoNaoERecriado()
{
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), procedures());
    auto c = tmp.connect();
    c->runScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
    const QString saved = tmp.folder() + QStringLiteral("/saved.db");
    QVERIFY(QFile::copy(tmp.path(), saved));
    QVERIFY(QFile::remove(tmp.path()));

    ProcedureComponent p(*c, QStringLiteral("ins"), QStringLiteral("p_ins"));
    p.addParam(QStringLiteral("@a"), ParamType::Integer);
    p.setInteger(0, 1);
    QVERIFY_THROWS_EXCEPTION(DbError, p.exec());
    // SQLite normally creates a missing file when it opens one for writing. An empty database here
    // would hide the loss and get in the way of the restored copy.
    QVERIFY(!QFile::exists(tmp.path()));   // no empty database in its place

    // Once the file is back the next command reconnects by itself.
    QVERIFY(QFile::copy(saved, tmp.path()));
    // The same component is run again with the value it already holds. One row afterwards shows
    // that the failed attempt left nothing in the file.
    p.exec();
    QCOMPARE(rows(*c, QStringLiteral("log")), 1);
}

// SQLite reports a file it cannot open as SQLITE_CANTOPEN, the code of a
// database gone away; attaching a file in a folder that does not exist
// gives that code in the middle of a command.
static const char *kCantOpen = "attach database '/nonexistent-folder/x/y.db' as y";

void TstEmbutido::leituraComLigacaoPerdidaRepeteUmaVez()
{
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), procedures());
    auto c = tmp.connect();
    dbtest::Recorder rec;
    // The first statement succeeds and the second fails on every run, so the repeated read fails
    // as well and its error reaches the caller. Without a limit on repeats this would go round
    // forever.
    CachedQuery q(*c, QStringLiteral("q"), QStringLiteral("select 1; ") + QLatin1String(kCantOpen));
    try {
        q.open();
        QFAIL("the failing read succeeded");
    } catch (const DbError &e) {
        QVERIFY(e.connectionLost());
    }
    // The repeat belongs to the same open call, so one CachedOpen is expected even though the
    // connection was opened again.
    QCOMPARE(rec.count(CommandEvent::Kind::CachedOpen), 1);
    QCOMPARE(rec.count(CommandEvent::Kind::Connect), 1);   // one reopening, one second run
}

void TstEmbutido::escritaComLigacaoPerdidaNaoSeRepete()
{
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), procedures());
    auto c = tmp.connect();
    dbtest::Recorder rec;
    DirectStatement s(*c, QStringLiteral("s"));
    // The insert has taken effect by the time the attach fails. Running the text again would
    // insert a second row, so the error goes to the caller at once.
    s.setText(QStringLiteral("insert into log(a) values (:a); ") + QLatin1String(kCantOpen));
    s.setInteger(QStringLiteral("a"), 1);
    try {
        s.exec();
        QFAIL("the failing write succeeded");
    } catch (const DbError &e) {
        QVERIFY(e.connectionLost());
    }
    // This is checked before the log is counted, since that count opens the connection again and
    // raises the number to 1.
    QCOMPARE(rec.count(CommandEvent::Kind::Connect), 0);
    QVERIFY(!c->isOpen());
    // The next command reconnects; the insert ran once.
    QCOMPARE(rows(*c, QStringLiteral("log")), 1);
    QCOMPARE(rec.count(CommandEvent::Kind::Connect), 1);
}

// A statement that writes and gives rows back (as the rental's procedure
// returns the new rental's key) is a write: the insert is not run twice.
void TstEmbutido::escritaComLinhasELigacaoPerdidaNaoSeRepete()
{
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), procedures());
    auto c = tmp.connect();
    dbtest::Recorder rec;
    DirectStatement s(*c, QStringLiteral("s"));
    // The text begins with a SELECT, so its first word does not reveal that it writes. openWrite
    // makes the difference: the same text handled as a read would be repeated and insert twice.
    s.setText(QStringLiteral("select 1 as id; insert into log(a) values (:a); ") + QLatin1String(kCantOpen));
    s.setInteger(QStringLiteral("a"), 1);
    try {
        s.openWrite();
        QFAIL("the failing write succeeded");
    } catch (const DbError &e) {
        QVERIFY(e.connectionLost());
    }
    QCOMPARE(rec.count(CommandEvent::Kind::DirectOpen), 1);
    // The last event has to be looked at before rows() runs, which adds events of its own.
    QVERIFY(rec.events.last().write);
    QCOMPARE(rec.count(CommandEvent::Kind::Connect), 0);
    QCOMPARE(rows(*c, QStringLiteral("log")), 1);
}

void TstEmbutido::observadorVeCadaTipo()
{
    dbtest::TempDb tmp(QString::fromUtf8(kSchema), procedures());
    // The recorder must exist before the connection is made, or the Connect event expected first
    // would be missed.
    dbtest::Recorder rec;
    auto c = tmp.connect();
    DirectStatement s(*c, QStringLiteral("QryConsultaCliente"));
    s.setText(QStringLiteral("select * from pessoa where telefone = :fone"));
    s.setInteger(QStringLiteral("fone"), 32221111);
    s.open();
    // The same statement object takes a new text here, and the markers now to be set are those of
    // the new text.
    s.setText(QStringLiteral("update pessoa set nome = :n where id = 1"));
    s.setString(QStringLiteral("n"), QStringLiteral("JOÃO"));
    s.exec();
    ProcedureComponent p(*c, QStringLiteral("proc_Cadpedido"), QStringLiteral("p_ins "));
    p.addParam(QStringLiteral("@a"), ParamType::Integer);
    p.setInteger(0, 9);
    p.exec();

    using K = CommandEvent::Kind;
    QVector<K> kinds;
    for (const auto &e : rec.events)
        kinds << e.kind;
    // The list is compared whole, so it also shows that a procedure call adds no event for a
    // transaction of its own.
    QCOMPARE(kinds, (QVector<K>{K::Connect, K::DirectOpen, K::DirectExec, K::ProcedureExec}));
    QCOMPARE(rec.events.at(0).text, tmp.path());
    QCOMPARE(rec.events.at(1).component, QStringLiteral("QryConsultaCliente"));
    QCOMPARE(rec.events.at(1).params.first().value, QVariant(32221111));
    QVERIFY(!rec.events.at(1).write);
    QVERIFY(rec.events.at(2).write);
    QCOMPARE(rec.events.at(3).text, QStringLiteral("p_ins "));   // as set
    QCOMPARE(rec.events.at(3).params.first().value, QVariant(9));
    QVERIFY(rec.events.at(3).write);
}

void TstEmbutido::execContaAsLinhasDoProprioComando_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::newRow("one row") << "update pessoa set telefone = :a where nome = 'joana'" << 1;
    // With :a set to 10 this is id 2, whose telephone already has that value. A row counts when
    // the update reaches it, whether or not its contents change.
    QTest::newRow("a row set to the value it had") << "update pessoa set telefone = 32222222 where id = :a - 8" << 1;
    QTest::newRow("no row") << "update pessoa set telefone = :a where id = 999" << 0;
    QTest::newRow("two rows") << "update pessoa set telefone = :a where nome like 'jo%'" << 2;
    // The trigger adds two rows to log for each person updated, and the answer must still be 1.
    QTest::newRow("the trigger's rows are not counted") << "update pessoa set telefone = :a where id = 4" << 1;
    // The telephones below 10 are 1 and 2, the rows 'a_c' and 'abc'.
    QTest::newRow("delete") << "delete from pessoa where telefone < :a" << 2;
    QTest::newRow("a read after a write") << "select count(*) from pessoa where id > :a" << 0;
}

// The rows an update or delete wrote itself: how a correction tells "one
// order changed" from "no such order".
void TstEmbutido::execContaAsLinhasDoProprioComando()
{
    QFETCH(QString, text);
    // This local name hides the rows() helper for the rest of the function.
    QFETCH(int, rows);
    dbtest::TempDb tmp(QString::fromUtf8(kSchema)
                       + QStringLiteral("create trigger tg_log after update on pessoa begin "
                                        "insert into log(a) values (new.id); insert into log(a) values (new.id); end;"));
    auto c = tmp.connect();
    // SQLite keeps the count of the last write until another write replaces it. Updating all six
    // rows first leaves a 6 behind, which the final data row would wrongly report if the engine
    // read the counter after a plain SELECT.
    DirectStatement before(*c, QStringLiteral("antes"));
    before.setText(QStringLiteral("update pessoa set nome = nome"));
    QCOMPARE(before.exec(), qint64(6));
    DirectStatement st(*c, QStringLiteral("st"));
    st.setText(text);
    // All the texts contain :a, so this one setting serves every data row.
    st.setInteger(QStringLiteral("a"), 10);
    QCOMPARE(st.exec(), qint64(rows));
}

QTEST_MAIN(TstEmbutido)
#include "tst_embutido.moc"
