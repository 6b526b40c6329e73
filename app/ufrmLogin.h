#pragma once

#include "data/services/acesso.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace db {
class Connection;
}

// The sign-in of the program, after the connection opens and again at
// "Trocar usuário". On a database without a manager who can sign in, the
// first manager is made instead. Returns true when somebody is signed in
// (acesso::UsuarioAtual()); false when the person cancelled.
bool EntraNoPrograma(QWidget *parent, db::Connection &conexao);

// User and password, keyboard-only: Enter in the user box goes to the
// password, Enter in the password signs in, Esc cancels. A refusal says
// "Usuário ou senha incorretos." whichever of the two was wrong; after
// acesso::LimiteFalhas in a row the boxes stay shut until tmrPausa fires.
class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    TfrmLogin(db::Connection &conexao, QWidget *parent = nullptr);
    void btnEntrarClick();

private:
    void pausa();
    void fimDaPausa();

    db::Connection &m_conexao;
    QLineEdit *edtUsuario;
    QLineEdit *edtSenha;
    QPushButton *btnEntrar;
    QLabel *lblAviso;
    QTimer *tmrPausa;
};

// A new password, typed twice: the one a user must choose at sign-in.
class TfrmNovaSenha : public QDialog {
    Q_OBJECT
public:
    TfrmNovaSenha(db::Connection &conexao, const acesso::Usuario &usuario, QWidget *parent = nullptr);
    void btnGravarClick();

private:
    db::Connection &m_conexao;
    acesso::Usuario m_usuario;
    QLineEdit *edtNovaSenha;
    QLineEdit *edtConfirmaSenha;
};

// The first manager of a new database: name, user and password twice.
class TfrmPrimeiroGerente : public QDialog {
    Q_OBJECT
public:
    TfrmPrimeiroGerente(db::Connection &conexao, QWidget *parent = nullptr);
    void btnGravarClick();

private:
    db::Connection &m_conexao;
    QLineEdit *edtNome;
    QLineEdit *edtUsuario;
    QLineEdit *edtSenha;
    QLineEdit *edtConfirmaSenha;
};
