// Schema versions: a new database records the newest version; an older
// embedded file is brought up to it, after a copy, keeping its rows; version
// 1 plus every step gives the same schema as a new database; a step that
// fails or breaks a reference leaves the file at the version before it; the
// SQL Server scripts carry the same steps and record them.
//
// Every upgrade step gets a test here that fills a database of the version
// before it and checks what the step kept and what it changed.

#include "tests/support/versoes.h"

#include "data/UDM.h"
#include "data/datamodules.h"
#include "db/embedded.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/backend/errors.h"
#include "platform/backend/resultset.h"
#include "platform/backend/types.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <iterator>
#include <memory>

namespace {

// Runs one query and returns the first column of its first row. A failing statement and a query
// with no rows both throw core::Error with the SQL in the message, so callers select something
// that yields a row: a count, a max, or a row the test inserted.
QVariant escalar(db::Connection &c, const QString &sql)
{
    QSqlQuery q(c.database());
    if (!q.exec(sql) || !q.next())
        throw core::Error(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
    return q.value(0);
}

// Goes through runScript, so `sql` may hold several statements separated by semicolons. The tests
// rely on this to fill a database in one call.
void executa(db::Connection &c, const QString &sql)
{
    c.runScript(sql);
}

// A new embedded database made by the program, in `dir`.
std::unique_ptr<db::Connection> bancoNovo(const QTemporaryDir &dir)
{
    // The file name is fixed, so one directory holds one such database. Callers declare the
    // QTemporaryDir before the connection: locals are destroyed in reverse order, so the
    // connection goes before the directory is removed.
    db::ConnectionSettings s;
    s.embeddedPath = dir.filePath(QStringLiteral("novo.db"));
    s.procedureDir = QString::fromLatin1(dbscripts::procedureDir());
    auto c = std::make_unique<db::Connection>(s);
    c->open();
    dbscripts::CriaBancoEmbutido(*c, false);
    return c;
}

// Each row of `antes` with the columns a step added, as they read after it.
QStringList comColunas(const QStringList &antes, const QString &novas)
{
    QStringList out;
    // Works on the text rows of linhasDe, so `novas` carries its own leading bar: "a|b" with "|1"
    // becomes "a|b|1". It fits only columns added at the end of the table.
    for (const QString &linha : antes)
        out << linha + novas;
    return out;
}

// Root of the source tree, read from the environment; empty when the variable is not set, which
// the caller has to check before building paths from it.
QString fontes()
{
    return qEnvironmentVariable("DESPACHO_SOURCE_DIR");
}

// File names without the .sql suffix, sorted by name. The three-digit prefix makes that the order
// of the versions too (002 before 010). A missing folder gives an empty list, which then differs
// from the embedded steps.
QStringList nomesDosPassos(const QString &pasta)
{
    QStringList nomes;
    for (const QString &f : QDir(pasta).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        nomes << QFileInfo(f).completeBaseName();
    return nomes;
}

// Two steps made for these tests: a column added with a default, and a
// table rebuilt with a new constraint (the way a step changes a column).
QList<dbscripts::PassoEsquema> passosDeTeste(int desde)
{
    // The numbers count on from `desde`, so these steps directly follow the program's own however
    // many there are. With `desde` 8 they are version 9, "009_coluna_de_teste", and version 10,
    // "010_recria_de_teste".
    dbscripts::PassoEsquema coluna;
    coluna.versao = desde + 1;
    coluna.nome = QStringLiteral("%1_coluna_de_teste").arg(coluna.versao, 3, 10, QLatin1Char('0'));
    coluna.sql = QStringLiteral("ALTER TABLE cidade ADD COLUMN teste TEXT NOT NULL DEFAULT 'X';");
    dbscripts::PassoEsquema recria;
    recria.versao = desde + 2;
    recria.nome = QStringLiteral("%1_recria_de_teste").arg(recria.versao, 3, 10, QLatin1Char('0'));
    // SQLite cannot change the constraints of an existing column, so the rows go through a new
    // table that takes over the old name. Copying id_cidade keeps the references from other tables
    // valid, and selecting `teste` makes this step depend on the one before it.
    recria.sql = QStringLiteral(
        "CREATE TABLE cidade_nova (id_cidade INTEGER PRIMARY KEY AUTOINCREMENT, cidade TEXT COLLATE CI NOT NULL,"
        " uf TEXT COLLATE CI NOT NULL DEFAULT '', teste TEXT NOT NULL DEFAULT 'X');"
        "INSERT INTO cidade_nova (id_cidade, cidade, uf, teste) SELECT id_cidade, cidade, uf, teste FROM cidade;"
        "DROP TABLE cidade;"
        "ALTER TABLE cidade_nova RENAME TO cidade;");
    return {coluna, recria};
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name. The class holds no state: a test that needs a database makes one
// in its own temporary directory, so tests can run alone or in any order.
class TestVersoes : public QObject {
    Q_OBJECT

private slots:
    void novoBancoRegistraCadaVersao();
    void versao1MaisPassosIgualAoBancoNovo();
    void bancoSemTabelaDeVersaoEstaNaVersao1();
    void atualizaDepoisDeCopiarMantendoAsLinhas();
    void passoQueFalhaDeixaAVersaoAnterior_data();
    void passoQueFalhaDeixaAVersaoAnterior();
    void bancoMaisNovoQueOProgramaRecusado();
    void inicioDoProgramaAtualizaArquivoAntigo();
    void passosDosDoisDialetosSaoOsMesmos();
    void passo002SaldoDoMotoqueiro();
    void idsNuncaReaproveitados_data();
    void idsNuncaReaproveitados();
    void passo003MantemLinhasEIds();
    void passo004DestinoETrajetoDosPedidos();
    void passo005VersaoDoCliente();
    void passo006CancelamentoDeLocacao();
    void passo007EnderecoDoCliente();
    void passo008AcessoDosUsuarios();
};

void TestVersoes::novoBancoRegistraCadaVersao()
{
    QTemporaryDir dir;
    const auto banco = bancoNovo(dir);
    db::Connection &c = *banco;
    const int programa = dbscripts::VersaoEsquemaPrograma();
    QCOMPARE(dbscripts::VersaoEsquemaBanco(c), programa);
    // One row per version, version 1 included, so the row count equals the version number. A
    // creation script that recorded just the newest version would pass the check above and fail
    // here.
    QCOMPARE(escalar(c, QStringLiteral("SELECT count(*) FROM tb_versao_esquema")).toInt(), programa);
    // Nothing to do on a new database: no copy is made.
    const dbscripts::AtualizacaoEsquema r = dbscripts::AtualizaBancoEmbutido(c);
    QVERIFY(r.passos.isEmpty());
    QVERIFY(r.copia.isEmpty());
}

// Builds the same schema by both routes and compares descriptions of the two. This catches a
// change made in the creation scripts but not in a step, or the reverse.
void TestVersoes::versao1MaisPassosIgualAoBancoNovo()
{
    QTemporaryDir dir;
    auto atualizado = testsupport::criaBancoNaVersao(dir.filePath(QStringLiteral("antigo.db")),
                                                     dbscripts::VersaoEsquemaPrograma());
    // As the program's start-up finds it (a file of version 1 learns its version).
    dbscripts::AtualizaBancoEmbutido(*atualizado);
    const auto banco = bancoNovo(dir);
    db::Connection &novo = *banco;

    // The descriptions are compared as sets, in both directions, so the order in which objects
    // were created does not matter.
    const QStringList a = testsupport::descreveEsquema(*atualizado);
    const QStringList b = testsupport::descreveEsquema(novo);
    QStringList soNoAtualizado, soNoNovo;
    for (const QString &f : a)
        if (!b.contains(f))
            soNoAtualizado << f;
    for (const QString &f : b)
        if (!a.contains(f))
            soNoNovo << f;
    // Both differences go into one message, so a failure shows at once which side lacks what.
    QVERIFY2(soNoAtualizado.isEmpty() && soNoNovo.isEmpty(),
             qPrintable(QStringLiteral("only in version 1 + steps:\n  %1\nonly in a new database:\n  %2")
                            .arg(soNoAtualizado.join(QStringLiteral("\n  ")), soNoNovo.join(QStringLiteral("\n  ")))));
    // Two empty descriptions would also compare equal; this makes sure there was something to
    // compare.
    QVERIFY(a.size() > 100);
    // The reference rows of a new database are there after the steps too.
    for (const char *tabela : {"usuario", "tb_caixa", "tb_status_radio", "tb_tipo_movimento", "tb_tipo_lancamento",
                               "tb_versao_esquema"}) {
        // Just the number of rows is compared here, not their content.
        const QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(tabela));
        QCOMPARE(escalar(*atualizado, sql).toInt(), escalar(novo, sql).toInt());
    }
}

void TestVersoes::bancoSemTabelaDeVersaoEstaNaVersao1()
{
    QTemporaryDir dir;
    auto c = testsupport::criaBancoNaVersao(dir.filePath(QStringLiteral("v1.db")), 1);
    // Establishes the precondition first: without it, the version 1 below could have been read
    // from a table instead of being inferred from its absence.
    QCOMPARE(escalar(*c, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'tb_versao_esquema'")).toInt(), 0);
    QCOMPARE(dbscripts::VersaoEsquemaBanco(*c), 1);
}

// Runs the two test steps on top of the program's schema and follows one city through them, then
// looks into the copy and runs the upgrade a second time.
void TestVersoes::atualizaDepoisDeCopiarMantendoAsLinhas()
{
    QTemporaryDir dir;
    const int programa = dbscripts::VersaoEsquemaPrograma();
    auto c = testsupport::criaBancoNaVersao(dir.filePath(QStringLiteral("despacho.db")), programa);
    // The fixed id lets the row be found again after the table has been rebuilt, and shows that
    // the rebuild kept it.
    executa(*c, QStringLiteral("INSERT INTO cidade (id_cidade, cidade, uf) VALUES (7, 'VALE SERENO', 'MG');"));

    const dbscripts::AtualizacaoEsquema r = dbscripts::AtualizaBancoEmbutido(*c, passosDeTeste(programa), 0);
    QCOMPARE(r.versaoAnterior, programa);
    QCOMPARE(r.versaoNova, programa + 2);
    QCOMPARE(r.passos.size(), 2);
    QCOMPARE(dbscripts::VersaoEsquemaBanco(*c), programa + 2);
    // The 'X' comes from the default of the column added by the first step and was carried over by
    // the second, so one value shows that both steps ran in order.
    QCOMPARE(escalar(*c, QStringLiteral("SELECT cidade || '/' || teste FROM cidade WHERE id_cidade = 7")).toString(),
             QStringLiteral("VALE SERENO/X"));
    // Foreign keys are on again once the steps are done.
    QCOMPARE(escalar(*c, QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);

    // The copy is the database as it was before the first step.
    QVERIFY2(QFileInfo::exists(r.copia), qPrintable(r.copia));
    // The copy is written beside the database itself, not into a general temporary folder.
    QCOMPARE(QFileInfo(r.copia).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    {
        // The inner block closes the copy before the upgrade runs again and before the temporary
        // directory is removed.
        db::ConnectionSettings s;
        s.embeddedPath = r.copia;
        db::Connection copia(s);
        copia.open();
        // The version is still the one before the test steps, so the copy cannot have been taken
        // between them or after them.
        QCOMPARE(dbscripts::VersaoEsquemaBanco(copia), programa);
        QCOMPARE(escalar(copia, QStringLiteral("SELECT cidade FROM cidade WHERE id_cidade = 7")).toString(),
                 QStringLiteral("VALE SERENO"));
    }

    // Run again: nothing to do, no further copy.
    const dbscripts::AtualizacaoEsquema de_novo = dbscripts::AtualizaBancoEmbutido(*c, passosDeTeste(programa), 0);
    QVERIFY(de_novo.passos.isEmpty());
    QVERIFY(de_novo.copia.isEmpty());
}

void TestVersoes::passoQueFalhaDeixaAVersaoAnterior_data()
{
    // Both scripts start with an UPDATE that works. If a failed step were not undone as a whole,
    // that UPDATE would leave 'Y' in the row the test reads afterwards. `naMensagem` is a word the
    // error text has to contain.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("naMensagem");
    QTest::newRow("a statement fails half-way")
        << QStringLiteral("UPDATE cidade SET teste = 'Y'; INSERT INTO tabela_que_nao_existe VALUES (1);")
        << QStringLiteral("tabela_que_nao_existe");
    QTest::newRow("a reference left broken")
        << QStringLiteral("UPDATE cidade SET teste = 'Y'; INSERT INTO bairro (id_bairro, bairro, id_cidade) VALUES (1, 'CENTRO', 999);")
        << QStringLiteral("bairro");
}

// Lets the first test step succeed and the second one fail, then checks that the error names the
// step and its cause, and that the file stands exactly between the two.
void TestVersoes::passoQueFalhaDeixaAVersaoAnterior()
{
    QFETCH(QString, sql);
    QFETCH(QString, naMensagem);
    QTemporaryDir dir;
    const int programa = dbscripts::VersaoEsquemaPrograma();
    auto c = testsupport::criaBancoNaVersao(dir.filePath(QStringLiteral("despacho.db")), programa);
    executa(*c, QStringLiteral("INSERT INTO cidade (id_cidade, cidade, uf) VALUES (7, 'VALE SERENO', 'MG');"));
    QList<dbscripts::PassoEsquema> passos = passosDeTeste(programa);
    // Only the SQL is replaced; name and version stay. The first step is untouched and has to
    // succeed, since it adds the column `teste` that the replacement updates.
    passos[1].sql = sql;

    // Stays empty when nothing is thrown, and the contains checks below then fail, so a step that
    // wrongly succeeds is caught without a separate flag.
    QString mensagem;
    try {
        dbscripts::AtualizaBancoEmbutido(*c, passos, 0);
    } catch (const core::Error &e) {
        mensagem = e.message();
    }
    QVERIFY2(mensagem.contains(passos[1].nome), qPrintable(mensagem));
    QVERIFY2(mensagem.contains(naMensagem), qPrintable(mensagem));
    // The first step stays; nothing of the second one does.
    QCOMPARE(dbscripts::VersaoEsquemaBanco(*c), programa + 1);
    QCOMPARE(escalar(*c, QStringLiteral("SELECT teste FROM cidade WHERE id_cidade = 7")).toString(), QStringLiteral("X"));
    // In the second data row the neighbourhood points to city 999, which does not exist. A count
    // of 0 shows that this insert was undone with the rest of the step.
    QCOMPARE(escalar(*c, QStringLiteral("SELECT count(*) FROM bairro")).toInt(), 0);
    // Enforcement has to be back on after a failure as well, or the connection would go on
    // accepting broken references.
    QCOMPARE(escalar(*c, QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
}

// Makes a file newer than the program by applying the test steps, then upgrades it with the
// program's own list, which ends two versions earlier. The refusal has to come as an error and
// leave the recorded version alone.
void TestVersoes::bancoMaisNovoQueOProgramaRecusado()
{
    QTemporaryDir dir;
    const int programa = dbscripts::VersaoEsquemaPrograma();
    auto c = testsupport::criaBancoNaVersao(dir.filePath(QStringLiteral("despacho.db")), programa);
    dbscripts::AtualizaBancoEmbutido(*c, passosDeTeste(programa), 0);
    QString mensagem;
    try {
        // Without a list of steps, the call uses the program's own, so the file at programa + 2 is
        // beyond anything it knows.
        dbscripts::AtualizaBancoEmbutido(*c);
    } catch (const core::Error &e) {
        mensagem = e.message();
    }
    QVERIFY2(mensagem.contains(QStringLiteral("mais nova")), qPrintable(mensagem));
    QCOMPARE(dbscripts::VersaoEsquemaBanco(*c), programa + 2);
}

// Takes the path of a real start: CriaDataModules is given nothing but the path of a version 1
// file and has to bring it up to date by itself.
void TestVersoes::inicioDoProgramaAtualizaArquivoAntigo()
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("despacho.db"));
    {
        auto c = testsupport::criaBancoNaVersao(arquivo, 1);
        executa(*c, QStringLiteral("INSERT INTO cidade (id_cidade, cidade, uf) VALUES (7, 'VALE SERENO', 'MG');"));
        // The file is closed before the program opens it, so the upgrade and its copy do not
        // compete with a second connection.
        c->close();
    }
    db::ConnectionSettings s;
    s.embeddedPath = arquivo;
    CriaDataModules(s);
    // Values are read into locals and compared after DestroiDataModules. A failing QCOMPARE
    // returns from the test at once, which would leave the global data modules alive for the tests
    // that follow.
    const int versao = dbscripts::VersaoEsquemaBanco(DM->SQLConnection());
    const QVariant cidade = escalar(DM->SQLConnection(), QStringLiteral("SELECT cidade FROM cidade WHERE id_cidade = 7"));
    DestroiDataModules();
    QCOMPARE(versao, dbscripts::VersaoEsquemaPrograma());
    QCOMPARE(cidade.toString(), QStringLiteral("VALE SERENO"));
    // With steps to run, the file was copied first.
    const QStringList copias = QDir(dir.path()).entryList({QStringLiteral("despacho-v1-*.db")}, QDir::Files);
    // The file name carries the version the copy was taken at, here v1. The condition covers a
    // program still at version 1, which has no step to run and so makes no copy.
    QCOMPARE(copias.size(), dbscripts::VersaoEsquemaPrograma() > 1 ? 1 : 0);
}

// Compares files in the source tree with the steps built into the program, so it needs
// DESPACHO_SOURCE_DIR. A step added for one dialect alone fails here, as does one whose file name
// differs between the two.
void TestVersoes::passosDosDoisDialetosSaoOsMesmos()
{
    QVERIFY2(!fontes().isEmpty(), "DESPACHO_SOURCE_DIR is not set");
    const QDir raiz(fontes());
    QStringList embutidos;
    for (const dbscripts::PassoEsquema &p : dbscripts::PassosEsquema())
        embutidos << p.nome;
    // Whole lists are compared, so a missing, an extra and a misnamed file all show up. This one
    // also catches a script that lies in the folder but was not built into the program.
    QCOMPARE(nomesDosPassos(raiz.filePath(QStringLiteral("db/sqlite/upgrade"))), embutidos);
    QCOMPARE(nomesDosPassos(raiz.filePath(QStringLiteral("db/mssql/upgrade"))), embutidos);

    QFile referencia(raiz.filePath(QStringLiteral("db/mssql/05_reference.sql")));
    QVERIFY(referencia.open(QIODevice::ReadOnly));
    const QString ref = QString::fromUtf8(referencia.readAll());
    for (const dbscripts::PassoEsquema &p : dbscripts::PassosEsquema()) {
        QFile f(raiz.filePath(QStringLiteral("db/mssql/upgrade/%1.sql").arg(p.nome)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        // Each server step records its own version, and a new server
        // database records it too.
        const QRegularExpression registra(
            QStringLiteral("INSERT\\s+INTO\\s+(dbo\\.)?tb_versao_esquema[^;]*VALUES\\s*\\(\\s*%1\\s*,").arg(p.versao),
            QRegularExpression::CaseInsensitiveOption);
        // The pattern stays within one statement, since [^;]* cannot cross a semicolon, and wants
        // the version as the first value. Step 2 matches "INSERT INTO dbo.tb_versao_esquema (...)
        // VALUES (2, ...". The comma after the number keeps 2 from matching 20.
        QVERIFY2(registra.match(texto).hasMatch(), qPrintable(p.nome + QStringLiteral(" does not record its version")));
        // Looks for the start of a value row, such as "(2, N'" for version 2. The parenthesis
        // before the number and the comma after it keep 2 from matching 12 or 20.
        const QRegularExpression naReferencia(QStringLiteral("\\(\\s*%1\\s*,\\s*N'").arg(p.versao));
        QVERIFY2(naReferencia.match(ref).hasMatch(),
                 qPrintable(QStringLiteral("05_reference.sql does not record version %1").arg(p.versao)));
    }
}

void TestVersoes::passo002SaldoDoMotoqueiro()
{
    // A database of version 1 with years of movements: each courier's
    // balance is the sum of its movements when the step is done, and the
    // movements written after it keep it.
    QTemporaryDir dir;
    auto c = testsupport::criaBancoNaVersao(dir.filePath(QStringLiteral("despacho.db")), 1);
    // Credits (fl_credito 1) add and debits (0) subtract: 1001 has 50 - 15 - 15.35 = 19.65 and
    // 1002 has -10. Courier 1003 has no movement and must end at 0, not at null.
    executa(*c, QStringLiteral(
        "INSERT INTO tb_categoria_diaria (id_categoria_diaria, ds_categoria_diaria, vl_categoria) VALUES (1, 'NORMAL', 15);"
        "INSERT INTO tb_motoqueiro (nr_matricula, nome, id_categoria_diaria, vl_limite_debito) VALUES"
        " (1001, 'JOÃO', 1, 20), (1002, 'MARIA', 1, 20), (1003, 'SEM MOVIMENTO', 1, 20);"
        "INSERT INTO tb_movimento_motoqueiro (nr_matricula, fl_credito, vl_movimento, dt_lancamento) VALUES"
        " (1001, 1, 50, '2019-03-01 08:00:00'), (1001, 0, 15, '2019-03-01 08:01:00'),"
        " (1001, 0, 15.35, '2024-07-02 09:00:00'), (1002, 0, 10, '2025-01-01 10:00:00');"));
    const int movimentos = escalar(*c, QStringLiteral("SELECT count(*) FROM tb_movimento_motoqueiro")).toInt();

    // The second argument is the version to stop at. The test keeps checking step 2 alone, even
    // when later steps change the same tables.
    const dbscripts::AtualizacaoEsquema r = dbscripts::AtualizaBancoEmbutido(*c, 2);
    QCOMPARE(r.versaoNova, 2);
    QCOMPARE(escalar(*c, QStringLiteral("SELECT count(*) FROM tb_movimento_motoqueiro")).toInt(), movimentos);
    // Two decimals hide binary rounding in the sums, and the ordered inner query puts the couriers
    // in a known order, so all balances compare as one text.
    QCOMPARE(escalar(*c, QStringLiteral("SELECT group_concat(printf('%d=%.2f', nr_matricula, vl_saldo), ' ')"
                                        " FROM (SELECT * FROM tb_motoqueiro ORDER BY nr_matricula)")).toString(),
             QStringLiteral("1001=19.65 1002=-10.00 1003=0.00"));
    // The view lists couriers whose stored balance differs from their movements, so no row means
    // they agree.
    QCOMPARE(escalar(*c, QStringLiteral("SELECT count(*) FROM VW_SALDO_MOTOQUEIRO_DIVERGENTE")).toInt(), 0);

    // The credit takes 1003 from 0 to 7.50. Deleting the single debit of 1002 has to give its 10
    // back, from -10 to 0, so the balance must follow deletions as well as inserts.
    executa(*c, QStringLiteral(
        "INSERT INTO tb_movimento_motoqueiro (nr_matricula, fl_credito, vl_movimento) VALUES (1003, 1, 7.5);"
        "DELETE FROM tb_movimento_motoqueiro WHERE nr_matricula = 1002;"));
    QCOMPARE(escalar(*c, QStringLiteral("SELECT group_concat(printf('%d=%.2f', nr_matricula, vl_saldo), ' ')"
                                        " FROM (SELECT * FROM tb_motoqueiro ORDER BY nr_matricula)")).toString(),
             QStringLiteral("1001=19.65 1002=0.00 1003=7.50"));
    QCOMPARE(escalar(*c, QStringLiteral("SELECT count(*) FROM VW_SALDO_MOTOQUEIRO_DIVERGENTE")).toInt(), 0);
}

namespace {

// A row of each table whose id the database makes, by the columns it needs,
// and the tables themselves.
struct TabelaComId {
    const char *tabela;
    const char *id;
    const char *insere;   // one row, the id left to the database
};

// The inserts refer to city 7, neighbourhood 3 and value category 1, so kLinhasComIds has to be
// loaded before they run. The list also decides which tables the test of step 003 compares, so a
// table added here is covered by both tests and needs to exist in version 2.
const TabelaComId kTabelasComId[] = {
    {"usuario", "id_usuario", "INSERT INTO usuario (nm_usuario) VALUES ('NOVO')"},
    {"cidade", "id_cidade", "INSERT INTO cidade (cidade, uf) VALUES ('NOVA', 'MG')"},
    {"bairro", "id_bairro", "INSERT INTO bairro (bairro, id_cidade) VALUES ('NOVO', 7)"},
    {"categoria_telefone", "id_categoria", "INSERT INTO categoria_telefone (categoria_telefone) VALUES ('NOVA')"},
    {"logradouro", "id_logradouro", "INSERT INTO logradouro (logradouro, nome_logradouro, id_bairro) VALUES ('Rua', 'NOVA', 3)"},
    {"categoria_valor", "id_categoria_valor", "INSERT INTO categoria_valor (descricao, valorDia) VALUES ('NOVA', 9)"},
    {"trajeto2009", "id_trajeto", "INSERT INTO trajeto2009 (trajeto, id_categoria_valor) VALUES ('A/B', 1)"},
    {"cliente", "id_cliente", "INSERT INTO cliente (telefone, nome) VALUES (39990000, 'NOVO')"},
    {"pedido", "id_pedido", "INSERT INTO pedido (telefone) VALUES (39990000)"},
};

// Rows every table above refers to, and rows referring to them, with their ids.
const char *kLinhasComIds = R"SQL(
INSERT INTO usuario (id_usuario, nm_usuario, login) VALUES (2, 'ANA', 'ana');
INSERT INTO cidade (id_cidade, cidade, uf) VALUES (7, 'VALE SERENO', 'MG');
INSERT INTO bairro (id_bairro, bairro, id_cidade, ponto) VALUES (3, 'ÁGUA VIVA', 7, 'P1'), (4, 'CENTRO', 7, NULL);
INSERT INTO categoria_telefone (id_categoria, categoria_telefone) VALUES (1, 'RESIDENCIAL'), (5, 'VIP');
INSERT INTO logradouro (id_logradouro, logradouro, nome_logradouro, id_bairro, id_bairro_fim, id_cidade, cep, antiga, referencia, id_usuario)
    VALUES (10, 'Rua', 'das Flores', 3, 4, 7, '37470-000', 'Velha', 'PERTO', 2),
           (11, 'Praça ', 'da Matriz', NULL, NULL, 7, '', '', '', 1);
INSERT INTO categoria_valor (id_categoria_valor, descricao, valorDia, valorNoite) VALUES (1, 'CURTA', 8.5, 10), (2, 'LONGA', 15, NULL);
INSERT INTO trajeto2009 (id_trajeto, trajeto, id_bairro_origem, id_bairro_destino, id_categoria_valor, id_usuario)
    VALUES (20, 'ÁGUA VIVA/CENTRO', 3, 4, 2, 1);
INSERT INTO cliente (telefone, nome, id_logradouro, numero, complemento, antiga, id_bairro, id_cidade, uf, cep, id_categoria, referencia, id_usuario)
    VALUES (32225555, 'JOÃO', 10, '12', 'APTO 3', '45', 3, 7, 'MG', '37470-000', 5, 'PORTÃO', 2);
INSERT INTO pedido (telefone, solicitante, id_logradouro, id_bairro, id_destino, id_trajeto, valor, id_categoria, id_usuario)
    VALUES (32225555, 'JOÃO', 10, 3, 4, 20, 15, 5, 2);
)SQL";

// Reads a whole table as text, one string per row with the cells joined by bars, sorted by the
// first column. SELECT * includes columns a step adds, so a comparison before and after also
// notices a change in the columns; comColunas supplies those that are expected.
QStringList linhasDe(db::Connection &c, const QString &tabela)
{
    QSqlQuery q(c.database());
    if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(tabela)))
        throw core::Error(q.lastError().text());
    QStringList linhas;
    while (q.next()) {
        QStringList celulas;
        // A null is written as NULL, so a step that turned nulls into empty texts, or the reverse,
        // would not go unnoticed.
        for (int i = 0; i < q.record().count(); ++i)
            celulas << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        linhas << celulas.join(QLatin1Char('|'));
    }
    return linhas;
}

} // namespace

// A new database never gives the id of a deleted row to the next row, in
// any table whose id it makes.
void TestVersoes::idsNuncaReaproveitados_data()
{
    // The column holds an index into kTabelasComId, since an int needs no registration with Qt's
    // type system as the struct would. The row is named after its table, which is what a failure
    // shows.
    QTest::addColumn<int>("tabela");
    for (int i = 0; i < int(std::size(kTabelasComId)); ++i)
        QTest::newRow(kTabelasComId[i].tabela) << i;
}

void TestVersoes::idsNuncaReaproveitados()
{
    QFETCH(int, tabela);
    const TabelaComId &t = kTabelasComId[tabela];
    QTemporaryDir dir;
    const auto banco = bancoNovo(dir);
    db::Connection &c = *banco;
    executa(c, QString::fromUtf8(kLinhasComIds));
    // Serves both reads. The row just inserted has the highest id, so the maximum is the id the
    // database gave.
    const QString maior = QStringLiteral("SELECT max(%1) FROM %2").arg(QLatin1String(t.id), QLatin1String(t.tabela));
    executa(c, QString::fromLatin1(t.insere));
    const int dado = escalar(c, maior).toInt();
    // With enforcement off, references can neither block the delete nor spread it to other tables.
    executa(c, QStringLiteral("PRAGMA foreign_keys = OFF"));
    executa(c, QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(QLatin1String(t.tabela), QLatin1String(t.id)).arg(dado));
    executa(c, QString::fromLatin1(t.insere));
    // For `bairro` the loaded ids are 3 and 4, so the new row gets 5, is deleted, and the next has
    // to get 6. A plain INTEGER PRIMARY KEY takes the highest present id plus one and would give 5
    // again; AUTOINCREMENT remembers the highest id ever used.
    QCOMPARE(escalar(c, maior).toInt(), dado + 1);
}

// Step 003: every row kept with its id, every reference still standing, and
// from then on no id given twice.
void TestVersoes::passo003MantemLinhasEIds()
{
    QTemporaryDir dir;
    auto c = testsupport::criaBancoNaVersao(dir.filePath(QStringLiteral("despacho.db")), 2);
    // The script writes its own ids and starts at user 2; its rows also refer to user 1, which the
    // database already has when it is created.
    executa(*c, QString::fromUtf8(kLinhasComIds));
    QStringList tabelas;
    for (const TabelaComId &t : kTabelasComId)
        tabelas << QString::fromLatin1(t.tabela);
    // Full contents are taken before the step and compared cell by cell after it, so this step may
    // neither change a value nor add a column to these tables.
    QMap<QString, QStringList> antes;
    for (const QString &t : tabelas)
        antes[t] = linhasDe(*c, t);
    // The view joins client, street, neighbourhood, city and category. Reading it before and after
    // shows that it still works once the tables beneath it have been rebuilt.
    const QString cliente = QStringLiteral(
        "SELECT nome || '|' || nome_logradouro || '|' || bairro || '|' || cidade || '|' || categoria_telefone "
        "FROM VW_CONSULTA_CLIENTE_TEL WHERE fone = 32225555");
    const QString clienteAntes = escalar(*c, cliente).toString();

    dbscripts::AtualizaBancoEmbutido(*c, 3);
    QCOMPARE(dbscripts::VersaoEsquemaBanco(*c), 3);
    for (const QString &t : tabelas)
        QCOMPARE(linhasDe(*c, t), antes[t]);
    QCOMPARE(escalar(*c, cliente).toString(), clienteAntes);
    // Comparing with a fixed text rules out that both reads were empty and equal only for that
    // reason.
    QCOMPARE(clienteAntes, QStringLiteral("JOÃO|das Flores|ÁGUA VIVA|VALE SERENO|VIP"));
    // Turning enforcement on does not recheck rows already stored, so rows left without a parent
    // by the rebuild have to be looked for explicitly.
    QCOMPARE(escalar(*c, QStringLiteral("SELECT count(*) FROM pragma_foreign_key_check")).toInt(), 0);

    // The street list still reads its rows, and a street deleted last leaves
    // its id unused.
    QCOMPARE(escalar(*c, QStringLiteral("SELECT count(*) FROM logradouro WHERE nome_logradouro = 'das Flores'")).toInt(), 1);
    // Street 11 has the highest id and no client or order uses it. A rebuilt table without
    // AUTOINCREMENT would give 11 to the next street; the expected 12 shows that the numbering
    // survived the copy.
    executa(*c, QStringLiteral("DELETE FROM logradouro WHERE id_logradouro = 11"));
    executa(*c, QStringLiteral("INSERT INTO logradouro (nome_logradouro) VALUES ('NOVA')"));
    QCOMPARE(escalar(*c, QStringLiteral("SELECT id_logradouro FROM logradouro WHERE nome_logradouro = 'NOVA'")).toInt(), 12);
}

void TestVersoes::passo004DestinoETrajetoDosPedidos()
{
    // A database of version 3 with orders, one with a destination and route,
    // one without: the client's last orders show where each one went.
    QTemporaryDir dir;
    auto c = testsupport::criaBancoNaVersao(dir.filePath(QStringLiteral("despacho.db")), 3);
    executa(*c, QStringLiteral(
        "INSERT INTO cidade (id_cidade, cidade, uf) VALUES (1, 'CURITIBA', 'PR');"
        "INSERT INTO bairro (id_bairro, bairro, id_cidade) VALUES (11, 'CENTRO', 1), (12, 'BATEL', 1);"
        "INSERT INTO categoria_valor (id_categoria_valor, descricao, valorDia, valorNoite) VALUES (1, 'CURTA', 7.5, 9);"
        "INSERT INTO trajeto2009 (id_trajeto, trajeto, id_bairro_origem, id_bairro_destino, id_categoria_valor)"
        " VALUES (200, 'CENTRO/BATEL', 11, 12, 1);"
        "INSERT INTO pedido (id_pedido, telefone, solicitante, valor, id_motoqueiro, id_usuario, obs, id_destino,"
        " id_trajeto) VALUES (1, 32221111, 'S1', 7.5, '1001', 1, 'A', 12, 200),"
        " (2, 32221111, 'S2', 9, '1002', 1, 'B', NULL, NULL);"));
    // The view must lack both columns beforehand; otherwise the check after the step would prove
    // nothing about the step.
    QCOMPARE(escalar(*c, QStringLiteral("SELECT count(*) FROM pragma_table_info('VW_PEDIDO_NEW')"
                                        " WHERE name IN ('DESTINO', 'TRAJETO')")).toInt(), 0);

    const dbscripts::AtualizacaoEsquema r = dbscripts::AtualizaBancoEmbutido(*c, 4);
    QCOMPARE(r.versaoNova, 4);
    QCOMPARE(escalar(*c, QStringLiteral("SELECT count(*) FROM pedido")).toInt(), 2);
    // Joining text with a null gives null, and group_concat skips nulls, so without coalesce order
    // 2 would vanish from the result. It must appear with dashes: the view has to keep orders that
    // have no destination or route.
    QCOMPARE(escalar(*c, QStringLiteral(
                             "SELECT group_concat(id_pedido || ':' || SOLICITANTE || ':' || OBS || ':'"
                             " || coalesce(DESTINO, '-') || ':' || coalesce(TRAJETO, '-'), ' ')"
                             " FROM (SELECT * FROM VW_PEDIDO_NEW WHERE telefone LIKE '32221111' ORDER BY id_pedido)"))
                 .toString(),
             QStringLiteral("1:S1:A:BATEL:CENTRO/BATEL 2:S2:B:-:-"));
}

// Step 005: every client at version 1, its rows otherwise as they were, and
// the phone lookup's view showing the version the procedure checks.
void TestVersoes::passo005VersaoDoCliente()
{
    QTemporaryDir dir;
    auto c = testsupport::criaBancoNaVersao(dir.filePath(QStringLiteral("despacho.db")), 4);
    executa(*c, QString::fromUtf8(kLinhasComIds));
    // A second client with almost no data: it has no street, and the saves further down go to it,
    // leaving the client with the full address alone.
    executa(*c, QStringLiteral("INSERT INTO cliente (telefone, nome, numero) VALUES (32226666, 'ANA', '7');"));
    const QStringList antes = linhasDe(*c, QStringLiteral("cliente"));

    dbscripts::AtualizaBancoEmbutido(*c, 5);
    QCOMPARE(dbscripts::VersaoEsquemaBanco(*c), 5);
    // The new column comes last and reads 1 for each client; any other difference in a row makes
    // this fail.
    QCOMPARE(linhasDe(*c, QStringLiteral("cliente")), comColunas(antes, QStringLiteral("|1")));
    QCOMPARE(escalar(*c, QStringLiteral("SELECT nome || '|' || numero || '|' || nome_logradouro || '|' || versao"
                                        " FROM VW_CONSULTA_CLIENTE_TEL WHERE fone = 32225555")).toString(),
             QStringLiteral("JOÃO|12|das Flores|1"));

    // A save over the version shown goes through and counts one more; a
    // save over an older version is refused and writes nothing.
    auto salva = [&](const QString &nome, int versao) {
        // The parameters go by position: 0 is the phone, 1 the name, and 13, the last, the version
        // the caller believes is current. The others keep their default state.
        QVector<db::Param> valores(14);
        valores[0].value = 32226666;
        valores[1].value = nome;
        valores[13].value = versao;
        c->callProcedure(QStringLiteral("t"), QStringLiteral("PROC_CAD_CLIENTE"), valores);
    };
    // Version 1 is current, so the save is accepted and the row moves to version 2.
    salva(QStringLiteral("ANA MARIA"), 1);
    QCOMPARE(escalar(*c, QStringLiteral("SELECT nome || '|' || versao FROM cliente WHERE telefone = 32226666")).toString(),
             QStringLiteral("ANA MARIA|2"));
    // The same version 1 is now out of date, as it would be for a second person who opened the
    // client before the first one saved.
    QVERIFY_THROWS_EXCEPTION(db::DbError, salva(QStringLiteral("OUTRA"), 1));
    // Name and version are both read again: a refused save must not have raised the counter
    // either.
    QCOMPARE(escalar(*c, QStringLiteral("SELECT nome || '|' || versao FROM cliente WHERE telefone = 32226666")).toString(),
             QStringLiteral("ANA MARIA|2"));
}

void TestVersoes::passo006CancelamentoDeLocacao()
{
    // A database of version 5 with an open and a returned rental: both are
    // kept as they were, with no cancellation, and the status and types a
    // cancellation writes are there.
    QTemporaryDir dir;
    auto c = testsupport::criaBancoNaVersao(dir.filePath(QStringLiteral("despacho.db")), 5);
    // Rental 1 is returned, with status 5 and a return date; rental 2 is still open, with status 2
    // and no date. They cover both states a rental can have before the step.
    executa(*c, QStringLiteral(
        "INSERT INTO tb_categoria_diaria (id_categoria_diaria, ds_categoria_diaria, vl_categoria) VALUES (1, 'NORMAL', 15);"
        "INSERT INTO tb_motoqueiro (nr_matricula, nome, id_categoria_diaria, vl_limite_debito) VALUES (1001, 'JOÃO', 1, 20);"
        "INSERT INTO tb_radio (cd_radio, nr_serial, id_status) VALUES (101, 'SN-1', 5), (102, 'SN-2', 2);"
        "INSERT INTO tb_locacao_radio (id_locacao, nr_matricula, cd_radio, vl_locacao, vl_pagamento, dt_locacao,"
        " id_status, dt_devolucao) VALUES (1, 1001, 101, 15, 10, '2024-05-02 08:00:00', 5, '2024-05-02 20:00:00'),"
        " (2, 1001, 102, 15, 0, '2024-05-03 08:00:00', 2, NULL);"));
    // The open rental has no return date, and a null would drop it from group_concat, so it is
    // shown as a dash: "2:102:2:-".
    const QString linhas = QStringLiteral(
        "SELECT group_concat(id_locacao || ':' || cd_radio || ':' || id_status || ':' || coalesce(dt_devolucao, '-'), ' ')"
        " FROM tb_locacao_radio");
    const QString antes = escalar(*c, linhas).toString();

    const dbscripts::AtualizacaoEsquema r = dbscripts::AtualizaBancoEmbutido(*c, 6);
    QCOMPARE(r.versaoNova, 6);
    QCOMPARE(escalar(*c, linhas).toString(), antes);
    // Both rentals have to be counted, with all three new columns null; a default in any of them
    // would make an old rental look cancelled.
    QCOMPARE(escalar(*c, QStringLiteral("SELECT count(*) FROM tb_locacao_radio WHERE dt_cancelamento IS NULL"
                                        " AND ds_motivo_cancelamento IS NULL AND id_usuario_cancelamento IS NULL")).toInt(),
             2);
    // Each inner query gives null when its row is missing, and one null makes the whole joined
    // text null, so this single comparison fails if any of the three reference rows is absent.
    QCOMPARE(escalar(*c, QStringLiteral("SELECT (SELECT ds_status FROM tb_status_radio WHERE id_status = 6) || '|' ||"
                                        " (SELECT ds_tipo_movimento FROM tb_tipo_movimento WHERE id_tipo_movimento = 5) || '|' ||"
                                        " (SELECT fl_receita FROM tb_tipo_lancamento WHERE id_tipo_lancamento = 5)")).toString(),
             QStringLiteral("CANCELADO|ESTORNO DE LOCAÇÃO CANCELADA|1"));
}

void TestVersoes::passo007EnderecoDoCliente()
{
    // A database of version 6 with clients on streets, without a street and
    // without a number: each gets the address the client file showed, and
    // the writes after the step keep it.
    QTemporaryDir dir;
    auto c = testsupport::criaBancoNaVersao(dir.filePath(QStringLiteral("despacho.db")), 6);
    // The clients cover the shapes an address can take: street with number, street without number,
    // number without street. 'AVENIDA ' ends in a space and 'RUA' does not.
    executa(*c, QStringLiteral(
        "INSERT INTO cidade (id_cidade, cidade, uf) VALUES (1, 'VALE SERENO', 'MG');"
        "INSERT INTO bairro (id_bairro, bairro, id_cidade) VALUES (1, 'CENTRO', 1);"
        "INSERT INTO logradouro (id_logradouro, logradouro, nome_logradouro, id_bairro, id_cidade) VALUES"
        " (1, 'RUA', 'MARIA DA SILVA', 1, 1), (2, 'AVENIDA ', 'BRASIL', 1, 1);"
        "INSERT INTO cliente (id_cliente, telefone, nome, id_logradouro, numero) VALUES"
        " (1, 36582645, 'JOÃO', 1, '12'), (2, 36582646, 'ANA', 2, NULL), (3, 36582647, 'RUI', NULL, '7');"));
    const QString antes =
        escalar(*c, QStringLiteral("SELECT group_concat(endereco, '|') FROM (SELECT endereco FROM vw_cliente_2008"
                                   " ORDER BY ID_CLIENTE)")).toString();
    // The fixed text pins down the rule the step has to reproduce: one space after the street type
    // whether or not it was stored with one, a comma only between street and number, and the
    // number alone when there is no street.
    QCOMPARE(antes, QStringLiteral("RUA MARIA DA SILVA, 12|AVENIDA BRASIL|7"));

    const dbscripts::AtualizacaoEsquema r = dbscripts::AtualizaBancoEmbutido(*c, 7);
    QCOMPARE(r.versaoNova, 7);
    // Before the step the address came from the view; this reads the column stored in `cliente`,
    // which has to hold the same text.
    const QString guardados = QStringLiteral("SELECT group_concat(endereco, '|') FROM (SELECT endereco FROM cliente"
                                             " ORDER BY id_cliente)");
    QCOMPARE(escalar(*c, guardados).toString(), antes);
    QCOMPARE(escalar(*c, QStringLiteral("SELECT count(*) FROM cliente")).toInt(), 3);

    // The address depends on two tables, so each is changed once: renaming street 1 has to reach
    // client 1, and giving client 2 a number has to add ", 40". Client 3 uses neither and stays
    // "7".
    executa(*c, QStringLiteral("UPDATE logradouro SET nome_logradouro = 'MARIA JOSÉ' WHERE id_logradouro = 1;"
                               "UPDATE cliente SET numero = '40' WHERE id_cliente = 2;"));
    QCOMPARE(escalar(*c, guardados).toString(), QStringLiteral("RUA MARIA JOSÉ, 12|AVENIDA BRASIL, 40|7"));
    // LIKE in SQLite ignores case for ASCII letters, so the lower-case pattern finds "RUA MARIA
    // JOSÉ, 12" and nothing else.
    QCOMPARE(escalar(*c, QStringLiteral("SELECT count(*) FROM vw_cliente_2008 WHERE endereco LIKE 'rua maria%'")).toInt(),
             1);
}

// Step 008: every user kept, none able to sign in (no password, operator),
// so the next start makes the first manager; the audit trail is there.
void TestVersoes::passo008AcessoDosUsuarios()
{
    QTemporaryDir dir;
    auto c = testsupport::criaBancoNaVersao(dir.filePath(QStringLiteral("despacho.db")), 7);
    executa(*c, QString::fromUtf8(kLinhasComIds));
    // An inactive user among the rows shows that the step leaves fl_ativo alone instead of setting
    // it again for everyone.
    executa(*c, QStringLiteral("UPDATE usuario SET fl_ativo = 0 WHERE id_usuario = 2;"));
    const QStringList antes = linhasDe(*c, QStringLiteral("usuario"));
    const QStringList clientes = linhasDe(*c, QStringLiteral("cliente"));

    dbscripts::AtualizaBancoEmbutido(*c, 8);
    QCOMPARE(dbscripts::VersaoEsquemaBanco(*c), 8);
    // Three columns are expected at the end of each old row, reading NULL, OPERADOR and 0; the
    // cells before them must be unchanged.
    QCOMPARE(linhasDe(*c, QStringLiteral("usuario")), comColunas(antes, QStringLiteral("|NULL|OPERADOR|0")));
    QCOMPARE(linhasDe(*c, QStringLiteral("cliente")), clientes);
    QCOMPARE(escalar(*c, QStringLiteral("SELECT count(*) FROM tb_auditoria")).toInt(), 0);

    QVector<db::Param> login(1);
    login[0].value = QStringLiteral("ana");
    // The lookup goes by login and must still find the inactive user 2, with no password hash.
    // Columns are found by name, so their order in the procedure does not matter.
    const auto linhas = c->callProcedure(QStringLiteral("t"), QStringLiteral("prs_usuario_acesso"), login);
    // A count of 0 managers follows from the step making every existing user an operator.
    QCOMPARE(linhas->value(0, linhas->columnIndex(QStringLiteral("GERENTES"))).toInt(), 0);
    QCOMPARE(linhas->value(0, linhas->columnIndex(QStringLiteral("ID_USUARIO"))).toInt(), 2);
    QVERIFY(linhas->value(0, linhas->columnIndex(QStringLiteral("SENHA_HASH"))).isNull());
    // The role is one of the two.
    QVERIFY_THROWS_EXCEPTION(core::Error, executa(*c, QStringLiteral("UPDATE usuario SET perfil = 'DONO' WHERE id_usuario = 1;")));
}

// Defines main, which runs the slots of the class. The moc output is included below because a
// class with Q_OBJECT declared in a .cpp file needs its generated code in the same translation
// unit.
QTEST_MAIN(TestVersoes)
#include "tst_versoes.moc"
