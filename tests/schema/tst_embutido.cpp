// The embedded database as the windows use it: every view and procedure gives
// the columns its callers read, what one window writes the others read back,
// rentals are refused when the radio or the courier is taken (also when two
// workstations race), day ranges hold their first and last second, and the
// demo database is complete. The chains that matter most (an order and the
// lists that show it, a client registered and found by phone, a rental and
// its return with the reports' procedures, balances, the cash report) run
// once per configured database (tests/support/bancos.h): on a SQL Server too
// when DESPACHO_TEST_MSSQL names one.

#include "db/embedded.h"
#include "tests/support/bancos.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/db/directstatement.h"
#include "platform/backend/errors.h"
#include "platform/db/procedurecomponent.h"

#include <QDate>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using db::DirectStatement;

namespace {

// A small town for the chains: one city, three neighbourhoods, two streets,
// routes between the neighbourhoods, two fare categories, couriers and radios.
const char *kCidade = R"SQL(
INSERT INTO cidade (id_cidade, cidade, uf) VALUES (1, 'VALE SERENO', 'MG');
INSERT INTO bairro (id_bairro, bairro, id_cidade, ponto) VALUES
    (1, 'CENTRO', 1, 'PONTO 1'), (2, 'SÃO JOSÉ', 1, 'PONTO 2'), (3, 'ÁGUA VIVA', 1, NULL);
INSERT INTO categoria_telefone (id_categoria, categoria_telefone) VALUES (1, 'RESIDENCIAL'), (2, 'COMERCIAL');
INSERT INTO logradouro (id_logradouro, logradouro, nome_logradouro, id_bairro, id_cidade, cep, referencia) VALUES
    (1, 'Rua', 'das Flores', 1, 1, '37470-000', 'PERTO DA IGREJA'),
    (2, 'Avenida', 'Brasil', 2, 1, '37470-100', '');
INSERT INTO categoria_valor (id_categoria_valor, descricao, valorDia, valorNoite) VALUES
    (1, 'CURTA', 7.00, 9.00), (2, 'LONGA', 15.00, 18.50);
INSERT INTO trajeto2009 (id_trajeto, trajeto, id_bairro_origem, id_bairro_destino, id_categoria_valor) VALUES
    (1, 'CENTRO/SÃO JOSÉ', 1, 2, 1), (2, 'CENTRO/ÁGUA VIVA', 1, 3, 2);
INSERT INTO tb_categoria_diaria (id_categoria_diaria, ds_categoria_diaria, vl_categoria) VALUES
    (1, 'DIÁRIA NORMAL', 15.00), (2, 'ISENTO', 0);
INSERT INTO tb_motoqueiro (nr_matricula, nome, id_categoria_diaria, vl_limite_debito, dt_saida) VALUES
    (1001, 'JOÃO DA SILVA', 1, 20, NULL),
    (1002, 'MARIA SOUZA', 2, 10, NULL),
    (1003, 'PEDRO DESLIGADO', 1, 20, '2024-01-31 18:00:00');
INSERT INTO tb_radio (cd_radio, nr_serial, id_status) VALUES
    (12, 'SN-0012', 1), (13, 'SN-0013', 1), (14, 'SN-0014', 3);
)SQL";

// Owns one embedded database file in a temporary directory, plus the connection settings, so that
// a test can open further connections to the same file with outra(). Tests that write build their
// own instance, so rows left by one test can't change the counts another expects.
class Banco {
public:
    // Order matters here: the settings are complete before the Connection is built from them, the
    // connection is open before the schema is created, and the test's rows come last because their
    // INSERTs need the tables. QVERIFY leaves through a plain return, which a constructor permits
    // but a function with a return value would not.
    explicit Banco(bool demo, const QString &dados = QString(), int esperaMs = 5000)
    {
        QVERIFY(m_dir.isValid());
        m_settings.embeddedPath = m_dir.filePath(QStringLiteral("despacho.db"));
        m_settings.procedureDir = QString::fromLatin1(dbscripts::procedureDir());
        m_settings.busyTimeoutMs = esperaMs;
        m_conexao = std::make_unique<db::Connection>(m_settings);
        m_conexao->open();
        dbscripts::CriaBancoEmbutido(*m_conexao, demo);
        // dados may hold several statements, which is why it goes through runScript and not
        // through a DirectStatement. An empty text leaves the database as CriaBancoEmbutido made
        // it.
        if (!dados.isEmpty())
            m_conexao->runScript(dados);
    }
    // The reference is good for as long as this Banco lives. Tests therefore declare the Banco
    // first and the statements that use the connection after it.
    db::Connection &conexao() { return *m_conexao; }
    // Another workstation on the same file.
    std::unique_ptr<db::Connection> outra(int esperaMs) const
    {
        // Working on a copy keeps the path and procedure directory equal to those of the main
        // connection while the wait for a locked database differs. The connection returned belongs
        // to the caller and should be gone before the Banco, whose destructor removes the
        // directory; declaring it after the Banco gives that order.
        db::ConnectionSettings s = m_settings;
        s.busyTimeoutMs = esperaMs;
        auto c = std::make_unique<db::Connection>(s);
        c->open();
        return c;
    }

private:
    // Declared first so that it is destroyed last: members go in reverse order, so m_conexao is
    // destroyed, and its hold on the file ends, before QTemporaryDir deletes the directory.
    QTemporaryDir m_dir;
    // Kept after the constructor because outra() starts from it.
    db::ConnectionSettings m_settings;
    std::unique_ptr<db::Connection> m_conexao;
};

// Binds each map entry by the type its literal had in the test, so the way a value is written
// matters: 1001 goes as an integer, 15.0 as a float and "012" as text. Keys carry no leading
// colon. What is neither int nor double, a bool included, ends up as text, so write flags as 0 or
// 1.
void liga(DirectStatement &st, const QVariantMap &valores)
{
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        switch (it.value().typeId()) {
        case QMetaType::Int:
            st.setInteger(it.key(), it.value().toInt());
            break;
        case QMetaType::Double:
            st.setFloat(it.key(), it.value().toDouble());
            break;
        default:
            st.setString(it.key(), it.value().toString());
        }
    }
}

// Runs a query or a procedure that answers with rows, and leaves the statement on its first row,
// so callers read fields without calling next(). The text is set before the values because the
// values belong to the placeholders in it. The caller owns the statement and must let the
// connection outlive it.
std::unique_ptr<DirectStatement> abre(db::Connection &c, const QString &sql, const QVariantMap &valores = {})
{
    auto st = std::make_unique<DirectStatement>(c, QStringLiteral("teste"));
    st->setText(sql);
    liga(*st, valores);
    st->open();
    return st;
}

// Counterpart of abre for writes whose result nobody reads: exec() in place of open(). A refusal
// leaves as an exception and so fails the test that called it; where a refusal is expected, use
// recusa.
void executa(db::Connection &c, const QString &sql, const QVariantMap &valores = {})
{
    DirectStatement st(c, QStringLiteral("teste"));
    st.setText(sql);
    liga(st, valores);
    st.exec();
}

// First column of the first row. No row at all gives an invalid QVariant, and a NULL in the
// database reads as null too, so a caller that tests isNull() can't tell the two apart. The value
// is taken out before the statement is destroyed at the end of the function.
QVariant valor(db::Connection &c, const QString &sql, const QVariantMap &valores = {})
{
    auto st = abre(c, sql, valores);
    return st->isEmpty() ? QVariant() : st->fieldAt(0).value();
}

// An empty result or a NULL becomes 0 here. That is harmless with count(*), which gives one row in
// any case, but an expected 0 from another kind of query would also be met by a missing row.
int conta(db::Connection &c, const QString &sql, const QVariantMap &valores = {})
{
    return valor(c, sql, valores).toInt();
}

// The server's refusal of `sql`, or "" when it went through.
QString recusa(db::Connection &c, const QString &sql, const QVariantMap &valores)
{
    // Goes through abre so that procedures that return a row can be tried as well. Catching just
    // core::Error means that an exception of another type still surfaces as a test failure and is
    // not mistaken for a refusal by the database.
    try {
        abre(c, sql, valores);
    } catch (const core::Error &e) {
        return e.message();
    }
    return QString();
}

// Builds the limits of a day range with slashes, for example 2024/03/15 00:00:00, while the
// moments stored by the tests are written with dashes. The procedures that take a range have to
// understand the slashed form; intervaloDoDia checks that they do.
QString dia(const QDate &d, const char *hora)
{
    return d.toString(QStringLiteral("yyyy/MM/dd ")) + QLatin1String(hora);
}

// Values are bound by name, so the order of the entries in the map is free, but the names must
// match the placeholders letter for letter. On success the procedure answers with a row that holds
// ID_LOCACAO, which the movement and the return need afterwards.
const QString kLocacao = QStringLiteral(
    "exec pri_locacao :aRadio,:aMatricula,:aUsuario,:aCategoria,:aPagamento,:aValor,:aStatus ");
// atipocredito gives the direction: 1 raises the courier's balance and 0 lowers it, with
// aVlMovimento positive in both cases. A debit of 15 on a balance of 0 leaves -15. An aidlocacao
// of 0 records a movement that belongs to no rental.
const QString kMovimento = QStringLiteral(
    "exec pri_motoqueiro_movimento :aMatricula,:aidlocacao,:atipocredito,:aVlMovimento,:atipomovimento,:aUsuario");
// An entry in the cash book, separate from the courier's movements: the return flow sends both,
// and neither stands in for the other.
const QString kCaixa = QStringLiteral("exec pri_movimento_Caixa :aidcaixa,:atipoLancamento,:aValor ,:aMatricula,:aUsuario");
// Closes a rental. The tests send 5 as the radio's new status and then expect the radio to be
// offered for rent again.
const QString kDevolucao = QStringLiteral("exec pri_devolucao :aIdLocacao,:aUsuario,:aVlpagamento,:aIdstatusRadio");

// Parameters for kLocacao. The two amounts are double so that liga binds them as floats even when
// a test passes 0 or 15. The default price of 15 without payment fits courier 1001, whose limit is
// 20, but not courier 1002 with a limit of 10, so calls that should succeed for 1002 give other
// amounts. Status 2 is what the tests later count as rented.
QVariantMap locacao(int radio, int matricula, double pagamento = 0, double valorLocacao = 15)
{
    return {{"aRadio", radio}, {"aMatricula", matricula}, {"aUsuario", 1}, {"aCategoria", 1},
            {"aPagamento", pagamento}, {"aValor", valorLocacao}, {"aStatus", 2}};
}

// The console's order, bound as its procedure component does.
void registraPedido(db::Connection &c, int telefone, const QString &solicitante, int logradouro, int bairro,
                    int destino, int trajeto, double valorPedido, const QString &moto, const QString &obs)
{
    // The set calls further down address parameters by the position in which addParam declared
    // them, from 0 to 13. A parameter added in the middle shifts the ones behind it, so both
    // blocks have to change together.
    db::ProcedureComponent p(c, QStringLiteral("proc_Cadpedido"), QStringLiteral("pri_pedido_ins "));
    using T = db::ParamType;
    p.addParam("@PTELEFONE", T::Integer);
    p.addParam("@pSOLICITANTE", T::String, 100);
    p.addParam("@pID_LOGRADOURO", T::Integer);
    p.addParam("@pNUMERO", T::String, 20);
    p.addParam("@pCOMPLEMENTO", T::String, 30);
    p.addParam("@pANTIGA", T::String, 20);
    p.addParam("@pID_BAIRRO", T::Integer);
    p.addParam("@pID_DESTINO", T::Integer);
    p.addParam("@pID_TRAJETO", T::Integer);
    // Declared as a decimal while the fare arrives as a double; how it is rounded to cents, and
    // refused when too large, is what pedidoArredondaValor checks.
    p.addParam("@pVALOR", T::Decimal);
    // The courier travels as text of up to four characters, so an order with no courier yet passes
    // an empty string instead of a number.
    p.addParam("@pID_MOTOQUEIRO", T::String, 4);
    p.addParam("@pID_CATEGORIA", T::Integer);
    p.addParam("@pID_USUARIO", T::Integer);
    p.addParam("@pOBS", T::String, 200);
    p.setInteger(0, telefone);
    p.setString(1, solicitante);
    p.setInteger(2, logradouro);
    // Fixed house number. The tests that read addresses back count on it, as in "Rua das Flores,
    // 12".
    p.setString(3, QStringLiteral("12"));
    p.setString(4, QString());
    p.setString(5, QString());
    p.setInteger(6, bairro);
    p.setInteger(7, destino);
    p.setInteger(8, trajeto);
    p.setDecimal(9, valorPedido);
    p.setString(10, moto);
    // Phone category 1 and, below it, user 1. The category comes from kCidade, where it is
    // RESIDENCIAL. The user isn't in kCidade: it is there once CriaBancoEmbutido has run, and the
    // views show it as CENTRAL.
    p.setInteger(11, 1);
    p.setInteger(12, 1);
    p.setString(13, obs);
    p.exec();
}

