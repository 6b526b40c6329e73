#pragma once

#include "data/udmHistorico.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmFinanceiro;
}
namespace db {
class GridLink;
}

// Relatorio > Financeiro: the cash book over a period (this month to start
// with), per day with its receipts, expenses and balance, and each
// courier's account; printed and saved as PDF or CSV through the preview.
class TfrmFinanceiro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFinanceiro(QWidget *parent = nullptr);
    ~TfrmFinanceiro() override;
    TDMHistorico *dados() const { return m_dados.get(); }

private:
    void btnAtualizarClick();
    void btnImprimirClick();

    std::unique_ptr<Ui::TfrmFinanceiro> ui;
    std::unique_ptr<TDMHistorico> m_dados;
    QVector<db::GridLink *> m_links;
};

void AbreFinanceiro();
