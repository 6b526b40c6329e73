#include "routes/ufrmAtualizaValorTrajeto.h"
#include "ui_ufrmAtualizaValorTrajeto.h"

#include "data/UDM.h"
#include "data/UDMBUSCA.h"
#include "data/services/acesso.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/db/directstatement.h"
#include "platform/dbui/binding.h"
#include "platform/dbui/gridlink.h"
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

// Moves the route shown to the category in edtidnovovalor. Success is an
// update of exactly this one route (none: it no longer exists, and nothing is
// kept). The search result is then fetched again and stands on that route,
// and the dialog closes: a second press cannot reach another route.
void TfrmAtualizaValorTrajeto::btnAtualizaClick()
{
    acesso::ExigeGerente(QStringLiteral("mudar a categoria de valor de um trajeto"));
    const QString idTrajeto = ui->edtIdtrajeto->text();
    QryAtualizaTrajeto->close();
    QryAtualizaTrajeto->clearText();
    QryAtualizaTrajeto->setText(QString::fromLatin1(textoAtualizaTrajeto));
    QryAtualizaTrajeto->setInteger(QStringLiteral("aValor"), core::textToInteger(ui->edtidnovovalor->text()));
    const qint32 trajeto = core::textToInteger(idTrajeto);
    QryAtualizaTrajeto->setInteger(QStringLiteral("atrajeto"), trajeto);
    {
        db::Transaction transacao(QryAtualizaTrajeto->connection());
        // The check of the user's role and the audit row, in this transaction.
        db::DirectStatement auditoria(QryAtualizaTrajeto->connection(), QStringLiteral("qryAuditoriaTrajeto"));
        auditoria.setText(QStringLiteral("exec pri_auditoria_trajeto :aUsuario,:atrajeto,:aValor"));
        auditoria.setInteger(QStringLiteral("aUsuario"), acesso::IdUsuarioAtual());
        auditoria.setInteger(QStringLiteral("atrajeto"), trajeto);
        auditoria.setInteger(QStringLiteral("aValor"), core::textToInteger(ui->edtidnovovalor->text()));
        auditoria.exec();
        if (QryAtualizaTrajeto->exec() != 1)
            throw core::Refusal(QStringLiteral("O trajeto %1 não foi encontrado: nada foi atualizado.")
                                    .arg(ui->DBEdit2->text().isEmpty() ? idTrajeto : ui->DBEdit2->text()));
        transacao.commit();
    }

    ui::information(QStringLiteral("Trajeto foi atualizado"));

    db::CachedQuery *trajetos = DMBUSCA->CdsConsultaTrajeto;
    trajetos->close();
    trajetos->open();
    const int coluna = trajetos->fieldIndex(QStringLiteral("id_trajeto"));
    for (int linha = 0; linha < trajetos->recordCount(); ++linha) {
        if (trajetos->value(linha, coluna).toInt() == trajeto) {
            trajetos->setCurrentRow(linha);
            break;
        }
    }
    accept();
}

void TfrmAtualizaValorTrajeto::btnCancelaClick()
{
    close();
}
