/*
 * Looks a client up by phone with the statement shared in DMBUSCA and copies the row into a
 * TCliente. The row's ids go both into that record and into three global variables, which keep
 * their values when nothing is found. DMBUSCA must exist before the first call.
 */
#include "data/services/cliente.h"

#include "data/UDMBUSCA.h"

#include <optional>

qint32 IdLogradouroCliente = 0;
qint32 IdBairroCliente = 0;
qint32 IdCategoriaCliente = 0;

namespace {

QString texto(const db::DirectStatement *q, const char *column)
{
    return q->field(QString::fromLatin1(column)).asString();   // null: ""
}

// Keeps null apart from a real 0, because the caller stores 0 in the record for a null but leaves
// the global alone.
std::optional<qint32> inteiro(const db::DirectStatement *q, const char *column)
{
    const db::Field f = q->field(QString::fromLatin1(column));
    if (f.isNull())
        return std::nullopt;
    return f.valueAsInteger();     // a value that is no integer ends the lookup
}

} // namespace

TCliente BuscaClienteTelefone(const QString &telefone)
{
    db::DirectStatement *q = DMBUSCA->QryConsultaCliente;
    // The statement is still open from the previous lookup, so it is closed before its text and
    // parameter are replaced.
    q->close();
    q->clearText();
    q->setText(QStringLiteral("select * from VW_CONSULTA_CLIENTE_TEL where fone= :aTelefone"));
    q->setString(QStringLiteral("aTelefone"), telefone);
    q->open();

    TCliente cliente;
    if (q->isEmpty())
        return cliente;            // not found: the ids keep the last client's

    // Should the view return several rows for one phone, the first is used.
    q->first();
    cliente.Nome = texto(q, "nome");
    cliente.Logradouro = texto(q, "logradouro");
    cliente.NomeLogradouro = texto(q, "nome_logradouro");
    cliente.Numero = texto(q, "numero");
    cliente.Complemento = texto(q, "complemento");
    cliente.Antiga = texto(q, "antiga");
    cliente.Bairro = texto(q, "bairro");
    cliente.Cidade = texto(q, "cidade");
    cliente.Cep = texto(q, "cep");
    cliente.UF = texto(q, "uf");
    cliente.CategoriaTelefone = texto(q, "categoria_telefone");
    cliente.Ponto = texto(q, "PONTO");
    // A null count becomes 0. A value that does not convert throws here, before any global id is
    // touched.
    cliente.Chamadas = inteiro(q, "CHAMADAS").value_or(0);
    cliente.PontoReferencia = texto(q, "ponto_Referencia");

    // All three ids are converted before any is stored, so a value that does
    // not convert leaves the lookup state as it was.
    const std::optional<qint32> logradouro = inteiro(q, "id_logradouro");
    const std::optional<qint32> bairro = inteiro(q, "id_bairro");
    const std::optional<qint32> categoria = inteiro(q, "id_categoria");
    cliente.IdLogradouro = logradouro.value_or(0);
    cliente.IdBairro = bairro.value_or(0);
    cliente.IdCategoria = categoria.value_or(0);
    // Each global is replaced only by a value that is not null. With 7 and 9 held for street and
    // neighbourhood, a row with 12 and null leaves 12 and 9, while the record carries 12 and 0.
    if (logradouro)
        IdLogradouroCliente = *logradouro;
    if (bairro)
        IdBairroCliente = *bairro;
    if (categoria)
        IdCategoriaCliente = *categoria;
    return cliente;
}
