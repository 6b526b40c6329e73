#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmRadioReceber;
}
namespace db {
class ProcedureComponent;
}

// Receives a payment from a courier without a return: the operator types
// the registration number (the courier's balance shows), then the amount,
// which gives the new balance; after a confirmation that shows it,
// pri_motoqueiro_recebimento writes one credit movement and one cash-book
// entry in one transaction. Opened afresh, modally, by AbreFormModal. Enter
// moves on, Esc closes.
class TfrmRadioReceber : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRadioReceber(QWidget *parent = nullptr);
    ~TfrmRadioReceber() override;

    db::ProcedureComponent *proc_Recebimento;   // pri_motoqueiro_recebimento, 3 parameters

private:
    void edtMatriculaChange();
    void edtvalorpagamentoChange();
    void btnReceberClick();

    std::unique_ptr<Ui::TfrmRadioReceber> form;
    // The courier found for the number now in the box (empty: none) and the
    // balance read for that courier.
    QString m_matricula;
    double m_saldo = 0;
};

extern TfrmRadioReceber *frmRadioReceber;   // shared instance variable: stays null
