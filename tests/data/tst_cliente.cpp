// The phone lookup: the record, the three ids of the lookup state, and the
// statement left open as the "found" signal.
#include "data/UDMBUSCA.h"
#include "data/services/cliente.h"
#include "tests/support/fixture.h"

#include <QtTest>

using testsupport::AppFixture;
using testsupport::CommandLog;

namespace {

// Looks clients up by phone in a small database and checks the two ways the answer comes back.
// BuscaClienteTelefone returns a TCliente, and besides that it writes three global ids and leaves
// QryConsultaCliente open in DMBUSCA. Each slot builds its own AppFixture from these rows before
// the first lookup, and reads the statement while that fixture is alive. The ids are outside the
// fixture and would pass from one slot to the next, so they are zeroed before each.
const char *const kClientes =
    "INSERT INTO cidade (id_cidade, cidade, uf) VALUES (1, 'CURITIBA', 'PR');"
    "INSERT INTO bairro (id_bairro, bairro, id_cidade, ponto) VALUES (10, 'CENTRO', 1, 'PONTO 4'), (11, 'BATEL', 1, NULL);"
    "INSERT INTO categoria_telefone (id_categoria, categoria_telefone) VALUES (1, 'RESIDENCIAL'), (2, 'COMERCIAL');"
    "INSERT INTO logradouro (id_logradouro, logradouro, nome_logradouro, id_bairro, id_cidade)"
    " VALUES (100, 'RUA', 'DAS FLORES', 10, 1), (101, 'AVENIDA', 'BRASIL', 11, 1);"
    "INSERT INTO cliente (id_cliente, telefone, nome, id_logradouro, numero, complemento, antiga, id_bairro,"
    " id_cidade, uf, cep, id_categoria, referencia) VALUES"
    " (1, 32221111, 'MARIA SOUZA', 100, '120', 'AP 3', '45', 10, 1, 'PR', '80010-000', 1, 'PERTO DA PRAÇA'),"
    " (2, 32222222, 'JOSE LIMA', 101, '9', NULL, NULL, NULL, 1, 'PR', '80020-000', NULL, NULL),"
    " (3, 32223333, 'PRIMEIRO', 100, '1', NULL, NULL, 10, 1, 'PR', NULL, 1, NULL),"
    " (4, 32223333, 'SEGUNDO', 101, '2', NULL, NULL, 11, 1, 'PR', NULL, 2, NULL);"
    "INSERT INTO pedido (telefone, solicitante) VALUES (32221111, 'A'), (32221111, 'B');";

void zeraIds()
{
    IdLogradouroCliente = 0;
    IdBairroCliente = 0;
    IdCategoriaCliente = 0;
}

} // namespace

class TstCliente : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test slot. Without it the 100, 10 and 1 left by one slot
    // could satisfy the checks of another whose lookup wrote nothing.
    void init() { zeraIds(); }
    void clienteEncontrado();
    void naoEncontradoMantemIds();
    void colunasNulas();
    void doisClientesNoMesmoTelefone();
    void consultaEnviadaComParametro();
};

void TstCliente::clienteEncontrado()
{
    AppFixture fx(QString::fromUtf8(kClientes));
    const TCliente c = BuscaClienteTelefone(QStringLiteral("32221111"));
    QCOMPARE(c.Nome, QStringLiteral("MARIA SOUZA"));
    QCOMPARE(c.Logradouro, QStringLiteral("RUA"));
    QCOMPARE(c.NomeLogradouro, QStringLiteral("DAS FLORES"));
    QCOMPARE(c.Numero, QStringLiteral("120"));
    QCOMPARE(c.Complemento, QStringLiteral("AP 3"));
    QCOMPARE(c.Antiga, QStringLiteral("45"));
    QCOMPARE(c.Bairro, QStringLiteral("CENTRO"));
    QCOMPARE(c.Cidade, QStringLiteral("CURITIBA"));
    QCOMPARE(c.Cep, QStringLiteral("80010-000"));
    QCOMPARE(c.UF, QStringLiteral("PR"));
    QCOMPARE(c.CategoriaTelefone, QStringLiteral("RESIDENCIAL"));
    QCOMPARE(c.Ponto, QStringLiteral("PONTO 4"));
    // Counts the orders stored under the phone: kClientes holds two pedido rows for 32221111, A
    // and B.
    QCOMPARE(c.Chamadas, 2);
    QCOMPARE(c.PontoReferencia, QStringLiteral("PERTO DA PRAÇA"));
    // The ids are the keys in the client's own row, the counterparts of the texts above: 100 for
    // DAS FLORES, 10 for CENTRO, 1 for RESIDENCIAL.
    QCOMPARE(IdLogradouroCliente, 100);
    QCOMPARE(IdBairroCliente, 10);
    QCOMPARE(IdCategoriaCliente, 1);
    QVERIFY(DMBUSCA->QryConsultaCliente->isOpen());
    QVERIFY(!DMBUSCA->QryConsultaCliente->isEmpty());
}

