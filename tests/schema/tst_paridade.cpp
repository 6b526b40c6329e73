// Both dialects of the server database define the same tables (with the same
// columns), views (with the same columns, in order), indexes and procedures
// (with the same parameters, in order, of the same kind), and every object the
// program calls. The embedded scripts are read from the resources the program
// uses; the SQL Server ones are read from the source tree by the T-SQL
// grammar (their parse trees, whatever their layout).

#include "db/embedded.h"
#include "platform/sql/columntypes.h"
#include "platform/sql/lexer.h"
#include "tests/support/tsql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

namespace {

struct Parametro {
    QString nome;
    QString tipo;   // "inteiro", "texto", "numero", "data"
};

struct Dialeto {
    QMap<QString, QStringList> tabelas;          // key: lower-case name
    QMap<QString, QStringList> visoes;
    QMap<QString, QList<Parametro>> procedimentos;
    QStringList funcoes;                         // SQL Server functions; embedded shared parts named fn_*
    QStringList indices;
    QMap<QString, QString> nomes;                // lower-case -> as written
    QStringList semNocount;                      // SQL Server procedures without SET NOCOUNT ON first
    QString erro;                                // why a dialect could not be read
};

QString le(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The family of a parameter's type as the program reads it; an unknown type
// stands for itself.
QString familia(const QString &tipo)
{
    using F = sql::TypeFamily;
    const std::optional<F> f = sql::typeFamily(tipo);
    if (!f)
        return QStringLiteral("?") + tipo.trimmed().toLower();
    switch (*f) {
    case F::Integer: return QStringLiteral("inteiro");
    case F::Text: return QStringLiteral("texto");
    case F::Float:
    case F::Decimal: return QStringLiteral("numero");
    case F::DateTime: return QStringLiteral("data");
    }
    return QString();
}

// Column names of a CREATE TABLE body: the first word of every line that
// starts a column (constraint lines and comments aside).
QStringList colunasDaTabela(const QString &corpo)
{
    QStringList colunas;
    static const QRegularExpression nome(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s"));
    for (QString linha : corpo.split(QLatin1Char('\n'))) {
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1String("--")))
            continue;
        const QRegularExpressionMatch m = nome.match(linha + QLatin1Char(' '));
        if (!m.hasMatch())
            continue;
        const QString n = m.captured(1);
        static const QStringList naoColunas = {"constraint", "primary", "foreign", "unique", "check"};
        if (naoColunas.contains(n.toLower()))
            continue;
        colunas << n.toLower();
    }
    return colunas;
}

// The output names of a view's select list: the text from its first SELECT to
// the FROM at the same depth, split at the commas of that depth; each item is
// named by its last "AS name", or by its column.
QStringList colunasDaVisao(const QString &texto)
{
    const QVector<sql::Token> tokens = sql::tokenize(texto);
    qsizetype i = 0;
    while (i < tokens.size() && !sql::isWord(texto, tokens.at(i), QLatin1String("select")))
        ++i;
    if (i == tokens.size())
        return {};
    // Each item as its tokens joined by blanks (comments left out).
    QStringList itens;
    QString atual;
    int nivel = 0;
    for (++i; i < tokens.size(); ++i) {
        const sql::Token &k = tokens.at(i);
        if (sql::isPunct(texto, k, QLatin1Char('('))) {
            ++nivel;
        } else if (sql::isPunct(texto, k, QLatin1Char(')'))) {
            --nivel;
        } else if (nivel == 0 && sql::isPunct(texto, k, QLatin1Char(','))) {
            itens << atual;
            atual.clear();
            continue;
        } else if (nivel == 0 && sql::isWord(texto, k, QLatin1String("from"))) {
            break;
        }
        atual += k.text(texto);
        atual += QLatin1Char(' ');
    }
    itens << atual;
    QStringList nomes;
    static const QRegularExpression alias(QStringLiteral("\\bAS\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression coluna(QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)\\s*$"));
    for (const QString &item : itens) {
        const QString t = item.trimmed();
        QRegularExpressionMatch m = alias.match(t);
        if (!m.hasMatch())
            m = coluna.match(t);
        nomes << (m.hasMatch() ? m.captured(1).toLower() : QStringLiteral("?"));
    }
    return nomes;
}

QStringList arquivos(const QString &pasta)
{
    QDir dir(pasta);
    QStringList caminhos;
    for (const QString &n : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        caminhos << dir.filePath(n);
    return caminhos;
}

Dialeto leSqlite()
{
    Dialeto d;
    QString texto;
    const QString procedimentos = QString::fromLatin1(dbscripts::procedureDir());
    for (const QString &f : arquivos(QStringLiteral(":/db/sqlite")))
        texto += le(f) + QLatin1Char('\n');
    static const QRegularExpression tabela(QStringLiteral("CREATE TABLE IF NOT EXISTS (\\w+) \\((.*?)\\n\\);"),
                                           QRegularExpression::DotMatchesEverythingOption);
    for (auto it = tabela.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        d.tabelas[m.captured(1).toLower()] = colunasDaTabela(m.captured(2));
        d.nomes[m.captured(1).toLower()] = m.captured(1);
    }
    static const QRegularExpression visao(QStringLiteral("CREATE VIEW IF NOT EXISTS (\\w+) AS(.*?);\\n"),
                                          QRegularExpression::DotMatchesEverythingOption);
    for (auto it = visao.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        d.visoes[m.captured(1).toLower()] = colunasDaVisao(m.captured(2));
        d.nomes[m.captured(1).toLower()] = m.captured(1);
    }
    static const QRegularExpression indice(QStringLiteral("CREATE (?:UNIQUE )?INDEX IF NOT EXISTS (\\w+)"));
    for (auto it = indice.globalMatch(texto); it.hasNext();)
        d.indices << it.next().captured(1).toLower();

    static const QRegularExpression cabecalho(QStringLiteral("^-- procedure: (\\w+)\\n-- params:([^\\n]*)\\n"));
    static const QRegularExpression parametro(QStringLiteral("^@(\\w+)\\s+(\\w+)$"));
    for (const QString &f : arquivos(procedimentos)) {
        const QRegularExpressionMatch m = cabecalho.match(le(f));
        if (!m.hasMatch()) {
            d.procedimentos[QStringLiteral("(cabeçalho ilegível) ") + f] = {};
            continue;
        }
        QList<Parametro> ps;
        for (const QString &p : m.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch mp = parametro.match(p.trimmed());
            ps << (mp.hasMatch() ? Parametro{mp.captured(1).toLower(), familia(mp.captured(2))}
                                 : Parametro{p.trimmed(), QStringLiteral("?")});
        }
        d.procedimentos[m.captured(1).toLower()] = ps;
        d.nomes[m.captured(1).toLower()] = m.captured(1);
        if (QFileInfo(f).completeBaseName() != m.captured(1))
            d.procedimentos[QStringLiteral("(arquivo com outro nome) ") + f] = {};
    }
    // The shared parts the procedures include; those named fn_* stand for a
    // function of the server's database (the others are the embedded
    // database's own).
    static const QRegularExpression parte(QStringLiteral("^-- shared: (\\w+)\\n"));
    for (const QString &f : arquivos(procedimentos + QStringLiteral("/shared"))) {
        const QRegularExpressionMatch m = parte.match(le(f));
        if (!m.hasMatch() || QFileInfo(f).completeBaseName() != m.captured(1))
            d.funcoes << QStringLiteral("(cabeçalho ilegível ou outro nome) ") + f;
        else if (m.captured(1).startsWith(QLatin1String("fn_"), Qt::CaseInsensitive))
            d.funcoes << m.captured(1).toLower();
    }
    d.funcoes.sort();
    return d;
}

// The SQL Server side as the T-SQL grammar reads it (tests/support/tsql.h):
// the parse trees of the numbered scripts, not their layout.
Dialeto leSqlServer()
{
    Dialeto d;
    QStringList scripts;
    for (const QString &f : testsupport::scriptsSqlServer())
        if (QFileInfo(f).dir() == QDir(testsupport::fontesDoProjeto() + QStringLiteral("/db/mssql")))
            scripts << f;
    const testsupport::ResultadoTsql r = testsupport::verificaTsql(scripts);
    d.erro = r.erro;
    const QJsonObject defs = r.json.value(QStringLiteral("definicoes")).toObject();
    const auto nomes = [](const QJsonValue &v) {
        QStringList out;
        for (const QJsonValue &x : v.toArray())
            out << x.toString();
        return out;
    };
    const QJsonObject tabelas = defs.value(QStringLiteral("tabelas")).toObject();
    for (auto it = tabelas.begin(); it != tabelas.end(); ++it)
        d.tabelas[it.key()] = nomes(it.value());
    const QJsonObject visoes = defs.value(QStringLiteral("visoes")).toObject();
    for (auto it = visoes.begin(); it != visoes.end(); ++it)
        d.visoes[it.key()] = nomes(it.value());
    d.indices = nomes(defs.value(QStringLiteral("indices")));
    d.funcoes = nomes(defs.value(QStringLiteral("funcoes")));
    const QJsonObject escritos = defs.value(QStringLiteral("nomes")).toObject();
    for (auto it = escritos.begin(); it != escritos.end(); ++it)
        d.nomes[it.key()] = it.value().toString();
    const QJsonObject procs = defs.value(QStringLiteral("procedimentos")).toObject();
    for (auto it = procs.begin(); it != procs.end(); ++it) {
        QList<Parametro> ps;
        for (const QJsonValue &p : it.value().toObject().value(QStringLiteral("parametros")).toArray())
            ps << Parametro{p.toObject().value(QStringLiteral("nome")).toString(),
                            familia(p.toObject().value(QStringLiteral("tipo")).toString())};
        d.procedimentos[it.key()] = ps;
        if (!it.value().toObject().value(QStringLiteral("nocount")).toBool())
            d.semNocount << d.nomes.value(it.key(), it.key());
    }
    return d;
}

QString descreve(const QList<Parametro> &ps)
{
    QStringList t;
    for (const Parametro &p : ps)
        t << QStringLiteral("@%1 %2").arg(p.nome, p.tipo);
    return t.join(QLatin1String(", "));
}

} // namespace

class TestParidade : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void objetosDoPrograma_data();
    void objetosDoPrograma();
    void mesmasTabelas();
    void mesmasVisoes();
    void mesmosIndices();
    void mesmosProcedimentos();
    void mesmasPartesComuns();
    void procedimentosSqlServerSemContagem();

private:
    Dialeto m_sqlite;
    Dialeto m_mssql;
};

