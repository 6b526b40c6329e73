// The data-access layer on every configured database (tests/support/bancos.h):
// the embedded one always, a SQL Server when DESPACHO_TEST_MSSQL names one.
// The same commands, over the real schema, must give the same values: money
// with its cents, accented text, dates, nulls, a case-insensitive LIKE with
// accented capitals, a write's row count, a procedure's refusal in the
// procedure's own words with nothing written.

#include "platform/db/cachedquery.h"
#include "platform/db/directstatement.h"
#include "platform/db/procedurecomponent.h"
#include "tests/support/bancos.h"

#include <QtTest>

using namespace db;

namespace {

// A city, two neighbourhoods, a street, a route and a client.
const char *kDados = R"SQL(
INSERT INTO cidade (id_cidade, cidade, uf) VALUES (901, 'VALE SERENO', 'MG');
INSERT INTO bairro (id_bairro, bairro, id_cidade, ponto) VALUES
    (901, 'CENTRO', 901, 'PONTO 1'), (902, 'SÃO JOSÉ', 901, NULL);
INSERT INTO categoria_telefone (id_categoria, categoria_telefone) VALUES (901, 'RESIDENCIAL');
INSERT INTO logradouro (id_logradouro, logradouro, nome_logradouro, id_bairro, id_cidade, cep, referencia) VALUES
    (901, 'Rua', 'das Flores', 901, 901, '37470-000', '');
INSERT INTO categoria_valor (id_categoria_valor, descricao, valorDia, valorNoite) VALUES (901, 'CURTA', 7.00, 9.50);
INSERT INTO trajeto2009 (id_trajeto, trajeto, id_bairro_origem, id_bairro_destino, id_categoria_valor) VALUES
    (901, 'CENTRO/SÃO JOSÉ', 901, 902, 901);
)SQL";

// The console's order, bound as its procedure component is.
void registraPedido(Connection &c, int logradouro, double valor, const QString &solicitante, const QString &obs)
{
    ProcedureComponent p(c, QStringLiteral("proc_Cadpedido"), QStringLiteral("pri_pedido_ins "));
    using T = ParamType;
    const QList<std::tuple<const char *, T, int>> params = {
        {"PTELEFONE", T::Integer, 0}, {"pSOLICITANTE", T::String, 100}, {"pID_LOGRADOURO", T::Integer, 0},
        {"pNUMERO", T::String, 20}, {"pCOMPLEMENTO", T::String, 30}, {"pANTIGA", T::String, 20},
        {"pID_BAIRRO", T::Integer, 0}, {"pID_DESTINO", T::Integer, 0}, {"pID_TRAJETO", T::Integer, 0},
        {"pVALOR", T::Decimal, 0}, {"pID_MOTOQUEIRO", T::String, 4}, {"pID_CATEGORIA", T::Integer, 0},
        {"pID_USUARIO", T::Integer, 0}, {"pOBS", T::String, 200}};
    for (const auto &[n, t, size] : params)
        p.addParam(QLatin1String(n), t, size);
    p.setInteger(0, 32229999);
    p.setString(1, solicitante);
    p.setInteger(2, logradouro);
    p.setString(3, QStringLiteral("12"));
    p.setString(4, QString());
    p.setString(5, QString());
    p.setInteger(6, 901);
    p.setInteger(7, 902);
    p.setInteger(8, 901);
    p.setDecimal(9, valor);
    p.setString(10, QStringLiteral("1001"));
    p.setInteger(11, 901);
    p.setInteger(12, 1);
    p.setString(13, obs);
    p.exec();
}

int conta(Connection &c, const QString &sql, int valor)
{
    DirectStatement q(c, QStringLiteral("conta"));
    q.setText(sql);
    q.setInteger(QStringLiteral("a"), valor);
    q.open();
    return q.fieldAt(0).asInteger();
}

} // namespace

