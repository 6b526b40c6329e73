#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmCadBairro;
}
namespace db {
class ProcedureComponent;
}

// The neighbourhood registry: a neighbourhood's name and its city (picked
// from the city list), saved through pri_bairro_cad; the neighbourhood list
// of the console and of the other windows is fetched again after each save.
// Opened afresh, modally, by AbreFormModal. Enter moves on, Esc closes.
class TfrmCadBairro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCadBairro(QWidget *parent = nullptr);
    ~TfrmCadBairro() override;

    db::ProcedureComponent *proc_CadBairro;   // pri_bairro_cad, 3 parameters by position

private:
    void FormCreate();
    void btnCadastraClick();

    std::unique_ptr<Ui::TfrmCadBairro> form;
};

extern TfrmCadBairro *frmCadBairro;   // shared instance variable: stays null
