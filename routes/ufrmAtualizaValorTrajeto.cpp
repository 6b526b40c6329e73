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

// The text a bound box shows for a field of the dataset's current row: blank
// when the dataset is closed or empty; money in the money form; integers as
// plain digits, so that an id shown can be sent back as it stands.
QString textoDoCampo(const db::Dataset *dataset, const QString &campo)
{
    if (!dataset->isOpen() || dataset->currentRow() < 0)
        return {};
    const db::Field field = dataset->field(campo);
    if (field.isNull())
        return {};
    const db::FieldDef *def = dataset->fieldDef(dataset->fieldIndex(campo));
    if (def && def->money)
        return field.displayText();
    if (def && (def->type == db::FieldType::Decimal || def->type == db::FieldType::Float))
        return core::floatToText(field.asFloat());
    return field.asString();
}

void segueLinhaAtual(db::Dataset *dataset, QObject *contexto, const std::function<void()> &mostra)
{
    QObject::connect(dataset, &db::Dataset::opened, contexto, mostra);
    QObject::connect(dataset, &db::Dataset::closed, contexto, mostra);
    QObject::connect(dataset, &db::Dataset::currentRowChanged, contexto, mostra);
    QObject::connect(dataset, &db::Dataset::rowsChanged, contexto, mostra);
}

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
    QryAtualizaTrajeto->setObjectName(QStringLiteral("QryAtualizaTrajeto"));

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

    segueLinhaAtual(DMBUSCA->CdsConsultaTrajeto, this, [this] { MostraTrajeto(); });
    segueLinhaAtual(DMBUSCA->CdsCategoriaValorCorrida, this, [this] { MostraCategoria(); });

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

void TfrmAtualizaValorTrajeto::MostraTrajeto()
{
    const db::Dataset *trajeto = DMBUSCA->CdsConsultaTrajeto;
    ui->DBEdit2->setText(textoDoCampo(trajeto, QStringLiteral("TRAJETO")));
    ui->DBEdit3->setText(textoDoCampo(trajeto, QStringLiteral("VALORDIA")));
    ui->DBEdit4->setText(textoDoCampo(trajeto, QStringLiteral("VALORNOITE")));
    ui->edtIdCategoriaValor->setText(textoDoCampo(trajeto, QStringLiteral("id_categoria_valor")));
    ui->edtIdtrajeto->setText(textoDoCampo(trajeto, QStringLiteral("id_trajeto")));
}

void TfrmAtualizaValorTrajeto::MostraCategoria()
{
    const db::Dataset *categoria = DMBUSCA->CdsCategoriaValorCorrida;
    ui->edtidnovovalor->setText(textoDoCampo(categoria, QStringLiteral("id_categoria_valor")));
    ui->dbedtVld->setText(textoDoCampo(categoria, QStringLiteral("valorDia")));
    ui->dbedtVlN->setText(textoDoCampo(categoria, QStringLiteral("valorNoite")));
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
