#include "app/ufrmPrincipal.h"
#include "app/sobre.h"
#include "app/ufrmAuditoria.h"
#include "app/ufrmLogin.h"

#include "ui_ufrmPrincipal.h"

#include "data/UDM.h"
#include "data/UDMBUSCA.h"
#include "data/services/acesso.h"
#include "data/services/cadastro.h"
#include "data/services/cliente.h"
#include "data/services/listas.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/backend/resultset.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/controls.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

#include "registry/ufrmCadMotoqueiro.h"
#include "registry/ufrmCliente.h"
#include "registry/ufrmUsuario.h"
#include "registry/ufrmcadLogradouro.h"
#include "routes/ufrmCadBairro.h"
#include "routes/ufrmCadCidade.h"
#include "routes/ufrmCadTrajeto.h"
#include "routes/ufrmTrajeto.h"
#include "rides/ufrmMovimentoCorridas.h"
#include "rental/ufrmCadRadio.h"
#include "rental/ufrmRadioCancelar.h"
#include "rental/ufrmRadioLocar.h"
#include "rental/ufrmRadioReceber.h"
#include "rental/ufrmRadiodevolucao.h"
#include "finance/ucaixadia.h"
#include "finance/ufrmExtratoMotoqueiro.h"
#include "utilities/utilitarios.h"
#include "history/ufrmEstatisticas.h"
#include "history/ufrmFinanceiro.h"
#include "history/ufrmHistoricoCorridas.h"
#include "history/ufrmSituacaoRadios.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>
#include <QLabel>
#include <QStatusBar>
#include <QRegularExpression>
#include <QHeaderView>
#include <QTimer>
#include <algorithm>

qint32 IdLogradouroPedido = 0;
qint32 IdDestinoPedido = 0;
qint32 IdTrajetoPedido = 0;

TfrmPrincipal *frmPrincipal = nullptr;

namespace {

// The field labels show their underlined letter like the menus do, but they
// are tied to no control, so the letter moves no focus (a QLabel without a
// buddy would print the ampersand itself).
void mostraLetraSublinhada(QLabel *label)
{
    const QString caption = label->text();
    const int amp = caption.indexOf(QLatin1Char('&'));
    if (amp < 0 || amp + 1 >= caption.size())
        return;
    label->setProperty("caption", caption);
    label->setTextFormat(Qt::RichText);
    label->setText(caption.left(amp).toHtmlEscaped() + QStringLiteral("<u>")
                   + caption.mid(amp + 1, 1).toHtmlEscaped() + QStringLiteral("</u>")
                   + caption.mid(amp + 2).toHtmlEscaped());
}

// The phone box takes at most nine typed digits when the number begins with
// 9 (a mobile) and eight otherwise (a landline). A longer phone written into
// it by code stays whole: a maximum length on the edit would cut it.
class LimiteDigitado : public QObject {
public:
    explicit LimiteDigitado(QLineEdit *edit) : QObject(edit), m_edit(edit) {}

    static int limite(const QString &telefone) { return telefone.startsWith(QLatin1Char('9')) ? 9 : 8; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || m_edit->isReadOnly())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // The text without the selection, and where the typing goes in.
        QString resto = m_edit->text();
        int onde = m_edit->cursorPosition();
        if (m_edit->hasSelectedText()) {
            onde = m_edit->selectionStart();
            resto.remove(onde, m_edit->selectedText().length());
        }
        auto cabe = [&](const QString &digitado) {
            QString novo = resto;
            novo.insert(onde, digitado);
            return std::max(limite(novo) - int(resto.length()), 0);
        };
        if (key->matches(QKeySequence::Paste)) {
            QString digitos;
            for (QChar ch : QGuiApplication::clipboard()->text())
                if (ch >= u'0' && ch <= u'9')
                    digitos += ch;
            m_edit->insert(digitos.left(cabe(digitos)));
            return true;
        }
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString texto = key->text();
        if (texto.isEmpty() || !texto.at(0).isPrint())
            return false;
        return int(texto.length()) > cabe(texto);   // no room: the key is dropped
    }

private:
    QLineEdit *m_edit;
};

QString valorComoTexto(const db::Field &field)
{
    return field.isNull() ? QString() : core::floatToText(field.asFloat());
}

// A mobile number has nine digits and always begins with 9: typing one is
// looked up at its ninth digit, never at the eighth, where the question for
// an unregistered phone would break into the typing. Any other number, and a
// phone written into the box by code, at the eighth.
int digitosParaBuscar(const QString &telefone, bool digitado)
{
    return digitado && telefone.startsWith(QLatin1Char('9')) ? 9 : 8;
}

