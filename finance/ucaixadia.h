#pragma once

// ac_CaixaDia: fetches today's cash-book entries into DmFinanceiro->cdsCaixa
// and runs the report "RptMovimentoCaixa" into the preview. The day is always
// the computer's current date. A failing query ends the action before the
// report runs, with cdsCaixa left closed.
void ImprimeCaixaDia();
