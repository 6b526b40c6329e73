#include "data/udmLocacao.h"

#include "data/campos.h"

TdmLocacao *dmLocacao = nullptr;

using namespace campos;

namespace {

db::CachedQuery *cached(db::Connection &connection, const char *name, const char *text,
                        std::initializer_list<db::ParamType> params, QObject *owner)
{
    auto *q = new db::CachedQuery(connection, QString::fromLatin1(name), QString::fromUtf8(text), owner);
    int position = 0;
    for (db::ParamType type : params)
        q->declareParam(position++, type);
    return q;
}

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

    cdsSaldoMotoqueiro = cached(connection, "cdsSaldoMotoqueiro", "PRC_SALDO_MOTOQUEIRO :aSaldo",
                                {ParamType::String}, this);
    cdsSaldoMotoqueiro->declareField(decimal(QStringLiteral("Vl_Saldo"), 32, 2));

    CdsProximoLimiteMotoqueiro = cached(connection, "CdsProximoLimiteMotoqueiro",
                                        "Proc_atualiza_limite_motoqueiro :aMotoqueiro",
                                        {ParamType::Integer}, this);
    CdsProximoLimiteMotoqueiro->declareField(inteiro(QStringLiteral("nr_matricula")));
    CdsProximoLimiteMotoqueiro->declareField(decimal(QStringLiteral("vl_limite_debito"), 12, 2));
    CdsProximoLimiteMotoqueiro->declareField(decimal(QStringLiteral("vl_atualiza_limite_debito"), 12, 2));
    CdsProximoLimiteMotoqueiro->declareField(decimal(QStringLiteral("novo_limite"), 13, 2));

    cdsTotalLocacaoMes = cached(connection, "cdsTotalLocacaoMes",
                                "exec proc_Total_locacao_motoqueiro_mes :moto,:DataI ,:dataF",
                                {ParamType::Integer, ParamType::String, ParamType::String}, this);
    cdsTotalLocacoesGerais = cached(connection, "cdsTotalLocacoesGerais",
                                    "exec proc_Total_locacao_motoqueiro :aMoto",
                                    {ParamType::Integer}, this);
    cdsConsultaDevolucao = cached(connection, "cdsConsultaDevolucao",
                                  "proc_consulta_devolucao_radio :aMatricula ",
                                  {ParamType::String}, this);
    cdsMotoqueirocomRadio = cached(connection, "cdsMotoqueirocomRadio",
                                   "prs_verifica_radio_locado :Motoqueiro",
                                   {ParamType::String}, this);
    cdsRadioDisponivel = cached(connection, "cdsRadioDisponivel", "PRC_SEL_RADIO_DISPONIVEL :aRadio",
                                {ParamType::Integer}, this);

    // Texts set by the rental and return windows before each use.
    qryIdLocacao = direct(connection, "qryIdLocacao", this);
    qryAtualizaLimiteMotoqueiro = direct(connection, "qryAtualizaLimiteMotoqueiro", this);
    qryMovMotoqueiro = direct(connection, "qryMovMotoqueiro", this);
    qrylancaCaixa = direct(connection, "qrylancaCaixa", this);
    QryLancaDevoluca = direct(connection, "QryLancaDevoluca", this);
}