void TstCliente::naoEncontradoMantemIds()
{
    AppFixture fx(QString::fromUtf8(kClientes));
    // A successful lookup comes first to give the ids values other than zero. Starting from 0, 0,
    // 0 the test could not tell ids that were kept from ids that were cleared.
    BuscaClienteTelefone(QStringLiteral("32221111"));
    const TCliente c = BuscaClienteTelefone(QStringLiteral("99998888"));
    QVERIFY(c.Nome.isEmpty() && c.NomeLogradouro.isEmpty() && c.Bairro.isEmpty() && c.PontoReferencia.isEmpty());
    QCOMPARE(c.Chamadas, 0);
    // Found or not is read from the statement, left open and empty.
    QVERIFY(DMBUSCA->QryConsultaCliente->isOpen());
    QVERIFY(DMBUSCA->QryConsultaCliente->isEmpty());
    QCOMPARE(IdLogradouroCliente, 100);
    QCOMPARE(IdBairroCliente, 10);
    QCOMPARE(IdCategoriaCliente, 1);
}

void TstCliente::colunasNulas()
{
    AppFixture fx(QString::fromUtf8(kClientes));
    // Leaves 100, 10 and 1 behind, against which the next lookup shows which ids it writes.
    BuscaClienteTelefone(QStringLiteral("32221111"));
    // No complement, no neighbourhood, no category, no orders.
    const TCliente c = BuscaClienteTelefone(QStringLiteral("32222222"));
    QCOMPARE(c.Nome, QStringLiteral("JOSE LIMA"));
    QCOMPARE(c.NomeLogradouro, QStringLiteral("BRASIL"));
    // Qt compares a null and an empty string as equal, so these checks accept either for a null
    // column.
    QCOMPARE(c.Complemento, QString());
    // The street BRASIL lies in neighbourhood 11, BATEL, yet the result is empty: the
    // neighbourhood is taken from the client's row, not from the street's.
    QCOMPARE(c.Bairro, QString());
    QCOMPARE(c.Ponto, QString());
    QCOMPARE(c.Chamadas, 0);
    // A null id leaves the id of the last client found; the others change.
    QCOMPARE(IdLogradouroCliente, 101);
    // This 10 and the 1 below are still those of MARIA SOUZA. Code that uses the ids after a
    // lookup cannot assume that all three belong to the same client.
    QCOMPARE(IdBairroCliente, 10);
    QCOMPARE(IdCategoriaCliente, 1);
}

void TstCliente::doisClientesNoMesmoTelefone()
{
    AppFixture fx(QString::fromUtf8(kClientes));
    const TCliente c = BuscaClienteTelefone(QStringLiteral("32223333"));
    // Two rows match, and the record and the ids must both come from the first. A mix would show,
    // since SEGUNDO has 101, 11 and 2.
    QCOMPARE(c.Nome, QStringLiteral("PRIMEIRO"));
    QCOMPARE(IdLogradouroCliente, 100);
    QCOMPARE(IdBairroCliente, 10);
    QCOMPARE(IdCategoriaCliente, 1);
}

void TstCliente::consultaEnviadaComParametro()
{
    AppFixture fx(QString::fromUtf8(kClientes));
    CommandLog log;
    BuscaClienteTelefone(QStringLiteral("32221111"));
    BuscaClienteTelefone(QStringLiteral("32221111' or 1=1 --"));
    const QVector<db::CommandEvent> sent = log.matching(QStringLiteral("QryConsultaCliente"));
    QCOMPARE(sent.size(), 2);
    for (const db::CommandEvent &e : sent) {
        // The lookup goes straight to the server at each call, unlike the lists of the data
        // modules, whose openings are logged as CachedOpen.
        QCOMPARE(e.kind, db::CommandEvent::Kind::DirectOpen);
        // Both calls send this same text, placeholder included. Had the second phone been pasted
        // into it, its "or 1=1" would have matched every client.
        QCOMPARE(e.text, QStringLiteral("select * from VW_CONSULTA_CLIENTE_TEL where fone= :aTelefone"));
        QCOMPARE(e.params.size(), 1);
    }
    QCOMPARE(sent.at(0).params.at(0).value.toString(), QStringLiteral("32221111"));
    // The text travels as a value: it finds nobody.
    QVERIFY(DMBUSCA->QryConsultaCliente->isEmpty());
}

// This main creates only a QCoreApplication, so the test runs without a display and must not
// create widgets.
QTEST_GUILESS_MAIN(TstCliente)
#include "tst_cliente.moc"