// Alt+R and Alt+C also open the menus "&Relatorio" and "&Cadastro": while
// the order panel shows, its buttons "&Registra" and "&Cancela" take them
// (the focus moves to the button first, so the box being left runs its exit,
// as with a click). With the panel hidden the menus keep them; the menus are
// also reached by Alt alone, then the letter, and by F10.
class TeclasDoPedido : public QObject {
public:
    TeclasDoPedido(QWidget *console, QWidget *painel, QPushButton *registra, QPushButton *cancela)
        : QObject(console), m_console(console), m_painel(painel), m_registra(registra), m_cancela(cancela)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
            return false;
        QPushButton *botao = key->key() == Qt::Key_R ? m_registra : key->key() == Qt::Key_C ? m_cancela : nullptr;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!botao || !widget || widget->window() != m_console || !m_painel->isVisible() || !botao->isEnabled()
            || QApplication::activePopupWidget() || QApplication::activeModalWidget()
            || qobject_cast<QMenuBar *>(widget))
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
            botao->setFocus(Qt::ShortcutFocusReason);
            botao->click();
        }
        return true;
    }

private:
    QWidget *m_console;
    QWidget *m_painel;
    QPushButton *m_registra;
    QPushButton *m_cancela;
};

// Ticks to wait before the n-th retry of a link that is down (one tick a second).
int esperaAntesDaTentativa(int falhas)
{
    static constexpr int segundos[] = {1, 2, 5, 10, 30};
    return segundos[std::clamp(falhas, 1, 5) - 1];
}

} // namespace

TfrmPrincipal::TfrmPrincipal(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TfrmPrincipal>())
{
    ui::installAccessibility();
    ui->setupUi(this);
    if (!frmPrincipal)
        frmPrincipal = this;
    // The windows opened from here write into this console by object name.
    if (!ui::mainWindow() || ui::mainWindow() == this)
        ui::setMainWindow(this);

    configuraControles();
    configuraAcoes();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    timer->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { tick([this] { Timer1Timer(); }, true); });
    connect(timer, &QTimer::timeout, this, [this] { tick([this] { timerTimer(); }, false); });

    m_preferencias = carregaPreferenciasConsole();
    ui::guarded([this] { FormCreate(); });

    // A neighbourhood or route registered while the console runs is offered
    // at once; the text typed in the combo stays.
    if (DMBUSCA) {
        connect(DMBUSCA, &TDMBUSCA::listaAtualizada, this, [this](db::CachedQuery *lista) {
            ui::guarded([this, lista] {
                if (lista == DMBUSCA->CdsListaBairro) {
                    ui::replaceItems(ui->cbbDestino, CarregaBairros());
                } else if (lista == DMBUSCA->CdsListaTrajeto) {
                    ui->lstTrajeto->clear();
                    ui->lstTrajeto->addItems(CarregaTrajetos());
                }
            });
        });
    }

    Timer1->start();
    timer->start();
    MostraUsuario();
    ui->edtTelefone->setFocus();
}

TfrmPrincipal::~TfrmPrincipal()
{
    if (frmPrincipal == this)
        frmPrincipal = nullptr;
}