// The client window's registration, bound as its procedure component does.
void registraCliente(db::Connection &c, int telefone, const QString &nome, int logradouro, int bairro, int cidade,
                     const QString &uf, int categoria)
{
    // Registers or updates: the phone decides which. A second call with the same number changes
    // the existing client, as clienteMesmoTelefoneAtualiza shows.
    db::ProcedureComponent p(c, QStringLiteral("proc_CadCliente"), QStringLiteral("PROC_CAD_CLIENTE"));
    using T = db::ParamType;
    // Position in this list is the index used by the set calls below, 0 for @TELEFONE up to 12 for
    // @Referencia. No sizes are given here, unlike in the order and the street registrations.
    const QList<QPair<const char *, T>> params = {
        {"@TELEFONE", T::Integer}, {"@NOME", T::String}, {"@ID_LOGRADOURO", T::Integer}, {"@NUMERO", T::String},
        {"@COMPLEMENTO", T::String}, {"@ANTIGA", T::String}, {"@ID_BAIRRO", T::Integer}, {"@ID_CIDADE", T::Integer},
        {"@UF", T::String}, {"@CEP", T::String}, {"@ID_CATEGORIA", T::Integer}, {"@ID_USUARIO", T::Integer},
        {"@Referencia", T::String}};
    for (const auto &[n, t] : params)
        p.addParam(QLatin1String(n), t);
    p.setInteger(0, telefone);
    p.setString(1, nome);
    p.setInteger(2, logradouro);
    p.setString(3, QStringLiteral("12"));
    // This complement and the number 12 above are constants that clienteCadastradoEEncontrado
    // expects to read back, so a change here has to be made there too.
    p.setString(4, QStringLiteral("APTO 3"));
    p.setString(5, QString());
    // A 0 for neighbourhood or city, like an empty state code, means not informed; the procedure
    // then fills it from the street. With street 2 that gives neighbourhood 2, city 1 and MG.
    p.setInteger(6, bairro);
    p.setInteger(7, cidade);
    p.setString(8, uf);
    p.setString(9, QStringLiteral("37470-000"));
    p.setInteger(10, categoria);
    p.setInteger(11, 1);
    p.setString(12, QString());
    p.exec();
}

void registraLogradouro(db::Connection &c, const QString &tipo, const QString &nome, int bairro, int cidade,
                        const QString &cep)
{
    // Adds a street or, when one with the same type, name and neighbourhood is there already,
    // updates it. Parameters are again set by position, 0 to 8.
    db::ProcedureComponent p(c, QStringLiteral("Proc_cadLogradouro"), QStringLiteral("proc_cad_logradouro"));
    using T = db::ParamType;
    p.addParam("@LOGRADOURO", T::String, 20);
    p.addParam("@NOME_LOGRADOURO", T::String, 100);
    p.addParam("@IDBAIRRO", T::Integer);
    p.addParam("@REFERENCIA", T::String, 200);
    p.addParam("@CEP", T::String, 20);
    p.addParam("@ANTIGA", T::String, 30);
    p.addParam("@idcidade", T::Integer);
    p.addParam("@idusuario", T::Integer);
    p.addParam("@idbairrof", T::Integer);
    p.setString(0, tipo);
    p.setString(1, nome);
    p.setInteger(2, bairro);
    // logradouroNaListaDeRuas looks for this reference text in the street list, so the two must
    // stay equal.
    p.setString(3, QStringLiteral("AO LADO DO MERCADO"));
    p.setString(4, cep);
    p.setString(5, QString());
    // City 0 means not informed, and the stored street then takes the city of its neighbourhood.
    p.setInteger(6, cidade);
    p.setInteger(7, 1);
    p.setInteger(8, 0);
    p.exec();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a function once per
// row of its _data partner. The column checks and the demo checks share m_demo and just read it.
// The other tests start from a database of their own filled with kCidade, so they can write freely
// and may be reordered or run alone.
class TestEmbutido : public QObject {
    Q_OBJECT

private slots:
    // Called by Qt Test before the first test. If it fails, the test functions are not run, which
    // suits a missing demo sample.
    void initTestCase();
    void colunasDosLeitores_data();
    void colunasDosLeitores();
    void bancoDemonstracao();
    // linhasPorBanco supplies the rows, so the test body must get its database from bancoDaLinha
    // and not create a Banco itself; otherwise each row would run on the embedded database again.
    void pedidoApareceNasConsultas_data() { testsupport::linhasPorBanco(); }
    void pedidoApareceNasConsultas();
    void pedidoRecusaIdInexistente();
    void pedidoArredondaValor_data();
    void pedidoArredondaValor();
    void clienteCadastradoEEncontrado_data() { testsupport::linhasPorBanco(); }
    void clienteCadastradoEEncontrado();
    void clienteMesmoTelefoneAtualiza();
    void chamadasDoTelefone();
    void buscaPorNomeIgnoraCaixa_data();
    void buscaPorNomeIgnoraCaixa();
    void logradouroNaListaDeRuas();
    void trajetoMudaDeCategoria();
    void locacaoEDevolucao_data() { testsupport::linhasPorBanco(); }
    void locacaoEDevolucao();
    void locacaoRecusada_data();
    void locacaoRecusada();
    void locacaoDentroDoLimite_data();
    void locacaoDentroDoLimite();
    void locacaoDisputadaPorDuasEstacoes();
    void devolucaoRecusada();
    void movimentoDeOutraLocacaoRecusado();
    void saldoEPagamentoNaLocacao_data() { testsupport::linhasPorBanco(); }
    void saldoEPagamentoNaLocacao();
    void saldoGuardadoSegueOsMovimentos_data();
    void saldoGuardadoSegueOsMovimentos();
    void enderecoGuardadoSegueClienteERua_data();
    void enderecoGuardadoSegueClienteERua();
    void buscaPorEnderecoLeOIndice();
    void proximoLimite_data();
    void proximoLimite();
    void intervaloDoDia_data();
    void intervaloDoDia();
    void caixaComSaldoAcumulado_data() { testsupport::linhasPorBanco(); }
    void caixaComSaldoAcumulado();

private:
    // Built once in initTestCase. Tests that use it must not write to it, because the exact row
    // counts in colunasDosLeitores_data and bancoDemonstracao depend on its initial content.
    std::unique_ptr<Banco> m_demo;
    // Sample values read from the demo, stored as text under their name without the "$" that the
    // data rows put in front.
    QMap<QString, QVariant> m_exemplos;
};

// Builds the shared demo and picks from it the phones, couriers and radio that the column checks
// need. They are queried and not written down, so the data rows don't depend on which numbers the
// demo happens to contain.
void TestEmbutido::initTestCase()
{
    m_demo = std::make_unique<Banco>(true);
    db::Connection &c = m_demo->conexao();
    // Sample values of the demo, for the queries below.
    const QMap<QString, QString> exemplos = {
        {"fone", "select telefone from cliente order by id_cliente limit 1"},
        {"fonePedido", "select telefone from pedido group by telefone order by count(*) desc, telefone limit 1"},
        {"nome", "select lower(substr(nome, 1, 5)) || '%' from cliente order by id_cliente limit 1"},
        {"motoComRadio", "select nr_matricula from tb_locacao_radio where dt_devolucao is null "
                         "order by id_locacao limit 1"},
        {"motoPagante", "select nr_matricula from tb_movimento_motoqueiro where fl_credito = 1 and vl_movimento > 0 "
                        "and dt_lancamento >= date('now','localtime') order by id_movimentacao limit 1"},
        {"radioLivre", "select printf('%03d', cd_radio) from tb_radio r where id_status = 1 and not exists "
                       "(select 1 from tb_locacao_radio l where l.cd_radio = r.cd_radio and dt_devolucao is null) "
                       "order by cd_radio limit 1"},
    };
    // The samples are chosen for what the checks ask of them: fonePedido is the phone with the
    // most orders, because a row later wants five of them; motoPagante has a credit dated today,
    // so today's extract isn't empty; radioLivre is padded to three digits, so radio 7 would be
    // "007".
    for (auto it = exemplos.cbegin(); it != exemplos.cend(); ++it) {
        const QVariant v = valor(c, it.value());
        // valor gives null when the query finds nothing, so a demo that lacks one of these cases
        // stops here with the name of the sample, and not later with a puzzling row count.
        QVERIFY2(!v.isNull(), qPrintable(it.key()));
        m_exemplos[it.key()] = v.toString();
    }
}

// One row per text the windows send, kept as they send it, uneven blanks included. Where minimo
// equals maximo the count is fixed by the demo or by a top clause; where they differ it depends on
// the sample or on today's entries.
void TestEmbutido::colunasDosLeitores_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QVariantMap>("valores");   // a text "$x" stands for the demo's sample x
    QTest::addColumn<QStringList>("colunas");
    QTest::addColumn<int>("minimo");
    QTest::addColumn<int>("maximo");

    // Today and the current month are computed when the table is built, since the demo places its
    // recent activity relative to the current date.
    const QDate hoje = QDate::currentDate();
    const QString inicioHoje = dia(hoje, "00:00:00"), fimHoje = dia(hoje, "23:59:59");
    const QString inicioMes = dia(QDate(hoje.year(), hoje.month(), 1), "00:00:00");
    const QStringList cliente = {"TELEFONE", "NOME", "endereco", "BAIRRO", "CATEGORIA_TELEFONE", "USUARIO", "DATACAD"};
    // The client list shows what the phone search shows and five more columns, so a column added
    // to cliente is demanded of both views.
    const QStringList lista = cliente + QStringList{"ANTIGA", "CIDADE", "CEP", "REFERENCIA", "ID_CLIENTE"};

    // A phone belongs to one client, so the exact number must yield one row, not several.
    QTest::newRow("cliente por telefone")
        << "select * from VW_CONSULTA_CLIENTE_TEL where fone= :aTelefone" << QVariantMap{{"aTelefone", "$fone"}}
        << QStringList{"nome", "logradouro", "nome_logradouro", "numero", "complemento", "antiga", "bairro",
                       "cidade", "cep", "uf", "categoria_telefone", "PONTO", "CHAMADAS", "ponto_Referencia",
                       "id_logradouro", "id_bairro", "id_categoria"}
        << 1 << 1;
    // The sample is the start of a name in lower case followed by %, so this row also relies on
    // the search ignoring case. The upper limit of 200 is the number of clients in the demo.
    QTest::newRow("cliente por nome") << "select * from VW_CONSULTA_CLIENTE_TEL where nome like :aNome "
                                      << QVariantMap{{"aNome", "$nome"}} << cliente << 1 << 200;
    QTest::newRow("cliente por endereço") << "select * from vw_cliente_2008 where endereco like :aEndereco"
                                          << QVariantMap{{"aEndereco", "rua%"}} << lista << 1 << 200;
    // top 1000 is T-SQL syntax and must work on the embedded database too. The demo has 200
    // clients, fewer than the limit, so all 200 come back.
    QTest::newRow("últimos 1000 clientes") << "select top 1000 * from vw_cliente_2008 order by id_cliente desc "
                                           << QVariantMap{} << lista << 200 << 200;
    // Expecting exactly 5 checks two things: that top cuts the list, and that the demo has a phone
    // with at least five orders.
    QTest::newRow("últimos pedidos do telefone")
        << "select top 5 * from VW_PEDIDO_NEW where telefone like :pTelefone order by id_pedido desc"
        << QVariantMap{{"pTelefone", "$fonePedido"}}
        << QStringList{"ID_MOTOQUEIRO", "SOLICITANTE", "VALOR", "USUARIO", "Data", "OBS", "id_pedido"} << 5 << 5;
    // Here the limit is reached: the demo must hold 100 orders or more, and the statement must
    // stop at 100.
    QTest::newRow("movimento das corridas")
        << "select top 100 * from VW_Consulta_Pedido order by id_pedido desc " << QVariantMap{}
        << QStringList{"ID_PEDIDO", "TELEFONE", "SOLICITANTE", "Endereco", "ANTIGA", "BAIRRO", "TRAJETO", "VALOR",
                       "CATEGORIA_TELEFONE", "USUARIO", "Data", "OBS", "ID_MOTOQUEIRO"}
        << 100 << 100;
    QTest::newRow("trajetos por nome") << "select * from VW_TRAJETO where trajeto like :aTrajeto"
                                       << QVariantMap{{"aTrajeto", "centro/%"}}
                                       << QStringList{"id_trajeto", "TRAJETO", "VALORDIA", "VALORNOITE", "DESCRICAO",
                                                      "id_categoria_valor"}
                                       << 40 << 40;
    QTest::newRow("categorias de valor") << "select * from categoria_valor " << QVariantMap{}
                                         << QStringList{"id_categoria_valor", "Descricao", "valorDia", "valorNoite"}
                                         << 5 << 5;
    QTest::newRow("lista de trajetos") << "select * from trajeto " << QVariantMap{}
                                       << QStringList{"id_Trajeto", "Trajeto", "valorDia", "valorNoite"} << 2000 << 2000;
    QTest::newRow("bairros") << "select * from bairro " << QVariantMap{} << QStringList{"id_bairro", "bairro"} << 60
                             << 60;
    QTest::newRow("cidades") << "Select * from cidade " << QVariantMap{} << QStringList{"id_cidade", "cidade"} << 2
                             << 2;
    QTest::newRow("categorias de telefone") << "Select * from categoria_telefone" << QVariantMap{}
                                            << QStringList{"id_categoria", "categoria_telefone"} << 5 << 5;
    // 26 of the demo's 30 couriers are active; the other four have a dt_saida and must not be
    // offered.
    QTest::newRow("motoqueiros ativos") << "Select * from tb_motoqueiro where dt_saida is null " << QVariantMap{}
                                        << QStringList{"nr_matricula"} << 26 << 26;
    // A bare procedure name, without exec and without arguments, has to run as a procedure. It
    // lists each of the 400 streets once, so a join that doubled or dropped streets would show in
    // the count.
    QTest::newRow("ruas e bairros") << "Proc_ConsultaLogradouro" << QVariantMap{}
                                    << QStringList{"RuaBairro", "Nome_logradouro", "LOGRADOURO", "id_logradouro",
                                                   "id_bairro", "id_cidade", "bairro", "Cidade", "cep", "uf",
                                                   "referencia"}
                                    << 400 << 400;
    QTest::newRow("painel de rádios") << "prs_radio_locado" << QVariantMap{}
                                      << QStringList{"RadioMoto", "nr_matricula"} << 8 << 8;
    // The same procedure as the row above, this time with exec, and the column asked for in lower
    // case. Both spellings must work, since the field lookup has to ignore case. The 8 rows are
    // the demo's open rentals.
    QTest::newRow("rádios locados") << "exec prs_radio_locado" << QVariantMap{} << QStringList{"radiomoto"} << 8 << 8;
    QTest::newRow("motoqueiro") << "select * from VW_CAD_MOTOQUEIRO where matricula= :pMATRICULA and dt_saida is null "
                                << QVariantMap{{"pMATRICULA", "$motoComRadio"}}
                                << QStringList{"nome", "Diaria", "Vl_Categoria", "LIMITE_DEBITO"} << 1 << 1;
    // A procedure with an argument but no exec in front. Samples are stored as text, so the
    // courier's number arrives here as a string and the procedure has to accept it.
    QTest::newRow("saldo") << "PRC_SALDO_MOTOQUEIRO :aSaldo" << QVariantMap{{"aSaldo", "$motoComRadio"}}
                           << QStringList{"Vl_Saldo"} << 1 << 1;
    QTest::newRow("próximo limite") << "Proc_atualiza_limite_motoqueiro :aMotoqueiro"
                                    << QVariantMap{{"aMotoqueiro", "$motoComRadio"}}
                                    << QStringList{"nr_matricula", "vl_limite_debito", "vl_atualiza_limite_debito",
                                                   "novo_limite"}
                                    << 1 << 1;
    // The placeholders mix upper and lower case in their first letter, DataI beside dataF. The
    // keys of the map repeat that exactly.
    QTest::newRow("locações do mês") << "exec proc_Total_locacao_motoqueiro_mes :moto,:DataI ,:dataF"
                                     << QVariantMap{{"moto", "$motoComRadio"}, {"DataI", inicioMes}, {"dataF", fimHoje}}
                                     << QStringList{"total"} << 1 << 1;
    QTest::newRow("última locação")
        << "select top 1 * from tb_locacao_radio where nr_matricula =:aMotoqueiro order by id_locacao desc "
        << QVariantMap{{"aMotoqueiro", "$motoComRadio"}} << QStringList{"dt_locacao"} << 1 << 1;
    QTest::newRow("locações") << "exec proc_Total_locacao_motoqueiro :aMoto" << QVariantMap{{"aMoto", "$motoComRadio"}}
                              << QStringList{"total"} << 1 << 1;
    QTest::newRow("devolução") << "proc_consulta_devolucao_radio :aMatricula "
                               << QVariantMap{{"aMatricula", "$motoComRadio"}}
                               << QStringList{"nm_motoqueiro", "cd_radio", "NR_SERIAL", "Categoria_diaria",
                                              "vl_limite_debito", "valor_locacao", "id_locacao"}
                               << 1 << 1;
    // No columns are listed because the caller needs just the presence of a row: one row means
    // that the courier holds a radio.
    QTest::newRow("motoqueiro com rádio") << "prs_verifica_radio_locado :Motoqueiro"
                                          << QVariantMap{{"Motoqueiro", "$motoComRadio"}} << QStringList{} << 1 << 1;
    QTest::newRow("rádio disponível") << "PRC_SEL_RADIO_DISPONIVEL :aRadio" << QVariantMap{{"aRadio", "$radioLivre"}}
                                      << QStringList{"NR_SERIAL"} << 1 << 1;
    // How many cash entries the demo has today isn't fixed, so the range merely asks for at least
    // one and sets a generous ceiling.
    QTest::newRow("caixa do dia") << "PRS_CONSULTA_CAIXA_RELATORIO :datainicial ,:datafinal "
                                  << QVariantMap{{"datainicial", inicioHoje}, {"datafinal", fimHoje}}
                                  << QStringList{"HORA", "DS_TIPO_LANCAMENTO", "VL_LANCAMENTO", "NR_MATRICULA",
                                                 "Nm_Usuario", "VL_DESPESA", "VL_RECEITA", "VL_SALDO", "Fl_Receita"}
                                  << 1 << 1000;
    // Uses motoPagante, not motoComRadio: a courier who holds a radio need not have paid anything
    // today, and the extract would then be empty.
    QTest::newRow("extrato") << "proc_extrato_diaria :aMoto,:aDataI,:aDataF"
                             << QVariantMap{{"aMoto", "$motoPagante"}, {"aDataI", inicioHoje}, {"aDataF", fimHoje}}
                             << QStringList{"ID_MOVIMENTACAO", "DT_LANCAMENTO", "VL_LANCAMENTO", "NR_MATRICULA",
                                            "NM_FUNCIONARIO"}
                             << 1 << 10;
}

