/*
 * Sets up the database objects used to rent out radios, take them back and keep their registry.
 * The constructor creates them all on one connection and opens none. The cached queries have a
 * fixed text and positional parameters; the service routines close them, bind the typed values,
 * open them and look at the first row or at whether there is one. Most direct statements get only
 * a name here and need a text before each use, while the two registry lookups at the end keep the
 * text set here.
 */
#include "data/udmLocacao.h"

#include "data/campos.h"

// Null until the program assigns it; the constructor does not. The rental service routines go
// through this pointer without testing it, so it has to be set before the first of them runs.
TdmLocacao *dmLocacao = nullptr;

using namespace campos;

namespace {

// The order of `params` gives the positions that callers bind by, so it must follow the
// placeholders in `text`. An empty list declares no parameter.
db::CachedQuery *cached(db::Connection &connection, const char *name, const char *text,
                        std::initializer_list<db::ParamType> params, QObject *owner)
{
    auto *q = new db::CachedQuery(connection, QString::fromLatin1(name), QString::fromUtf8(text), owner);
    int position = 0;
    for (db::ParamType type : params)
        q->declareParam(position++, type);
    return q;
}

// The statement comes back without a text, so setText has to come before it is opened or executed.
db::DirectStatement *direct(db::Connection &connection, const char *name, QObject *owner)
{
    return new db::DirectStatement(connection, QString::fromLatin1(name), owner);
}

} // namespace

TdmLocacao::TdmLocacao(db::Connection &connection, QObject *parent)
    : QObject(parent)
{
    using db::ParamType;
    setObjectName(QStringLiteral("dmLocacao"));

    // Despite the placeholder's name, the value bound is the courier's registration number. The
    // procedure is called without exec, which SQL Server accepts only for the first statement of a
    // batch, so nothing can be put before it.
    cdsSaldoMotoqueiro = cached(connection, "cdsSaldoMotoqueiro", "PRC_SALDO_MOTOQUEIRO :aSaldo",
                                {ParamType::String}, this);
    cdsSaldoMotoqueiro->declareField(decimal(QStringLiteral("Vl_Saldo"), 32, 2));

    CdsProximoLimiteMotoqueiro = cached(connection, "CdsProximoLimiteMotoqueiro",
                                        "Proc_atualiza_limite_motoqueiro :aMotoqueiro",
                                        {ParamType::Integer}, this);
    CdsProximoLimiteMotoqueiro->declareField(inteiro(QStringLiteral("nr_matricula")));
    CdsProximoLimiteMotoqueiro->declareField(decimal(QStringLiteral("vl_limite_debito"), 12, 2));
    CdsProximoLimiteMotoqueiro->declareField(decimal(QStringLiteral("vl_atualiza_limite_debito"), 12, 2));
    // The one column that BuscaProximoLimite reads from this result.
    CdsProximoLimiteMotoqueiro->declareField(decimal(QStringLiteral("novo_limite"), 13, 2));

    // BuscaTotalLocacaoMes binds the courier at 0, the start of the month at 1 and the end of
    // today at 2, both dates as text.
    cdsTotalLocacaoMes = cached(connection, "cdsTotalLocacaoMes",
                                "exec proc_Total_locacao_motoqueiro_mes :moto,:DataI ,:dataF",
                                {ParamType::Integer, ParamType::String, ParamType::String}, this);
    cdsTotalLocacoesGerais = cached(connection, "cdsTotalLocacoesGerais",
                                    "exec proc_Total_locacao_motoqueiro :aMoto",
                                    {ParamType::Integer}, this);
    cdsConsultaDevolucao = cached(connection, "cdsConsultaDevolucao",
                                  "proc_consulta_devolucao_radio :aMatricula ",
                                  {ParamType::String}, this);
    // A row here means that the courier already holds a radio, and the rental is refused.
    // cdsRadioDisponivel below works the other way round: there an empty result is the refusal.
    cdsMotoqueirocomRadio = cached(connection, "cdsMotoqueirocomRadio",
                                   "prs_verifica_radio_locado :Motoqueiro",
                                   {ParamType::String}, this);
    cdsRadioDisponivel = cached(connection, "cdsRadioDisponivel", "PRC_SEL_RADIO_DISPONIVEL :aRadio",
                                {ParamType::Integer}, this);

    // Texts set by the rental and return windows before each use.
    qryIdLocacao = direct(connection, "qryIdLocacao", this);
    qryAtualizaLimiteMotoqueiro = direct(connection, "qryAtualizaLimiteMotoqueiro", this);
    // GravaMovimentoMotoqueiro names the amount's placeholder aVlMovimento for a debit and
    // aPagamento for a payment, so the text and the bound names have to change together.
    qryMovMotoqueiro = direct(connection, "qryMovMotoqueiro", this);
    qrylancaCaixa = direct(connection, "qrylancaCaixa", this);
    QryLancaDevoluca = direct(connection, "QryLancaDevoluca", this);

    // The left join keeps radios whose status is null or unknown; they show an empty situation
    // instead of dropping out of the registry.
    CdsListaRadio = cached(connection, "CdsListaRadio",
                           "select r.cd_radio, r.nr_serial, r.ds_modelo, s.ds_status "
                           "from tb_radio r left join tb_status_radio s on s.id_status = r.id_status "
                           "order by r.cd_radio",
                           {}, this);
    dsListaRadio = new db::GridLink(CdsListaRadio, this);
    dsListaRadio->setObjectName(QStringLiteral("dsListaRadio"));
    dsListaRadio->setColumns({
        coluna(QStringLiteral("cd_radio"), QStringLiteral("Rádio")),
        coluna(QStringLiteral("nr_serial"), QStringLiteral("Serial")),
        coluna(QStringLiteral("ds_modelo"), QStringLiteral("Modelo")),
        coluna(QStringLiteral("ds_status"), QStringLiteral("Situação")),
    });
    QryRadio = direct(connection, "QryRadio", this);
    // The test for an open rental belongs in the join, not in the where. A radio whose rentals
    // were all returned still gives one row, with matricula_locacao null; with the test in the
    // where, that radio would not be found at all.
    QryRadio->setText(QStringLiteral(
        "select r.cd_radio, r.nr_serial, r.ds_modelo, r.id_status, l.nr_matricula as matricula_locacao "
        "from tb_radio r left join tb_locacao_radio l on l.cd_radio = r.cd_radio and l.dt_devolucao is null "
        "where r.cd_radio = :aRadio"));
    QryLocacaoAberta = direct(connection, "QryLocacaoAberta", this);
    // Only a rental not yet returned matches, so a courier without one gives an empty result. The
    // inner joins also require the courier and the radio to be registered.
    QryLocacaoAberta->setText(QStringLiteral(
        "select l.id_locacao, l.cd_radio, l.dt_locacao, l.vl_locacao, l.vl_pagamento, "
        "m.nome, r.nr_serial "
        "from tb_locacao_radio l join tb_motoqueiro m on m.nr_matricula = l.nr_matricula "
        "join tb_radio r on r.cd_radio = l.cd_radio "
        "where l.nr_matricula = :aMatricula and l.dt_devolucao is null"));
}
