#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmCadTrajeto;
}
namespace db {
class ProcedureComponent;
}

// The route registry: a route is a pair of neighbourhoods with a fare
// category, named "ORIGEM/DESTINO", saved through pri_trajeto_cad. A fare
// category (description, day and night fares) can be registered here too,
// through pri_categoria_valor_cad. After a save the route list of the
// console, the route table's search result and the category list are
// fetched again. Opened afresh, modally, by AbreFormModal. Enter moves on,
// Esc closes.
class TfrmCadTrajeto : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCadTrajeto(QWidget *parent = nullptr);
    ~TfrmCadTrajeto() override;

    db::ProcedureComponent *proc_CadTrajeto;     // pri_trajeto_cad, 4 parameters
    db::ProcedureComponent *proc_CadCategoria;   // pri_categoria_valor_cad, 4 parameters

private:
    void FormCreate();
    void MostraNome();
    void btnCadastraClick();
    void btnCadastraCategoriaClick();

    std::unique_ptr<Ui::TfrmCadTrajeto> form;
};

extern TfrmCadTrajeto *frmCadTrajeto;   // shared instance variable: stays null