void TestParidade::initTestCase()
{
    m_sqlite = leSqlite();
    m_mssql = leSqlServer();
    QVERIFY2(m_mssql.erro.isEmpty(), qPrintable(m_mssql.erro));
    QVERIFY2(m_sqlite.tabelas.size() > 10, "embedded scripts not found in the resources");
    QVERIFY2(m_mssql.tabelas.size() > 10, "SQL Server scripts not found");
}

void TestParidade::objetosDoPrograma_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("parametros");   // procedures: how many; -1 otherwise
    const QStringList visoes = {"VW_CONSULTA_CLIENTE_TEL", "VW_PEDIDO_NEW", "VW_Consulta_Pedido", "VW_TRAJETO",
                                "vw_cliente_2008", "VW_CAD_MOTOQUEIRO", "trajeto"};
    for (const QString &v : visoes)
        QTest::newRow(qPrintable(v)) << "visao" << v << -1;
    const QStringList tabelas = {"bairro", "cidade", "categoria_telefone", "categoria_valor", "tb_motoqueiro",
                                 "tb_locacao_radio", "pedido", "trajeto2009"};
    for (const QString &t : tabelas)
        QTest::newRow(qPrintable(t)) << "tabela" << t << -1;
    const QList<QPair<QString, int>> procedimentos = {
        {"Proc_ConsultaLogradouro", 0}, {"prs_radio_locado", 0}, {"PRC_SALDO_MOTOQUEIRO", 1},
        {"Proc_atualiza_limite_motoqueiro", 1}, {"proc_Total_locacao_motoqueiro_mes", 3},
        {"proc_Total_locacao_motoqueiro", 1}, {"proc_consulta_devolucao_radio", 1},
        {"prs_verifica_radio_locado", 1}, {"PRC_SEL_RADIO_DISPONIVEL", 1}, {"PRS_CONSULTA_CAIXA_RELATORIO", 2},
        {"proc_extrato_diaria", 3}, {"prs_data_servidor", 0}, {"pri_pedido_ins", 14}, {"PROC_CAD_CLIENTE", 14}, {"proc_cad_logradouro", 9},
        {"pri_locacao", 7}, {"pri_motoqueiro_movimento", 6}, {"pri_movimento_Caixa", 5}, {"pri_devolucao", 4}};
    for (const auto &[p, n] : procedimentos)
        QTest::newRow(qPrintable(p)) << "procedimento" << p << n;
    // The registry of couriers, radios, places and routes, and the rental's
    // corrections.
    const QList<QPair<QString, int>> cadastros = {
        {"pri_cidade_cad", 3}, {"pri_bairro_cad", 3}, {"pri_categoria_valor_cad", 4}, {"pri_trajeto_cad", 4},
        {"pri_categoria_diaria_cad", 3}, {"pri_motoqueiro_cad", 8}, {"pri_radio_cad", 6},
        {"pri_locacao_cancela", 3}, {"pri_motoqueiro_recebimento", 3}};
    for (const auto &[p, n] : cadastros)
        QTest::newRow(qPrintable(p)) << "procedimento" << p << n;
}

