#pragma once

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class TfrmMovimentoCorridas;
}
namespace db {
class GridLink;
}
class CopiaMovimento;

// The ride movement: the 100 newest orders (DMBUSCA->cdsMovimentoPedido,
// shown through DMBUSCA->dsMovPedido), refreshed on demand, and a page that
// filters them. The filter works on a copy of the rows held by the window, so
// the shared query, its current row (the order the correction dialog acts
// on) and the movement grid are never touched by it.
class TfrmMovimentoCorridas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMovimentoCorridas(QWidget *parent = nullptr);
    ~TfrmMovimentoCorridas() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void ac_AtualizaExecute();
    void ac_ConsultaExecute();
    void ac_SairExecute();
    void grdMovimentoDblClick();
    void btnFiltraClick();
    void lblDesativaFiltroClick();

    void CopiaPedidos();
    void MostraTotal();

    std::unique_ptr<Ui::TfrmMovimentoCorridas> ui;
    CopiaMovimento *cdsConsulta = nullptr;   // rows of the Consulta page
    db::GridLink *ds = nullptr;               // grid link of grdConsulta
    bool m_filtroAtivo = false;
    QString m_filtroCampo;
    QString m_filtroValor;
};

// Shared instance variable of the class: stays null for the whole run.
extern TfrmMovimentoCorridas *frmMovimentoCorridas;
