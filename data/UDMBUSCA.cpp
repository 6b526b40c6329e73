#include "data/UDMBUSCA.h"

#include "data/campos.h"

TDMBUSCA *DMBUSCA = nullptr;

using namespace campos;

namespace {

db::CachedQuery *cached(db::Connection &connection, const char *name, const char *text, QObject *owner)
{
    return new db::CachedQuery(connection, QString::fromLatin1(name), QString::fromUtf8(text), owner);
}

db::DirectStatement *direct(db::Connection &connection, const char *name, QObject *owner)
{
    return new db::DirectStatement(connection, QString::fromLatin1(name), owner);
}

// The client list of the registry window: the 1000 newest and the whole file.
void declaraListaCliente(db::CachedQuery *q)
{
    q->declareField(inteiro(QStringLiteral("RecNo"), Calculado));
    q->declareField(inteiro(QStringLiteral("TELEFONE"), Obrigatorio));
    q->declareField(texto(QStringLiteral("NOME"), 50, Obrigatorio));
    q->declareField(texto(QStringLiteral("endereco"), 172));
    q->declareField(texto(QStringLiteral("ANTIGA"), 10));
    q->declareField(texto(QStringLiteral("BAIRRO"), 50, Obrigatorio));
    q->declareField(texto(QStringLiteral("CIDADE"), 50));
    q->declareField(texto(QStringLiteral("CEP"), 50));
    q->declareField(texto(QStringLiteral("CATEGORIA_TELEFONE"), 30));
    q->declareField(texto(QStringLiteral("USUARIO"), 20));
    q->declareField(dataHora(QStringLiteral("DATACAD"), Obrigatorio));
    q->declareField(texto(QStringLiteral("REFERENCIA"), 300));
    q->declareField(inteiro(QStringLiteral("ID_CLIENTE"), Obrigatorio));
}

} // namespace

