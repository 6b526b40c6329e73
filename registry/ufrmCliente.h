#pragma once

#include "registry/comum.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmCliente;
}
namespace db {
class DirectStatement;
class GridLink;
class ProcedureComponent;
}
class QTableView;

// The client registry: registers a new client (page Novo) and browses the
// client file (the 1000 newest, by name, by address, a filter over the whole
// file). Opened afresh, modally, by AbreFormModal; it reads the console's
// phone box at creation and, after a registration, writes the phone back
// into it.
class TfrmCliente : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCliente(QWidget *parent = nullptr);
    ~TfrmCliente() override;

    // Closing by any means (Esc, Cancelar, the close box, a registration)
    // ends here: FormClose runs before the window hides.
    void done(int result) override;

    // PROC_CAD_CLIENTE: 14 parameters bound by position (the 14th, VERSAO,
    // the client's version this window showed).
    db::ProcedureComponent *proc_CadCliente;
    // The phone's client as it stands now, read when a save finds that
    // another station saved it after this window showed it.
    db::DirectStatement *QryClienteAtual;

private:
    void FormCreate();
    void FormClose();
    void PageControl1Change(int index);
    void tbFiltraShow();
    void tbListaShow();
    void tbConsultaEnderecoShow();

    void edtTelefoneChange();
    void cbbEnderecoExit();
    void cbbCategoriaTelefoneExit();
    void btnCadastrarClick();
    void btnCadlogradouroClick();
    void btnAtualizaClick();
    void btnCancelarClick();

    void EdtconsultanomeChange();
    void btnConsultaClienteClick();
    void BtnconsultaEndercoClick();
    void btnConsultaClick();
    void lblDesativarFiltroClick();

    struct ClienteAtual {
        qint32 versao = 0;
        QString nome;
    };
    ClienteAtual LeClienteAtual(const QString &telefone);
    void ConsultaNome();
    void ConsultaEndereco();
    struct IdsEndereco {
        qint32 logradouro = 0;
        qint32 bairro = 0;
        qint32 cidade = 0;
    };
    IdsEndereco ResolveEndereco();
    qint32 ResolveCategoria();
    void ligaGrade(QTableView *grade, db::GridLink *link);

    std::unique_ptr<Ui::TfrmCliente> form;
    db::GridLink *dsCliente;            // page Filtra: CdsCliente
    db::GridLink *dsListaUltimos1000;   // page Lista: CdsListaUltimos1000cad
    db::GridLink *dsClienteEndereco;    // page Endereço: CdsclienteEndereco
    db::GridLink *dsClienteNome;        // page Nome: CdsClienteNome
    registro::ComboResolvido m_endereco;        // set by the exit of cbbEndereco
    registro::ComboResolvido m_categoria;       // set by the exit of cbbCategoriaTelefone
    // Set by the phone lookup: the client found, whose own ids stand for the
    // combos while they show the texts the lookup set.
    registro::ComboResolvido m_enderecoCliente;
    registro::ComboResolvido m_categoriaCliente;
    IdsEndereco m_idsCliente;
    qint32 m_idCategoriaCliente = 0;
    // The phone last looked up and the version of its client then shown
    // (0: no client). A save of another phone says it showed none.
    QString m_telefoneMostrado;
    qint32 m_versaoMostrada = 0;
};

// Shared instance variable of the class: stays null for the whole run
// (AbreFormModal keeps the window in its own local reference).
extern TfrmCliente *frmCliente;
