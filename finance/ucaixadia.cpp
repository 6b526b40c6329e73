/*
 * Finds the server's current day and prints its cash entries, through the queries and report of
 * DmFinanceiro, which must exist first.
 */
#include "finance/ucaixadia.h"

#include "data/udmfinanceiro.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"

#include <QDateTime>

QDate DiaServidor()
{
    db::CachedQuery *data = DmFinanceiro->cdsDataServidor;
    // Closing first makes the query run again, so an earlier answer is not reused.
    data->close();
    data->open();
    const QDateTime agora = data->isEmpty() ? QDateTime() : data->field(QStringLiteral("DATA_SERVIDOR")).value().toDateTime();
    data->close();
    if (!agora.isValid())
        throw core::Error(QStringLiteral("O servidor não informou a data de hoje; o caixa do dia não foi consultado."));
    return agora.date();
}

void ImprimeCaixaDia()
{
    db::CachedQuery *caixa = DmFinanceiro->cdsCaixa;
    caixa->close();
    // The date is read once and serves both limits and the page foot, so they agree even if
    // midnight passes meanwhile.
    const QDate hoje = DiaServidor();
    caixa->setParamString(0, core::dayStart(hoje));
    caixa->setParamString(1, core::dayEnd(hoje));
    caixa->open();
    const QString relatorio = QStringLiteral("RptMovimentoCaixa");
    DmFinanceiro->rvFinanceiro->setParameter(
        relatorio, QStringLiteral("periodo"),
        QStringLiteral("Caixa do dia %1").arg(core::programLocale().toString(hoje, QLocale::ShortFormat)));
    DmFinanceiro->rvFinanceiro->execute(relatorio);
}