// Runs one text against the shared demo, then checks that the columns exist and that the row count
// lies in the range. The values of the columns are not looked at here; the chains further down do
// that.
void TestEmbutido::colunasDosLeitores()
{
    QFETCH(QString, texto);
    QFETCH(QVariantMap, valores);
    QFETCH(QStringList, colunas);
    QFETCH(int, minimo);
    QFETCH(int, maximo);
    // Replaces "$fone" by the sample stored under "fone"; mid(1) drops the sign. QFETCH made a
    // local copy of the map, so editing it in place leaves the test table alone. A literal value
    // that itself began with $ would be taken for a sample name.
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        if (it.value().toString().startsWith(QLatin1Char('$')))
            it.value() = m_exemplos.value(it.value().toString().mid(1));
    }
    auto st = abre(m_demo->conexao(), texto, valores);
    for (const QString &coluna : colunas)
        QVERIFY2(st->fieldIndex(coluna) >= 0, qPrintable(coluna));
    // Both limits are inclusive. The message carries the real count, since the failed condition
    // alone wouldn't show it.
    QVERIFY2(st->recordCount() >= minimo && st->recordCount() <= maximo,
             qPrintable(QString::number(st->recordCount())));
}

// Checks the content of the demo, not the queries on it: fixed sizes, plausible phones and route
// names, activity today, and keys that point to existing rows. It reads m_demo and changes
// nothing.
void TestEmbutido::bancoDemonstracao()
{
    db::Connection &c = m_demo->conexao();
    const QList<QPair<const char *, int>> contagens = {
        {"cidade", 2}, {"bairro", 60}, {"logradouro", 400}, {"cliente", 200}, {"tb_motoqueiro", 30},
        {"tb_radio", 40}, {"categoria_valor", 5}};
    // The table name is joined into the text because a table can't be bound as a parameter; the
    // names come from the fixed list above.
    for (const auto &[tabela, n] : contagens)
        QCOMPARE(conta(c, QStringLiteral("select count(*) from ") + tabela), n);
    // Open rentals are those without a return date. The 8 must agree with the two radio panel rows
    // in colunasDosLeitores_data.
    QCOMPARE(conta(c, "select count(*) from tb_locacao_radio where dt_devolucao is null"), 8);
    QVERIFY(conta(c, "select count(*) from tb_motoqueiro where dt_saida is not null") > 0);
    // Every phone is one the console can type: a landline of 8 digits, or a
    // mobile of 9 that begins with 9 (an 8-digit one beginning with 9 would
    // wait for a ninth digit); every route is named ORIGEM/DESTINO after its
    // neighbourhoods.
    QCOMPARE(conta(c, "select count(*) from cliente where telefone not between 10000000 and 89999999"
                      " and telefone not between 900000000 and 999999999"),
             0);
    // Without this check the one before would also pass on a demo with landlines alone, and the
    // nine-digit case would go untested.
    QVERIFY(conta(c, "select count(*) from cliente where telefone between 900000000 and 999999999") > 0);
    // Counts the routes whose name differs from origin, slash and destination. The inner joins
    // leave out a route whose neighbourhood is missing, so such a route is left to the foreign key
    // check at the end.
    QCOMPARE(conta(c, "select count(*) from trajeto2009 t join bairro o on o.id_bairro = t.id_bairro_origem "
                      "join bairro d on d.id_bairro = t.id_bairro_destino where t.trajeto <> o.bairro || '/' || d.bairro"),
             0);
    // Activity today: orders and cash entries. The newest order has the highest id.
    QVERIFY(conta(c, "select count(*) from pedido where data >= date('now','localtime')") > 0);
    // The comparison is between texts: "2024-03-15 09:05:00" sorts after the bare "2024-03-15", so
    // an entry from any time today passes and one from yesterday doesn't. localtime matters
    // because date('now') alone gives the UTC day.
    QVERIFY(conta(c, "select count(*) from tb_lancamento_caixa where dt_lancamento >= date('now','localtime')") > 0);
    // Looks for pairs in which the higher id has the earlier date. Two orders with the same moment
    // are allowed. The windows sort by id_pedido descending to show the newest first, which works
    // only if ids and dates run the same way.
    QCOMPARE(conta(c, "select count(*) from pedido a join pedido b on b.id_pedido > a.id_pedido and b.data < a.data"),
             0);
    // Every view returns rows.
    for (const char *v : {"VW_CONSULTA_CLIENTE_TEL", "VW_PEDIDO_NEW", "VW_Consulta_Pedido", "VW_TRAJETO",
                          "vw_cliente_2008", "VW_CAD_MOTOQUEIRO", "trajeto"})
        QVERIFY2(conta(c, QStringLiteral("select count(*) from ") + v) > 0, v);
    // The keys hold together.
    QCOMPARE(conta(c, "select count(*) from pragma_foreign_key_check"), 0);
}

