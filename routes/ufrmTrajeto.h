#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmTrajeto;
}
namespace db {
class GridLink;
}

// The route table: search routes by the beginning of their name and list the
// fare categories. The search result (DMBUSCA->CdsConsultaTrajeto) and the
// category list (DMBUSCA->CdsCategoriaValorCorrida) belong to the data module
// and outlive the window; the window never closes them except to search again.
class TfrmTrajeto : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTrajeto(QWidget *parent = nullptr);
    ~TfrmTrajeto() override;

    // The report project btnImprimir runs (a compiled-in resource) and the
    // name of its one report, the route grid as printed.
    static const char *const relatorioTrajetos;
    static const char *const nomeRelatorioTrajetos;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void edtTrajetoChange();
    void btnConsultaClick();
    void BtnCancelaClick();
    void btnImprimirClick();
    void ac_TrajetoExecute();
    void ac_CategoriaExecute();
    void ac_AtualizaExecute();
    void DBGrid1DblClick();
    void DBGrid1KeyPress();

    void ConsultaTrajeto();

    std::unique_ptr<Ui::TfrmTrajeto> ui;
    db::GridLink *dsConsultaTrajeto = nullptr;
    db::GridLink *dsCategoriaValorCorrida = nullptr;
};

// Shared instance variable of the class: stays null for the whole run
// (AbreFormModal builds a fresh window each time and keeps it to itself).
extern TfrmTrajeto *frmTrajeto;
