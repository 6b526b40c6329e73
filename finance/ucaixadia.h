#pragma once

#include <QDate>

// The server's date (prs_data_servidor): the day the server stamps entries
// with, whatever the workstation's clock says. Throws when the server gives
// no date.
QDate DiaServidor();

// ac_CaixaDia: fetches the cash-book entries of the server's current day
// into DmFinanceiro->cdsCaixa and runs the report "RptMovimentoCaixa" into
// the preview, its pages footed with that day. A failing query ends the
// action before the report runs, with cdsCaixa left closed.
void ImprimeCaixaDia();