// Follows an order through the system: registered like the console does it, read in both order
// views, corrected by the dialog's update, and finally counted among the client's calls.
void TestEmbutido::pedidoApareceNasConsultas()
{
    // The script is handed over so that the row's database starts with the small town. A null
    // result means there is no database to run this row on, and the test ends without checks.
    const auto b = testsupport::bancoDaLinha(QString::fromUtf8(kCidade));
    if (!b)
        return;
    db::Connection &c = b->conexao();
    // The client is registered before the orders and with the same phone, which is what links them
    // in the last check.
    registraCliente(c, 32221111, "ANA", 1, 0, 0, "", 1);
    registraPedido(c, 32221111, "ANA", 1, 1, 2, 1, 7.0, "1001", "PRIMEIRO");
    registraPedido(c, 32221111, "BETO", 0, 0, 0, 0, 12.5, "", "");   // nothing resolved in the console yet

    // The phone is bound as an integer and compared with like, as the console has it. Without a
    // wildcard this matches the whole number. Descending ids put BETO, registered second, on the
    // first row.
    auto ultimos = abre(c, "select top 5 * from VW_PEDIDO_NEW where telefone like :pTelefone order by id_pedido desc",
                        {{"pTelefone", 32221111}});
    QCOMPARE(ultimos->recordCount(), 2);
    QCOMPARE(ultimos->field("SOLICITANTE").asString(), QStringLiteral("BETO"));
    QCOMPARE(ultimos->field("VALOR").asFloat(), 12.5);
    QCOMPARE(ultimos->field("USUARIO").asString(), QStringLiteral("CENTRAL"));
    QVERIFY(ultimos->field("Data").value().toDateTime().isValid());
    ultimos->next();
    QCOMPARE(ultimos->field("ID_MOTOQUEIRO").asString(), QStringLiteral("1001"));
    QCOMPARE(ultimos->field("OBS").asString(), QStringLiteral("PRIMEIRO"));
    // The new id is learned from the view because registraPedido returns nothing. The checks and
    // the correction below all use it.
    const int primeiro = ultimos->field("id_pedido").asInteger();

    auto movimento = abre(c, "select top 100 * from VW_Consulta_Pedido order by id_pedido desc ");
    // Two rows although the second order has no street, neighbourhood or route: the view must keep
    // orders whose ids are 0, or the newest calls would vanish from the list.
    QCOMPARE(movimento->recordCount(), 2);
    movimento->next();
    QCOMPARE(movimento->field("ID_PEDIDO").asInteger(), primeiro);
    QCOMPARE(movimento->field("TELEFONE").asInteger(), 32221111);
    // Street 1 is stored as "Rua" and "das Flores", and registraPedido sends number 12; the view
    // joins the three parts into one text.
    QCOMPARE(movimento->field("Endereco").asString(), QStringLiteral("Rua das Flores, 12"));
    QCOMPARE(movimento->field("BAIRRO").asString(), QStringLiteral("CENTRO"));
    QCOMPARE(movimento->field("TRAJETO").asString(), QStringLiteral("CENTRO/SÃO JOSÉ"));
    QCOMPARE(movimento->field("CATEGORIA_TELEFONE").asString(), QStringLiteral("RESIDENCIAL"));
    QCOMPARE(movimento->field("USUARIO").asString(), QStringLiteral("CENTRAL"));

    // The correction of the ride movement, as its dialog sends it.
    DirectStatement correcao(c, QStringLiteral("QryAtualizapedido"));
    // The text has the colon directly after the equals sign and no blank between them, so the
    // parameter parser must cope with that. The values below are set by name, in an order other
    // than that of the text.
    correcao.setText(QStringLiteral("update pedido set solicitante =:aSolicitante,valor =:aValor ,obs =:aOBS,"
                                    "id_motoqueiro =:aMoto where id_pedido =:aPedido"));
    correcao.setInteger("aPedido", primeiro);
    correcao.setString("aSolicitante", QStringLiteral("ANA MARIA"));
    // The dialog sends a whole number for a decimal column; it must be read back as 9.0.
    correcao.setInteger("aValor", 9);
    correcao.setString("aOBS", QStringLiteral("CORRIGIDO"));
    correcao.setString("aMoto", QStringLiteral("1002"));
    correcao.exec();
    auto corrigido = abre(c, "select * from VW_Consulta_Pedido where ID_PEDIDO = :a", {{"a", primeiro}});
    QCOMPARE(corrigido->field("SOLICITANTE").asString(), QStringLiteral("ANA MARIA"));
    QCOMPARE(corrigido->field("VALOR").asFloat(), 9.0);
    QCOMPARE(corrigido->field("OBS").asString(), QStringLiteral("CORRIGIDO"));
    QCOMPARE(corrigido->field("ID_MOTOQUEIRO").asString(), QStringLiteral("1002"));

    // A fare beyond decimal(9,2) is refused, as SQL Server refuses it, and
    // the order keeps its fare.
    correcao.setInteger("aValor", 10000000);
    try {
        correcao.exec();
        QFAIL("a fare beyond decimal(9,2) was stored");
    } catch (const core::Error &e) {
        QVERIFY2(e.message().contains(QStringLiteral("Arithmetic overflow")), qPrintable(e.message()));
    }
    // Just the fare changes; the statement keeps the text and the other values from before and can
    // run again after its refusal. 9999999 has seven digits before the point, the most
    // decimal(9,2) holds, so it passes where 10000000 did not.
    correcao.setInteger("aValor", 9999999);
    correcao.exec();
    QCOMPARE(conta(c, "select valor from pedido where id_pedido = :a", {{"a", primeiro}}), 9999999);

    // The calls of the client are its orders.
    auto cliente = abre(c, "select * from VW_CONSULTA_CLIENTE_TEL where fone= :aTelefone", {{"aTelefone", "32221111"}});
    // Both orders count, also the one without street or route, because calls are matched by phone
    // number alone.
    QCOMPARE(cliente->field("CHAMADAS").asInteger(), 2);
}

// Route 99 isn't among the two in kCidade. That differs from route 0, which means none chosen and
// is accepted elsewhere in these tests.
void TestEmbutido::pedidoRecusaIdInexistente()
{
    Banco banco(false, QString::fromUtf8(kCidade));
    try {
        registraPedido(banco.conexao(), 32221111, "ANA", 1, 1, 2, 99, 7.0, "1001", "");
        QFAIL("an order with a route that does not exist was registered");
    } catch (const core::Error &e) {
        QVERIFY2(e.message().contains(QStringLiteral("Trajeto não cadastrado")), qPrintable(e.message()));
    }
    // The refusal must leave no half-written order behind.
    QCOMPARE(conta(banco.conexao(), "select count(*) from pedido"), 0);
}

// Pairs a typed fare with the text expected in the table. The rows sit around the two critical
// places: half a cent, and the upper end of decimal(9,2).
void TestEmbutido::pedidoArredondaValor_data()
{
    QTest::addColumn<double>("fare");
    QTest::addColumn<QString>("gravado");   // empty: refused
    QTest::newRow("whole cents") << 7.5 << "7.50";
    QTest::newRow("half a cent rounds up") << 7.555 << "7.56";
    QTest::newRow("below half a cent rounds down") << 7.554 << "7.55";
    // As a double, 2.675 is slightly less than it looks, about 2.67499999999999982. Plain rounding
    // of that value would give 2.67; the expected 2.68 is the result of rounding the decimal
    // number the user typed.
    QTest::newRow("half a cent, binary just below") << 2.675 << "2.68";
    QTest::newRow("half a cent alone") << 0.005 << "0.01";
    QTest::newRow("zero") << 0.0 << "0.00";
    QTest::newRow("largest decimal(9,2)") << 9999999.99 << "9999999.99";
    // The fare itself is still below 10000000, but half a cent rounds it up to 10000000.00, which
    // needs eight digits before the point. The size check therefore has to come after the
    // rounding, not before.
    QTest::newRow("rounds beyond decimal(9,2)") << 9999999.995 << QString();
    QTest::newRow("beyond decimal(9,2)") << 10000000.0 << QString();
}

// The fare is stored in cents as decimal(9,2) takes it on SQL Server: half
// a cent up, the binary form of the typed value notwithstanding; a fare that
// does not fit (also after rounding) is refused and nothing is written.
void TestEmbutido::pedidoArredondaValor()
{
    QFETCH(double, fare);
    QFETCH(QString, gravado);
    Banco banco(false, QString::fromUtf8(kCidade));
    // Handles both outcomes: an accepted fare must have an expected text, and a refused one must
    // have none. The return in the catch block ends the refused rows, so the checks after it apply
    // to stored fares.
    try {
        registraPedido(banco.conexao(), 32221111, "ANA", 1, 1, 2, 0, fare, "1001", "");
        QVERIFY2(!gravado.isEmpty(), "a fare beyond decimal(9,2) was registered");
    } catch (const core::Error &e) {
        QVERIFY2(gravado.isEmpty(), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("Arithmetic overflow")), qPrintable(e.message()));
        QCOMPARE(conta(banco.conexao(), "select count(*) from pedido"), 0);
        return;
    }
    QCOMPARE(conta(banco.conexao(), "select count(*) from pedido"), 1);
    // Comparing the text with two decimals avoids the tolerance of a floating point comparison.
    // printf is an SQLite function; that is fine here because this test runs on the embedded
    // database alone.
    QCOMPARE(valor(banco.conexao(), QStringLiteral("select printf('%.2f', valor) from pedido")).toString(), gravado);
}

// Registers one client and reads it back in three ways: by exact phone, in the list of the latest
// clients, and by the start of the address.
void TestEmbutido::clienteCadastradoEEncontrado()
{
    const auto b = testsupport::bancoDaLinha(QString::fromUtf8(kCidade));
    if (!b)
        return;
    db::Connection &c = b->conexao();
    // Neighbourhood, city and state code not informed: taken from the street and its city.
    registraCliente(c, 32225555, QStringLiteral("JOÃO PEREIRA"), 2, 0, 0, QString(), 2);

    // The phone is bound as text although it was registered as an integer, since the client window
    // searches with what was typed.
    auto achado = abre(c, "select * from VW_CONSULTA_CLIENTE_TEL where fone= :aTelefone", {{"aTelefone", "32225555"}});
    QCOMPARE(achado->recordCount(), 1);
    QCOMPARE(achado->field("nome").asString(), QStringLiteral("JOÃO PEREIRA"));
    QCOMPARE(achado->field("logradouro").asString(), QStringLiteral("Avenida"));
    QCOMPARE(achado->field("nome_logradouro").asString(), QStringLiteral("Brasil"));
    QCOMPARE(achado->field("numero").asString(), QStringLiteral("12"));
    QCOMPARE(achado->field("complemento").asString(), QStringLiteral("APTO 3"));
    // None of neighbourhood, city and state was sent. Street 2 lies in neighbourhood 2, SÃO JOSÉ,
    // which also brings PONTO 2, and in city 1, VALE SERENO in MG.
    QCOMPARE(achado->field("bairro").asString(), QStringLiteral("SÃO JOSÉ"));
    QCOMPARE(achado->field("cidade").asString(), QStringLiteral("VALE SERENO"));
    QCOMPARE(achado->field("uf").asString(), QStringLiteral("MG"));
    QCOMPARE(achado->field("categoria_telefone").asString(), QStringLiteral("COMERCIAL"));
    QCOMPARE(achado->field("PONTO").asString(), QStringLiteral("PONTO 2"));
    // The phone has no orders yet, and the view must say 0 and still show the client.
    QCOMPARE(achado->field("CHAMADAS").asInteger(), 0);
    QCOMPARE(achado->field("id_logradouro").asInteger(), 2);
    QCOMPARE(achado->field("id_bairro").asInteger(), 2);
    QCOMPARE(achado->field("id_categoria").asInteger(), 2);

    auto lista = abre(c, "select top 1000 * from vw_cliente_2008 order by id_cliente desc ");
    QCOMPARE(lista->recordCount(), 1);
    QCOMPARE(lista->field("TELEFONE").asInteger(), 32225555);
    QCOMPARE(lista->field("endereco").asString(), QStringLiteral("Avenida Brasil, 12"));
    QCOMPARE(lista->field("BAIRRO").asString(), QStringLiteral("SÃO JOSÉ"));
    QCOMPARE(lista->field("USUARIO").asString(), QStringLiteral("CENTRAL"));
    QVERIFY(lista->field("DATACAD").value().toDateTime().isValid());

    // Lower-case pattern against "Avenida Brasil, 12": the address search ignores case, and the
    // pattern reaches across the boundary between street type and name.
    auto porEndereco = abre(c, "select * from vw_cliente_2008 where endereco like :aEndereco",
                            {{"aEndereco", "avenida bra%"}});
    QCOMPARE(porEndereco->recordCount(), 1);
}

