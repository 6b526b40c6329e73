/*
 * Builds a dialog with a grid of users above the boxes that edit one of them, and saves through a
 * stored procedure. m_idUsuario links the two halves: choosing a row stores that row's id and
 * copies its cells into the boxes, while the new-user button sets it to 0. Saving checks the boxes
 * first, then sends that id with their contents, and reloads the grid from the server afterwards.
 * The grid's cells double as the data source for the boxes, so their texts and the code that reads
 * them back must agree.
 */
#include "registry/ufrmUsuario.h"

#include "data/UDM.h"
#include "data/services/acesso.h"
#include "forms/construcao.h"
#include "platform/core/errors.h"
#include "platform/db/directstatement.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmUsuario *frmUsuario = nullptr;

TfrmUsuario::TfrmUsuario(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUsuario"));
    setWindowTitle(QStringLiteral("Cadastro de usuários"));
    // Only a manager gets this far from the menu; a window opened otherwise
    // says so at once (and the procedure refuses any save).
    acesso::ExigeGerente(QStringLiteral("alterar o cadastro de usuários"));

    auto *layout = new QVBoxLayout(this);
    grdUsuarios = janelas::gradeDeConsulta(this, "grdUsuarios",
                                           {QStringLiteral("Nome"), QStringLiteral("Login"), QStringLiteral("Perfil"),
                                            QStringLiteral("Ativo"), QStringLiteral("Senha")});
    // The boxes edit one user at a time, and grdUsuariosSelecao reads a single current row.
    grdUsuarios->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(grdUsuarios);

    auto *form = new QFormLayout;
    edtNome = new QLineEdit(this);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(50);
    edtLogin = new QLineEdit(this);
    edtLogin->setObjectName(QStringLiteral("edtLogin"));
    edtLogin->setMaxLength(30);
    cbbPerfil = new QComboBox(this);
    cbbPerfil->setObjectName(QStringLiteral("cbbPerfil"));
    // These texts are data as well as labels: the save sends the current one as PERFIL, and
    // grdUsuariosSelecao matches the grid's role against them. A role missing from this list would
    // leave the combo on its previous entry, since setCurrentText changes nothing without a match
    // when the combo is not editable.
    cbbPerfil->addItems({QStringLiteral("OPERADOR"), QStringLiteral("GERENTE")});
    chkAtivo = new QCheckBox(QStringLiteral("A&tivo"), this);
    chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
    chkAtivo->setChecked(true);
    edtSenha = new QLineEdit(this);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSenha->setMaxLength(128);
    form->addRow(QStringLiteral("&Nome"), edtNome);
    form->addRow(QStringLiteral("&Login"), edtLogin);
    form->addRow(QStringLiteral("&Perfil"), cbbPerfil);
    form->addRow(QString(), chkAtivo);
    form->addRow(QStringLiteral("&Senha provisória"), edtSenha);
    layout->addLayout(form);

    QPushButton *btnNovo = janelas::botao(this, "btnNovo", QStringLiteral("N&ovo"));
    QPushButton *btnGravar = janelas::botao(this, "btnGravar", QStringLiteral("&Gravar"));
    QPushButton *btnFechar = janelas::botao(this, "btnFechar", QStringLiteral("&Fechar"));
    layout->addLayout(janelas::linhaDeBotoes({btnNovo, btnGravar, btnFechar}));

    ui::on(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(); });
    ui::on(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    connect(grdUsuarios, &QTableWidget::itemSelectionChanged, this, [this] { grdUsuariosSelecao(); });
    ui::installEnterPressesButtons(this);
    ui::installEscCloses(this);

    ensurePolished();   // the columns measured in the font they are shown in
    // Loaded before the width is worked out below, because the column widths come from the rows'
    // contents. The 0 asks for no particular user.
    carregaLista(0);
    btnNovoClick();

    // Wide enough for the grid's columns (the layout alone would make the
    // window as narrow as its boxes and hide them behind a scroll bar). The
    // last column stretches and keeps at least the header's default width.
    const QHeaderView *cabecalho = grdUsuarios->horizontalHeader();
    int largura = 0;
    // With columns of 100, 80, 70, 40 and 60 and a default section of 100, the first four add 290
    // and the last counts as 100, giving 390 before frame, scroll bar and margins.
    for (int c = 0; c < grdUsuarios->columnCount(); ++c)
        largura += c + 1 < grdUsuarios->columnCount() ? grdUsuarios->columnWidth(c)
                                                      : std::max(grdUsuarios->columnWidth(c),
                                                                 cabecalho->defaultSectionSize());
    const QMargins margens = layout->contentsMargins();
    largura += 2 * grdUsuarios->frameWidth() + grdUsuarios->verticalScrollBar()->sizeHint().width()
               + margens.left() + margens.right();
    resize(std::max(sizeHint().width(), largura), sizeHint().height());
}