void TfrmPrincipal::configuraControles()
{
    ui::installEnterMovesFocus(this);

    ui::makeDigitsOnly(ui->edtTelefone);
    ui->edtTelefone->installEventFilter(new LimiteDigitado(ui->edtTelefone));
    for (QLineEdit *e : {ui->edtNome, ui->EdtLogradouro, ui->edtNome_logradouro, ui->edtNumero, ui->edtAntiga,
                         ui->edtComplemento, ui->edtBairro, ui->edtCidade, ui->edtUF, ui->edtCep,
                         ui->edtCategoriaTelefone, ui->edtSolicitante, ui->edtnumeropd, ui->edtComplementoPD,
                         ui->edtAntigaPd, ui->edtOBSpd})
        ui::makeUpperCase(e);
    for (QComboBox *c : {ui->cbbEnderecopD, ui->cbbDestino, ui->cbbMotoqueiro}) {
        ui::makePickList(c);
        // The layout gives the combos their width: measuring ten thousand
        // street names when the order panel first shows would only delay the
        // first call.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(8);
    }

    for (QLabel *label : ui->pnPedido->findChildren<QLabel *>())
        mostraLetraSublinhada(label);

    // The last orders and the order panel keep their place in the layout
    // while hidden (the space below the client is empty either way): the
    // console lays them out once, when it is first shown, and the call that
    // shows them moves nothing else. Otherwise the first call of the day
    // waits for the whole console to be laid out again.
    for (QWidget *w : {static_cast<QWidget *>(ui->grdPedido), static_cast<QWidget *>(ui->pnPedido)}) {
        QSizePolicy politica = w->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        w->setSizePolicy(politica);
    }
    ui->grdPedido->hide();
    ui->pnPedido->hide();
    ui->lstTrajeto->hide();
    ui->pnPedido->installEventFilter(this);
    ui->edtTrajeto->installEventFilter(this);

    // textEdited comes before textChanged, and only for typing (and paste).
    connect(ui->edtTelefone, &QLineEdit::textEdited, this, [this] { m_telefoneDigitado = true; });
    ui::on(ui->edtTelefone, &QLineEdit::textChanged, this, [this] {
        struct Consome {
            bool &digitado;
            ~Consome() { digitado = false; }
        } consome{m_telefoneDigitado};
        edtTelefoneChange();
    });
    ui::onExit(ui->edtSolicitante, [this] { edtSolicitanteExit(); });
    ui::onExit(ui->cbbEnderecopD, [this] { cbbEnderecopDExit(); });
    ui::onExit(ui->cbbDestino, [this] { cbbDestinoExit(); });
    ui::on(ui->edtTrajeto, &QLineEdit::textChanged, this, [this] { edtTrajetoChange(); });
    ui::onExit(ui->edtTrajeto, [this] { edtTrajetoExit(); });
    ui::on(ui->btnRegistraPD, &QPushButton::clicked, this, [this] { btnRegistraPDClick(); });
    ui::on(ui->btnCancelaPD, &QPushButton::clicked, this, [this] { LimpaCampos(); });
    ui::on(ui->BitBtn4, &QPushButton::clicked, this, [this] { LimpaCampos(); });
    // "&Alterar" has no behaviour.

    // The last orders of the client found: the six columns of the grid.
    db::GridLink *link = DMBUSCA ? DMBUSCA->dsUltimos10pedidos : nullptr;
    if (link) {
        const Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;
        const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignVCenter;
        const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;   // money
        // Where each order went, so that a usual trip is repeated at a glance.
        link->setColumns({
            {QStringLiteral("ID_MOTOQUEIRO"), QStringLiteral("Moto"), centro, centro, {}},
            {QStringLiteral("SOLICITANTE"), QStringLiteral("SOLICITANTE"), esquerda, esquerda, {}},
            {QStringLiteral("VALOR"), QStringLiteral("VALOR"), direita, direita, {}, true},
            {QStringLiteral("USUARIO"), QStringLiteral("USUARIO"), esquerda, esquerda, {}},
            {QStringLiteral("Data"), QStringLiteral("Data"), esquerda, esquerda, {}},
            {QStringLiteral("OBS"), QStringLiteral("OBS"), esquerda, esquerda, {}},
            {QStringLiteral("DESTINO"), QStringLiteral("Destino"), esquerda, esquerda, {}},
            {QStringLiteral("TRAJETO"), QStringLiteral("Trajeto"), esquerda, esquerda, {}},
        });
        link->attach(ui->grdPedido);
    }
    // Five rows at most: the grid is as high as five rows and its headings.
    ui->grdPedido->verticalHeader()->hide();
    ajustaAlturaGrdPedido();
    // The columns take the width of their widest cell each time the grid
    // fills (the grid link does it); the last one stretches.
    ui->grdPedido->horizontalHeader()->setStretchLastSection(true);

    configuraTeclas();
}

void TfrmPrincipal::ajustaAlturaGrdPedido()
{
    QTableView *grd = ui->grdPedido;
    grd->verticalHeader()->setDefaultSectionSize(grd->fontMetrics().height() + 8);
    grd->horizontalHeader()->ensurePolished();
    const int altura = 5 * grd->verticalHeader()->defaultSectionSize()
                       + grd->horizontalHeader()->sizeHint().height() + 2 * grd->frameWidth() + 2;
    grd->setMinimumHeight(altura);
    grd->setMaximumHeight(altura);
}

void TfrmPrincipal::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    ajustaAlturaGrdPedido();
}

void TfrmPrincipal::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        ajustaAlturaGrdPedido();
}

void TfrmPrincipal::configuraTeclas()
{
    // "&Alterar" does nothing: its letter opens the menu "R&adio".
    ui->BitBtn2->setShortcut(QKeySequence());
    // "&Registra" and "&Cancela" are pressed by their letters through
    // TeclasDoPedido, only while the order panel shows.
    ui->btnRegistraPD->setShortcut(QKeySequence());
    ui->btnCancelaPD->setShortcut(QKeySequence());
    new TeclasDoPedido(this, ui->pnPedido, ui->btnRegistraPD, ui->btnCancelaPD);

    // F10 opens the first menu; the arrows go on from there.
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        for (QAction *a : ui->ActionMainMenuBar1->actions())
            if (a->isVisible() && a->menu()) {
                ui->ActionMainMenuBar1->setActiveAction(a);
                return;
            }
    });
}

