#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmCadMotoqueiro;
}
namespace db {
class ProcedureComponent;
}

// The courier registry: registration number (four digits), name, phone,
// daily-fare category, debit limit and whether the courier works or has
// left (with the day), saved through pri_motoqueiro_cad. Typing the fourth
// digit of a registered number shows that courier to be brought up to date;
// the name search lists couriers whose name begins with the text, and
// choosing one of them shows it. A daily-fare category can be registered here
// too (pri_categoria_diaria_cad). Opened afresh, modally, by AbreFormModal.
// Enter moves on, Esc closes.
class TfrmCadMotoqueiro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCadMotoqueiro(QWidget *parent = nullptr);
    ~TfrmCadMotoqueiro() override;

    db::ProcedureComponent *proc_CadMotoqueiro;   // pri_motoqueiro_cad, 8 parameters
    db::ProcedureComponent *proc_CadCategoria;    // pri_categoria_diaria_cad, 3 parameters

private:
    void FormCreate();
    void edtMatriculaChange();
    void edtConsultaNomeChange();
    void grdMotoqueiroActivated();
    void cbbSituacaoChange();
    void btnGravarClick();
    void btnLimparClick();
    void btnCadastraCategoriaClick();
    void CarregaCategorias();
    void LimpaDados();

    std::unique_ptr<Ui::TfrmCadMotoqueiro> form;
    // The number the boxes show a registered courier for; empty when they
    // hold a new one. A save updates only the courier shown.
    QString m_matriculaCadastrada;
};

extern TfrmCadMotoqueiro *frmCadMotoqueiro;   // shared instance variable: stays null
