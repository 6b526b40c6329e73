/*
 * Signs the operator in before the console is used. EntraNoPrograma ends any earlier session,
 * counts the active managers and opens either the first-manager window or the login window, which
 * in turn opens TfrmNovaSenha when the password has to be changed. The windows collect the input
 * and show the errors, while the session and the pause after failed attempts are kept by acesso.
 * That is why an accepted window counts as a sign-in only if acesso::HaUsuario() agrees.
 */
#include "app/ufrmLogin.h"

#include "forms/construcao.h"
#include "platform/core/errors.h"
#include "platform/ui/messages.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The box belongs to dono, which deletes it. QLineEdit cuts typed or pasted text at tamanho
// characters.
QLineEdit *caixa(QWidget *dono, const char *nome, bool senha, int tamanho)
{
    auto *e = new QLineEdit(dono);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(tamanho);
    if (senha)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

// Enter in each box but the last moves to the next; in the last it confirms.
void ligaEnter(const QList<QLineEdit *> &caixas, const std::function<void()> &confirma)
{
    // With two boxes, Enter in box 0 focuses box 1, and box 1, having no successor, runs confirma.
    // Each connection names a box as its receiver, so it ends when that box is destroyed.
    for (int i = 0; i < caixas.size(); ++i) {
        QLineEdit *e = caixas.at(i);
        if (i + 1 < caixas.size()) {
            QLineEdit *proxima = caixas.at(i + 1);
            QObject::connect(e, &QLineEdit::returnPressed, proxima, [proxima] { proxima->setFocus(); });
        } else {
            QObject::connect(e, &QLineEdit::returnPressed, e, confirma);
        }
    }
}

} // namespace

// ---------------------------------------------------------------- sign-in

