// The SQL Server scripts checked without a server: every file of db/mssql
// (upgrade steps included) parses under the published T-SQL grammar, every
// table, column, view and procedure their views, procedures, triggers,
// indexes and keys name is defined there, and every command the program sends
// (the data modules' datasets and procedure components, the texts the windows
// give their direct statements) fits those definitions. The grammar runs in
// Node (verifica_tsql.js beside this file); a missing Node or grammar fails
// the test.

#include "data/UDM.h"
#include "data/UDMBUSCA.h"
#include "data/udmLocacao.h"
#include "data/udmMotoqueiro.h"
#include "data/udmfinanceiro.h"
#include "platform/db/cachedquery.h"
#include "platform/db/procedurecomponent.h"
#include "tests/support/fixture.h"
#include "tests/support/tsql.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Root for the source scan below; file names in row labels and failure messages are made relative
// to it, while the checker is given and returns the script paths as scriptsSqlServer() writes
// them.
const QString kFontes = testsupport::fontesDoProjeto();

// These names are the vocabulary the checker reads in "tipo"; the commands written by hand in
// casos() use the same spelling, so a renamed value must change in both places. The switch has no
// default, which lets a compiler with that warning on point at an enumerator added later.
QString tipo(db::ParamType t)
{
    switch (t) {
    case db::ParamType::Integer: return QStringLiteral("Integer");
    case db::ParamType::String: return QStringLiteral("String");
    case db::ParamType::Float: return QStringLiteral("Float");
    case db::ParamType::Decimal: return QStringLiteral("Decimal");
    }
    return QStringLiteral("?");
}

// Adjacent C++ string literals joined: "a" "b" -> ab (escapes kept as written,
// which SQL texts do not use).
QString literal(const QString &source, qsizetype from)
{
    // \G ties each match to the exact offset given, so nothing but white space may stand between
    // two joined pieces. From the first quote of "select a " "from b") the result is select a from
    // b, and the parenthesis ends it. An offset with no plain literal at it, a raw string
    // included, gives an empty text, which the callers' SQL filter then drops.
    static const QRegularExpression parte(QStringLiteral("\\G\\s*\"((?:[^\"\\\\]|\\\\.)*)\""));
    QString out;
    // Each round starts where the last literal closed; a match takes at least its two quotes, so
    // the loop moves forward and ends.
    for (auto m = parte.match(source, from); m.hasMatch(); m = parte.match(source, m.capturedEnd()))
        out += m.captured(1);
    return out;
}

