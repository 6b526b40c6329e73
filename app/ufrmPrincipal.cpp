#include "app/ufrmPrincipal.h"
#include "app/sobre.h"

#include "ui_ufrmPrincipal.h"

#include "data/UDMBUSCA.h"
#include "data/services/cliente.h"
#include "data/services/listas.h"
#include "platform/core/convert.h"
#include "platform/ui/controls.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

#ifdef DESPACHO_HAVE_REGISTRY
#include "registry/ufrmCliente.h"
#include "registry/ufrmcadLogradouro.h"
#endif
#ifdef DESPACHO_HAVE_ROUTES
#include "routes/ufrmTrajeto.h"
#endif
#ifdef DESPACHO_HAVE_RIDES
#include "rides/ufrmMovimentoCorridas.h"
#endif
#ifdef DESPACHO_HAVE_RENTAL
#include "rental/ufrmRadioLocar.h"
#include "rental/ufrmRadiodevolucao.h"
#endif
#ifdef DESPACHO_HAVE_FINANCE
#include "finance/ucaixadia.h"
#include "finance/ufrmExtratoMotoqueiro.h"
#endif
#ifdef DESPACHO_HAVE_UTILITIES
#include "utilities/utilitarios.h"
#endif

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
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

// The phone box takes at most eight typed digits, but a longer phone written
// into it by code (the client registry hands back the phone it saved, of any
// length) stays whole: a maximum length on the edit would cut it.
class LimiteDigitado : public QObject {
public:
    LimiteDigitado(QLineEdit *edit, int limite) : QObject(edit), m_edit(edit), m_limite(limite) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || m_edit->isReadOnly())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const int livre = m_limite - int(m_edit->text().length()) + int(m_edit->selectedText().length());
        if (key->matches(QKeySequence::Paste)) {
            QString digitos;
            for (QChar ch : QGuiApplication::clipboard()->text())
                if (ch >= u'0' && ch <= u'9')
                    digitos += ch;
            m_edit->insert(digitos.left(std::max(livre, 0)));
            return true;
        }
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString texto = key->text();
        if (texto.isEmpty() || !texto.at(0).isPrint())
            return false;
        return int(texto.length()) > livre;   // no room: the key is dropped
    }

private:
    QLineEdit *m_edit;
    int m_limite;
};

QString valorComoTexto(const db::Field &field)
{
    return field.isNull() ? QString() : core::floatToText(field.asFloat());
}

} // namespace

TfrmPrincipal::TfrmPrincipal(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TfrmPrincipal>())
{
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
    connect(Timer1, &QTimer::timeout, this, [this] { tick([this] { Timer1Timer(); }); });
    connect(timer, &QTimer::timeout, this, [this] { tick([this] { timerTimer(); }); });

    ui::guarded([this] { FormCreate(); });

    Timer1->start();
    timer->start();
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
    ui->edtTelefone->installEventFilter(new LimiteDigitado(ui->edtTelefone, 8));
    for (QLineEdit *e : {ui->edtNome, ui->EdtLogradouro, ui->edtNome_logradouro, ui->edtNumero, ui->edtAntiga,
                         ui->edtComplemento, ui->edtBairro, ui->edtCidade, ui->edtUF, ui->edtCep,
                         ui->edtCategoriaTelefone, ui->edtSolicitante, ui->edtnumeropd, ui->edtComplementoPD,
                         ui->edtAntigaPd, ui->edtOBSpd})
        ui::makeUpperCase(e);
    for (QComboBox *c : {ui->cbbEnderecopD, ui->cbbDestino, ui->cbbMotoqueiro})
        ui::makePickList(c);

    for (QLabel *label : ui->pnPedido->findChildren<QLabel *>())
        mostraLetraSublinhada(label);

    ui->grdPedido->hide();
    ui->pnPedido->hide();
    ui->lstTrajeto->hide();
    ui->pnPedido->installEventFilter(this);
    ui->edtTrajeto->installEventFilter(this);

    ui::on(ui->edtTelefone, &QLineEdit::textChanged, this, [this] { edtTelefoneChange(); });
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
        link->setColumns({
            {QStringLiteral("ID_MOTOQUEIRO"), QStringLiteral("Moto"), centro, centro, {}},
            {QStringLiteral("SOLICITANTE"), QStringLiteral("SOLICITANTE"), esquerda, esquerda, {}},
            {QStringLiteral("VALOR"), QStringLiteral("VALOR"), esquerda, esquerda, {}},
            {QStringLiteral("USUARIO"), QStringLiteral("USUARIO"), esquerda, esquerda, {}},
            {QStringLiteral("Data"), QStringLiteral("Data"), esquerda, esquerda, {}},
            {QStringLiteral("OBS"), QStringLiteral("OBS"), esquerda, esquerda, {}},
        });
        link->attach(ui->grdPedido);
    }
    // Five rows at most: the grid is as high as five rows and its headings.
    QTableView *grd = ui->grdPedido;
    grd->verticalHeader()->setDefaultSectionSize(grd->fontMetrics().height() + 8);
    grd->verticalHeader()->hide();
    const int altura = 5 * grd->verticalHeader()->defaultSectionSize()
                       + grd->horizontalHeader()->sizeHint().height() + 2 * grd->frameWidth() + 2;
    grd->setMinimumHeight(altura);
    grd->setMaximumHeight(altura);
    ui->grdPedido->horizontalHeader()->setStretchLastSection(true);
    ui->grdPedido->setColumnWidth(0, 70);
    ui->grdPedido->setColumnWidth(1, 260);
    ui->grdPedido->setColumnWidth(2, 90);
    ui->grdPedido->setColumnWidth(3, 120);
    ui->grdPedido->setColumnWidth(4, 160);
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
#ifdef DESPACHO_HAVE_REGISTRY
    liga(ui->ac_Cadastro, true, [] { AbreFormModal(frmCliente); });
    liga(ui->ac_CCliente, true, [] { AbreFormModal(frmCliente); });
    liga(ui->ac_Logradouro, true, [] { AbreFormModal(frmCadLogradouro); });
