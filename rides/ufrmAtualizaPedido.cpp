#include "rides/ufrmAtualizaPedido.h"
#include "ui_ufrmAtualizaPedido.h"

#include "data/UDM.h"
#include "data/UDMBUSCA.h"
#include "data/services/listas.h"
#include "platform/core/convert.h"
#include "platform/db/directstatement.h"
#include "platform/ui/controls.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

#include <QLineEdit>
#include <QPushButton>

TfrmAtualizaPedido *frmAtualizaPedido = nullptr;

namespace {

const char *const textoAtualizaPedido =
    "update pedido set solicitante =:aSolicitante,valor =:aValor ,obs =:aOBS,id_motoqueiro =:aMoto where id_pedido =:aPedido";

} // namespace

TfrmAtualizaPedido::TfrmAtualizaPedido(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmAtualizaPedido>())
{
    ui->setupUi(this);
    ui::installEscCloses(this);

    QryAtualizapedido = new db::DirectStatement(DM->SQLConnection(), QStringLiteral("QryAtualizapedido"), this);

    ui::makeUpperCase(ui->DBEsolicitante);
    ui::makeUpperCase(ui->DBEvalor);
    ui::makeUpperCase(ui->DBEobs);
    ui::makeUpperCase(ui->cbbMotoqueiro->lineEdit());

    db::followCurrentRow(DMBUSCA->cdsMovimentoPedido, this, [this] { ui::guarded([this] { MostraPedido(); }); });

    ui::on(ui->btnAtualiza, &QPushButton::clicked, this, [this] { btnAtualizaClick(); });
    // Enter has no meaning of its own here, but the focused button takes it as a press.
    ui::installEnterPressesButtons(this);

    ui::guarded([this] { MostraPedido(); });
    ui::guarded([this] { FormCreate(); });
}

TfrmAtualizaPedido::~TfrmAtualizaPedido() = default;

void TfrmAtualizaPedido::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui::centreOnScreen(this);
}

// The couriers on duty; the combo starts empty whatever courier the order has.
void TfrmAtualizaPedido::FormCreate()
{
    ui->cbbMotoqueiro->clear();
    ui->cbbMotoqueiro->addItems(CarregaMotoqueirosPlantao());
    ui->cbbMotoqueiro->setCurrentIndex(-1);
    ui->cbbMotoqueiro->setEditText(QString());
}

// The boxes of the current order; a whole-number fare shows as plain digits,
// so that it can be sent back as it stands.
void TfrmAtualizaPedido::MostraPedido()
{
    const db::Dataset &pedidos = *DMBUSCA->cdsMovimentoPedido;
    ui->DBidpedido->setText(db::boundText(pedidos, QStringLiteral("ID_PEDIDO")));
    ui->DBEsolicitante->setText(db::boundText(pedidos, QStringLiteral("SOLICITANTE")));
    ui->DBEvalor->setText(db::boundText(pedidos, QStringLiteral("VALOR")));
    ui->DBEobs->setText(db::boundText(pedidos, QStringLiteral("OBS")));
}

// Sends the corrected order, fetches the list again (it then stands on the
// newest order, which the boxes show) and tells the operator.
void TfrmAtualizaPedido::btnAtualizaClick()
{
    QryAtualizapedido->close();
    QryAtualizapedido->clearText();
    QryAtualizapedido->setText(QString::fromLatin1(textoAtualizaPedido));
    QryAtualizapedido->setInteger(QStringLiteral("aPedido"), core::textToInteger(ui->DBidpedido->text()));
    QryAtualizapedido->setString(QStringLiteral("aSolicitante"), ui->DBEsolicitante->text());
    QryAtualizapedido->setInteger(QStringLiteral("aValor"), core::textToInteger(ui->DBEvalor->text()));
    QryAtualizapedido->setString(QStringLiteral("aOBS"), ui->DBEobs->text());
    QryAtualizapedido->setString(QStringLiteral("aMoto"), ui->cbbMotoqueiro->currentText());
    QryAtualizapedido->exec();

    DMBUSCA->cdsMovimentoPedido->close();
    DMBUSCA->cdsMovimentoPedido->open();

    ui::information(QStringLiteral("Pedido do cliente atualizado com sucesso!"));
}