// Rebuilds the grid from prs_usuarios and highlights the row whose id equals selecionar. When no
// row has that id, none is selected.
void TfrmUsuario::carregaLista(qint32 selecionar)
{
    db::DirectStatement qry(DM->SQLConnection(), QStringLiteral("qryUsuarios"));
    qry.setText(QStringLiteral("exec prs_usuarios"));
    qry.open();
    const QSignalBlocker quieto(grdUsuarios);
    grdUsuarios->setRowCount(0);
    int linhaEscolhida = -1;
    for (qry.first(); !qry.eof(); qry.next()) {
        const int linha = grdUsuarios->rowCount();
        grdUsuarios->insertRow(linha);
        const qint32 id = qry.field(QStringLiteral("ID_USUARIO")).asInteger();
        auto *nome = new QTableWidgetItem(qry.field(QStringLiteral("NM_USUARIO")).asString().trimmed());
        // The id has no column of its own: it travels hidden in the name cell, where
        // grdUsuariosSelecao fetches it. Moving it to another cell means changing both places.
        nome->setData(Qt::UserRole, id);
        grdUsuarios->setItem(linha, 0, nome);
        grdUsuarios->setItem(linha, 1, new QTableWidgetItem(qry.field(QStringLiteral("LOGIN")).asString().trimmed()));
        grdUsuarios->setItem(linha, 2, new QTableWidgetItem(qry.field(QStringLiteral("PERFIL")).asString()));
        // grdUsuariosSelecao compares this cell with "Sim" to set the check box, so rewording it
        // here alone would show active users as inactive.
        grdUsuarios->setItem(linha, 3, new QTableWidgetItem(qry.field(QStringLiteral("FL_ATIVO")).asInteger()
                                                                ? QStringLiteral("Sim")
                                                                : QStringLiteral("Não")));
        const bool temSenha = qry.field(QStringLiteral("TEM_SENHA")).asInteger() != 0;
        const bool trocar = qry.field(QStringLiteral("FL_TROCAR_SENHA")).asInteger() != 0;
        // Having no password wins over the change flag: TEM_SENHA 0 gives "sem senha" whatever the
        // flag says, 1 with the flag set gives "provisória", and 1 without it "definida".
        grdUsuarios->setItem(linha, 4, new QTableWidgetItem(!temSenha ? QStringLiteral("sem senha")
                                                            : trocar  ? QStringLiteral("provisória")
                                                                      : QStringLiteral("definida")));
        if (id == selecionar)
            linhaEscolhida = linha;
    }
    qry.close();
    grdUsuarios->resizeColumnsToContents();
    if (linhaEscolhida >= 0)
        grdUsuarios->selectRow(linhaEscolhida);
}

