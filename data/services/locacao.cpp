#include "data/services/locacao.h"

#include "data/UDMBUSCA.h"
#include "data/services/acesso.h"
#include "data/udmLocacao.h"
#include "data/udmMotoqueiro.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/ui/messages.h"

#include <QDate>

// Each routine closes its dataset, sets its parameters (and, for a direct
// statement, its text) anew and opens it: nothing is left for the next call
// to rely on. Only the first row of a result is read.

namespace {

constexpr int TamanhoMatricula = 4;
constexpr int TamanhoRadio = 3;

constexpr qint32 CaixaLocacao = 15;
constexpr qint32 LancamentoEntrada = 1;
constexpr qint32 CreditoDebito = 0;
constexpr qint32 CreditoNormal = 1;
constexpr qint32 MovimentoNormal = 1;
constexpr qint32 MovimentoDebito = 3;

// Closes, binds the typed text to the first parameter and opens again, so
// that the server runs the command anew.
void refreshWithText(db::CachedQuery *query, const QString &text)
{
    query->close();
    query->setParamString(0, text);
    query->open();
}

} // namespace

TMotoqueiro BuscaMotoqueiro(const QString &matricula, bool *encontrado)
{
    TMotoqueiro result;
    if (encontrado)
        *encontrado = false;
    if (matricula.length() < TamanhoMatricula)
        return result;

    db::DirectStatement *qry = DMBUSCA->QryConsultaMotoqueiro;
    qry->close();
    qry->clearText();
    qry->setText(QStringLiteral("select * from VW_CAD_MOTOQUEIRO where matricula= :pMATRICULA and dt_saida is null "));
    qry->setString(QStringLiteral("pMATRICULA"), matricula);
    qry->open();
    if (qry->isEmpty()) {
        ui::information(QStringLiteral("Motoqueiro não localizado,verifique o numero da matricula !"));
        return result;
    }
    qry->first();
    result.Nome = qry->field(QStringLiteral("nome")).asString();
    result.Diaria = qry->field(QStringLiteral("Diaria")).asString();
    result.ValorCategoria = qry->field(QStringLiteral("Vl_Categoria")).asFloat();
    result.LimiteDebito = qry->field(QStringLiteral("LIMITE_DEBITO")).asFloat();
    result.SemCategoria = qry->field(QStringLiteral("Vl_Categoria")).isNull();
    if (encontrado)
        *encontrado = true;
    return result;
}

TMotoqueiro BuscaSaldoMotoqueiro(const QString &matricula)
{
    TMotoqueiro result;
    if (matricula.length() < TamanhoMatricula)
        return result;
    db::CachedQuery *cds = dmLocacao->cdsSaldoMotoqueiro;
    refreshWithText(cds, matricula);
    if (!cds->isEmpty()) {
        cds->first();
        result.Saldo = cds->field(QStringLiteral("Vl_Saldo")).asFloat();
    }
    return result;
}

TProximoLimite BuscaProximoLimite(const QString &matricula)
{
    TProximoLimite result;
    if (matricula.length() < TamanhoMatricula)
        return result;
    db::CachedQuery *cds = dmLocacao->CdsProximoLimiteMotoqueiro;
    refreshWithText(cds, matricula);
    if (!cds->isEmpty()) {
        cds->first();
        result.NovoLimite = cds->field(QStringLiteral("novo_limite")).asFloat();
    }
    return result;
}

// No length test: any text, the empty one included, is sent. The range runs
// from the first second of the month's first day to the last second of today.
TTotalLocacoes BuscaTotalLocacaoMes(const QString &matricula)
{
    TTotalLocacoes result;
    const QDate hoje = QDate::currentDate();
    const QDate primeiroDia(hoje.year(), hoje.month(), 1);
    db::CachedQuery *cds = dmLocacao->cdsTotalLocacaoMes;
    cds->close();
    cds->setParamString(0, matricula);
    cds->setParamString(1, core::dayStart(primeiroDia));
    cds->setParamString(2, core::dayEnd(hoje));
    cds->open();
    if (!cds->isEmpty()) {
        cds->first();
        result.TotalMes = cds->field(QStringLiteral("total")).asString();
    }
    return result;
}

// No length test. The date is read with the value conversion: a null stops
// the routine with a conversion error.
TMotoqueiro BuscaUltimaLocacao(const QString &matricula)
{
    TMotoqueiro result;
    db::DirectStatement *qry = DMMotoqueiro->qryUltimalocacao;
    qry->close();
    qry->clearText();
    qry->setText(QStringLiteral("select top 1 * from tb_locacao_radio where nr_matricula =:aMotoqueiro order by id_locacao desc "));
    qry->setString(QStringLiteral("aMotoqueiro"), matricula);
    qry->open();
    if (!qry->isEmpty()) {
        qry->first();
        result.UltimaLocacao = qry->field(QStringLiteral("dt_locacao")).valueAsText();
    }
    return result;
}

TTotalLocacoes BuscaTotalLocacoes(const QString &matricula)
{
    TTotalLocacoes result;
    if (matricula.length() < TamanhoMatricula)
        return result;
    db::CachedQuery *cds = dmLocacao->cdsTotalLocacoesGerais;
    refreshWithText(cds, matricula);
    if (!cds->isEmpty()) {
        cds->first();
        result.Total = cds->field(QStringLiteral("total")).asString();
    }
    return result;
}