#else
    liga(ui->ac_Cadastro, false, {});
    liga(ui->ac_CCliente, false, {});
    liga(ui->ac_Logradouro, false, {});
#endif
#ifdef DESPACHO_HAVE_ROUTES
    liga(ui->ac_cTrajeto, true, [] { AbreFormModal(frmTrajeto); });
#else
    liga(ui->ac_cTrajeto, false, {});
#endif
#ifdef DESPACHO_HAVE_RIDES
    liga(ui->ac_cmovimento100Corridas, true, [] { AbreFormModal(frmMovimentoCorridas); });
#else
    liga(ui->ac_cmovimento100Corridas, false, {});
#endif
#ifdef DESPACHO_HAVE_RENTAL
    liga(ui->ac_rdLocar, true, [] { AbreFormModal(frmRadioLocar); });
    liga(ui->ac_Rddevolver, true, [] { AbreFormModal(frmRadioDevolucao); });
#else
    liga(ui->ac_rdLocar, false, {});
    liga(ui->ac_Rddevolver, false, {});
#endif
#ifdef DESPACHO_HAVE_FINANCE
    liga(ui->ac_CaixaDia, true, [] { ImprimeCaixaDia(); });
    liga(ui->ac_MExtrato, true, [] { AbreFormModal(frmExtratoMotoqueiro); });
#else
    liga(ui->ac_CaixaDia, false, {});
    liga(ui->ac_MExtrato, false, {});
#endif
#ifdef DESPACHO_HAVE_UTILITIES
    liga(ui->ac_CopiaSeguranca, true, [] { CopiaAgora(); });
    liga(ui->ac_RestauraCopia, true, [] { RestauraUmaCopia(); });
    liga(ui->ac_VerificaBanco, true, [] { VerificaBanco(); });
#else
    liga(ui->ac_CopiaSeguranca, false, {});
    liga(ui->ac_RestauraCopia, false, {});
    liga(ui->ac_VerificaBanco, false, {});