class TestBancos : public QObject {
    Q_OBJECT

private slots:
    void valoresIdaEVolta_data() { testsupport::linhasPorBanco(); }
    void valoresIdaEVolta();
    void buscaIgnoraCaixaEAcentos_data() { testsupport::linhasPorBanco(); }
    void buscaIgnoraCaixaEAcentos();
    void escritaContaLinhas_data() { testsupport::linhasPorBanco(); }
    void escritaContaLinhas();
    void recusaDoProcedimento_data() { testsupport::linhasPorBanco(); }
    void recusaDoProcedimento();
    void dadosParaSqlServer();
};

// What a procedure component writes comes back whole through a cached query.
void TestBancos::valoresIdaEVolta()
{
    const auto b = testsupport::bancoDaLinha(QString::fromUtf8(kDados));
    if (!b)
        return;
    Connection &c = b->conexao();
    const QString longa(200, QChar(0x00C7));   // 200 'Ç': the whole declared size
    registraPedido(c, 901, 64.07, QStringLiteral("JOÃO D'ÁVILA"), longa);
    registraPedido(c, 901, 0.1 + 0.2, QStringLiteral("ANA"), QString());

    CachedQuery q(c, QStringLiteral("CdsUltimosPedidos"),
                  QStringLiteral("select top 5 * from VW_PEDIDO_NEW where telefone like :pTelefone order by id_pedido desc"));
    q.declareParam(0, ParamType::String);
    q.setParamString(0, QStringLiteral("32229999"));
    q.open();
    QCOMPARE(q.recordCount(), 2);
    QCOMPARE(q.field(QStringLiteral("SOLICITANTE")).asString(), QStringLiteral("ANA"));
    QCOMPARE(q.field(QStringLiteral("VALOR")).value().toString(), QStringLiteral("0.3"));
    QVERIFY(q.field(QStringLiteral("OBS")).value().isNull() || q.field(QStringLiteral("OBS")).asString().isEmpty());
    const QDateTime quando = q.field(QStringLiteral("Data")).value().toDateTime();
    QVERIFY(quando.isValid());   // the server's clock: its own time zone
    q.next();
    QCOMPARE(q.field(QStringLiteral("SOLICITANTE")).asString(), QStringLiteral("JOÃO D'ÁVILA"));
    QCOMPARE(q.field(QStringLiteral("VALOR")).asFloat(), 64.07);
    QCOMPARE(q.field(QStringLiteral("valor")).value().toString(), QStringLiteral("64.07"));
    QCOMPARE(q.field(QStringLiteral("OBS")).asString(), longa);
    QCOMPARE(q.field(QStringLiteral("ID_MOTOQUEIRO")).asString(), QStringLiteral("1001"));
}

void TestBancos::buscaIgnoraCaixaEAcentos()
{
    const auto b = testsupport::bancoDaLinha(QString::fromUtf8(kDados));
    if (!b)
        return;
    CachedQuery q(b->conexao(), QStringLiteral("CdsConsultaTrajeto"),
                  QStringLiteral("select * from VW_TRAJETO where trajeto like :aTrajeto"));
    q.declareParam(0, ParamType::String);
    for (const QString &padrao : {QStringLiteral("centro/são%"), QStringLiteral("CENTRO/SÃO%"), QStringLiteral("%josé")}) {
        q.close();
        q.setParamString(0, padrao);
        q.open();
        QVERIFY2(q.recordCount() == 1, qPrintable(padrao));
        QCOMPARE(q.field(QStringLiteral("trajeto")).asString(), QStringLiteral("CENTRO/SÃO JOSÉ"));
        QCOMPARE(q.field(QStringLiteral("VALORNOITE")).asFloat(), 9.5);
    }
    q.close();
    q.setParamString(0, QStringLiteral("centro/sao%"));   // an accent is not a case
    q.open();
    QCOMPARE(q.recordCount(), 0);
}

