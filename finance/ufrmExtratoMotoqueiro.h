#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmExtratoMotoqueiro;
}

// The courier statement: the operator picks or types a courier's
// registration number and two dates, lists the payments of the period with
// their total, and prints them. Created by AbreFormModal for each use and
// destroyed when closed. Esc does not close it.
class TfrmExtratoMotoqueiro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExtratoMotoqueiro(QWidget *parent = nullptr);
    ~TfrmExtratoMotoqueiro() override;

    // Handlers, public so that tests can drive them as the events would.
    void btnConsultaClick();
    void btnImprimirClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    // Runs the statement query; false (after the message) when no courier
    // was given.
    bool ConsultaExtrato();
    void MostraTotal();
    QString PeriodoImpresso();
    void AjustaColunas();

    std::unique_ptr<Ui::TfrmExtratoMotoqueiro> ui;
};

// Shared instance variable of the class: stays null for the whole run.
extern TfrmExtratoMotoqueiro *frmExtratoMotoqueiro;