// Texts the windows and services give their direct statements: a literal
// passed to setText, or a named constant passed through QString::fromLatin1;
// only those that begin as SQL does (setText also fills labels and boxes).
QJsonArray textosDiretos()
{
    QJsonArray out;
    // The lookahead leaves the opening quote out of the match, so capturedEnd() is the very offset
    // literal() has to start from.
    static const QRegularExpression comLiteral(QStringLiteral("->setText\\(\\s*(?:QStringLiteral\\()?(?=\")"));
    static const QRegularExpression comConstante(QStringLiteral("->setText\\(\\s*QString::fromLatin1\\((\\w+)\\)"));
    // The closing \b keeps out words that merely begin like a command: "updated" is not taken for
    // "update". Leading blanks and any letter case are accepted.
    static const QRegularExpression sql(QStringLiteral("^\\s*(select|exec|execute|update|insert|delete)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Sources outside these folders are not scanned, so a new folder whose code sends direct
    // statements has to be added here for them to be checked.
    for (const char *pasta : {"app", "data", "registry", "routes", "rides", "rental", "finance"}) {
        QDirIterator it(kFontes + QLatin1Char('/') + QLatin1String(pasta), {QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString caminho = it.next();
            QFile f(caminho);
            // A source that cannot be opened is passed over without a message; what bears on it is
            // the minimum count of commands in initTestCase.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString fonte = QString::fromUtf8(f.readAll());
            const QString nome = QDir(kFontes).relativeFilePath(caminho);
            // Shared by both searches: drops a text that does not begin as SQL and records the
            // rest under "file:line", the name a finding will start with. It reads fonte and nome
            // by reference, so it belongs to the file of this round.
            auto junta = [&](const QString &texto, qsizetype onde) {
                if (!sql.match(texto).hasMatch())
                    return;
                const int linha = int(fonte.left(onde).count(QLatin1Char('\n'))) + 1;
                out.append(QJsonObject{{"nome", QStringLiteral("%1:%2").arg(nome).arg(linha)},
                                       {"tipo", "direct"}, {"texto", texto}});
            };
            for (auto i = comLiteral.globalMatch(fonte); i.hasNext();) {
                const auto m = i.next();
                // The text is read from the end of the match but the place from its start, so the
                // line reported is that of the setText call even when the literal stands on a
                // later line.
                junta(literal(fonte, m.capturedEnd()), m.capturedStart());
            }
            for (auto i = comConstante.globalMatch(fonte); i.hasNext();) {
                const auto m = i.next();
                // Finds the constant's definition in the same source, with or without brackets:
                // both kX = and kX[] = fit. The captured name is made of word characters alone, so
                // it needs no escaping inside the pattern. Only the first place that fits is
                // tried, and a constant defined in another source yields no command.
                const QRegularExpression definicao(QStringLiteral("\\b%1\\s*(?:\\[\\])?\\s*=").arg(m.captured(1)));
                const auto d = definicao.match(fonte);
                if (d.hasMatch())
                    junta(literal(fonte, d.capturedEnd()), m.capturedStart());
            }
        }
    }
    return out;
}

// The commands of the five data modules, as they stand once built.
QJsonArray comandosDosModulos()
{
    QJsonArray out;
    // The globals are used without a null test, so the modules must exist at the time of the call;
    // initTestCase makes it while its AppFixture is alive. findChildren searches at any depth
    // below each module.
    for (QObject *modulo : std::initializer_list<QObject *>{DM, DMBUSCA, DmFinanceiro, dmLocacao, DMMotoqueiro}) {
        for (const db::CachedQuery *q : modulo->findChildren<db::CachedQuery *>()) {
            QJsonArray ps;
            // The order of the parameters is kept because the checker compares them by position as
            // well as by name. The declared size goes along so that a text longer than the SQL
            // parameter can be reported.
            for (int i = 0; i < q->paramCount(); ++i)
                ps.append(QJsonObject{{"nome", q->param(i).name}, {"tipo", tipo(q->param(i).declaredType)},
                                      {"tamanho", q->param(i).size}});
            out.append(QJsonObject{{"nome", modulo->objectName() + '.' + q->name()}, {"tipo", "cached"},
                                   {"texto", q->commandText()}, {"parametros", ps}});
        }
        for (const db::ProcedureComponent *p : modulo->findChildren<db::ProcedureComponent *>()) {
            QJsonArray ps;
            for (int i = 0; i < p->paramCount(); ++i)
                ps.append(QJsonObject{{"nome", p->param(i).name}, {"tipo", tipo(p->param(i).declaredType)},
                                      {"tamanho", p->param(i).size}});
            // A procedure component has no command text: the checker gets the procedure's name and
            // parameters and compares them with the definition in the scripts.
            out.append(QJsonObject{{"nome", modulo->objectName() + '.' + p->name()}, {"tipo", "procedure"},
                                   {"procedimento", p->procedure()}, {"parametros", ps}});
        }
    }
    return out;
}

using Resultado = testsupport::ResultadoTsql;

// A key absent from the results gives an undefined value, whose array is empty, so "not reported
// on" looks the same as "no findings" here. That is why the tests also check that a file, a
// catalogue or a case is present in the results.
QStringList lista(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out << x.toString();
    return out;
}

} // namespace

// Faults planted in a small catalogue of two tables (and, for the commands,
// a view and two procedures): each must be reported, at its line and column.
namespace {

const char *kBase = R"SQL(CREATE TABLE dbo.moto (
    id int NOT NULL PRIMARY KEY,
    nome varchar(40) NOT NULL,
    telefone varchar(15) NULL
);
GO
CREATE TABLE dbo.corrida (
    id_corrida int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    id_moto int NOT NULL REFERENCES dbo.moto (id),
    valor decimal(9,2) NOT NULL
);
GO
)SQL";

// Commands are tried against these: p takes an int and a text of 10 characters, so a size of 40 or
// a Float for @a is reported, while r takes a decimal, which a Float may fill. The view leaves out
// telefone and has no column named valor2.
const char *kParaComandos =
    "CREATE OR ALTER VIEW dbo.vw AS SELECT id, nome FROM dbo.moto;\nGO\n"
    "CREATE OR ALTER PROCEDURE dbo.p @a int, @b nvarchar(10) AS BEGIN SET NOCOUNT ON; SELECT @a AS a; END;\nGO\n"
    "CREATE OR ALTER PROCEDURE dbo.r @v decimal(9,2) AS BEGIN SET NOCOUNT ON; SELECT @v AS v; END;\nGO\n";

// One planted case, or a sound one that must yield nothing. Its position in casos() is its
// identity: it names the folder and selects the row's data.
struct Caso {
    const char *nome;
    QString script;      // appended to kBase (12 lines)
    // A single object, without the array brackets, which are added when it is written; left empty,
    // no command file is made for the case.
    QString comando;     // JSON of one command, checked against kBase + kParaComandos
    QString secao;       // "sintaxe", "referencias", "comandos"; empty: nothing reported
    QString esperado;    // the first finding begins so
};

// Built anew at each call, by initTestCase, by the row function and by each row. The calls must
// give the same list in the same order, since only an index passes between them.
QList<Caso> casos()
{
    // The templates are filled with ready JSON objects separated by commas. The name "cmd" is what
    // findings about commands begin with.
    const QString proc = QStringLiteral(R"({"nome":"cmd","tipo":"procedure","procedimento":"p","parametros":[%1]})");
    const QString a = QStringLiteral(R"({"nome":"a","tipo":"Integer","tamanho":0})");
    const QString b = QStringLiteral(R"({"nome":"b","tipo":"String","tamanho":10})");
    // The statement is pasted into the JSON as it is, so a text given here must not hold a double
    // quote or a backslash.
    const QString cached = QStringLiteral(R"({"nome":"cmd","tipo":"cached","texto":"%1","parametros":[%2]})");
    const QString direct = QStringLiteral(R"({"nome":"cmd","tipo":"direct","texto":"%1"})");
    const QString procA = QStringLiteral(
        "CREATE OR ALTER PROCEDURE dbo.p @a int AS BEGIN SET NOCOUNT ON; SELECT @a AS a; END;\nGO\n");
    const QString corpo = QStringLiteral("CREATE OR ALTER PROCEDURE dbo.p AS\nBEGIN\n  SET NOCOUNT ON;\n  %1\nEND;\nGO\n");
    // The sound cases guard against false reports, the others against missed ones. Script faults
    // come first, then the cases with a command. A fault may be reported far from its cause: in
    // the missing END case the only END closes the inner block, and the error is expected at 21:1,
    // where the text ends after its twenty lines.
    return {
        {"sound script: nothing reported",
         "CREATE OR ALTER VIEW dbo.vw AS SELECT m.nome, c.valor FROM dbo.corrida c JOIN dbo.moto m ON m.id = c.id_moto;\nGO\n"
         "CREATE OR ALTER PROCEDURE dbo.p @a int, @b varchar(10) = NULL AS BEGIN SET NOCOUNT ON;\n"
         "  SELECT nome FROM dbo.moto WHERE id = @a ORDER BY nome; END;\nGO\n"
         "CREATE OR ALTER PROCEDURE dbo.q AS BEGIN SET NOCOUNT ON; EXEC dbo.p 1; EXEC dbo.p @a = 1, @b = 'x'; END;\nGO\n"
         "CREATE OR ALTER TRIGGER dbo.tg ON dbo.moto AFTER UPDATE AS BEGIN\n  IF NOT (UPDATE(telefone)) RETURN;\n"
         "  UPDATE m SET nome = i.nome FROM dbo.moto m JOIN inserted i ON i.id = m.id; END;\nGO\n",
         {}, {}, {}},
        {"sound forms: OUTPUT, MERGE, APPLY, VALUES, CTE, table variable: nothing reported",
         "CREATE OR ALTER PROCEDURE dbo.p @a int AS\nBEGIN\n  SET NOCOUNT ON;\n  DECLARE @ids TABLE (id int);\n"
         "  INSERT INTO dbo.corrida (id_moto, valor) OUTPUT inserted.id_corrida INTO @ids (id) VALUES (@a, 1);\n"
         "  MERGE dbo.corrida AS alvo USING (SELECT id, 0 AS v FROM dbo.moto) AS origem ON alvo.id_moto = origem.id\n"
         "  WHEN MATCHED THEN UPDATE SET valor = origem.v\n"
         "  WHEN NOT MATCHED THEN INSERT (id_moto, valor) VALUES (origem.id, origem.v);\n"
         "  SELECT m.nome, x.total FROM dbo.moto m OUTER APPLY (SELECT SUM(valor) AS total FROM dbo.corrida WHERE id_moto = m.id) x;\n"
         "  SELECT v.n FROM (VALUES (1), (2)) AS v(n);\n"
         "  WITH c AS (SELECT id, nome FROM dbo.moto) SELECT c.nome FROM c WHERE c.id = @a;\n"
         "  SELECT TOP 1 id FROM @ids ORDER BY id DESC;\n"
         "  SELECT nome AS n, DATEADD(SECOND, 1, GETDATE()) AS d FROM dbo.moto ORDER BY n;\nEND;\nGO\n",
         {}, {}, {}},
        {"MERGE setting a column the target lacks",
         corpo.arg("MERGE dbo.corrida AS alvo USING dbo.moto AS m ON alvo.id_moto = m.id WHEN MATCHED THEN UPDATE SET preco = 0;"),
         {}, "referencias", "16:101: column 'preco' is not in 'corrida'"},
        {"misspelt keyword", corpo.arg("SELEC nome FROM dbo.moto;"), {}, "sintaxe", "16:"},
        {"missing END",
         "CREATE OR ALTER PROCEDURE dbo.p AS\nBEGIN\n  SET NOCOUNT ON;\n  IF 1 = 1\n  BEGIN\n    SELECT 1;\nEND;\nGO\n",
         {}, "sintaxe", "21:1:"},
        {"missing parenthesis", "CREATE OR ALTER VIEW dbo.vw AS\nSELECT COUNT(* AS n FROM dbo.moto;\nGO\n",
         {}, "sintaxe", "14:"},
        {"wrong column in a view",
         "CREATE OR ALTER VIEW dbo.vw AS\nSELECT m.nome, c.valr FROM dbo.corrida c JOIN dbo.moto m ON m.id = c.id_moto;\nGO\n",
         {}, "referencias", "14:16: column 'valr' is not in 'corrida'"},
        {"unknown table in a procedure", corpo.arg("SELECT nome FROM dbo.motos;"),
         {}, "referencias", "16:20: table or view 'dbo.motos' is not defined"},
        {"unqualified column of no table", corpo.arg("SELECT nome FROM dbo.moto WHERE valor > 0;"),
         {}, "referencias", "16:35: column 'valor' is in none of the tables in scope"},
        {"trigger asks UPDATE() of a column its table lacks",
         "CREATE OR ALTER TRIGGER dbo.tg ON dbo.moto AFTER UPDATE AS\nBEGIN\n  IF NOT (UPDATE(fone)) RETURN;\nEND;\nGO\n",
         {}, "referencias", "15:18: column 'fone' is in none of the tables in scope"},
        {"insert into a column the table lacks", corpo.arg("INSERT INTO dbo.corrida (id_moto, preco) VALUES (1, 2);"),
         {}, "referencias", "16:37: column 'preco' is not in 'corrida'"},
        {"values for fewer columns", corpo.arg("INSERT INTO dbo.corrida (id_moto, valor) VALUES (1);"),
         {}, "referencias", "16:"},
        {"update of a column the table lacks", corpo.arg("UPDATE dbo.moto SET fone = NULL WHERE id = 1;"),
         {}, "referencias", "16:23: column 'fone' is not in 'moto'"},
        {"procedure called with too many values",
         procA + "CREATE OR ALTER PROCEDURE dbo.q AS\nBEGIN\n  EXEC dbo.p 1, 2;\nEND;\nGO\n",
         {}, "referencias", "17:8: 2 values for the 1 parameters of 'p'"},
        {"procedure called with a parameter it lacks",
         procA + "CREATE OR ALTER PROCEDURE dbo.q AS\nBEGIN\n  EXEC dbo.p @b = 1;\nEND;\nGO\n",
         {}, "referencias", "17:14: 'p' has no parameter @b"},
        {"index on a column the table lacks", "CREATE NONCLUSTERED INDEX ix_moto ON dbo.moto (nome, fone);\nGO\n",
         {}, "referencias", "13:54: column 'fone' is not in 'moto'"},
        {"foreign key to a column the table lacks",
         "CREATE TABLE dbo.extra (id_moto int NOT NULL,\n  CONSTRAINT fk FOREIGN KEY (id_moto) REFERENCES dbo.moto (id_motoqueiro));\nGO\n",
         {}, "referencias", "14:60: column 'id_motoqueiro' is not in 'moto'"},

        {"procedure component that fits", kParaComandos, proc.arg(a + ',' + b), {}, {}},
        {"component parameter out of order", kParaComandos, proc.arg(b + ',' + a),
         "comandos", "cmd: parameter 1 is 'b', 'p' has @a there"},
        {"component text longer than the parameter", kParaComandos,
         proc.arg(a + R"(,{"nome":"b","tipo":"String","tamanho":40})"),
         "comandos", "cmd: @b holds 10 characters, the program sends up to 40"},
        {"component money bound to an integer", kParaComandos,
         proc.arg(R"({"nome":"a","tipo":"Float","tamanho":0},)" + b), "comandos", "cmd: @a is int, bound as Float"},
        {"component parameter missing", kParaComandos, proc.arg(a), "comandos", "cmd: 1 parameters for the 2 of 'p'"},
        {"component of an unknown procedure", kParaComandos,
         R"({"nome":"cmd","tipo":"procedure","procedimento":"px","parametros":[]})",
         "comandos", "cmd: procedure 'px' is not defined"},
        {"query that fits", kParaComandos,
         cached.arg("select top 5 * from moto where nome like :aNome order by id desc",
                    R"({"nome":"aNome","tipo":"String","tamanho":0})"), {}, {}},
        {"query of a column the view lacks", kParaComandos, cached.arg("select * from vw where valor2 > :a", a),
         "comandos", "cmd: 1:24: column 'valor2' is in none of the tables in scope"},
        {"procedure call by name with a value too many", kParaComandos,
         cached.arg("p :a, :b, :c", a + ',' + b + R"(,{"nome":"c","tipo":"String","tamanho":0})"),
         "comandos", "cmd: 1:6: 3 values for the 2 parameters of 'p'"},
        {"procedure call with money where an integer goes", kParaComandos,
         cached.arg("exec p :v, :b", R"({"nome":"v","tipo":"Float","tamanho":0},)" + b),
         "comandos", "cmd: @a is int, bound as Float"},
        {"procedure call with money where a decimal goes", kParaComandos,
         cached.arg("exec r :v", R"({"nome":"v","tipo":"Float","tamanho":0})"), {}, {}},
        {"direct update of a column the table lacks", kParaComandos,
         direct.arg("update corrida set preco =:v where id_corrida =:c"),
         "comandos", "cmd: 1:20: column 'preco' is not in 'corrida'"},
        {"misspelt keyword in a text", kParaComandos, cached.arg("select * form moto", QString()), "comandos", "cmd: 1:"},
    };
}

} // namespace

