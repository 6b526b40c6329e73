#pragma once

#include "registry/comum.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmCadLogradouro;
}
namespace db {
class ProcedureComponent;
}
class QComboBox;

// The street registry: registers a street with its start and end
// neighbourhoods and its city, then fetches the shared street list again.
// Opened afresh, modally, by AbreFormModal. Esc closes; Enter has no special
// meaning (it presses a focused button only).
class TfrmCadLogradouro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCadLogradouro(QWidget *parent = nullptr);
    ~TfrmCadLogradouro() override;

    // proc_cad_logradouro: 9 parameters bound by position.
    db::ProcedureComponent *Proc_cadLogradouro;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void cbbBairroIExit();
    void cbbBairroFExit();
    void cbbCidadeExit();
    void btnCadastraClick();
    void btnAtualizaClick();
    void btnCancelaClick();
    void AtualizaListaRuas();

    std::unique_ptr<Ui::TfrmCadLogradouro> form;
    registro::ComboResolvido m_bairroInicio;
    registro::ComboResolvido m_bairroFim;
    registro::ComboResolvido m_cidade;
};

// Shared instance variable of the class: stays null for the whole run.
extern TfrmCadLogradouro *frmCadLogradouro;
