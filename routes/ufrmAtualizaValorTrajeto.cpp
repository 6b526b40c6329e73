#include "routes/ufrmAtualizaValorTrajeto.h"
#include "ui_ufrmAtualizaValorTrajeto.h"

#include "data/UDM.h"
#include "data/UDMBUSCA.h"
#include "platform/core/convert.h"
#include "platform/db/directstatement.h"
#include "platform/db/gridlink.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

#include <QHeaderView>
#include <QPushButton>

TfrmAtualizaValorTrajeto *frmAtualizaValorTrajeto = nullptr;

namespace {

constexpr Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;

const char *const textoAtualizaTrajeto =
    "update trajeto2009 set id_categoria_valor =:aValor where id_trajeto =:atrajeto";

} // namespace

TfrmAtualizaValorTrajeto::TfrmAtualizaValorTrajeto(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmAtualizaValorTrajeto>())
{
    ui->setupUi(this);
    ui::installEscCloses(this);

    QryAtualizaTrajeto = new db::DirectStatement(DM->SQLConnection(), QStringLiteral("QryAtualizaTrajeto"), this);

    dsCategoriaValorCorrida = new db::GridLink(DMBUSCA->CdsCategoriaValorCorrida, this);
    dsCategoriaValorCorrida->setObjectName(QStringLiteral("dsCategoriaValorCorrida"));
    dsCategoriaValorCorrida->setColumns({
        {QStringLiteral("id_categoria_valor"), QStringLiteral("Codigo"), direita, esquerda, {}},
        {QStringLiteral("Descricao"), QStringLiteral("Descricao"), esquerda, esquerda, {}},
        {QStringLiteral("valorDia"), QStringLiteral("valorDia"), direita, esquerda, {}},
        {QStringLiteral("valorNoite"), QStringLiteral("valorNoite"), direita, esquerda, {}},
    });
    dsCategoriaValorCorrida->attach(ui->DBGrid1);
    ui->DBGrid1->verticalHeader()->hide();
    ui->DBGrid1->verticalHeader()->setDefaultSectionSize(ui->DBGrid1->fontMetrics().height() + 6);
    ui->DBGrid1->setColumnWidth(0, 60);
    ui->DBGrid1->setColumnWidth(1, 260);
    ui->DBGrid1->setColumnWidth(2, 110);
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);

    db::followCurrentRow(DMBUSCA->CdsConsultaTrajeto, this, [this] { ui::guarded([this] { MostraTrajeto(); }); });
    db::followCurrentRow(DMBUSCA->CdsCategoriaValorCorrida, this, [this] { ui::guarded([this] { MostraCategoria(); }); });

    ui::on(ui->btnAtualiza, &QPushButton::clicked, this, [this] { btnAtualizaClick(); });
    ui::on(ui->btnCancela, &QPushButton::clicked, this, [this] { btnCancelaClick(); });
    // Enter has no meaning of its own here, but a focused button takes it as a press.
    ui::installEnterPressesButtons(this);

    MostraTrajeto();
    MostraCategoria();
    ui::guarded([this] { FormCreate(); });
}

TfrmAtualizaValorTrajeto::~TfrmAtualizaValorTrajeto() = default;

void TfrmAtualizaValorTrajeto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui::centreOnScreen(this);
}

// The categories are fetched the first time they are needed in a run and kept.
void TfrmAtualizaValorTrajeto::FormCreate()
{
    if (!DMBUSCA->CdsCategoriaValorCorrida->isOpen())
        DMBUSCA->CdsCategoriaValorCorrida->open();
}

// The route and category boxes; ids show as plain digits, so that an id shown
// can be sent back as it stands.
void TfrmAtualizaValorTrajeto::MostraTrajeto()
{
    const db::Dataset &trajeto = *DMBUSCA->CdsConsultaTrajeto;
    ui->DBEdit2->setText(db::boundText(trajeto, QStringLiteral("TRAJETO")));
    ui->DBEdit3->setText(db::boundText(trajeto, QStringLiteral("VALORDIA")));
    ui->DBEdit4->setText(db::boundText(trajeto, QStringLiteral("VALORNOITE")));
    ui->edtIdCategoriaValor->setText(db::boundText(trajeto, QStringLiteral("id_categoria_valor")));
    ui->edtIdtrajeto->setText(db::boundText(trajeto, QStringLiteral("id_trajeto")));
}

void TfrmAtualizaValorTrajeto::MostraCategoria()
{
    const db::Dataset &categoria = *DMBUSCA->CdsCategoriaValorCorrida;
    ui->edtidnovovalor->setText(db::boundText(categoria, QStringLiteral("id_categoria_valor")));
    ui->dbedtVld->setText(db::boundText(categoria, QStringLiteral("valorDia")));
    ui->dbedtVlN->setText(db::boundText(categoria, QStringLiteral("valorNoite")));
}

// Moves the route shown to the category in edtidnovovalor, then shows the
// search result again as the server now reports it (current row: the first).
void TfrmAtualizaValorTrajeto::btnAtualizaClick()
{
    QryAtualizaTrajeto->close();
    QryAtualizaTrajeto->clearText();
    QryAtualizaTrajeto->setText(QString::fromLatin1(textoAtualizaTrajeto));
    QryAtualizaTrajeto->setInteger(QStringLiteral("aValor"), core::textToInteger(ui->edtidnovovalor->text()));
    QryAtualizaTrajeto->setInteger(QStringLiteral("atrajeto"), core::textToInteger(ui->edtIdtrajeto->text()));
    QryAtualizaTrajeto->exec();

    ui::information(QStringLiteral("Trajeto foi atualizado"));

    DMBUSCA->CdsConsultaTrajeto->close();
    DMBUSCA->CdsConsultaTrajeto->open();
}

void TfrmAtualizaValorTrajeto::btnCancelaClick()
{
    close();
}
