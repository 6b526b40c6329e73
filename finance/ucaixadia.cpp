#include "finance/ucaixadia.h"

#include "data/udmfinanceiro.h"
#include "platform/core/convert.h"

#include <QDate>

void ImprimeCaixaDia()
{
    db::CachedQuery *caixa = DmFinanceiro->cdsCaixa;
    caixa->close();
    const QDate hoje = QDate::currentDate();
    caixa->setParamString(0, core::dayStart(hoje));
    caixa->setParamString(1, core::dayEnd(hoje));
    caixa->open();
    DmFinanceiro->rvFinanceiro->execute(QStringLiteral("RptMovimentoCaixa"));
}
