#pragma once

#include "platform/db/cachedquery.h"
#include "platform/db/directstatement.h"
#include "platform/dbui/gridlink.h"
#include "platform/report/report.h"

#include <QObject>
#include <memory>

// Courier lists, the last-rental statement, the courier statement query,
// the courier's name and the statement's report project.
class TDMMotoqueiro : public QObject {
    Q_OBJECT
public:
    explicit TDMMotoqueiro(db::Connection &connection, QObject *parent = nullptr);
    ~TDMMotoqueiro() override;

    db::CachedQuery *CdsListaMotoqueiro;
    db::CachedQuery *CdsListaMotoPlantao;
    db::CachedQuery *CdsExtratoDiaria;     // aggregate "Vl_pago"
    db::CachedQuery *CdsNomeMotoqueiro;    // nome of one courier (aMoto)
    db::DirectStatement *qryUltimalocacao;

    // The courier registry: the daily-fare categories (its pick list), the
    // courier of a registration number, whether working or not, and the
    // search by name shown in its grid.
    db::CachedQuery *CdsListaCategoriaDiaria;
    db::DirectStatement *QryMotoqueiro;
    db::CachedQuery *CdsConsultaMotoqueiro;
    db::GridLink *dsConsultaMotoqueiro;
    db::GridLink *dsExtratoDiaria;
    std::unique_ptr<report::ReportProject> rvMotoqueiro;   // "rptExtratopagamentoDiaria"
};

extern TDMMotoqueiro *DMMotoqueiro;