// The route table's update, as its dialog sends it: one row changed, read
// back; no row for a route that does not exist.
void TestBancos::escritaContaLinhas()
{
    const auto b = testsupport::bancoDaLinha(
        QString::fromUtf8(kDados) + QStringLiteral("INSERT INTO categoria_valor (id_categoria_valor, descricao, valorDia, "
                                                   "valorNoite) VALUES (902, 'LONGA', 15.00, 18.00);\n"));
    if (!b)
        return;
    Connection &c = b->conexao();
    DirectStatement u(c, QStringLiteral("QryAtualizaTrajeto"));
    u.setText(QStringLiteral("update trajeto2009 set id_categoria_valor =:aValor where id_trajeto =:atrajeto"));
    u.setInteger(QStringLiteral("aValor"), 902);
    u.setInteger(QStringLiteral("atrajeto"), 901);
    u.exec();
    QCOMPARE(c.rowsAffected(), qint64(1));
    QCOMPARE(conta(c, QStringLiteral("select count(*) from trajeto2009 where id_categoria_valor = :a"), 902), 1);
    u.setInteger(QStringLiteral("atrajeto"), 999999);
    u.exec();
    QCOMPARE(c.rowsAffected(), qint64(0));
}

// A refusal reaches the operator in the procedure's words, without the
// driver's marks, and the order is not written.
void TestBancos::recusaDoProcedimento()
{
    const auto b = testsupport::bancoDaLinha(QString::fromUtf8(kDados));
    if (!b)
        return;
    Connection &c = b->conexao();
    const int antes = conta(c, QStringLiteral("select count(*) from pedido where telefone = :a"), 32229999);
    try {
        registraPedido(c, 999999, 7.0, QStringLiteral("ANA"), QString());
        QFAIL("an order on a street that does not exist was registered");
    } catch (const core::Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Logradouro não cadastrado"));
    }
    // On SQL Server the refusal ended the test's transaction (XACT_ABORT):
    // only the embedded file is read again.
    if (!b->sqlServer())
        QCOMPARE(conta(c, QStringLiteral("select count(*) from pedido where telefone = :a"), 32229999), antes);
}

// The embedded test rows as SQL Server reads them.
void TestBancos::dadosParaSqlServer()
{
    const QString script = QStringLiteral(
        "INSERT INTO cidade (id_cidade, cidade) VALUES (1, 'SÃO JOÃO D''EL REI');\n"
        "INSERT INTO tb_radio (cd_radio, nr_serial) VALUES (12, 'SN-12'), (13, NULL);\n");
    QCOMPARE(testsupport::dadosParaSqlServer(script, {QStringLiteral("CIDADE")}),
             QStringLiteral("SET IDENTITY_INSERT dbo.cidade ON;\n"
                            "INSERT INTO cidade (id_cidade, cidade) VALUES (1, N'SÃO JOÃO D''EL REI');\n"
                            "SET IDENTITY_INSERT dbo.cidade OFF;\n"
                            "INSERT INTO tb_radio (cd_radio, nr_serial) VALUES (12, N'SN-12'), (13, NULL);\n"));
    // A ';' inside a literal ends no statement, and a quote in a comment
    // opens no literal.
    const QString dificil = QStringLiteral(
        "-- the city's name holds a ';'\n"
        "INSERT INTO cidade (id_cidade, cidade) VALUES (2, 'A; B');\n");
    QCOMPARE(testsupport::dadosParaSqlServer(dificil, {QStringLiteral("cidade")}),
             QStringLiteral("-- the city's name holds a ';'\n"
                            "SET IDENTITY_INSERT dbo.cidade ON;\n"
                            "INSERT INTO cidade (id_cidade, cidade) VALUES (2, N'A; B');\n"
                            "SET IDENTITY_INSERT dbo.cidade OFF;\n"));
}

QTEST_GUILESS_MAIN(TestBancos)
#include "tst_bancos.moc"