// No length test. Every column goes through the value conversions: a null
// in the open rental stops the routine with a conversion error.
TDevolucaoRadio BuscaDevolucaoRadio(const QString &matricula, bool *encontrado)
{
    TDevolucaoRadio result;
    if (encontrado)
        *encontrado = false;
    db::CachedQuery *cds = dmLocacao->cdsConsultaDevolucao;
    refreshWithText(cds, matricula);
    if (cds->isEmpty())
        return result;
    cds->first();
    result.Motoqueiro = cds->field(QStringLiteral("nm_motoqueiro")).valueAsText();
    result.Radio = cds->field(QStringLiteral("cd_radio")).valueAsText();
    result.Serial = cds->field(QStringLiteral("NR_SERIAL")).valueAsText();
    result.CategoriaDiaria = cds->field(QStringLiteral("Categoria_diaria")).valueAsText();
    result.LimiteDebito = cds->field(QStringLiteral("vl_limite_debito")).valueAsFloat();
    result.ValorLocacao = cds->field(QStringLiteral("valor_locacao")).valueAsFloat();
    result.IdLocacao = cds->field(QStringLiteral("id_locacao")).valueAsInteger();
    if (encontrado)
        *encontrado = true;
    return result;
}

// The registration number is converted to a whole number before anything is
// sent: a number that is not whole stops here with a conversion error.
void VerificaMotoqueiroComRadio(const QString &matricula)
{
    if (matricula.length() < TamanhoMatricula)
        return;
    db::CachedQuery *cds = dmLocacao->cdsMotoqueirocomRadio;
    cds->close();
    cds->setParamIntegerText(0, matricula);
    cds->open();
    if (cds->recordCount() > 0)
        throw core::Refusal(QStringLiteral("Motoqueiro já tem Rádio locado "));
}

TRadio VerificaRadioDisponivel(const QString &radio)
{
    TRadio result;
    if (radio.length() < TamanhoRadio)
        return result;
    db::CachedQuery *cds = dmLocacao->cdsRadioDisponivel;
    refreshWithText(cds, radio);
    if (cds->isEmpty())
        throw core::Refusal(QStringLiteral("O Rádio selecionado não esta disponivel "));
    cds->first();
    result.Serial = cds->field(QStringLiteral("NR_SERIAL")).asString();
    return result;
}

// Reads cdsRelRadioLocado as it stands: a caller that wants current rows
// closes it first. The cursor is left after the last row.
QStringList CarregaRadiosLocados()
{
    QStringList lista;
    db::CachedQuery *cds = DMBUSCA->cdsRelRadioLocado;
    if (!cds->isOpen())
        cds->open();
    for (cds->first(); !cds->eof(); cds->next())
        lista.append(cds->field(QStringLiteral("radiomoto")).valueAsText());
    return lista;
}

void GravaMovimentoMotoqueiro(const QString &matricula, qint32 idLocacao, TMovimentoMotoqueiro tipo, double valor)
{
    const bool debito = tipo == TMovimentoMotoqueiro::DebitoLocacao;
    db::DirectStatement *qry = dmLocacao->qryMovMotoqueiro;
    qry->close();
    qry->clearText();
    if (debito)
        qry->setText(QStringLiteral("exec pri_motoqueiro_movimento :aMatricula,:aidlocacao,:atipocredito,:aVlMovimento,:atipomovimento,:aUsuario"));
    else
        qry->setText(QStringLiteral("exec pri_motoqueiro_movimento :aMatricula,:aidlocacao,:atipocredito,:aPagamento,:atipomovimento,:aUsuario"));
    qry->setIntegerText(QStringLiteral("aMatricula"), matricula);
    qry->setInteger(QStringLiteral("aidlocacao"), idLocacao);
    qry->setInteger(QStringLiteral("atipocredito"), debito ? CreditoDebito : CreditoNormal);
    qry->setFloat(debito ? QStringLiteral("aVlMovimento") : QStringLiteral("aPagamento"), valor);
    qry->setInteger(QStringLiteral("atipomovimento"), debito ? MovimentoDebito : MovimentoNormal);
    qry->setInteger(QStringLiteral("aUsuario"), acesso::IdUsuarioAtual());
    qry->openWrite();
}

void GravaMovimentoCaixa(const QString &matricula, double valor)
{
    db::DirectStatement *qry = dmLocacao->qrylancaCaixa;
    qry->close();
    qry->clearText();
    qry->setText(QStringLiteral("exec pri_movimento_Caixa :aidcaixa,:atipoLancamento,:aValor ,:aMatricula,:aUsuario"));
    qry->setInteger(QStringLiteral("aidcaixa"), CaixaLocacao);
    qry->setInteger(QStringLiteral("atipoLancamento"), LancamentoEntrada);
    qry->setFloat(QStringLiteral("aValor"), valor);
    qry->setIntegerText(QStringLiteral("aMatricula"), matricula);
    qry->setInteger(QStringLiteral("aUsuario"), acesso::IdUsuarioAtual());
    qry->exec();
}
