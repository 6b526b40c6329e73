#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmCadRadio;
}
namespace db {
class ProcedureComponent;
}

// The radio registry: number (three digits), serial, model and status
// (available, in repair, lost), saved through pri_radio_cad. Typing the third
// digit of a registered number shows that radio to be brought up to date. A
// radio in repair or lost cannot be rented; a rented radio keeps its status
// until it is returned. Opened afresh, modally, by AbreFormModal. Enter
// moves on, Esc closes.
class TfrmCadRadio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCadRadio(QWidget *parent = nullptr);
    ~TfrmCadRadio() override;

    db::ProcedureComponent *proc_CadRadio;   // pri_radio_cad, 6 parameters

private:
    void edtRadioChange();
    void btnGravarClick();
    void btnLimparClick();
    void LimpaDados();
    void AtualizaLista();

    std::unique_ptr<Ui::TfrmCadRadio> form;
    QString m_radioCadastrado;   // the number the boxes show a registered radio for
};

extern TfrmCadRadio *frmCadRadio;   // shared instance variable: stays null