void TfrmPrincipal::configuraAcoes()
{
    // ac_cTrajeto is on no menu: on the window, so that F11 reaches it.
    addAction(ui->ac_cTrajeto);

    auto liga = [this](QAction *action, bool disponivel, std::function<void()> comportamento) {
        action->setEnabled(disponivel);
        if (disponivel)
            ui::on(action, &QAction::triggered, this, comportamento);
    };
    liga(ui->ac_Cadastro, true, [] { AbreFormModal(frmCliente); });
    liga(ui->ac_CCliente, true, [] { AbreFormModal(frmCliente); });
    liga(ui->ac_Logradouro, true, [] { AbreFormModal(frmCadLogradouro); });
    liga(ui->ac_Motoqueiro, true, [] { AbreFormModal(frmCadMotoqueiro); });
    liga(ui->ac_Usuario, true, [] { AbreFormModal(frmUsuario); });
    m_usuariosDisponivel = true;
    liga(ui->ac_cTrajeto, true, [] { AbreFormModal(frmTrajeto); });
    liga(ui->ac_Bairro, true, [] { AbreFormModal(frmCadBairro); });
    liga(ui->ac_Cidade, true, [] { AbreFormModal(frmCadCidade); });
    liga(ui->ac_Trajeto, true, [] { AbreFormModal(frmCadTrajeto); });
    liga(ui->ac_cmovimento100Corridas, true, [] { AbreFormModal(frmMovimentoCorridas); });
    liga(ui->ac_rdLocar, true, [] { AbreFormModal(frmRadioLocar); });
    liga(ui->ac_Rddevolver, true, [] { AbreFormModal(frmRadioDevolucao); });
    liga(ui->ac_rdCancelar, true, [] { AbreFormModal(frmRadioCancelar); });
    m_cancelarDisponivel = true;
    liga(ui->ac_rdReceber, true, [] { AbreFormModal(frmRadioReceber); });
    liga(ui->ac_rdCadastro, true, [] { AbreFormModal(frmCadRadio); });
    liga(ui->ac_CaixaDia, true, [] { ImprimeCaixaDia(); });
    liga(ui->ac_MExtrato, true, [] { AbreFormModal(frmExtratoMotoqueiro); });
    using Ag = TDMHistorico::Agrupamento;
    const struct {
        QAction *acao;
        PresetPeriodo periodo;
        int agrupamento;
    } corridas[] = {
        {ui->ac_CCorridasData, PresetPeriodo::Dia, 0},
        {ui->ac_cCorridasMes, PresetPeriodo::Mes, int(Ag::Dia)},
        {ui->ac_cCorridasAno, PresetPeriodo::Ano, int(Ag::Dia)},
        {ui->ac_cCorridasUltimaNoite, PresetPeriodo::PlantaoNoite, 0},
        {ui->ac_corridasUltimoDia, PresetPeriodo::PlantaoDia, 0},
        {ui->ac_cRua, PresetPeriodo::Mes, int(Ag::Rua)},
        {ui->ac_cBairro, PresetPeriodo::Mes, int(Ag::Bairro)},
        {ui->ac_cSetor, PresetPeriodo::Mes, int(Ag::Setor)},
        {ui->ac_RPedido, PresetPeriodo::Dia, 0},
    };
    for (const auto &c : corridas) {
        const PresetPeriodo periodo = c.periodo;
        const int agrupamento = c.agrupamento;
        liga(c.acao, true, [periodo, agrupamento] { AbreHistoricoCorridas(periodo, agrupamento); });
    }
    liga(ui->ac_REstatisticas, true, [] { AbreEstatisticas(); });
    liga(ui->ac_RRadio, true, [] { AbreSituacaoRadios(TfrmSituacaoRadios::Radios); });
    liga(ui->ac_MnaoTrabalhando, true, [] { AbreSituacaoRadios(TfrmSituacaoRadios::SemRadio); });
    liga(ui->ac_MPlantao, true, [] { AbreSituacaoRadios(TfrmSituacaoRadios::Plantao); });
    liga(ui->ac_RFinanceiro, true, [] { AbreFinanceiro(); });
    liga(ui->ac_CopiaSeguranca, true, [] { CopiaAgora(); });
    liga(ui->ac_RestauraCopia, true, [] { RestauraUmaCopia(); });
    liga(ui->ac_VerificaBanco, true, [] { VerificaBanco(); });
    liga(ui->ac_Sobre, true, [] { MostraSobre(); });

    auto *trocar = new QAction(QStringLiteral("&Trocar usuário"), this);
    trocar->setObjectName(QStringLiteral("ac_TrocarUsuario"));
    trocar->setShortcut(QKeySequence(Qt::Key_F12));
    ui->mnUtilitarios->insertAction(ui->ac_Sobre, trocar);
    addAction(trocar);
    ui::on(trocar, &QAction::triggered, this, [this] { TrocaUsuario(); });

    auto *auditoria = new QAction(QStringLiteral("&Auditoria"), this);
    auditoria->setObjectName(QStringLiteral("ac_Auditoria"));
    ui->mnUtilitarios->insertAction(trocar, auditoria);
    ui::on(auditoria, &QAction::triggered, this, [] { ui::openModal([](QWidget *p) -> QDialog * {
        return new TfrmAuditoria(p);
    }); });
}

