#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmAtualizaPedido;
}
namespace db {
class DirectStatement;
}

// Corrects the requester, fare, note and courier of the current order of
// DMBUSCA->cdsMovimentoPedido. The boxes, courier included, follow that
// query's current row. A successful correction closes the dialog.
class TfrmAtualizaPedido : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAtualizaPedido(QWidget *parent = nullptr);
    ~TfrmAtualizaPedido() override;

    // The dialog's own statement, on DM's connection; text set before each use.
    db::DirectStatement *QryAtualizapedido = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void btnAtualizaClick();

    void MostraPedido();

    std::unique_ptr<Ui::TfrmAtualizaPedido> ui;
};

// Shared instance variable of the class: stays null for the whole run.
extern TfrmAtualizaPedido *frmAtualizaPedido;
