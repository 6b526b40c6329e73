#include "rides/ufrmAtualizaPedido.h"
#include "ui_ufrmAtualizaPedido.h"

#include "data/UDM.h"
#include "data/UDMBUSCA.h"
#include "data/services/acesso.h"
#include "data/services/listas.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/db/directstatement.h"
#include "platform/dbui/binding.h"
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

    ui::guarded([this] { FormCreate(); });
    ui::guarded([this] { MostraPedido(); });
}

TfrmAtualizaPedido::~TfrmAtualizaPedido() = default;

void TfrmAtualizaPedido::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui::centreOnScreen(this);
}

// The couriers on duty, to choose from; the order's own courier is put in
// the box by MostraPedido.
void TfrmAtualizaPedido::FormCreate()
{
    ui->cbbMotoqueiro->clear();
    ui->cbbMotoqueiro->addItems(CarregaMotoqueirosPlantao());
}

// The boxes of the current order, courier included, so that what is sent is
// what the order holds unless the operator changed it. The fare shows in the
// general form (12,5), which reads back as the same amount.
void TfrmAtualizaPedido::MostraPedido()
{
    const db::Dataset &pedidos = *DMBUSCA->cdsMovimentoPedido;
    ui->DBidpedido->setText(db::boundText(pedidos, QStringLiteral("ID_PEDIDO")));
    ui->DBEsolicitante->setText(db::boundText(pedidos, QStringLiteral("SOLICITANTE")));
    ui->DBEvalor->setText(db::boundText(pedidos, QStringLiteral("VALOR")));
    ui->DBEobs->setText(db::boundText(pedidos, QStringLiteral("OBS")));
    const QString moto = db::boundText(pedidos, QStringLiteral("ID_MOTOQUEIRO"));
    ui->cbbMotoqueiro->setCurrentIndex(ui->cbbMotoqueiro->findText(moto));
    ui->cbbMotoqueiro->setEditText(moto);
}

// Sends the corrected order. Success is an update of exactly this one order
// (none: it no longer exists, and nothing is kept). The list is then fetched
// again and stands on the corrected order, the operator is told, and the
// dialog closes: a second press cannot reach another order.
void TfrmAtualizaPedido::btnAtualizaClick()
{
    acesso::ExigeGerente(QStringLiteral("corrigir pedidos"));
    const QString protocolo = ui->DBidpedido->text();
    const qint32 idPedido = core::textToInteger(protocolo);
    QryAtualizapedido->close();
    QryAtualizapedido->clearText();
    QryAtualizapedido->setText(QString::fromLatin1(textoAtualizaPedido));
    QryAtualizapedido->setInteger(QStringLiteral("aPedido"), idPedido);
    QryAtualizapedido->setString(QStringLiteral("aSolicitante"), ui->DBEsolicitante->text());
    QryAtualizapedido->setCurrencyText(QStringLiteral("aValor"), ui->DBEvalor->text());
    QryAtualizapedido->setString(QStringLiteral("aOBS"), ui->DBEobs->text());
    QryAtualizapedido->setString(QStringLiteral("aMoto"), ui->cbbMotoqueiro->currentText());
    {
        db::Transaction transacao(QryAtualizapedido->connection());
        // The check of the user's role and the audit row, in this transaction.
        db::DirectStatement auditoria(QryAtualizapedido->connection(), QStringLiteral("qryAuditoriaPedido"));
        auditoria.setText(QStringLiteral("exec pri_auditoria_pedido :aUsuario,:aPedido,:aSolicitante,:aValor,:aOBS,:aMoto"));
        auditoria.setInteger(QStringLiteral("aUsuario"), acesso::IdUsuarioAtual());
        auditoria.setInteger(QStringLiteral("aPedido"), idPedido);
        auditoria.setString(QStringLiteral("aSolicitante"), ui->DBEsolicitante->text());
        auditoria.setCurrencyText(QStringLiteral("aValor"), ui->DBEvalor->text());
        auditoria.setString(QStringLiteral("aOBS"), ui->DBEobs->text());
        auditoria.setString(QStringLiteral("aMoto"), ui->cbbMotoqueiro->currentText());
        auditoria.exec();
        if (QryAtualizapedido->exec() != 1)
            throw core::Refusal(QStringLiteral("O pedido %1 não foi encontrado: nada foi atualizado.").arg(protocolo));
        transacao.commit();
    }

    db::CachedQuery *pedidos = DMBUSCA->cdsMovimentoPedido;
    pedidos->close();
    pedidos->open();
    const int coluna = pedidos->fieldIndex(QStringLiteral("ID_PEDIDO"));
    for (int linha = 0; linha < pedidos->recordCount(); ++linha) {
        if (pedidos->value(linha, coluna).toInt() == idPedido) {
            pedidos->setCurrentRow(linha);
            break;
        }
    }

    ui::information(QStringLiteral("Pedido do cliente atualizado com sucesso!"));
    accept();
}
