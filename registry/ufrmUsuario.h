#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;
class TfrmUsuario;

extern TfrmUsuario *frmUsuario;

// The user registry ("Cadastro › Usuario"), for managers: the list of users
// (grdUsuarios), and for the one chosen or a new one the name, login, role,
// whether active and a temporary password, which the user must change at
// the next sign-in. Users are deactivated, never deleted. pri_usuario_cad
// checks the signed-in user again and writes the audit trail.
class TfrmUsuario : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUsuario(QWidget *parent = nullptr);

    void btnNovoClick();
    void btnGravarClick();
    void grdUsuariosSelecao();

private:
    void carregaLista(qint32 selecionar);

    qint32 m_idUsuario = 0;     // the user shown; 0: a new one
    QTableWidget *grdUsuarios;
    QLineEdit *edtNome;
    QLineEdit *edtLogin;
    QComboBox *cbbPerfil;
    QCheckBox *chkAtivo;
    QLineEdit *edtSenha;
};