void TfrmPrincipal::MostraUsuario()
{
    if (!lblUsuarioAtual) {
        lblUsuarioAtual = new QLabel(this);
        lblUsuarioAtual->setObjectName(QStringLiteral("lblUsuarioAtual"));
        statusBar()->addPermanentWidget(lblUsuarioAtual);
    }
    // What only a manager may do is greyed for everybody else.
    ui->ac_rdCancelar->setEnabled(m_cancelarDisponivel && acesso::PodeGerenciar());
    ui->ac_Usuario->setEnabled(m_usuariosDisponivel && acesso::PodeGerenciar());
    if (QAction *auditoria = findChild<QAction *>(QStringLiteral("ac_Auditoria")))
        auditoria->setEnabled(acesso::PodeGerenciar());
    const acesso::Usuario &u = acesso::UsuarioAtual();
    lblUsuarioAtual->setText(acesso::HaUsuario()
                                 ? QStringLiteral("Usuário: %1 (%2)")
                                       .arg(u.nome, u.perfil == acesso::Perfil::Gerente ? QStringLiteral("gerente")
                                                                                       : QStringLiteral("operador"))
                                 : QString());
}

void TfrmPrincipal::TrocaUsuario()
{
    if (pedidoEmAndamento()) {
        ui::information(QStringLiteral("Registre ou cancele o pedido em andamento antes de trocar de usuário."));
        return;
    }
    const bool entrou = EntraNoPrograma(this, DM->SQLConnection());
    MostraUsuario();
    if (!entrou)
        close();
}

void TfrmPrincipal::FormCreate()
{
    ui->cbbDestino->addItems(CarregaBairros());

    ui->cbbEnderecopD->addItems(ui::sortedItems(CarregaRuasBairros()));

    // Until the first tick of Timer1 the courier combo holds the board's lines.
    ui->cbbMotoqueiro->addItems(CarregaPainelRadios());
    ui->lstTrajeto->addItems(CarregaTrajetos());

    for (QComboBox *c : {ui->cbbEnderecopD, ui->cbbDestino, ui->cbbMotoqueiro}) {
        c->setCurrentIndex(-1);
        c->clearEditText();
    }
}

// ---------------------------------------------------------------- client

void TfrmPrincipal::edtTelefoneChange()
{
    const QString telefone = ui->edtTelefone->text();
    if (telefone.size() < digitosParaBuscar(telefone, m_telefoneDigitado))
        return;
    PreencheCliente();
    if (!DMBUSCA->QryConsultaCliente->isEmpty())
        return;
    if (ui::confirm(QStringLiteral("Cliente não cadastrado ,gostaria de cadastra-lo agora ?"),
                    QStringLiteral("Cadastro"))) {
        // A client saved there writes its phone back into edtTelefone, which
        // runs this lookup again; nothing more happens here.
        AbreFormModal(frmCliente);
    } else {
        LimpaCampos();
    }
}

void TfrmPrincipal::preencheCampos(const TCliente &c)
{
    ui->edtNome->setText(c.Nome);
    ui->EdtLogradouro->setText(c.Logradouro);
    ui->edtNome_logradouro->setText(c.NomeLogradouro);
    ui->edtNumero->setText(c.Numero);
    ui->edtAntiga->setText(c.Antiga);
    ui->edtComplemento->setText(c.Complemento);
    ui->edtBairro->setText(c.Bairro);
    ui->edtCidade->setText(c.Cidade);
    ui->edtUF->setText(c.UF);
    ui->edtCep->setText(c.Cep);
    ui->edtCategoriaTelefone->setText(c.CategoriaTelefone);
    ui->edtPontoReferencia->setText(c.PontoReferencia);
    ui->edtTotalChamadas->setText(QString::number(c.Chamadas));
    ui->edtPonto->setText(c.Ponto);
}

void TfrmPrincipal::PreencheCliente()
{
    limpaAviso();
    const TCliente cliente = BuscaClienteTelefone(ui->edtTelefone->text());
    preencheCampos(cliente);

    // A new call: its order starts from this client alone. The boxes that
    // showed what the last call resolved (pickup, destination, route, fares)
    // are emptied with their ids; what was typed for the order stays.
    m_idLogradouroCliente = cliente.IdLogradouro;
    m_idBairroCliente = cliente.IdBairro;
    m_idCategoriaCliente = cliente.IdCategoria;
    IdLogradouroPedido = cliente.IdLogradouro;
    IdDestinoPedido = 0;
    IdTrajetoPedido = 0;
    for (QComboBox *c : {ui->cbbEnderecopD, ui->cbbDestino}) {
        c->setCurrentIndex(-1);
        c->clearEditText();
    }
    for (QLineEdit *e : {ui->edtnumeropd, ui->edtComplementoPD, ui->edtAntigaPd, ui->edtTrajeto, ui->edtValorDia,
                         ui->edtValornoite})
        e->clear();
    esqueceTrajeto();

    if (DMBUSCA->QryConsultaCliente->isEmpty()) {
        // No client: no order can be taken for this phone.
        ui->grdPedido->hide();
        ui->pnPedido->hide();
        return;
    }

    ui->grdPedido->show();
    db::CachedQuery *pedidos = DMBUSCA->CdslistaUltimos10pedidos;
    pedidos->close();
    pedidos->setParamIntegerText(0, ui->edtTelefone->text());
    pedidos->open();

    ui->pnPedido->show();
    // Every widget shown posts a repaint of its own for later; taken now,
    // they join the repaint that shows the panel instead of painting it a
    // second time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    ui->edtSolicitante->setFocus();
}