// The calls shown for a client are its phone's orders, also those taken
// before the client was registered, and a re-registration keeps them.
void TestEmbutido::chamadasDoTelefone()
{
    // The orders come before the client on purpose: the calls can't be a counter that starts at
    // the registration.
    Banco banco(false, QString::fromUtf8(kCidade));
    db::Connection &c = banco.conexao();
    registraPedido(c, 32226666, "ANA", 0, 0, 0, 0, 7.0, "", "");
    registraPedido(c, 32226666, "ANA", 0, 0, 0, 0, 7.0, "", "");
    registraPedido(c, 32227777, "OUTRO", 0, 0, 0, 0, 7.0, "", "");
    registraCliente(c, 32226666, QStringLiteral("ANA"), 2, 0, 0, QString(), 2);
    // Queries the view afresh at each call, so every check sees the state after the latest write
    // and not an earlier result.
    const auto chamadas = [&c] {
        return abre(c, "select * from VW_CONSULTA_CLIENTE_TEL where fone= :aTelefone", {{"aTelefone", "32226666"}})
            ->field("CHAMADAS").asInteger();
    };
    // The order of 32227777 isn't counted, which gives 2 out of the 3 orders in the table.
    QCOMPARE(chamadas(), 2);
    registraPedido(c, 32226666, "ANA", 0, 0, 0, 0, 7.0, "", "");
    QCOMPARE(chamadas(), 3);
    registraCliente(c, 32226666, QStringLiteral("ANA MARIA"), 2, 0, 0, QString(), 2);
    QCOMPARE(chamadas(), 3);
    // Removes the newest order of this phone. The count must go down again, from 3 to 2, so it has
    // to follow deletions as well as new orders.
    executa(c, "delete from pedido where id_pedido = (select max(id_pedido) from pedido where telefone = :t)",
            {{"t", 32226666}});
    QCOMPARE(chamadas(), 2);
}

// The second registration changes name, street, neighbourhood and category under the same phone.
// One client must remain, with the new values throughout; a mix of old and new, or a second row,
// would be an error.
void TestEmbutido::clienteMesmoTelefoneAtualiza()
{
    Banco banco(false, QString::fromUtf8(kCidade));
    db::Connection &c = banco.conexao();
    registraCliente(c, 32225555, QStringLiteral("JOÃO PEREIRA"), 2, 0, 0, QString(), 2);
    registraCliente(c, 32225555, QStringLiteral("JOÃO PEREIRA FILHO"), 1, 1, 1, QStringLiteral("MG"), 1);
    QCOMPARE(conta(c, "select count(*) from cliente"), 1);
    auto achado = abre(c, "select * from VW_CONSULTA_CLIENTE_TEL where fone= :aTelefone", {{"aTelefone", "32225555"}});
    QCOMPARE(achado->field("nome").asString(), QStringLiteral("JOÃO PEREIRA FILHO"));
    QCOMPARE(achado->field("nome_logradouro").asString(), QStringLiteral("das Flores"));
    QCOMPARE(achado->field("bairro").asString(), QStringLiteral("CENTRO"));
}

// The rows with ã matter most: SQLite's built-in like ignores case for ASCII letters alone, so
// "joão%" finds "JOÃO PEREIRA" only if the connection compares other letters without regard to
// case too. Accents still count, so "joao%" finds nothing.
void TestEmbutido::buscaPorNomeIgnoraCaixa_data()
{
    QTest::addColumn<QString>("busca");
    QTest::addColumn<int>("achados");
    QTest::newRow("minúsculas com acento") << "joão%" << 1;
    QTest::newRow("maiúsculas") << "JOÃO PE%" << 1;
    QTest::newRow("misturadas") << "JoÃo p%" << 1;
    QTest::newRow("sem acento não é o mesmo nome") << "joao%" << 0;
    QTest::newRow("só no começo") << "pereira%" << 0;
}

void TestEmbutido::buscaPorNomeIgnoraCaixa()
{
    QFETCH(QString, busca);
    QFETCH(int, achados);
    Banco banco(false, QString::fromUtf8(kCidade));
    registraCliente(banco.conexao(), 32225555, QStringLiteral("JOÃO PEREIRA"), 2, 0, 0, QString(), 2);
    // This second client has JOÃO at the end of the name. A search that looked inside the name
    // would find 2 for "joão%", not 1.
    registraCliente(banco.conexao(), 32226666, QStringLiteral("MARIA JOÃO"), 2, 0, 0, QString(), 2);
    auto st = abre(banco.conexao(), "select * from VW_CONSULTA_CLIENTE_TEL where nome like :aNome ", {{"aNome", busca}});
    QCOMPARE(st->recordCount(), achados);
}

// Registers the same square twice and expects one street that carries the data of the second call.
void TestEmbutido::logradouroNaListaDeRuas()
{
    Banco banco(false, QString::fromUtf8(kCidade));
    db::Connection &c = banco.conexao();
    // The street type as the combo holds it ("Praça " ends in a blank); city not informed.
    registraLogradouro(c, QStringLiteral("Praça "), QStringLiteral("da Matriz"), 3, 0, QStringLiteral("37470-200"));
    // Same type, name and neighbourhood, another postal code: the existing street is updated.
    // kCidade brings 2 streets, so the list must have 3 and not 4, and the code must read
    // 37470-201.
    registraLogradouro(c, QStringLiteral("Praça "), QStringLiteral("da Matriz"), 3, 0, QStringLiteral("37470-201"));

    auto ruas = abre(c, "Proc_ConsultaLogradouro");
    QCOMPARE(ruas->recordCount(), 3);
    // locate gets the start of the text in lower case and must find "Praça da Matriz - ÁGUA VIVA",
    // so it compares by prefix and ignores case. It also moves the statement to that row, which
    // the field checks below depend on.
    QVERIFY(ruas->locate(QStringLiteral("RuaBairro"), QStringLiteral("praça da matriz")));
    QCOMPARE(ruas->field("RuaBairro").asString(), QStringLiteral("Praça da Matriz - ÁGUA VIVA"));
    QCOMPARE(ruas->field("Nome_logradouro").asString(), QStringLiteral("da Matriz"));
    // The blank after "Praça " is gone. If it were kept, the joined name would show two blanks
    // between type and name.
    QCOMPARE(ruas->field("LOGRADOURO").asString(), QStringLiteral("Praça"));
    QCOMPARE(ruas->field("id_bairro").asInteger(), 3);
    // City 0 was sent; neighbourhood 3 belongs to city 1, and the street takes it from there.
    QCOMPARE(ruas->field("id_cidade").asInteger(), 1);
    QCOMPARE(ruas->field("bairro").asString(), QStringLiteral("ÁGUA VIVA"));
    QCOMPARE(ruas->field("Cidade").asString(), QStringLiteral("VALE SERENO"));
    QCOMPARE(ruas->field("cep").asString(), QStringLiteral("37470-201"));
    QCOMPARE(ruas->field("uf").asString(), QStringLiteral("MG"));
    QCOMPARE(ruas->field("referencia").asString(), QStringLiteral("AO LADO DO MERCADO"));
    QVERIFY(ruas->fieldIndex(QStringLiteral("id_logradouro")) >= 0);

    // A street without a name is refused.
    try {
        // The name is made of blanks, not empty, so the procedure has to trim it before it tests
        // for a missing name.
        registraLogradouro(c, QStringLiteral("Rua"), QStringLiteral("  "), 1, 1, QString());
        QFAIL("a street without a name was registered");
    } catch (const core::Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Informe o nome do logradouro"));
    }
}

// Moves route 1 from category CURTA to LONGA and then reads the route in both views. Each must
// give the fares 15.00 and 18.50 of the new category, although the update touches nothing but the
// category id.
void TestEmbutido::trajetoMudaDeCategoria()
{
    Banco banco(false, QString::fromUtf8(kCidade));
    db::Connection &c = banco.conexao();
    DirectStatement atualiza(c, QStringLiteral("QryAtualizaTrajeto"));
    atualiza.setText(QStringLiteral("update trajeto2009 set id_categoria_valor =:aValor where id_trajeto =:atrajeto"));
    atualiza.setInteger("aValor", 2);
    atualiza.setInteger("atrajeto", 1);
    atualiza.exec();

    // The pattern must tell the two routes that start with CENTRO apart: "centro/são%" matches
    // CENTRO/SÃO JOSÉ and not CENTRO/ÁGUA VIVA.
    auto rota = abre(c, "select * from VW_TRAJETO where trajeto like :aTrajeto", {{"aTrajeto", "centro/são%"}});
    QCOMPARE(rota->recordCount(), 1);
    QCOMPARE(rota->field("id_categoria_valor").asInteger(), 2);
    QCOMPARE(rota->field("VALORDIA").asFloat(), 15.0);
    QCOMPARE(rota->field("VALORNOITE").asFloat(), 18.5);
    QCOMPARE(rota->field("DESCRICAO").asString(), QStringLiteral("LONGA"));
    auto lista = abre(c, "select * from trajeto ");
    QVERIFY(lista->locate(QStringLiteral("Trajeto"), QStringLiteral("CENTRO/SÃO JOSÉ")));
    QCOMPARE(lista->field("id_Trajeto").asInteger(), 1);
    QCOMPARE(lista->field("valorDia").asFloat(), 15.0);
    QCOMPARE(lista->field("valorNoite").asFloat(), 18.5);
}