// Fills the boxes from the grid's cells without asking the server, so they show the user as of the
// last carregaLista.
void TfrmUsuario::grdUsuariosSelecao()
{
    const int linha = grdUsuarios->currentRow();
    // With no current row currentRow gives -1, and the boxes and m_idUsuario then stay as they
    // are.
    if (linha < 0 || !grdUsuarios->item(linha, 0))
        return;
    m_idUsuario = grdUsuarios->item(linha, 0)->data(Qt::UserRole).toInt();
    edtNome->setText(grdUsuarios->item(linha, 0)->text());
    edtLogin->setText(grdUsuarios->item(linha, 1)->text());
    cbbPerfil->setCurrentText(grdUsuarios->item(linha, 2)->text());
    chkAtivo->setChecked(grdUsuarios->item(linha, 3)->text() == QLatin1String("Sim"));
    // Drops a password typed for the user shown before, which the next save would otherwise give
    // to this one. Left empty, it means no change.
    edtSenha->clear();
}

void TfrmUsuario::btnNovoClick()
{
    // From here btnGravarClick treats the boxes as a new user and insists on a password.
    m_idUsuario = 0;
    {
        // clearSelection emits itemSelectionChanged while the old row is still the current one.
        // Unblocked, grdUsuariosSelecao would load that user again and put its id back into
        // m_idUsuario, turning the intended new user into an edit.
        const QSignalBlocker quieto(grdUsuarios);
        grdUsuarios->clearSelection();
        grdUsuarios->setCurrentCell(-1, -1);
    }
    edtNome->clear();
    edtLogin->clear();
    cbbPerfil->setCurrentIndex(0);
    chkAtivo->setChecked(true);
    edtSenha->clear();
    edtNome->setFocus();
}

void TfrmUsuario::btnGravarClick()
{
    // Asked again for each save, since the window may have been open for some time since the
    // constructor's check.
    acesso::ExigeGerente(QStringLiteral("alterar o cadastro de usuários"));
    const QString senha = edtSenha->text();
    // An existing user may be saved with the box empty.
    if (m_idUsuario == 0 && senha.isEmpty())
        throw core::Refusal(QStringLiteral("Um usuário novo precisa de uma senha provisória."));
    if (!senha.isEmpty()) {
        // There is one password box, so its text serves as both arguments. A non-empty answer is
        // the reason shown in the refusal.
        const QString problema = acesso::ProblemaDaSenha(senha, senha);
        if (!problema.isEmpty())
            throw core::Refusal(problema);
    }
    // Compares ids, so it applies to a manager editing their own row. A new user, with id 0, is
    // not held back by it.
    if (m_idUsuario == acesso::IdUsuarioAtual() && !chkAtivo->isChecked())
        throw core::Refusal(QStringLiteral("Você não pode desativar o seu próprio usuário."));

    db::DirectStatement qry(DM->SQLConnection(), QStringLiteral("qryCadUsuario"));
    qry.setText(QStringLiteral("exec pri_usuario_cad :ID_GERENTE,:ID_USUARIO,:NOME,:LOGIN,:PERFIL,:FL_ATIVO,:SENHA_HASH"));
    qry.setInteger(QStringLiteral("ID_GERENTE"), acesso::IdUsuarioAtual());
    qry.setInteger(QStringLiteral("ID_USUARIO"), m_idUsuario);
    qry.setString(QStringLiteral("NOME"), edtNome->text());
    qry.setString(QStringLiteral("LOGIN"), edtLogin->text());
    qry.setString(QStringLiteral("PERFIL"), cbbPerfil->currentText());
    qry.setInteger(QStringLiteral("FL_ATIVO"), chkAtivo->isChecked() ? 1 : 0);
    // No password typed: the null keeps the one the user has.
    qry.setString(QStringLiteral("SENHA_HASH"), senha.isEmpty() ? QString() : acesso::GeraHash(senha));
    qry.openWrite();
    // The procedure answers with a row carrying the user's id, which for a new user is not known
    // before. It must be read before close, and carregaLista uses it to find the row.
    const qint32 id = qry.field(QStringLiteral("ID_USUARIO")).asInteger();
    qry.close();
    // Reached once the write has gone through. An exception before this point leaves the typed
    // password in place for another try.
    edtSenha->clear();
    // Trimming and upper case apply to the message alone; NOME was sent as typed.
    ui::information(QStringLiteral("Usuário %1 gravado.").arg(edtNome->text().trimmed().toUpper()));
    carregaLista(id);
}