// ----------------------------------------------------------------- order

void TfrmPrincipal::edtSolicitanteExit()
{
    if (ui->edtSolicitante->text().isEmpty())
        ui->edtSolicitante->setText(ui->edtNome->text());
}

void TfrmPrincipal::cbbEnderecopDExit()
{
    QComboBox *combo = ui->cbbEnderecopD;
    if (combo->currentText().isEmpty()) {
        // The client's own address.
        combo->setEditText(ui->edtNome_logradouro->text());
        IdLogradouroPedido = m_idLogradouroCliente;
        ui->edtnumeropd->setText(ui->edtNumero->text());
        ui->edtComplementoPD->setText(ui->edtComplemento->text());
        ui->edtAntigaPd->setText(ui->edtAntiga->text());
        informaId(QStringLiteral("Id_logradouro do cliente ") + QString::number(IdLogradouroPedido));
        return;
    }
    if (!ui::entrySelected(combo))
        return;
    db::CachedQuery *ruas = DMBUSCA->CdsListaRuabairro;
    if (!ruas->locate(QStringLiteral("RuaBairro"), ui::selectedEntry(combo)))
        return;
    IdLogradouroPedido = ruas->field(QStringLiteral("id_logradouro")).asInteger();
    informaId(QStringLiteral("id_logradouro alterado pelo usuario ") + QString::number(IdLogradouroPedido));
}

void TfrmPrincipal::cbbDestinoExit()
{
    QComboBox *combo = ui->cbbDestino;
    if (combo->currentText().isEmpty()) {
        // No destination: no destination and no route (0), and the fare the
        // operator types. The route list forgets its selection, so leaving
        // the route box does not bring back another route and its fares.
        IdDestinoPedido = 0;
        IdTrajetoPedido = 0;
        esqueceTrajeto();
        combo->setEditText(QStringLiteral("Não Informado"));
        ui->edtTrajeto->setText(QStringLiteral("não informado"));
        ui->edtValorDia->setText(QStringLiteral("0"));
        ui->edtValornoite->setText(QStringLiteral("0"));
        mostraListaTrajeto(false);
        informaId(QStringLiteral("id_bairro nao informado ") + QString::number(IdDestinoPedido));
        return;
    }
    if (!ui::entrySelected(combo))
        return;
    db::CachedQuery *bairros = DMBUSCA->CdsListaBairro;
    if (!bairros->locate(QStringLiteral("bairro"), ui::selectedEntry(combo)))
        return;
    const QString bairro = bairros->field(QStringLiteral("bairro")).asString();
    combo->setEditText(bairro);
    IdDestinoPedido = bairros->field(QStringLiteral("id_bairro")).asInteger();
    // Origin/destination names the route, which the route list then selects.
    // The route and fares of an earlier destination go: with no route of that
    // name, none is applied and the fare is typed.
    IdTrajetoPedido = 0;
    esqueceTrajeto();
    ui->edtValorDia->clear();
    ui->edtValornoite->clear();
    ui->edtTrajeto->setText(ui->edtBairro->text() + QLatin1Char('/') + bairro);
    mostraListaTrajeto(false);
    informaId(QStringLiteral("id do bairro ") + QString::number(IdDestinoPedido));
}

void TfrmPrincipal::edtTrajetoChange()
{
    const QString texto = ui->edtTrajeto->text();
    mostraListaTrajeto(!texto.isEmpty());
    if (texto.isEmpty())
        return;
    // From the second entry to the last, then the first; no match leaves the
    // selection as it was.
    QListWidget *lista = ui->lstTrajeto;
    const int n = lista->count();
    for (int k = 1; k <= n; ++k) {
        const int i = k % n;
        if (lista->item(i)->text().startsWith(texto, Qt::CaseInsensitive)) {
            lista->setCurrentRow(i);
            return;
        }
    }
}

void TfrmPrincipal::edtTrajetoExit()
{
    const QList<QListWidgetItem *> selecionados = ui->lstTrajeto->selectedItems();
    if (selecionados.isEmpty())
        return;
    db::CachedQuery *trajetos = DMBUSCA->CdsListaTrajeto;
    if (!trajetos->locate(QStringLiteral("Trajeto"), selecionados.first()->text()))
        return;
    const qint32 id = trajetos->field(QStringLiteral("id_Trajeto")).asInteger();
    const QString dia = valorComoTexto(trajetos->field(QStringLiteral("valorDia")));
    const QString noite = valorComoTexto(trajetos->field(QStringLiteral("valorNoite")));
    ui->edtTrajeto->setText(trajetos->field(QStringLiteral("Trajeto")).asString());
    IdTrajetoPedido = id;
    ui->edtValorDia->setText(dia);
    ui->edtValornoite->setText(noite);
    mostraListaTrajeto(false);
    informaId(QStringLiteral("id trajeto") + QString::number(IdTrajetoPedido));
}