// The full life of a rental: radio free, rented, shown in the panel, debited, returned, paid, and
// free again. The calls come in the order of the windows, and each check depends on the state left
// by the calls before it.
void TestEmbutido::locacaoEDevolucao()
{
    const auto b = testsupport::bancoDaLinha(QString::fromUtf8(kCidade));
    if (!b)
        return;
    db::Connection &c = b->conexao();
    // The radio is asked for as "012", the form shown on screen, while the table holds the number
    // 12; the procedure has to match the two.
    QCOMPARE(abre(c, "PRC_SEL_RADIO_DISPONIVEL :aRadio", {{"aRadio", "012"}})->field("NR_SERIAL").asString(),
             QStringLiteral("SN-0012"));

    auto locou = abre(c, kLocacao, locacao(12, 1001, 0, 15));
    QCOMPARE(locou->recordCount(), 1);
    // The movement, the return and the last check all need this id, so it has to come from the
    // procedure's own answer.
    const int id = locou->field("ID_LOCACAO").valueAsInteger();
    QVERIFY(id > 0);

    auto painel = abre(c, "prs_radio_locado");
    QCOMPARE(painel->recordCount(), 1);
    // The panel pads the radio to three digits and then adds the courier's number and name.
    QCOMPARE(painel->field("RadioMoto").asString(), QStringLiteral("012 - 1001 JOÃO DA SILVA"));
    QCOMPARE(painel->field("nr_matricula").asString(), QStringLiteral("1001"));
    QCOMPARE(abre(c, "prs_verifica_radio_locado :Motoqueiro", {{"Motoqueiro", 1001}})->recordCount(), 1);
    // The same query gave one row before the rental. No row now is how the window learns that the
    // radio is taken.
    QCOMPARE(abre(c, "PRC_SEL_RADIO_DISPONIVEL :aRadio", {{"aRadio", "012"}})->recordCount(), 0);
    auto ultima = abre(c, "select top 1 * from tb_locacao_radio where nr_matricula =:aMotoqueiro order by id_locacao desc ",
                       {{"aMotoqueiro", "1001"}});
    QCOMPARE(ultima->field("dt_locacao").value().toDateTime().date(), QDate::currentDate());

    // The rental's bookkeeping: the debit of the price, nothing paid.
    abre(c, kMovimento, {{"aMatricula", 1001}, {"aidlocacao", id}, {"atipocredito", 0}, {"aVlMovimento", 15.0},
                         {"atipomovimento", 3}, {"aUsuario", 1}});
    // Nothing was paid, so pri_locacao booked no credit, and the debit of 15 is the whole balance:
    // 0 - 15 = -15.
    QCOMPARE(abre(c, "PRC_SALDO_MOTOQUEIRO :aSaldo", {{"aSaldo", "1001"}})->field("Vl_Saldo").asFloat(), -15.0);

    auto devolucao = abre(c, "proc_consulta_devolucao_radio :aMatricula ", {{"aMatricula", "1001"}});
    QCOMPARE(devolucao->recordCount(), 1);
    QCOMPARE(devolucao->field("nm_motoqueiro").valueAsText(), QStringLiteral("JOÃO DA SILVA"));
    QCOMPARE(devolucao->field("cd_radio").valueAsText(), QStringLiteral("12"));
    QCOMPARE(devolucao->field("NR_SERIAL").valueAsText(), QStringLiteral("SN-0012"));
    QCOMPARE(devolucao->field("Categoria_diaria").valueAsText(), QStringLiteral("DIÁRIA NORMAL"));
    QCOMPARE(devolucao->field("vl_limite_debito").valueAsFloat(), 20.0);
    QCOMPARE(devolucao->field("valor_locacao").valueAsFloat(), 15.0);
    QCOMPARE(devolucao->field("id_locacao").valueAsInteger(), id);

    // The return, as the return window sends it: rental, movement, cash.
    executa(c, kDevolucao, {{"aIdLocacao", id}, {"aUsuario", 1}, {"aVlpagamento", 10}, {"aIdstatusRadio", 5}});
    // The credit is sent separately from the return. Had the return itself credited the payment of
    // 10 too, the balance checked below would be 5 and not -5.
    abre(c, kMovimento, {{"aMatricula", 1001}, {"aidlocacao", id}, {"atipocredito", 1}, {"aVlMovimento", 10.0},
                         {"atipomovimento", 1}, {"aUsuario", 1}});
    executa(c, kCaixa, {{"aidcaixa", 15}, {"atipoLancamento", 1}, {"aValor", 10.0}, {"aMatricula", 1001},
                        {"aUsuario", 1}});

    // Once returned, the rental must disappear from the panel, from the return lookup and from the
    // courier's check, and the radio must be offered again. Each of these is a procedure of its
    // own, so each is checked.
    QCOMPARE(abre(c, "prs_radio_locado")->recordCount(), 0);
    QCOMPARE(abre(c, "proc_consulta_devolucao_radio :aMatricula ", {{"aMatricula", "1001"}})->recordCount(), 0);
    QCOMPARE(abre(c, "prs_verifica_radio_locado :Motoqueiro", {{"Motoqueiro", 1001}})->recordCount(), 0);
    QCOMPARE(abre(c, "PRC_SEL_RADIO_DISPONIVEL :aRadio", {{"aRadio", "012"}})->recordCount(), 1);
    QCOMPARE(abre(c, "PRC_SALDO_MOTOQUEIRO :aSaldo", {{"aSaldo", "1001"}})->field("Vl_Saldo").asFloat(), -5.0);
    // The total counts the rental although it is closed. It is compared as text because that is
    // how asString gives it.
    QCOMPARE(abre(c, "exec proc_Total_locacao_motoqueiro :aMoto", {{"aMoto", "1001"}})->field("total").asString(),
             QStringLiteral("1"));

    const QDate hoje = QDate::currentDate();
    // Two movements exist today, the debit of 15 and the credit of 10, but the extract shows one
    // row: it lists payments, not charges.
    auto extrato = abre(c, "proc_extrato_diaria :aMoto,:aDataI,:aDataF",
                        {{"aMoto", 1001}, {"aDataI", dia(hoje, "00:00:00")}, {"aDataF", dia(hoje, "23:59:59")}});
    QCOMPARE(extrato->recordCount(), 1);
    QCOMPARE(extrato->field("VL_LANCAMENTO").asFloat(), 10.0);
    QCOMPARE(extrato->field("NR_MATRICULA").asInteger(), 1001);
    QCOMPARE(extrato->field("NM_FUNCIONARIO").asString(), QStringLiteral("CENTRAL"));
    // One cash row, from the single kCaixa call. The rental, the movements and the return must not
    // add entries of their own.
    auto caixa = abre(c, "PRS_CONSULTA_CAIXA_RELATORIO :datainicial ,:datafinal ",
                      {{"datainicial", dia(hoje, "00:00:00")}, {"datafinal", dia(hoje, "23:59:59")}});
    QCOMPARE(caixa->recordCount(), 1);
    QCOMPARE(caixa->field("VL_LANCAMENTO").asFloat(), 10.0);
    QCOMPARE(caixa->field("NR_MATRICULA").asInteger(), 1001);

    // The radio can go out again.
    QVERIFY(abre(c, kLocacao, locacao(12, 1002, 0, 0))->field("ID_LOCACAO").valueAsInteger() > id);
}

// pri_locacao refuses a rental whose balance after it, S + P - V, would lie
// below minus the courier's limit; exactly minus the limit passes.
void TestEmbutido::locacaoDentroDoLimite_data()
{
    // The opening balance is 0 or negative; locacaoDentroDoLimite turns it into a debit before the
    // rental. Courier 1001 has a limit of 20, so the rental may leave the balance at -20.00 but
    // not at -20.01.
    QTest::addColumn<double>("saldo");
    QTest::addColumn<double>("pagamento");
    QTest::addColumn<double>("valor");
    QTest::addColumn<bool>("recusada");
    // 1001: limit 20.
    QTest::newRow("exatamente -L") << 0.0 << 0.0 << 20.0 << false;
    QTest::newRow("um centavo além") << 0.0 << 0.0 << 20.01 << true;
    // -4.80 + 5.00 - 20.20 is exactly -20.00, which passes. Sums of such fractions in binary can
    // land a hair beside it, so the comparison must be made in whole cents.
    QTest::newRow("pagamento traz de volta") << -4.8 << 5.0 << 20.2 << false;
    QTest::newRow("saldo devedor") << -4.8 << 0.0 << 15.21 << true;
    // A price of 0 doesn't skip the check: a courier already at -20.01 is refused. In the next row
    // a payment of 0.01 brings the balance to -20.00, and the rental goes through.
    QTest::newRow("sem valor, saldo além do limite") << -20.01 << 0.0 << 0.0 << true;
    QTest::newRow("sem valor, pagamento cobre") << -20.01 << 0.01 << 0.0 << false;
}

void TestEmbutido::locacaoDentroDoLimite()
{
    QFETCH(double, saldo);
    QFETCH(double, pagamento);
    QFETCH(double, valor);
    QFETCH(bool, recusada);
    Banco banco(false, QString::fromUtf8(kCidade));
    db::Connection &c = banco.conexao();
    // Debits are sent as positive amounts, so a balance of -4.8 becomes a debit of 4.8. This also
    // shows that a movement isn't held back by the limit: -20.01 can be booked, and just the
    // rental afterwards is refused.
    if (saldo != 0)
        abre(c, kMovimento, {{"aMatricula", 1001}, {"aidlocacao", 0}, {"atipocredito", 0}, {"aVlMovimento", -saldo},
                             {"atipomovimento", 3}, {"aUsuario", 1}});
    // Radio 12 is free and courier 1001 holds none, so the limit is the one reason left for a
    // refusal.
    const QString msg = recusa(c, kLocacao, locacao(12, 1001, pagamento, valor));
    QCOMPARE(msg, recusada ? QStringLiteral("Limite do motoqueiro insuficiente para uma nova locação !") : QString());
    // A refusal must leave neither a rental nor a radio marked as rented; a success leaves one of
    // each.
    QCOMPARE(conta(c, "select count(*) from tb_locacao_radio"), recusada ? 0 : 1);
    QCOMPARE(conta(c, "select count(*) from tb_radio where id_status = 2"), recusada ? 0 : 1);
}

void TestEmbutido::locacaoRecusada_data()
{
    // Each row breaks one rule and keeps the others, so the message tells which check refused. In
    // the second row, for example, radio 13 is free and the obstacle is the courier.
    QTest::addColumn<int>("radio");
    QTest::addColumn<int>("matricula");
    QTest::addColumn<QString>("mensagem");
    // Radio 12 is out with courier 1001.
    QTest::newRow("rádio já locado") << 12 << 1002 << "O rádio selecionado não está disponível";
    QTest::newRow("motoqueiro com rádio") << 13 << 1001 << "O motoqueiro já tem um rádio locado";
    QTest::newRow("rádio em manutenção") << 14 << 1002 << "O rádio selecionado não está disponível";
    QTest::newRow("rádio inexistente") << 99 << 1002 << "Rádio não cadastrado";
    // Courier 1003 exists but has a leaving date. The message is the same as for a number that
    // isn't registered.
    QTest::newRow("motoqueiro desligado") << 13 << 1003 << "Motoqueiro não cadastrado ou desligado";
    QTest::newRow("motoqueiro inexistente") << 13 << 4321 << "Motoqueiro não cadastrado ou desligado";
}

void TestEmbutido::locacaoRecusada()
{
    QFETCH(int, radio);
    QFETCH(int, matricula);
    QFETCH(QString, mensagem);
    Banco banco(false, QString::fromUtf8(kCidade));
    db::Connection &c = banco.conexao();
    // Sets the scene with radio 12 out with courier 1001. The payment is 0, so this rental books
    // no movement and the count of movements further down can be 0.
    abre(c, kLocacao, locacao(12, 1001));
    // The refused call carries a payment of 10, which a successful rental would have credited.
    // That gives the check for 0 movements its meaning. It also keeps courier 1002 within the
    // limit of 10, as 10 - 15 = -5, so the limit can't be the reason for the refusal.
    QCOMPARE(recusa(c, kLocacao, locacao(radio, matricula, 10, 15)), mensagem);
    // Nothing of the refused call was kept.
    QCOMPARE(conta(c, "select count(*) from tb_locacao_radio"), 1);
    QCOMPARE(conta(c, "select count(*) from tb_movimento_motoqueiro"), 0);
    // The one rented radio is number 12 from the first call; the radio of the refused call must
    // keep its status.
    QCOMPARE(conta(c, "select count(*) from tb_radio where id_status = 2"), 1);
}

void TestEmbutido::locacaoDisputadaPorDuasEstacoes()
{
    Banco banco(false, QString::fromUtf8(kCidade));
    // Two further connections to the file of banco. They are declared after it, so they are closed
    // before the directory goes.
    auto primeira = banco.outra(5000);
    // The short wait is essential. Both connections live in one thread, so the first can't commit
    // while the second waits for the lock; with 5000 ms the test would stand still that long
    // before the expected refusal.
    auto segunda = banco.outra(100);
    {
        // The first workstation is in the middle of renting radio 13.
        db::Transaction emCurso(*primeira);
        // Run inside the open transaction: the rental is written but not yet committed, which is
        // the moment in which two workstations can collide.
        abre(*primeira, kLocacao, locacao(13, 1001));
        // The second one, for the same radio, cannot get through meanwhile...
        QVERIFY(!recusa(*segunda, kLocacao, locacao(13, 1002)).isEmpty());
        // The commit ends the collision. From here on the second connection sees the rental and
        // can be given a proper reason for the refusal, not just a lock error.
        emCurso.commit();
    }
    // ...and once the first is done, it is refused for the radio.
    QCOMPARE(recusa(*segunda, kLocacao, locacao(13, 1002)), QStringLiteral("O rádio selecionado não está disponível"));
    // One rental, held by courier 1001, who came first. Courier 1002 has a limit of 10 and the
    // default price is 15, yet the refusal above names the radio, so the procedure has to test the
    // radio before the limit.
    QCOMPARE(conta(banco.conexao(), "select count(*) from tb_locacao_radio where cd_radio = 13"), 1);
    QCOMPARE(conta(banco.conexao(), "select nr_matricula from tb_locacao_radio where cd_radio = 13"), 1001);

    // A writer that skips the procedure is held by the index all the same.
    QVERIFY(!recusa(banco.conexao(), "insert into tb_locacao_radio (nr_matricula, cd_radio) values (1002, 13)", {})
                 .isEmpty());
}