TDMBUSCA::TDMBUSCA(db::Connection &connection, QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DMBUSCA"));

    CdsListaRuabairro = cached(connection, "CdsListaRuabairro", "Proc_ConsultaLogradouro", this);
    CdsListaBairro = cached(connection, "CdsListaBairro", "select * from bairro ", this);
    CdsListaCidade = cached(connection, "CdsListaCidade", "Select * from cidade ", this);
    CdsListaTrajeto = cached(connection, "CdsListaTrajeto", "select * from trajeto ", this);
    CdsListaRadioMoto = cached(connection, "CdsListaRadioMoto", "prs_radio_locado", this);

    CdslistaUltimos10pedidos = cached(connection, "CdslistaUltimos10pedidos",
        "select top 5 * from VW_PEDIDO_NEW where telefone like :pTelefone order by id_pedido desc", this);
    CdslistaUltimos10pedidos->declareParam(0, db::ParamType::Integer);

    cdsMovimentoPedido = cached(connection, "cdsMovimentoPedido",
        "select top 100 * from VW_Consulta_Pedido order by id_pedido desc ", this);
    cdsMovimentoPedido->declareField(texto(QStringLiteral("RecNo"), 10, Calculado));
    cdsMovimentoPedido->declareField(inteiro(QStringLiteral("ID_PEDIDO"), Obrigatorio));
    cdsMovimentoPedido->declareField(inteiro(QStringLiteral("TELEFONE"), Obrigatorio));
    cdsMovimentoPedido->declareField(textoFixo(QStringLiteral("SOLICITANTE"), 50, Obrigatorio));
    cdsMovimentoPedido->declareField(textoFixo(QStringLiteral("Endereco"), 123));
    cdsMovimentoPedido->declareField(textoFixo(QStringLiteral("ANTIGA"), 20));
    cdsMovimentoPedido->declareField(textoFixo(QStringLiteral("BAIRRO"), 50));
    cdsMovimentoPedido->declareField(textoLargo(QStringLiteral("TRAJETO"), 510));
    cdsMovimentoPedido->declareField(decimal(QStringLiteral("VALOR"), 18, 0, Obrigatorio));
    cdsMovimentoPedido->declareField(textoFixo(QStringLiteral("CATEGORIA_TELEFONE"), 30));
    cdsMovimentoPedido->declareField(textoFixo(QStringLiteral("USUARIO"), 20));
    cdsMovimentoPedido->declareField(dataHora(QStringLiteral("Data"), Obrigatorio));
    cdsMovimentoPedido->declareField(textoFixo(QStringLiteral("OBS"), 200));
    cdsMovimentoPedido->declareField(textoFixo(QStringLiteral("ID_MOTOQUEIRO"), 4));

    CdsCategoriaTelefone = cached(connection, "CdsCategoriaTelefone", "Select * from categoria_telefone", this);

    CdsConsultaTrajeto = cached(connection, "CdsConsultaTrajeto",
        "select * from VW_TRAJETO where trajeto like :aTrajeto escape '\\'", this);
    CdsConsultaTrajeto->declareParam(0, db::ParamType::String);
    CdsConsultaTrajeto->declareField(inteiro(QStringLiteral("RecNo"), Calculado));
    CdsConsultaTrajeto->declareField(inteiro(QStringLiteral("id_trajeto"), Obrigatorio));
    CdsConsultaTrajeto->declareField(texto(QStringLiteral("TRAJETO"), 200, Obrigatorio));
    CdsConsultaTrajeto->declareField(decimal(QStringLiteral("VALORDIA"), 9, 2, Moeda | Obrigatorio));
    CdsConsultaTrajeto->declareField(decimal(QStringLiteral("VALORNOITE"), 9, 2, Moeda));
    CdsConsultaTrajeto->declareField(texto(QStringLiteral("DESCRICAO"), 100));
    CdsConsultaTrajeto->declareField(inteiro(QStringLiteral("id_categoria_valor"), Obrigatorio));

    CdsCategoriaValorCorrida = cached(connection, "CdsCategoriaValorCorrida", "select * from categoria_valor ", this);
    CdsCategoriaValorCorrida->declareField(inteiro(QStringLiteral("id_categoria_valor"), Obrigatorio));
    CdsCategoriaValorCorrida->declareField(texto(QStringLiteral("Descricao"), 100));
    CdsCategoriaValorCorrida->declareField(decimal(QStringLiteral("valorDia"), 9, 2, Moeda | Obrigatorio));
    CdsCategoriaValorCorrida->declareField(decimal(QStringLiteral("valorNoite"), 9, 2, Moeda));

    // The three searches by the beginning of typed text bind a pattern made
    // by db::likePrefix, whose escape character the texts declare.
    CdsClienteNome = cached(connection, "CdsClienteNome",
        "select * from VW_CONSULTA_CLIENTE_TEL where nome like :aNome escape '\\' ", this);
    CdsClienteNome->declareParam(0, db::ParamType::String);
    // MARIA alone is one client in sixteen: the grid gets its first rows and
    // the count at once, the rest as it scrolls. The view joins each client
    // to its street, neighbourhood, city, phone category and user by their
    // primary keys, LEFT JOINs all: one row per client, so the clients
    // themselves are counted, by the name index alone.
    CdsClienteNome->setFetchOnDemand(true);
    CdsClienteNome->setCountText(
        QStringLiteral("select count(*) from cliente where nome like :aNome escape '\\' "));

    CdsclienteEndereco = cached(connection, "CdsclienteEndereco",
        "select * from vw_cliente_2008 where endereco like :aEndereco escape '\\'", this);
    CdsclienteEndereco->declareParam(0, db::ParamType::String);

    CdsListaUltimos1000cad = cached(connection, "CdsListaUltimos1000cad",
        "select top 1000 * from vw_cliente_2008 order by id_cliente desc ", this);
    declaraListaCliente(CdsListaUltimos1000cad);

    CdsCliente = cached(connection, "CdsCliente",
        "select  * from vw_cliente_2008 order by id_cliente desc ", this);
    declaraListaCliente(CdsCliente);
    // The whole client file (page Filtra): the grid gets its first rows and
    // the count at once, the rest is fetched while the window is idle; the
    // filter, an order or a sum fetches what is still missing first. The
    // view has one row per client (LEFT JOINs by primary key), so the
    // clients themselves are counted.
    CdsCliente->setFetchOnDemand(true);
    CdsCliente->setCountText(QStringLiteral("select count(*) from cliente"));

    cdsRelRadioLocado = cached(connection, "cdsRelRadioLocado", "exec prs_radio_locado", this);

    // Texts set by their users before each use.
    QryConsultaCliente = direct(connection, "QryConsultaCliente", this);
    QryConsultaMotoqueiro = direct(connection, "QryConsultaMotoqueiro", this);

    proc_Cadpedido = new db::ProcedureComponent(connection, QStringLiteral("proc_Cadpedido"),
                                                QStringLiteral("pri_pedido_ins "), this);
    proc_Cadpedido->addParam(QStringLiteral("PTELEFONE"), db::ParamType::Integer);
    proc_Cadpedido->addParam(QStringLiteral("pSOLICITANTE"), db::ParamType::String, 100);
    proc_Cadpedido->addParam(QStringLiteral("pID_LOGRADOURO"), db::ParamType::Integer);
    proc_Cadpedido->addParam(QStringLiteral("pNUMERO"), db::ParamType::String, 20);
    proc_Cadpedido->addParam(QStringLiteral("pCOMPLEMENTO"), db::ParamType::String, 30);
    proc_Cadpedido->addParam(QStringLiteral("pANTIGA"), db::ParamType::String, 20);
    proc_Cadpedido->addParam(QStringLiteral("pID_BAIRRO"), db::ParamType::Integer);
    proc_Cadpedido->addParam(QStringLiteral("pID_DESTINO"), db::ParamType::Integer);
    proc_Cadpedido->addParam(QStringLiteral("pID_TRAJETO"), db::ParamType::Integer);
    proc_Cadpedido->addParam(QStringLiteral("pVALOR"), db::ParamType::Decimal);
    proc_Cadpedido->addParam(QStringLiteral("pID_MOTOQUEIRO"), db::ParamType::String, 4);
    proc_Cadpedido->addParam(QStringLiteral("pID_CATEGORIA"), db::ParamType::Integer);
    proc_Cadpedido->addParam(QStringLiteral("pID_USUARIO"), db::ParamType::Integer);
    proc_Cadpedido->addParam(QStringLiteral("pOBS"), db::ParamType::String, 200);

    dsUltimos10pedidos = new db::GridLink(CdslistaUltimos10pedidos, this);
    dsUltimos10pedidos->setObjectName(QStringLiteral("dsUltimos10pedidos"));
    dsMovPedido = new db::GridLink(cdsMovimentoPedido, this);
    dsMovPedido->setObjectName(QStringLiteral("dsMovPedido"));

    // Opened at load: the rental windows read it as it stands.
    cdsRelRadioLocado->open();
}

void TDMBUSCA::AtualizaLista(db::CachedQuery *lista)
{
    lista->close();
    lista->open();
    emit listaAtualizada(lista);
}