TfrmLogin::TfrmLogin(db::Connection &conexao, QWidget *parent)
    : QDialog(parent), m_conexao(conexao)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Entrar"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edtUsuario = caixa(this, "edtUsuario", false, 30);
    edtSenha = caixa(this, "edtSenha", true, 128);
    form->addRow(QStringLiteral("&Usuário"), edtUsuario);
    form->addRow(QStringLiteral("&Senha"), edtSenha);
    layout->addLayout(form);
    lblAviso = new QLabel(this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setWordWrap(true);
    layout->addWidget(lblAviso);
    btnEntrar = janelas::botao(this, "btnEntrar", QStringLiteral("&Entrar"));
    QPushButton *btnCancelar = janelas::botao(this, "btnCancelar", QStringLiteral("&Cancelar"));
    layout->addLayout(janelas::linhaDeBotoes({btnEntrar, btnCancelar}));
    connect(btnEntrar, &QPushButton::clicked, this, &TfrmLogin::btnEntrarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    ligaEnter({edtUsuario, edtSenha}, [this] { btnEntrarClick(); });

    // One shot per pause, with the interval in milliseconds; pausa() starts it and fimDaPausa()
    // answers it.
    tmrPausa = new QTimer(this);
    tmrPausa->setObjectName(QStringLiteral("tmrPausa"));
    tmrPausa->setSingleShot(true);
    tmrPausa->setInterval(acesso::SegundosPausa * 1000);
    connect(tmrPausa, &QTimer::timeout, this, &TfrmLogin::fimDaPausa);
    // The pause is kept outside this window, so closing and reopening the login does not escape
    // it: the new window starts locked, and for the full time again. This must come after the
    // label, the button and the timer exist, as pausa() uses them.
    if (acesso::EntradaPausada())
        pausa();
    edtUsuario->setFocus();
}

void TfrmLogin::btnEntrarClick()
{
    // Covers a call that arrives during the pause by some way other than the disabled boxes and
    // button.
    if (acesso::EntradaPausada())
        return;
    const QString login = edtUsuario->text();
    QString senha = edtSenha->text();
    // The password leaves the box at once: a second look finds it empty.
    edtSenha->clear();
    acesso::Usuario pendente;
    acesso::Resultado r = acesso::Resultado::Recusado;
    try {
        r = acesso::Entra(m_conexao, login, senha, &pendente);
    } catch (const core::Error &e) {
        // The local copy is blanked before the message box, which would otherwise keep it alive
        // for as long as it stays open; the normal path does the same ahead of the switch.
        senha.fill(QLatin1Char(' '));
        ui::error(e.message());
        edtSenha->setFocus();
        return;
    }
    senha.fill(QLatin1Char(' '));
    switch (r) {
    case acesso::Resultado::Entrou:
        accept();
        return;
    // The password was right but has to be replaced, and pendente holds the user that Entra filled
    // in. Cancelling the new-password window returns to this one with nobody signed in.
    case acesso::Resultado::TrocarSenha: {
        ui::information(QStringLiteral("Escolha uma nova senha para continuar."));
        TfrmNovaSenha nova(m_conexao, pendente, this);
        if (nova.exec() == QDialog::Accepted && acesso::HaUsuario()) {
            accept();
            return;
        }
        edtSenha->setFocus();
        return;
    }
    // Both results go on to the check below, which looks at the pause itself and not at r: the
    // attempt just refused may be the one that started it.
    case acesso::Resultado::Recusado:
    case acesso::Resultado::Pausado:
        break;
    }
    if (acesso::EntradaPausada()) {
        pausa();
        return;
    }
    // The same words serve an unknown user and a wrong password, so the message does not tell
    // which logins exist.
    lblAviso->setText(QStringLiteral("Usuário ou senha incorretos."));
    edtSenha->setFocus();
}

// Locks the boxes and the button and starts the timer. Cancelar stays enabled, so the operator can
// still leave.
void TfrmLogin::pausa()
{
    lblAviso->setText(QStringLiteral("Muitas tentativas sem sucesso. Aguarde %1 segundos para tentar de novo.")
                          .arg(acesso::SegundosPausa));
    edtUsuario->setEnabled(false);
    edtSenha->setEnabled(false);
    btnEntrar->setEnabled(false);
    tmrPausa->start();
}

// Ends the pause in acesso first; without that, btnEntrarClick would go on returning at its first
// test although the boxes were enabled again.
void TfrmLogin::fimDaPausa()
{
    acesso::TerminaPausa();
    edtUsuario->setEnabled(true);
    edtSenha->setEnabled(true);
    btnEntrar->setEnabled(true);
    lblAviso->clear();
    edtSenha->setFocus();
}

// ---------------------------------------------------------------- new password

TfrmNovaSenha::TfrmNovaSenha(db::Connection &conexao, const acesso::Usuario &usuario, QWidget *parent)
    : QDialog(parent), m_conexao(conexao), m_usuario(usuario)
{
    setObjectName(QStringLiteral("frmNovaSenha"));
    setWindowTitle(QStringLiteral("Nova senha"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Nova senha de %1").arg(usuario.nome), this));
    auto *form = new QFormLayout;
    edtNovaSenha = caixa(this, "edtNovaSenha", true, 128);
    edtConfirmaSenha = caixa(this, "edtConfirmaSenha", true, 128);
    form->addRow(QStringLiteral("&Nova senha"), edtNovaSenha);
    form->addRow(QStringLiteral("&Confirme a senha"), edtConfirmaSenha);
    layout->addLayout(form);
    QPushButton *btnGravar = janelas::botao(this, "btnGravar", QStringLiteral("&Gravar"));
    QPushButton *btnCancelar = janelas::botao(this, "btnCancelar", QStringLiteral("&Cancelar"));
    layout->addLayout(janelas::linhaDeBotoes({btnGravar, btnCancelar}));
    connect(btnGravar, &QPushButton::clicked, this, &TfrmNovaSenha::btnGravarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the first box only moves on, so the password cannot be sent before the confirmation
    // box is reached.
    ligaEnter({edtNovaSenha, edtConfirmaSenha}, [this] { btnGravarClick(); });
    edtNovaSenha->setFocus();
}

// Stores the new password for m_usuario and closes the window only when that worked. The login
// window then asks acesso::HaUsuario(), so DefineNovaSenha is also expected to leave the user
// signed in.
void TfrmNovaSenha::btnGravarClick()
{
    // An empty text means that the pair is acceptable; otherwise it is the message to show.
    const QString problema = acesso::ProblemaDaSenha(edtNovaSenha->text(), edtConfirmaSenha->text());
    if (!problema.isEmpty()) {
        ui::error(problema);
        // Only the confirmation is emptied. The new password stays selected, so typing replaces it
        // and a small correction is still possible.
        edtConfirmaSenha->clear();
        edtNovaSenha->setFocus();
        edtNovaSenha->selectAll();
        return;
    }
    try {
        acesso::DefineNovaSenha(m_conexao, m_usuario, edtNovaSenha->text());
    } catch (const core::Error &e) {
        // The window stays open with both boxes filled, so the operator can try again without
        // retyping.
        ui::error(e.message());
        return;
    }
    // The passwords are taken out of the boxes before the window closes; a cancel does not pass
    // through here.
    edtNovaSenha->clear();
    edtConfirmaSenha->clear();
    accept();
}

// ---------------------------------------------------------------- first manager

TfrmPrimeiroGerente::TfrmPrimeiroGerente(db::Connection &conexao, QWidget *parent)
    : QDialog(parent), m_conexao(conexao)
{
    setObjectName(QStringLiteral("frmPrimeiroGerente"));
    setWindowTitle(QStringLiteral("Primeiro gerente"));
    auto *layout = new QVBoxLayout(this);
    auto *texto = new QLabel(QStringLiteral("Este banco de dados ainda não tem um gerente. "
                                            "Cadastre o primeiro gerente para começar."),
                             this);
    texto->setWordWrap(true);
    layout->addWidget(texto);
    auto *form = new QFormLayout;
    edtNome = caixa(this, "edtNome", false, 50);
    edtUsuario = caixa(this, "edtUsuario", false, 30);
    edtSenha = caixa(this, "edtSenha", true, 128);
    edtConfirmaSenha = caixa(this, "edtConfirmaSenha", true, 128);
    form->addRow(QStringLiteral("&Nome"), edtNome);
    form->addRow(QStringLiteral("&Usuário"), edtUsuario);
    form->addRow(QStringLiteral("&Senha"), edtSenha);
    form->addRow(QStringLiteral("&Confirme a senha"), edtConfirmaSenha);
    layout->addLayout(form);
    QPushButton *btnGravar = janelas::botao(this, "btnGravar", QStringLiteral("&Gravar"));
    QPushButton *btnCancelar = janelas::botao(this, "btnCancelar", QStringLiteral("&Cancelar"));
    layout->addLayout(janelas::linhaDeBotoes({btnGravar, btnCancelar}));
    connect(btnGravar, &QPushButton::clicked, this, &TfrmPrimeiroGerente::btnGravarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The list follows the order of the form, as Enter walks through it and saves from the last
    // box.
    ligaEnter({edtNome, edtUsuario, edtSenha, edtConfirmaSenha}, [this] { btnGravarClick(); });
    edtNome->setFocus();
}

// Checks the names, then the password, and creates the manager only when both pass. Each failure
// shows its message and leaves the window open with the names still typed.
void TfrmPrimeiroGerente::btnGravarClick()
{
    // A text of spaces alone counts as empty. When both are missing, the focus goes to the name,
    // the first of the two.
    if (edtNome->text().trimmed().isEmpty() || edtUsuario->text().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Informe o nome e o usuário do gerente."));
        (edtNome->text().trimmed().isEmpty() ? edtNome : edtUsuario)->setFocus();
        return;
    }
    const QString problema = acesso::ProblemaDaSenha(edtSenha->text(), edtConfirmaSenha->text());
    if (!problema.isEmpty()) {
        ui::error(problema);
        edtConfirmaSenha->clear();
        edtSenha->setFocus();
        edtSenha->selectAll();
        return;
    }
    try {
        acesso::CriaPrimeiroGerente(m_conexao, edtNome->text(), edtUsuario->text(), edtSenha->text());
    } catch (const core::Error &e) {
        // A failure in creating the manager keeps every box as typed for another attempt.
        ui::error(e.message());
        return;
    }
    edtSenha->clear();
    edtConfirmaSenha->clear();
    accept();
}

// ---------------------------------------------------------------- the routine

bool EntraNoPrograma(QWidget *parent, db::Connection &conexao)
{
    // Ends any session left from before, so that a true HaUsuario() below can only come from the
    // window opened here.
    acesso::EncerraSessao();
    int gerentes = 0;
    try {
        // A count that cannot be read stops the sign-in. Going on with gerentes still at 0 would
        // offer to create a first manager on a database that may already have one.
        gerentes = acesso::GerentesAtivos(conexao);
    } catch (const core::Error &e) {
        ui::error(e.message());
        return false;
    }
    // Creating the first manager is itself the sign-in: no login window follows, so
    // CriaPrimeiroGerente has to leave a user signed in for this to return true.
    if (gerentes == 0) {
        TfrmPrimeiroGerente primeiro(conexao, parent);
        return primeiro.exec() == QDialog::Accepted && acesso::HaUsuario();
    }
    TfrmLogin login(conexao, parent);
    // The login window stays open through wrong attempts, so false here means that it was
    // cancelled or closed, or that no user was set.
    return login.exec() == QDialog::Accepted && acesso::HaUsuario();
}