void TestParidade::objetosDoPrograma()
{
    QFETCH(QString, tipo);
    QFETCH(QString, nome);
    QFETCH(int, parametros);
    const QString k = nome.toLower();
    for (const Dialeto *d : {&m_sqlite, &m_mssql}) {
        const char *qual = d == &m_sqlite ? "embedded" : "SQL Server";
        if (tipo == QLatin1String("visao"))
            QVERIFY2(d->visoes.contains(k), qual);
        else if (tipo == QLatin1String("tabela"))
            QVERIFY2(d->tabelas.contains(k), qual);
        else {
            QVERIFY2(d->procedimentos.contains(k), qual);
            QCOMPARE(d->procedimentos.value(k).size(), parametros);
        }
    }
    // The embedded procedure file carries the exact name the program calls.
    if (tipo == QLatin1String("procedimento"))
        QVERIFY(QFile::exists(QString::fromLatin1(dbscripts::procedureDir()) + QLatin1Char('/') + nome + ".sql"));
}

// What procedures share is one piece in each dialect, of the same name: a
// function of the server's database, a shared part of the embedded one.
void TestParidade::mesmasPartesComuns()
{
    QVERIFY(!m_sqlite.funcoes.isEmpty());
    QCOMPARE(m_sqlite.funcoes, m_mssql.funcoes);
}

