#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmRadioCancelar;
}
namespace db {
class ProcedureComponent;
}

// Cancels a rental made by mistake, on its day: the operator types the
// courier's registration number, sees the open rental (radio, when, price,
// payment), types the reason and confirms. pri_locacao_cancela then reverses
// the rental's movements and cash entry by counter-entries, closes it as
// cancelled and frees the radio, all in one transaction. Opened afresh,
// modally, by AbreFormModal. Enter moves on, Esc closes.
class TfrmRadioCancelar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRadioCancelar(QWidget *parent = nullptr);
    ~TfrmRadioCancelar() override;

    db::ProcedureComponent *proc_CancelaLocacao;   // pri_locacao_cancela, 3 parameters

private:
    void edtMatriculaChange();
    void btnCancelarLocacaoClick();
    void LimpaLocacao();

    std::unique_ptr<Ui::TfrmRadioCancelar> form;
    // The open rental found for the number now in the box; 0 when none.
    qint32 m_idLocacao = 0;
    QString m_descricao;   // "rádio 007 do motoqueiro 1001 NOME", for the question
};

extern TfrmRadioCancelar *frmRadioCancelar;   // shared instance variable: stays null
