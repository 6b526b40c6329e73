#pragma once

#include "platform/db/connection.h"

// Creates DM, DMBUSCA, DmFinanceiro, dmLocacao and DMMotoqueiro in this
// order, each fully before the next. A failure (above all a connection that
// cannot be opened) throws; modules already built are destroyed again.
void CriaDataModules(const db::ConnectionSettings &settings);
void DestroiDataModules();
