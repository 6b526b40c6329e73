#pragma once

#include "platform/db/cachedquery.h"
#include "platform/report/report.h"

#include <QObject>
#include <memory>

// The daily cash query and its report project.
class TDmFinanceiro : public QObject {
    Q_OBJECT
public:
    explicit TDmFinanceiro(db::Connection &connection, QObject *parent = nullptr);
    ~TDmFinanceiro() override;

    db::CachedQuery *cdsCaixa;
    std::unique_ptr<report::ReportProject> rvFinanceiro;   // "RptMovimentoCaixa"
};

extern TDmFinanceiro *DmFinanceiro;