#endif
    liga(ui->ac_Sobre, true, [] { MostraSobre(); });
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
    if (ui->edtTelefone->text().size() < 8)
        return;
    PreencheCliente();
    if (!DMBUSCA->QryConsultaCliente->isEmpty())
        return;
    if (ui::confirm(QStringLiteral("Cliente não cadastrado ,gostaria de cadastra-lo agora ?"),
                    QStringLiteral("Cadastro"))) {
#ifdef DESPACHO_HAVE_REGISTRY
        // A client saved there writes its phone back into edtTelefone, which
        // runs this lookup again; nothing more happens here.
        AbreFormModal(frmCliente);
#endif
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
    const TCliente cliente = BuscaClienteTelefone(ui->edtTelefone->text());
    preencheCampos(cliente);
    if (DMBUSCA->QryConsultaCliente->isEmpty())
        return;

    ui->grdPedido->show();
    db::CachedQuery *pedidos = DMBUSCA->CdslistaUltimos10pedidos;
    pedidos->close();
    pedidos->setParamIntegerText(0, ui->edtTelefone->text());
    pedidos->open();

    ui->pnPedido->show();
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
        IdLogradouroPedido = IdLogradouroCliente;
        ui->edtnumeropd->setText(ui->edtNumero->text());
        ui->edtComplementoPD->setText(ui->edtComplemento->text());
        ui->edtAntigaPd->setText(ui->edtAntiga->text());
        ui::information(QStringLiteral("Id_logradouro do cliente ") + QString::number(IdLogradouroPedido));
        return;
    }
    if (!ui::entrySelected(combo))
        return;
    db::CachedQuery *ruas = DMBUSCA->CdsListaRuabairro;
    if (!ruas->locate(QStringLiteral("RuaBairro"), ui::selectedEntry(combo)))
        return;
    IdLogradouroPedido = ruas->field(QStringLiteral("id_logradouro")).asInteger();
    ui::information(QStringLiteral("id_logradouro alterado pelo usuario ") + QString::number(IdLogradouroPedido));
}

void TfrmPrincipal::cbbDestinoExit()
{
    QComboBox *combo = ui->cbbDestino;
    if (combo->currentText().isEmpty()) {
        // No destination: the ids stay those last resolved.
        combo->setEditText(QStringLiteral("Não Informado"));
        ui->edtTrajeto->setText(QStringLiteral("não informado"));
        ui->edtValorDia->setText(QStringLiteral("0"));
        ui->edtValornoite->setText(QStringLiteral("0"));
        mostraListaTrajeto(false);
        ui::information(QStringLiteral("id_bairro nao informado ") + QString::number(IdDestinoPedido));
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
    ui->edtTrajeto->setText(ui->edtBairro->text() + QLatin1Char('/') + bairro);
    mostraListaTrajeto(false);
    ui::information(QStringLiteral("id do bairro ") + QString::number(IdDestinoPedido));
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
    ui::information(QStringLiteral("id trajeto") + QString::number(IdTrajetoPedido));
}

void TfrmPrincipal::btnRegistraPDClick()
{
    if (ui::confirm(QStringLiteral("Todos os dados necessários estão corretos você gostaria de fechar o pedido agora?"),
                    QStringLiteral("Pedido"))) {
        RegistraPedido();
        ui::information(QStringLiteral("Pedido do cliente cadastrado com sucesso!"));
        LimpaCampos();
    } else {
        // Registered as well; everything but the courier stays for a further order.
        RegistraPedido();
        ui->cbbMotoqueiro->setCurrentIndex(-1);
        ui->cbbMotoqueiro->clearEditText();
        ui->cbbMotoqueiro->setFocus();
    }
}

void TfrmPrincipal::RegistraPedido()
{
    db::ProcedureComponent *p = DMBUSCA->proc_Cadpedido;
    p->setIntegerText(0, ui->edtTelefone->text());
    p->setString(1, ui->edtSolicitante->text());
    p->setInteger(2, IdLogradouroPedido);
    p->setString(3, ui->edtnumeropd->text());
    p->setString(4, ui->edtComplementoPD->text());
    p->setString(5, ui->edtAntigaPd->text());
    p->setInteger(6, IdBairroCliente);
    p->setInteger(7, IdDestinoPedido);
    p->setInteger(8, IdTrajetoPedido);
    p->setCurrencyText(9, ui->edtValorDia->text());     // the day fare, always
    p->setString(10, ui->cbbMotoqueiro->currentText());
    p->setInteger(11, IdCategoriaCliente);
    p->setInteger(12, 1);                               // user id: no sign-in
    p->setString(13, ui->edtOBSpd->text());
    p->exec();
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

void TfrmPrincipal::tick(const std::function<void()> &passo)
{
    // An error box raised by a tick runs a message loop in which the timers
    // keep firing: further ticks wait until it is answered.
    if (m_emTick)
        return;
    m_emTick = true;
    ui::guarded(passo);
    m_emTick = false;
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
}