// The checker runs only in initTestCase, which Qt Test calls before the other slots; the tests
// after it just read the stored results, so none of them depends on another having run.
class TestTsql : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sintaxe_data();
    void sintaxe();
    void referencias();
    void comandosDoPrograma();
    void falhasPlantadas_data();
    void falhasPlantadas();

private:
    Resultado m_real;
    // The module commands first, then the direct texts; each carries its own name, so findings do
    // not depend on the order.
    QJsonArray m_comandos;
    // Must outlive the tests: its path is part of the keys under which the planted results are
    // looked up. The folder is deleted with the object.
    QTemporaryDir m_pasta;
    Resultado m_casos;
};

// Two runs of the checker: one over the real scripts together with the program's commands, one
// over all the planted cases. A failed check here makes Qt Test skip the remaining tests.
void TestTsql::initTestCase()
{
    {
        // The inner block limits the fixture to the reading of the modules. The commands are
        // copied into JSON, so nothing later needs the modules alive.
        testsupport::AppFixture app;
        m_comandos = comandosDosModulos();
    }
    for (const QJsonValue &v : textosDiretos())
        m_comandos.append(v);
    // Guards against a scan that found little or nothing: with no commands to check,
    // comandosDoPrograma would pass without having tested anything.
    QVERIFY2(m_comandos.size() > 30, qPrintable(QString::number(m_comandos.size())));
    m_real = testsupport::verificaTsql(testsupport::scriptsSqlServer(), m_comandos);
    QVERIFY2(m_real.erro.isEmpty(), qPrintable(m_real.erro));

    // The planted faults, each in a folder of its own, in one run.
    QStringList pastas;
    const QList<Caso> todos = casos();
    for (int i = 0; i < todos.size(); ++i) {
        // The index alone names the folder; falhasPlantadas builds the same path again to find the
        // results.
        const QString pasta = m_pasta.filePath(QString::number(i));
        QVERIFY(QDir().mkpath(pasta));
        // Both files close when they go out of scope, within the round, so their content is
        // written out before the checker reads the folders.
        QFile f(pasta + QStringLiteral("/01_base.sql"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each case gets its own copy of the base tables, so an object such as dbo.p can be
        // defined differently from case to case without clashing.
        f.write(QByteArray(kBase) + todos.at(i).script.toUtf8());
        if (!todos.at(i).comando.isEmpty()) {
            QFile j(pasta + QStringLiteral("/comandos.json"));
            QVERIFY(j.open(QIODevice::WriteOnly));
            j.write('[' + todos.at(i).comando.toUtf8() + ']');
        }
        pastas << pasta;
    }
    // With the last argument true the results come back keyed by folder, and each folder's
    // commands are read from its own file, hence the empty list. An error of this run is not
    // tested here but in falhasPlantadas, so that it does not stop the tests of the real scripts.
    m_casos = testsupport::verificaTsql(pastas, {}, true);
}

void TestTsql::sintaxe_data()
{
    QTest::addColumn<QString>("arquivo");
    // The row holds the path as the checker was given it, because the results are keyed by that
    // string; only the label is shortened.
    for (const QString &f : testsupport::scriptsSqlServer())
        QTest::newRow(qPrintable(QDir(kFontes).relativeFilePath(f))) << f;
}

void TestTsql::sintaxe()
{
    QFETCH(QString, arquivo);
    const QJsonObject sintaxe = m_real.json.value(QStringLiteral("sintaxe")).toObject();
    // Without this, a script the checker never reached would pass, since its list of errors would
    // be empty too.
    QVERIFY2(sintaxe.contains(arquivo), "not checked");
    const QStringList erros = lista(sintaxe.value(arquivo));
    QVERIFY2(erros.isEmpty(), qPrintable(QDir(kFontes).relativeFilePath(arquivo) + QLatin1Char(':')
                                         + erros.join(QLatin1String("\n  "))));
}

void TestTsql::referencias()
{
    const QJsonObject cat = m_real.json.value(QStringLiteral("catalogo")).toObject();
    // Lower limits, not exact counts: they let the schema grow but fail when the definitions were
    // not read, a state in which an empty list of findings would mean nothing.
    QVERIFY(cat.value(QStringLiteral("tabelas")).toInt() > 10);
    QVERIFY(cat.value(QStringLiteral("visoes")).toInt() > 5);
    QVERIFY(cat.value(QStringLiteral("procedimentos")).toInt() > 15);
    const QStringList erros = lista(m_real.json.value(QStringLiteral("referencias")));
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
}

void TestTsql::comandosDoPrograma()
{
    // Findings from the modules and from the direct texts arrive in one list and are shown
    // together, so one run lists all the commands that do not fit.
    const QStringList erros = lista(m_real.json.value(QStringLiteral("comandos")));
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
}

void TestTsql::falhasPlantadas_data()
{
    // Only the index is passed; the test fetches the case again from casos().
    QTest::addColumn<int>("indice");
    const QList<Caso> todos = casos();
    for (int i = 0; i < todos.size(); ++i)
        QTest::newRow(todos.at(i).nome) << i;
}

void TestTsql::falhasPlantadas()
{
    QFETCH(int, indice);
    const Caso c = casos().at(indice);
    QVERIFY2(m_casos.erro.isEmpty(), qPrintable(m_casos.erro));
    // Must equal, character for character, the path given to the checker in initTestCase, since it
    // is used as a key.
    const QString pasta = m_pasta.filePath(QString::number(indice));
    const QJsonObject r = m_casos.json.value(pasta).toObject();
    // Matters most for the sound cases, which would otherwise pass when their folder had no
    // results at all.
    QVERIFY2(!r.isEmpty(), "not checked");
    // The positions 0, 1 and 2 stand for syntax, references and commands; the choice of qual below
    // relies on this order.
    QStringList achados[3] = {lista(r.value(QStringLiteral("sintaxe")).toObject().value(pasta + "/01_base.sql")),
                              lista(r.value(QStringLiteral("referencias"))),
                              lista(r.value(QStringLiteral("comandos")))};
    // Reference findings name the file before the line. With the name removed, "01_base.sql:16:20:
    // table" becomes "16:20: table", the form the cases expect.
    for (QString &e : achados[1])
        e.remove(QStringLiteral("01_base.sql:"));
    const QString todos = (achados[0] + achados[1] + achados[2]).join('\n');
    // A case without a section must be silent in all three lists, not just in one.
    if (c.secao.isEmpty()) {
        QVERIFY2(todos.isEmpty(), qPrintable(todos));
        return;
    }
    const int qual = c.secao == QLatin1String("sintaxe") ? 0 : c.secao == QLatin1String("referencias") ? 1 : 2;
    // Only the first finding is compared, so a fault may bring further ones in its own section.
    // For a command fault the loop below also requires both script sections to be empty, which
    // shows that the added view and procedures are themselves accepted.
    QVERIFY2(!achados[qual].isEmpty() && achados[qual].first().startsWith(c.esperado),
             qPrintable(QStringLiteral("expected %1, got: %2").arg(c.esperado, todos)));
    // A reference fault is not mistaken for a syntax error, nor the reverse.
    for (int i = 0; i < 2; ++i)
        if (i != qual)
            QVERIFY2(achados[i].isEmpty(), qPrintable(todos));
}

QTEST_MAIN(TestTsql)
#include "tst_tsql.moc"