// A rental can be returned once. A repeated click, or a second workstation with an old screen,
// must get a clear refusal instead of a second return.
void TestEmbutido::devolucaoRecusada()
{
    Banco banco(false, QString::fromUtf8(kCidade));
    db::Connection &c = banco.conexao();
    const int id = abre(c, kLocacao, locacao(12, 1001))->field("ID_LOCACAO").valueAsInteger();
    // Sent twice without change: the first call must succeed, and the second must be refused
    // because of what the first one did.
    const QVariantMap devolucao = {{"aIdLocacao", id}, {"aUsuario", 1}, {"aVlpagamento", 0}, {"aIdstatusRadio", 5}};
    QCOMPARE(recusa(c, kDevolucao, devolucao), QString());
    QCOMPARE(recusa(c, kDevolucao, devolucao), QStringLiteral("Este rádio já foi devolvido"));
    // For the return, rental 0 is an error, while pri_motoqueiro_movimento takes 0 as a movement
    // without a rental.
    QCOMPARE(recusa(c, kDevolucao, {{"aIdLocacao", 0}, {"aUsuario", 1}, {"aVlpagamento", 0}, {"aIdstatusRadio", 5}}),
             QStringLiteral("Locação não encontrada"));
}

void TestEmbutido::movimentoDeOutraLocacaoRecusado()
{
    Banco banco(false, QString::fromUtf8(kCidade));
    db::Connection &c = banco.conexao();
    const int id = abre(c, kLocacao, locacao(12, 1001))->field("ID_LOCACAO").valueAsInteger();
    // The rental belongs to courier 1001 and the movement names 1002. If it were accepted, a
    // payment would be credited to one courier on the rental of another.
    const QString msg = recusa(c, kMovimento, {{"aMatricula", 1002}, {"aidlocacao", id}, {"atipocredito", 1},
                                               {"aVlMovimento", 5.0}, {"atipomovimento", 1}, {"aUsuario", 1}});
    QCOMPARE(msg, QStringLiteral("A locação informada não é deste motoqueiro"));
    // Without a rental (0) the movement stands on its own.
    auto mov = abre(c, kMovimento, {{"aMatricula", 1002}, {"aidlocacao", 0}, {"atipocredito", 1}, {"aVlMovimento", 5.0},
                                    {"atipomovimento", 1}, {"aUsuario", 1}});
    QVERIFY(mov->field("ID_MOVIMENTACAO").asInteger() > 0);
    // The 0 sent is stored as NULL, not as 0, since no rental with id 0 exists to refer to.
    QCOMPARE(conta(c, "select count(*) from tb_movimento_motoqueiro where id_locacao is null"), 1);
}

void TestEmbutido::saldoEPagamentoNaLocacao()
{
    // The rental window's sequence: with a price, the price is debited by the
    // movement and the payment made at the rental is credited by pri_locacao;
    // without a price, the payment is the movement. Either way the balance is
    // the window's new balance S + P - V.
    const auto b = testsupport::bancoDaLinha(QString::fromUtf8(kCidade));
    if (!b)
        return;
    db::Connection &c = b->conexao();
    // Price 15 and payment 10. pri_locacao credits the 10 and the movement after it debits the 15,
    // which gives 0 + 10 - 15 = -5.
    const int comPreco = abre(c, kLocacao, locacao(12, 1001, 10, 15))->field("ID_LOCACAO").valueAsInteger();
    abre(c, kMovimento, {{"aMatricula", 1001}, {"aidlocacao", comPreco}, {"atipocredito", 0}, {"aVlMovimento", 15.0},
                         {"atipomovimento", 3}, {"aUsuario", 1}});
    QCOMPARE(abre(c, "PRC_SALDO_MOTOQUEIRO :aSaldo", {{"aSaldo", "1001"}})->field("Vl_Saldo").asFloat(), -5.0);

    // Price 0 and payment 7. This time pri_locacao must not credit the payment, because the
    // movement that follows does; if both did, the balance would be 14 and not 7.
    const int semPreco = abre(c, kLocacao, locacao(13, 1002, 7, 0))->field("ID_LOCACAO").valueAsInteger();
    abre(c, kMovimento, {{"aMatricula", 1002}, {"aidlocacao", semPreco}, {"atipocredito", 1}, {"aVlMovimento", 7.0},
                         {"atipomovimento", 1}, {"aUsuario", 1}});
    QCOMPARE(abre(c, "PRC_SALDO_MOTOQUEIRO :aSaldo", {{"aSaldo", "1002"}})->field("Vl_Saldo").asFloat(), 7.0);
    // A courier without movements has a balance of 0, in one row.
    auto nada = abre(c, "PRC_SALDO_MOTOQUEIRO :aSaldo", {{"aSaldo", "1003"}});
    // Courier 1003 has left and has no movements. The window still expects a row to read from, so
    // an empty result would be wrong here.
    QCOMPARE(nada->recordCount(), 1);
    QCOMPARE(nada->field("Vl_Saldo").asFloat(), 0.0);
    // The view lists couriers whose kept balance differs from the sum of their movements. After
    // this mix of procedures it must be empty.
    QCOMPARE(conta(c, "select count(*) from VW_SALDO_MOTOQUEIRO_DIVERGENTE"), 0);
}

void TestEmbutido::saldoGuardadoSegueOsMovimentos_data()
{
    // Writes of the movements table other than pri_motoqueiro_movimento
    // (corrections by hand, other programs): the kept balance follows each.
    QTest::addColumn<QString>("escrita");
    QTest::addColumn<double>("saldo1001");
    QTest::addColumn<double>("saldo1002");
    // Shared starting point: a credit of 20.5 and a debit of 15 for courier 1001, so a balance of
    // 5.5. The ids are fixed so that the writes appended below can name a single movement.
    const QString dois = QStringLiteral(
        "INSERT INTO tb_movimento_motoqueiro (id_movimentacao, nr_matricula, fl_credito, vl_movimento) VALUES"
        " (1, 1001, 1, 20.5), (2, 1001, 0, 15);");
    QTest::newRow("crédito e débito") << dois << 5.5 << 0.0;
    // The old amount has to be taken back before the new one counts: 20.5 - 12.25 = 8.25.
    QTest::newRow("valor corrigido")
        << dois + "UPDATE tb_movimento_motoqueiro SET vl_movimento = 12.25 WHERE id_movimentacao = 2;" << 8.25 << 0.0;
    // Changing the direction moves the balance by twice the amount, from 5.5 down by 41 to -35.5.
    QTest::newRow("crédito virou débito")
        << dois + "UPDATE tb_movimento_motoqueiro SET fl_credito = 0 WHERE id_movimentacao = 1;" << -35.5 << 0.0;
    // Two balances change with one update: 1001 loses the credit and is left with -15, and 1002
    // gains 20.5.
    QTest::newRow("passado a outro motoqueiro")
        << dois + "UPDATE tb_movimento_motoqueiro SET nr_matricula = 1002 WHERE id_movimentacao = 1;" << -15.0
        << 20.5;
    QTest::newRow("apagado") << dois + "DELETE FROM tb_movimento_motoqueiro WHERE id_movimentacao = 2;" << 20.5 << 0.0;
    // One statement deletes several rows, and the balance must take account of each of them to
    // come back to 0.
    QTest::newRow("todos apagados") << dois + "DELETE FROM tb_movimento_motoqueiro;" << 0.0 << 0.0;
    QTest::newRow("data mudada, saldo igual")
        << dois + "UPDATE tb_movimento_motoqueiro SET dt_lancamento = '2020-01-01 00:00:00';" << 5.5 << 0.0;
    // Ten credits of 0,10 are 1,00, not 0,9999999.
    QString centavos;
    // Separate INSERTs, so the kept balance is updated ten times and a rounding error could build
    // up step by step.
    for (int i = 0; i < 10; ++i)
        centavos += QStringLiteral("INSERT INTO tb_movimento_motoqueiro (nr_matricula, fl_credito, vl_movimento)"
                                   " VALUES (1002, 1, 0.1);");
    QTest::newRow("centavos") << centavos << 0.0 << 1.0;
}

// Writes straight to the movements table and expects the balance kept in tb_motoqueiro to be right
// at once, without a procedure or a recalculation in between.
void TestEmbutido::saldoGuardadoSegueOsMovimentos()
{
    QFETCH(QString, escrita);
    QFETCH(double, saldo1001);
    QFETCH(double, saldo1002);
    Banco banco(false, QString::fromUtf8(kCidade));
    db::Connection &c = banco.conexao();
    c.runScript(escrita);
    const QVector<std::pair<int, double>> esperados{{1001, saldo1001}, {1002, saldo1002}};
    for (const auto &[matricula, saldo] : esperados) {
        // The kept column and the procedure are both read, so neither can be right while the other
        // is out of date.
        QCOMPARE(valor(c, "select vl_saldo from tb_motoqueiro where nr_matricula = :m", {{"m", matricula}}).toDouble(),
                 saldo);
        QCOMPARE(abre(c, "PRC_SALDO_MOTOQUEIRO :aSaldo", {{"aSaldo", QString::number(matricula)}})
                     ->field("Vl_Saldo")
                     .asFloat(),
                 saldo);
    }
    QCOMPARE(conta(c, "select count(*) from VW_SALDO_MOTOQUEIRO_DIVERGENTE"), 0);
    // The check sees a balance set by hand past the movements.
    executa(c, "update tb_motoqueiro set vl_saldo = vl_saldo + 1 where nr_matricula = 1001");
    // One row, for courier 1001 alone. This proves that the check for 0 above can fail at all; a
    // view that was empty whatever the data would have passed it too.
    QCOMPARE(conta(c, "select count(*) from VW_SALDO_MOTOQUEIRO_DIVERGENTE"), 1);
}

void TestEmbutido::enderecoGuardadoSegueClienteERua_data()
{
    // The address the client file shows is kept with the client: every write
    // of the client's street or number, or of the street's type or name,
    // gives the text the view made from the tables before.
    QTest::addColumn<QString>("escrita");
    QTest::addColumn<QString>("endereco");
    // The starting client lives at street 1, number 12, so the address is "Rua das Flores, 12"
    // before the appended write changes something.
    const QString cliente = QStringLiteral(
        "INSERT INTO cliente (id_cliente, telefone, nome, id_logradouro, numero, id_bairro, id_cidade, id_categoria)"
        " VALUES (1, 36582645, 'JOÃO', 1, '12', 1, 1, 1);");
    QTest::newRow("cliente novo") << cliente << "Rua das Flores, 12";
    // Without a number the comma has to go as well. The column is left out of the INSERT, so the
    // number is whatever the table gives by default, not an empty text sent on purpose.
    QTest::newRow("sem número")
        << "INSERT INTO cliente (id_cliente, telefone, nome, id_logradouro) VALUES (1, 36582645, 'JOÃO', 1);"
        << "Rua das Flores";
    // Without a street the number stands alone, with no comma or blank in front.
    QTest::newRow("sem rua")
        << "INSERT INTO cliente (id_cliente, telefone, nome, numero) VALUES (1, 36582645, 'JOÃO', '7');" << "7";
    QTest::newRow("número mudado") << cliente + "UPDATE cliente SET numero = '40' WHERE id_cliente = 1;"
                                   << "Rua das Flores, 40";
    QTest::newRow("número apagado") << cliente + "UPDATE cliente SET numero = '' WHERE id_cliente = 1;"
                                    << "Rua das Flores";
    QTest::newRow("mudou de rua") << cliente + "UPDATE cliente SET id_logradouro = 2 WHERE id_cliente = 1;"
                                  << "Avenida Brasil, 12";
    QTest::newRow("rua tirada") << cliente + "UPDATE cliente SET id_logradouro = NULL WHERE id_cliente = 1;" << "12";
    QTest::newRow("rua renomeada")
        << cliente + "UPDATE logradouro SET nome_logradouro = 'das Rosas' WHERE id_logradouro = 1;"
        << "Rua das Rosas, 12";
    // The new type has a blank on either side. The address must trim them, or it would begin with
    // a blank and show two before "das".
    QTest::newRow("tipo da rua mudado")
        << cliente + "UPDATE logradouro SET logradouro = ' Travessa ' WHERE id_logradouro = 1;"
        << "Travessa das Flores, 12";
    // Counter-check: renaming street 2 must not touch a client who lives in street 1.
    QTest::newRow("outra rua renomeada")
        << cliente + "UPDATE logradouro SET nome_logradouro = 'Paraná' WHERE id_logradouro = 2;"
        << "Rua das Flores, 12";
}

