#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmAtualizaValorTrajeto;
}
namespace db {
class DirectStatement;
class GridLink;
}

// Gives the current route of DMBUSCA->CdsConsultaTrajeto another fare
// category, chosen from DMBUSCA->CdsCategoriaValorCorrida. The route band
// and the "Atualizar para " band follow the current rows of those two
// queries; only the new category id is ever written.
class TfrmAtualizaValorTrajeto : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAtualizaValorTrajeto(QWidget *parent = nullptr);
    ~TfrmAtualizaValorTrajeto() override;

    // The dialog's own statement, on DM's connection; text set before each use.
    db::DirectStatement *QryAtualizaTrajeto = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void btnAtualizaClick();
    void btnCancelaClick();

    void MostraTrajeto();
    void MostraCategoria();

    std::unique_ptr<Ui::TfrmAtualizaValorTrajeto> ui;
    db::GridLink *dsCategoriaValorCorrida = nullptr;
};

// Shared instance variable of the class: stays null for the whole run.
extern TfrmAtualizaValorTrajeto *frmAtualizaValorTrajeto;