void TestParidade::mesmasTabelas()
{
    QCOMPARE(m_sqlite.tabelas.keys(), m_mssql.tabelas.keys());
    for (auto it = m_sqlite.tabelas.cbegin(); it != m_sqlite.tabelas.cend(); ++it) {
        QStringList a = it.value(), b = m_mssql.tabelas.value(it.key());
        a.sort();
        b.sort();
        QVERIFY2(a == b, qPrintable(it.key() + ": " + a.join(',') + " / " + b.join(',')));
    }
}

void TestParidade::mesmasVisoes()
{
    QCOMPARE(m_sqlite.visoes.keys(), m_mssql.visoes.keys());
    for (auto it = m_sqlite.visoes.cbegin(); it != m_sqlite.visoes.cend(); ++it) {
        const QStringList a = it.value(), b = m_mssql.visoes.value(it.key());
        QVERIFY2(!a.contains(QStringLiteral("?")), qPrintable(it.key()));
        QVERIFY2(a == b, qPrintable(it.key() + ": " + a.join(',') + " / " + b.join(',')));
    }
}

void TestParidade::mesmosIndices()
{
    QStringList a = m_sqlite.indices, b = m_mssql.indices;
    a.sort();
    b.sort();
    QCOMPARE(a, b);
    QCOMPARE(a.removeDuplicates(), 0);
}

void TestParidade::mesmosProcedimentos()
{
    QCOMPARE(m_sqlite.procedimentos.keys(), m_mssql.procedimentos.keys());
    for (auto it = m_sqlite.procedimentos.cbegin(); it != m_sqlite.procedimentos.cend(); ++it) {
        const QString a = descreve(it.value()), b = descreve(m_mssql.procedimentos.value(it.key()));
        QVERIFY2(a == b, qPrintable(m_sqlite.nomes.value(it.key()) + ": " + a + " / " + b));
        QVERIFY2(!a.contains(QLatin1Char('?')), qPrintable(it.key() + ": " + a));
        // The same spelling too: the program's texts name them one way.
        QCOMPARE(m_sqlite.nomes.value(it.key()), m_mssql.nomes.value(it.key()));
    }
}

void TestParidade::procedimentosSqlServerSemContagem()
{
    QVERIFY2(m_mssql.semNocount.isEmpty(), qPrintable(m_mssql.semNocount.join(", ")));
}

QTEST_GUILESS_MAIN(TestParidade)
#include "tst_paridade.moc"