// The address is checked in both client views and then against the text built anew from the
// tables.
void TestEmbutido::enderecoGuardadoSegueClienteERua()
{
    QFETCH(QString, escrita);
    QFETCH(QString, endereco);
    Banco banco(false, QString::fromUtf8(kCidade));
    db::Connection &c = banco.conexao();
    c.runScript(escrita);
    QCOMPARE(valor(c, "select endereco from vw_cliente_2008 where ID_CLIENTE = 1").toString(), endereco);
    // Both views show the kept address, so the phone search and the client list can't disagree
    // about where a client lives.
    QCOMPARE(valor(c, "select endereco from VW_CONSULTA_CLIENTE_TEL where id_cliente = 1").toString(), endereco);
    // The same text as the tables give.
    QCOMPARE(conta(c, "select count(*) from cliente c left join logradouro l on l.id_logradouro = c.id_logradouro"
                      " where c.endereco <> CASE WHEN l.id_logradouro IS NULL THEN coalesce(c.numero, '')"
                      " ELSE trim(trim(l.logradouro) || ' ' || l.nome_logradouro)"
                      " || CASE WHEN coalesce(c.numero, '') <> '' THEN ', ' || c.numero ELSE '' END END"),
             0);
}

// Checks not only what the address search finds but also how: the plan must use the index on the
// kept address and not read the whole client table.
void TestEmbutido::buscaPorEnderecoLeOIndice()
{
    Banco banco(false, QString::fromUtf8(kCidade));
    db::Connection &c = banco.conexao();
    // The three addresses become "Rua das Flores, 12", "Avenida Brasil, 5" and "Rua das Flores".
    // The pattern "RUA DAS%" therefore finds clients 1 and 3, in spite of the case and of the
    // missing number.
    c.runScript(QStringLiteral(
        "INSERT INTO cliente (id_cliente, telefone, nome, id_logradouro, numero) VALUES"
        " (1, 36582645, 'JOÃO', 1, '12'), (2, 36582646, 'ANA', 2, '5'), (3, 36582647, 'RUI', 1, NULL);"));
    const QString busca = QStringLiteral("select * from vw_cliente_2008 where endereco like :aEndereco");
    auto achados = abre(c, busca, {{"aEndereco", "RUA DAS%"}});
    QCOMPARE(achados->recordCount(), 2);
    // Same text and same bound pattern as the search itself, so that the plan is that of the real
    // query.
    auto plano = abre(c, QStringLiteral("explain query plan ") + busca, {{"aEndereco", "RUA DAS%"}});
    QString linhas;
    // SQLite returns the plan as rows of id, parent, an unused column and the description, so the
    // readable part is in column 3. The lines are collected first because one plan can have
    // several steps.
    for (plano->first(); !plano->eof(); plano->next())
        linhas += plano->fieldAt(3).asString() + QLatin1Char('\n');
    // Depends on the index name in the schema; renaming the index means changing it here as well.
    QVERIFY2(linhas.contains(QLatin1String("ix_cliente_endereco")), qPrintable(linhas));
    // "SCAN c" is how SQLite reports a full read of the table under the alias c. The check is
    // needed beside the one above, because a plan could name the index in one step and still scan
    // the clients in another.
    QVERIFY2(!linhas.contains(QLatin1String("SCAN c")), qPrintable(linhas));
}

// From a limit of 20, every complete ten returned rentals add 5: 9 give nothing, 10 give 25, and
// 25 give 30 because the last five don't count yet. 400 would lead to 220, but the limit stops at
// 100. A limit of 150 set by hand lies above that ceiling and is left alone, not lowered.
void TestEmbutido::proximoLimite_data()
{
    QTest::addColumn<int>("devolvidas");
    QTest::addColumn<double>("limite");
    QTest::addColumn<double>("novo");
    // A courier with a limit of 0 and no rentals is raised to 20, the lowest limit the procedure
    // proposes in these rows.
    QTest::newRow("nenhuma locação") << 0 << 0.0 << 20.0;
    QTest::newRow("nove devolvidas") << 9 << 20.0 << 20.0;
    QTest::newRow("dez devolvidas") << 10 << 20.0 << 25.0;
    QTest::newRow("vinte e cinco devolvidas") << 25 << 20.0 << 30.0;
    QTest::newRow("teto") << 400 << 20.0 << 100.0;
    QTest::newRow("limite dado à mão fica") << 10 << 150.0 << 150.0;
}

void TestEmbutido::proximoLimite()
{
    QFETCH(int, devolvidas);
    QFETCH(double, limite);
    QFETCH(double, novo);
    Banco banco(false, QString::fromUtf8(kCidade));
    db::Connection &c = banco.conexao();
    // Sets the starting limit for courier 1002, whose limit in kCidade is 10.
    executa(c, "update tb_motoqueiro set vl_limite_debito =:aLimite where nr_matricula =:aMotoqueiro",
            {{"aLimite", limite}, {"aMotoqueiro", 1002}});
    // The recursive query yields the numbers 1 to devolvidas, and one rental is written per
    // number. It yields a 1 even when devolvidas is 0, so the WHERE after FROM n is needed to
    // insert nothing in that case. arg() fills both places marked %1. The rentals all have a
    // return date, so many of them can share radio 12.
    c.runScript(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                    "INSERT INTO tb_locacao_radio (nr_matricula, cd_radio, dt_locacao, dt_devolucao) "
                    "SELECT 1002, 12, '2024-01-01 08:00:00', '2024-01-01 18:00:00' FROM n WHERE %1 > 0;")
                    .arg(devolvidas));
    auto st = abre(c, "Proc_atualiza_limite_motoqueiro :aMotoqueiro", {{"aMotoqueiro", "1002"}});
    QCOMPARE(st->recordCount(), 1);
    QCOMPARE(st->field("nr_matricula").asInteger(), 1002);
    // The procedure proposes and doesn't apply: the present limit comes back unchanged beside the
    // new one and the difference between them.
    QCOMPARE(st->field("vl_limite_debito").asFloat(), limite);
    QCOMPARE(st->field("novo_limite").asFloat(), novo);
    QCOMPARE(st->field("vl_atualiza_limite_debito").asFloat(), novo - limite);
    // An unknown courier gives no row, unlike a known one without rentals, who gets one.
    QCOMPARE(abre(c, "Proc_atualiza_limite_motoqueiro :aMotoqueiro", {{"aMotoqueiro", "4321"}})->recordCount(), 0);
}

// Three procedures that take a day range, each with the INSERT that puts a row at a given moment.
// The first two return one row per entry, while the third returns a single row with the count in
// total; campo tells the test which way to count.
void TestEmbutido::intervaloDoDia_data()
{
    QTest::addColumn<QString>("dados");     // %1 stands for each moment
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QString>("campo");     // "" counts the rows
    QTest::newRow("extrato") << "INSERT INTO tb_movimento_motoqueiro (nr_matricula, fl_credito, vl_movimento, "
                                "dt_lancamento, id_usuario) VALUES (1001, 1, 5, '%1', 1);"
                             << "proc_extrato_diaria :aMoto,:aDataI,:aDataF" << "";
    QTest::newRow("caixa") << "INSERT INTO tb_lancamento_caixa (id_caixa, id_tipo_lancamento, vl_lancamento, "
                              "nr_matricula, dt_lancamento, id_usuario) VALUES (15, 1, 5, 1001, '%1', 1);"
                           << "PRS_CONSULTA_CAIXA_RELATORIO :aDataI ,:aDataF " << "";
    // The moment appears twice, as rental and as return, so each rental is already closed. That
    // allows five of them for the same radio and courier.
    QTest::newRow("locações do mês") << "INSERT INTO tb_locacao_radio (nr_matricula, cd_radio, dt_locacao, "
                                        "dt_devolucao) VALUES (1001, 12, '%1', '%1');"
                                     << "exec proc_Total_locacao_motoqueiro_mes :aMoto,:aDataI ,:aDataF" << "total";
}

void TestEmbutido::intervaloDoDia()
{
    QFETCH(QString, dados);
    QFETCH(QString, consulta);
    QFETCH(QString, campo);
    Banco banco(false, QString::fromUtf8(kCidade));
    db::Connection &c = banco.conexao();
    // The first moment lies one second before the day and the last one second after it. The other
    // three are the first second, midday and the last second, all of which belong to the day, so 3
    // is the right count. A range open at either end would give 2.
    for (const char *momento : {"2024-03-14 23:59:59", "2024-03-15 00:00:00", "2024-03-15 12:30:00",
                                "2024-03-15 23:59:59", "2024-03-16 00:00:00"})
        c.runScript(dados.arg(QLatin1String(momento)));
    QVariantMap valores = {{"aMoto", 1001}, {"aDataI", "2024/03/15 00:00:00"}, {"aDataF", "2024/03/15 23:59:59"}};
    // The cash procedure covers all couriers and has no aMoto placeholder, so the value is removed
    // and no name is bound that the text lacks.
    if (consulta.contains(QLatin1String("CAIXA")))
        valores.remove("aMoto");
    auto st = abre(c, consulta, valores);
    // An empty campo counts the rows; otherwise the number is read from that column of the single
    // row.
    QCOMPARE(campo.isEmpty() ? st->recordCount() : st->field(campo).asInteger(), 3);
}

void TestEmbutido::caixaComSaldoAcumulado()
{
    // The first two entries are inserted in the wrong order of time, 09:05 before 08:40, so the
    // report has to sort by the moment and not by the order of entry. Type 1 is money in and type
    // 2 money out.
    const auto b = testsupport::bancoDaLinha(QString::fromUtf8(kCidade) + QStringLiteral(R"SQL(
INSERT INTO tb_lancamento_caixa (id_caixa, id_tipo_lancamento, vl_lancamento, nr_matricula, dt_lancamento, id_usuario)
VALUES (15, 1, 10, 1001, '2024-03-15 09:05:00', 1),
       (15, 2, 4.5, NULL, '2024-03-15 08:40:00', 1),
       (15, 1, 15, 1002, '2024-03-15 17:20:00', 1),
       (15, 1, 0.1, 1002, '2024-03-15 18:00:00', 1),
       (15, 2, 20.7, NULL, '2024-03-15 18:30:00', 1),
       (15, 1, 0.35, 1002, '2024-03-15 19:00:00', 1);
)SQL"));
    if (!b)
        return;
    // The range covers the whole day, so all six entries take part and the running balance starts
    // from 0.
    auto st = abre(b->conexao(), "PRS_CONSULTA_CAIXA_RELATORIO :datainicial ,:datafinal ",
                   {{"datainicial", "2024/03/15 00:00:00"}, {"datafinal", "2024/03/15 23:59:59"}});
    QCOMPARE(st->recordCount(), 6);
    // The balance to the cent, however the sums of binary fractions land
    // (20.5 + 0.1 - 20.7 is -0.09999999999999787 unrounded).
    const QList<std::tuple<QString, double, double, double, bool>> esperado = {
        {"08:40", 4.5, 0, -4.5, false}, {"09:05", 0, 10, 5.5, true}, {"17:20", 0, 15, 20.5, true},
        {"18:00", 0, 0.1, 20.6, true},  {"18:30", 20.7, 0, -0.1, false}, {"19:00", 0, 0.35, 0.25, true}};
    // Each balance is the one before plus the receipt or minus the expense: 0 - 4.5 = -4.5, then
    // 5.5, 20.5, 20.6, -0.1 and 0.25. The rows are read in step with the list, so a wrong order
    // already shows in HORA.
    for (const auto &[hora, despesa, receita, saldo, entrada] : esperado) {
        QCOMPARE(st->field("HORA").asString(), hora);
        QCOMPARE(st->field("VL_DESPESA").asFloat(), despesa);
        QCOMPARE(st->field("VL_RECEITA").asFloat(), receita);
        QCOMPARE(st->field("VL_SALDO").asFloat(), saldo);
        // QCOMPARE allows a small tolerance between doubles, so a balance of -0.09999999999999787
        // could pass as -0.1. Written with 17 digits, two different doubles give different texts,
        // which makes this check exact.
        QCOMPARE(QString::number(st->field("VL_SALDO").asFloat(), 'g', 17), QString::number(saldo, 'g', 17));
        QCOMPARE(st->field("Fl_Receita").value().toBool(), entrada);
        QCOMPARE(st->field("Nm_Usuario").asString(), QStringLiteral("CENTRAL"));
        st->next();
    }
    // Back to 08:40, an expense without a courier: the number must arrive as null and not as 0.
    st->first();
    QCOMPARE(st->field("NR_MATRICULA").isNull(), true);
    QCOMPARE(st->field("DS_TIPO_LANCAMENTO").asString(), QStringLiteral("DESPESA"));
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc file included after
// it is required because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestEmbutido)
#include "tst_embutido.moc"
