#pragma once

#include "platform/db/cachedquery.h"
#include "platform/report/report.h"

#include <QObject>
#include <memory>

// The daily cash query, the server's date and the cash report project.
class TDmFinanceiro : public QObject {
    Q_OBJECT
public:
    explicit TDmFinanceiro(db::Connection &connection, QObject *parent = nullptr);
    ~TDmFinanceiro() override;

    db::CachedQuery *cdsCaixa;
    db::CachedQuery *cdsDataServidor;    // DATA_SERVIDOR: the server's date and time
    std::unique_ptr<report::ReportProject> rvFinanceiro;   // "RptMovimentoCaixa"
};

extern TDmFinanceiro *DmFinanceiro;