void TfrmPrincipal::btnRegistraPDClick()
{
    limpaAviso();
    const ui::Answer resposta = ui::ask(
        QStringLiteral("Todos os dados necessários estão corretos você gostaria de fechar o pedido agora?"),
        QStringLiteral("Pedido"));
    if (resposta == ui::Answer::Yes) {
        RegistraPedido();
        ui::information(QStringLiteral("Pedido do cliente cadastrado com sucesso!"));
        LimpaCampos();
    } else if (resposta == ui::Answer::No) {
        // Registered as well; everything but the courier stays for a further
        // order, and the console says which order was written.
        const qint32 id = RegistraPedido();
        ui->cbbMotoqueiro->setCurrentIndex(-1);
        ui->cbbMotoqueiro->clearEditText();
        ui->cbbMotoqueiro->setFocus();
        mostraAviso(id > 0 ? QStringLiteral("Pedido %1 registrado: escolha o próximo motoqueiro").arg(id)
                           : QStringLiteral("Pedido registrado: escolha o próximo motoqueiro"));
    }
    // Esc or the close box: nothing is written, the panel stays.
}

void TfrmPrincipal::verificaPedido() const
{
    cadastro::verificaTamanho(QStringLiteral("Solicitante"), ui->edtSolicitante->text(), 100);
    cadastro::verificaTamanho(QStringLiteral("Nº"), ui->edtnumeropd->text(), 20);
    cadastro::verificaTamanho(QStringLiteral("Complemento"), ui->edtComplementoPD->text(), 30);
    cadastro::verificaTamanho(QStringLiteral("Antiga"), ui->edtAntigaPd->text(), 20);
    cadastro::verificaTamanho(QStringLiteral("Moto"), ui->cbbMotoqueiro->currentText(), 4);
    cadastro::verificaTamanho(QStringLiteral("OBS"), ui->edtOBSpd->text(), 200);
    // The day fare converts as a number, which would also take a sign and an
    // exponent: a fare is a plain amount ("1e3" is no fare of 1000).
    const QString dia = ui->edtValorDia->text().trimmed();
    if (dia.startsWith(QLatin1Char('-')) || dia.startsWith(QLatin1Char('+'))
        || dia.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        throw core::Refusal(QStringLiteral("O campo Dia aceita só um valor positivo e sem expoente, como %1 (tem \"%2\").")
                                .arg(core::programLocale().toString(7.5, 'f', 2), ui->edtValorDia->text()));
}

qint32 TfrmPrincipal::RegistraPedido()
{
    // Everything is checked before anything is sent.
    verificaPedido();
    db::ProcedureComponent *p = DMBUSCA->proc_Cadpedido;
    p->setIntegerText(0, ui->edtTelefone->text());
    p->setString(1, ui->edtSolicitante->text());
    p->setInteger(2, IdLogradouroPedido);
    p->setString(3, ui->edtnumeropd->text());
    p->setString(4, ui->edtComplementoPD->text());
    p->setString(5, ui->edtAntigaPd->text());
    p->setInteger(6, m_idBairroCliente);
    p->setInteger(7, IdDestinoPedido);
    p->setInteger(8, IdTrajetoPedido);
    p->setCurrencyText(9, ui->edtValorDia->text());     // the day fare, always
    p->setString(10, ui->cbbMotoqueiro->currentText());
    p->setInteger(11, m_idCategoriaCliente);
    p->setInteger(12, acesso::IdUsuarioAtual());
    p->setString(13, ui->edtOBSpd->text());
    const std::shared_ptr<db::ResultSet> linhas = p->exec();
    const int coluna = linhas ? linhas->columnIndex(QStringLiteral("ID_PEDIDO")) : -1;
    return coluna >= 0 && linhas->rowCount() > 0 ? linhas->value(0, coluna).toInt() : 0;
}

void TfrmPrincipal::LimpaCampos()
{
    for (QLineEdit *e : {ui->edtTelefone, ui->edtNome, ui->EdtLogradouro, ui->edtNome_logradouro, ui->edtNumero,
                         ui->edtAntiga, ui->edtComplemento, ui->edtBairro, ui->edtCidade, ui->edtUF, ui->edtCep,
                         ui->edtCategoriaTelefone, ui->edtPontoReferencia, ui->edtTotalChamadas, ui->edtPonto,
                         ui->edtSolicitante, ui->edtnumeropd, ui->edtComplementoPD, ui->edtAntigaPd,
                         ui->edtTrajeto, ui->edtValorDia, ui->edtValornoite, ui->edtOBSpd})
        e->clear();
    ui->grdPedido->hide();
    ui->pnPedido->hide();
    mostraListaTrajeto(false);
    ui->edtTelefone->setFocus();
    for (QComboBox *c : {ui->cbbMotoqueiro, ui->cbbEnderecopD, ui->cbbDestino}) {
        c->setCurrentIndex(-1);
        c->clearEditText();
    }
    // The next call starts with no ids and no route of this one.
    IdLogradouroPedido = IdDestinoPedido = IdTrajetoPedido = 0;
    m_idLogradouroCliente = m_idBairroCliente = m_idCategoriaCliente = 0;
    esqueceTrajeto();
    limpaAviso();
}

void TfrmPrincipal::esqueceTrajeto()
{
    ui->lstTrajeto->setCurrentRow(-1);
    ui->lstTrajeto->clearSelection();
}

void TfrmPrincipal::informaId(const QString &texto)
{
    if (m_preferencias.mostraCaixasDeId)
        ui::information(texto);
}

void TfrmPrincipal::mostraAviso(const QString &texto)
{
    m_aviso = texto;
    statusBar()->showMessage(texto);
}

void TfrmPrincipal::limpaAviso()
{
    // Only the console's own note: the status bar also carries other news.
    QStatusBar *barra = findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly);
    if (barra && !m_aviso.isEmpty() && barra->currentMessage() == m_aviso)
        barra->clearMessage();
    m_aviso.clear();
}

