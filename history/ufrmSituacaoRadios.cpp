/*
 * Shows three lists on three tabs, counts the rows of the tab in front and prints it. The tab
 * index ties it all together: report titles, count texts, grids and queries are arrays in the
 * order of Pagina, so a new or moved page has to change in each of them and in the form. The
 * constructor binds the grids, then loads them through btnAtualizarClick, which ends in
 * MostraContagem; btnImprimirClick reuses the label text written there.
 */
#include "history/ufrmSituacaoRadios.h"
#include "ui_ufrmSituacaoRadios.h"

#include "data/UDM.h"
#include "history/impressao.h"
#include "platform/dbui/gridlink.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/modal.h"

#include <QHeaderView>
#include <QLocale>

namespace {

constexpr Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;

const char *const kRelatorios[] = {"Rádios locados", "Motoqueiros sem rádio", "Motoqueiros no plantão"};
const char *const kContagem[] = {"%1 rádios locados", "%1 motoqueiros ativos sem rádio hoje", "%1 motoqueiros no plantão"};

} // namespace

TfrmSituacaoRadios::TfrmSituacaoRadios(Pagina pagina, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmSituacaoRadios>()),
      m_dados(std::make_unique<TDMHistorico>(DM->SQLConnection()))
{
    ui->setupUi(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    ui::installEscCloses(this);
    ui::installEnterPressesButtons(this);

    const QVector<QPair<db::CachedQuery *, QVector<db::GridLink::Column>>> grades = {
        {m_dados->cdsSituacaoRadios,
         {{QStringLiteral("CD_RADIO"), QStringLiteral("Rádio"), direita, direita, {}},
          {QStringLiteral("NR_SERIAL"), QStringLiteral("Série"), esquerda, esquerda, {}},
          {QStringLiteral("NR_MATRICULA"), QStringLiteral("Matrícula"), direita, direita, {}},
          {QStringLiteral("NOME"), QStringLiteral("Motoqueiro"), esquerda, esquerda, {}},
          {QStringLiteral("DT_LOCACAO"), QStringLiteral("Locado desde"), esquerda, esquerda, {}}}},
        {m_dados->cdsSemRadio,
         {{QStringLiteral("NR_MATRICULA"), QStringLiteral("Matrícula"), direita, direita, {}},
          {QStringLiteral("NOME"), QStringLiteral("Motoqueiro"), esquerda, esquerda, {}},
          {QStringLiteral("TELEFONE"), QStringLiteral("Telefone"), esquerda, esquerda, {}},
          {QStringLiteral("ULTIMA_LOCACAO"), QStringLiteral("Última locação"), esquerda, esquerda, {}}}},
        {m_dados->cdsPlantao,
         {{QStringLiteral("NR_MATRICULA"), QStringLiteral("Matrícula"), direita, direita, {}},
          {QStringLiteral("NOME"), QStringLiteral("Motoqueiro"), esquerda, esquerda, {}},
          {QStringLiteral("CD_RADIO"), QStringLiteral("Rádio"), direita, direita, {}},
          {QStringLiteral("DT_LOCACAO"), QStringLiteral("Desde"), esquerda, esquerda, {}},
          {QStringLiteral("VL_SALDO"), QStringLiteral("Saldo"), direita, direita, {}}}},
    };
    QTableView *views[] = {ui->grdRadios, ui->grdSemRadio, ui->grdPlantao};
    for (int i = 0; i < 3; ++i) {
        auto *link = new db::GridLink(grades.at(i).first, this);
        link->setColumns(grades.at(i).second);
        link->attach(views[i]);
        views[i]->verticalHeader()->hide();
        views[i]->horizontalHeader()->setStretchLastSection(true);
        m_links << link;
    }
    // The page is chosen before currentChanged is connected, so MostraContagem does not run while
    // the queries are still unopened; the first count comes from the refresh that ends the
    // constructor.
    ui->pgcSituacao->setCurrentIndex(pagina);
    ui::on(ui->btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    ui::on(ui->btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    ui::on(ui->btnFechar, &QPushButton::clicked, this, [this] { close(); });
    // Changing tabs only rewrites the count; the rows stay those of the last refresh.
    ui::on(ui->pgcSituacao, &QTabWidget::currentChanged, this, [this] { MostraContagem(); });
    btnAtualizarClick();
}

TfrmSituacaoRadios::~TfrmSituacaoRadios()
{
    // The links go here, while the queries in m_dados and the grids still exist; members and child
    // widgets are destroyed only after this body.
    qDeleteAll(m_links);
}

void TfrmSituacaoRadios::btnAtualizarClick()
{
    // Reopening is what brings in the rentals made since the last load.
    m_dados->cdsSituacaoRadios->close();
    m_dados->cdsSituacaoRadios->open();
    // The date is taken at each refresh, so a window left open past midnight moves on to the new
    // day.
    m_dados->AbreSemRadio(QDate::currentDate());
    m_dados->cdsPlantao->close();
    m_dados->cdsPlantao->open();
    // Widths depend on the rows just loaded, so they are fitted again after each load.
    for (QTableView *v : {ui->grdRadios, ui->grdSemRadio, ui->grdPlantao})
        v->resizeColumnsToContents();
    MostraContagem();
}

void TfrmSituacaoRadios::MostraContagem()
{
    const int i = ui->pgcSituacao->currentIndex();
    const db::CachedQuery *cds[] = {m_dados->cdsSituacaoRadios, m_dados->cdsSemRadio, m_dados->cdsPlantao};
    // With 12 rows on the first page this gives "12 rádios locados".
    ui->lblContagem->setText(QString::fromUtf8(kContagem[i]).arg(cds[i]->recordCount()));
}

void TfrmSituacaoRadios::btnImprimirClick()
{
    const int i = ui->pgcSituacao->currentIndex();
    db::CachedQuery *cds[] = {m_dados->cdsSituacaoRadios, m_dados->cdsSemRadio, m_dados->cdsPlantao};
    QMap<QString, QString> p;
    // The stamp is the moment of printing, while the rows are those of the last refresh.
    p.insert(QStringLiteral("periodo"),
             QStringLiteral("em %1").arg(QLocale().toString(QDateTime::currentDateTime(), QStringLiteral("dd/MM/yyyy HH:mm"))));
    // The printed summary copies the label, so paper and screen show the same count.
    p.insert(QStringLiteral("resumo"), QStringLiteral(" — %1").arg(ui->lblContagem->text()));
    ImprimeHistorico(QString::fromUtf8(kRelatorios[i]), cds[i], p);
}

void AbreSituacaoRadios(TfrmSituacaoRadios::Pagina pagina)
{
    ui::openModal([pagina](QWidget *parent) -> QDialog * { return new TfrmSituacaoRadios(pagina, parent); });
}
