#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmCadCidade;
}
namespace db {
class ProcedureComponent;
}

// The city registry: a city's name and state code, saved through
// pri_cidade_cad; the city list of the other windows is fetched again after
// each save. Opened afresh, modally, by AbreFormModal. Enter moves on, Esc
// closes.
class TfrmCadCidade : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCadCidade(QWidget *parent = nullptr);
    ~TfrmCadCidade() override;

    db::ProcedureComponent *proc_CadCidade;   // pri_cidade_cad, 3 parameters by position

private:
    void btnCadastraClick();

    std::unique_ptr<Ui::TfrmCadCidade> form;
};

extern TfrmCadCidade *frmCadCidade;   // shared instance variable: stays null