bool TfrmPrincipal::pedidoEmAndamento() const
{
    for (const QLineEdit *e : {ui->edtTelefone, ui->edtSolicitante, ui->edtnumeropd, ui->edtComplementoPD,
                               ui->edtAntigaPd, ui->edtTrajeto, ui->edtValorDia, ui->edtValornoite, ui->edtOBSpd})
        if (!e->text().isEmpty())
            return true;
    for (const QComboBox *c : {ui->cbbEnderecopD, ui->cbbDestino, ui->cbbMotoqueiro})
        if (!c->currentText().isEmpty())
            return true;
    return false;
}

void TfrmPrincipal::closeEvent(QCloseEvent *event)
{
    bool sai = true;
    if (pedidoEmAndamento())
        ui::guarded([&] {
            sai = ui::confirm(QStringLiteral("Há um pedido em andamento. Sair mesmo assim?"), QStringLiteral("Sair"));
        });
    if (sai)
        QMainWindow::closeEvent(event);
    else
        event->ignore();
}

void TfrmPrincipal::mostraListaTrajeto(bool visivel)
{
    QListWidget *lista = ui->lstTrajeto;
    if (!visivel) {
        lista->hide();
        return;
    }
    // Floats over the panel, under the route box.
    const QPoint canto = ui->edtTrajeto->mapTo(ui->centralwidget, QPoint(0, ui->edtTrajeto->height()));
    lista->setGeometry(canto.x(), canto.y(), std::max(ui->edtTrajeto->width(), 260), 160);
    lista->raise();
    lista->show();
    if (lista->currentItem())
        lista->scrollToItem(lista->currentItem());
}

bool TfrmPrincipal::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && ui->lstTrajeto->isVisible()
        && (watched == ui->pnPedido || watched == ui->edtTrajeto))
        mostraListaTrajeto(true);
    return QMainWindow::eventFilter(watched, event);
}

// ----------------------------------------------------------- radio board

void TfrmPrincipal::tick(const std::function<void()> &passo, bool reconecta)
{
    // An error box raised by a tick runs a message loop in which the timers
    // keep firing: further ticks wait until it is answered.
    if (m_emTick)
        return;
    if (m_semConexao) {
        // One attempt at a time, spaced out: on SQL Server an attempt may
        // wait the login timeout.
        if (!reconecta)
            return;
        if (m_esperaTicks > 0) {
            --m_esperaTicks;
            return;
        }
    }
    m_emTick = true;
    struct Fim {
        bool &emTick;
        ~Fim() { emTick = false; }
    } fim{m_emTick};

    bool ok = true;
    if (!m_semConexao) {
        // The first failure is shown, once.
        ok = ui::guarded(passo);
        if (!ok) {
            m_semConexao = true;
            m_falhas = 0;
            m_semConexaoDesde = QTime::currentTime();
            ui->lblSemConexao->setText(QStringLiteral("Sem conexão com o banco de dados desde %1")
                                           .arg(m_semConexaoDesde.toString(QStringLiteral("HH:mm"))));
            ui->lblSemConexao->show();
        }
    } else {
        try {
            passo();
        } catch (const std::exception &) {
            ok = false;   // still down: said on the board already
        }
        if (ok) {
            m_semConexao = false;
            ui->lblSemConexao->hide();
            ui->lblSemConexao->clear();
        }
    }
    if (!ok) {
        ++m_falhas;
        m_esperaTicks = esperaAntesDaTentativa(m_falhas) - 1;
    }
}

// The board, as the tick of `timer` rebuilds it, then the courier combo.
void TfrmPrincipal::Timer1Timer()
{
    timerTimer();
    ui::replaceItems(ui->cbbMotoqueiro, CarregaMotoqueirosPlantao());
}

void TfrmPrincipal::timerTimer()
{
    const QStringList painel = CarregaPainelRadios();
    ui->lstMotoqueiroRadio->clear();
    ui->lstMotoqueiroRadio->addItems(painel);
    ui::fitListWidth(ui->lstMotoqueiroRadio, 230);
}
