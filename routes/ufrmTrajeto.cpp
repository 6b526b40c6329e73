#include "routes/ufrmTrajeto.h"
#include "routes/ufrmAtualizaValorTrajeto.h"
#include "ui_ufrmTrajeto.h"

#include "data/UDM.h"
#include "data/UDMBUSCA.h"
#include "platform/dbui/gridlink.h"
#include "platform/db/likepattern.h"
#include "platform/report/report.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/modal.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>

TfrmTrajeto *frmTrajeto = nullptr;

const char *const TfrmTrajeto::relatorioTrajetos = ":/routes/Trajetos";
const char *const TfrmTrajeto::nomeRelatorioTrajetos = "Tabela de trajetos";

namespace {

const QColor corRecNo(0xC0, 0xC0, 0xC0);
constexpr Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment centro = Qt::AlignCenter;

void preparaGrade(QTableView *grade, db::GridLink *link, const QVector<int> &larguras)
{
    link->attach(grade);
    grade->verticalHeader()->hide();
    grade->verticalHeader()->setDefaultSectionSize(grade->fontMetrics().height() + 6);
    grade->horizontalHeader()->setHighlightSections(false);
    for (int i = 0; i < larguras.size(); ++i)
        grade->setColumnWidth(i, larguras.at(i));
    grade->horizontalHeader()->setStretchLastSection(true);
}

} // namespace

TfrmTrajeto::TfrmTrajeto(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmTrajeto>())
{
    ui->setupUi(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    ui::installEscCloses(this);

    QStyle *estilo = style();
    ui->ac_Trajeto->setIcon(estilo->standardIcon(QStyle::SP_FileDialogListView));
    ui->ac_Categoria->setIcon(estilo->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->ac_Atualiza->setIcon(estilo->standardIcon(QStyle::SP_BrowserReload));
    const char *botoes[] = {"btnTrajeto", "btnCategoria", "btnAtualiza"};
    const QList<QAction *> acoes = {ui->ac_Trajeto, ui->ac_Categoria, ui->ac_Atualiza};
    for (int i = 0; i < acoes.size(); ++i) {
        if (QWidget *botao = ui->ToolBar1->widgetForAction(acoes.at(i))) {
            botao->setObjectName(QString::fromLatin1(botoes[i]));
            botao->setAccessibleName(acoes.at(i)->text());
        }
    }

    // Routes: RecNo, name, day and night fares, description, revision date
    // (the view sends no datacad, so that column stays blank).
    dsConsultaTrajeto = new db::GridLink(DMBUSCA->CdsConsultaTrajeto, this);
    dsConsultaTrajeto->setObjectName(QStringLiteral("dsConsultaTrajeto"));
    dsConsultaTrajeto->setColumns({
        {QStringLiteral("RecNo"), QStringLiteral("RecNo"), direita, esquerda, corRecNo},
        {QStringLiteral("TRAJETO"), QStringLiteral("TRAJETO"), esquerda, esquerda, {}},
        {QStringLiteral("VALORDIA"), QStringLiteral("Dia"), direita, centro, {}},
        {QStringLiteral("VALORNOITE"), QStringLiteral("Noite"), direita, centro, {}},
        {QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO"), esquerda, esquerda, {}},
        {QStringLiteral("datacad"), QStringLiteral("Revisada"), esquerda, esquerda, {}},
    });
    preparaGrade(ui->DBGrid1, dsConsultaTrajeto, {60, 320, 100, 100, 220, 120});

    dsCategoriaValorCorrida = new db::GridLink(DMBUSCA->CdsCategoriaValorCorrida, this);
    dsCategoriaValorCorrida->setObjectName(QStringLiteral("dsCategoriaValorCorrida"));
    dsCategoriaValorCorrida->setColumns({
        {QStringLiteral("id_categoria_valor"), QStringLiteral("Id"), direita, esquerda, {}},
        {QStringLiteral("Descricao"), QStringLiteral("Descricao"), esquerda, esquerda, {}},
        {QStringLiteral("valorDia"), QStringLiteral("valorDia"), direita, esquerda, {}},
        {QStringLiteral("valorNoite"), QStringLiteral("valorNoite"), direita, esquerda, {}},
    });
    preparaGrade(ui->grdCategoriaDiaria, dsCategoriaValorCorrida, {60, 320, 110, 110});
    ui->grdCategoriaDiaria->horizontalHeader()->setStretchLastSection(false);   // fares keep their width

    ui::on(ui->edtTrajeto, &QLineEdit::textChanged, this, [this] { edtTrajetoChange(); });
    ui::on(ui->btnConsulta, &QPushButton::clicked, this, [this] { btnConsultaClick(); });
    ui::on(ui->BtnCancela, &QPushButton::clicked, this, [this] { BtnCancelaClick(); });
    ui::on(ui->btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    ui::on(ui->ac_Trajeto, &QAction::triggered, this, [this] { ac_TrajetoExecute(); });
    ui::on(ui->ac_Categoria, &QAction::triggered, this, [this] { ac_CategoriaExecute(); });
    ui::on(ui->ac_Atualiza, &QAction::triggered, this, [this] { ac_AtualizaExecute(); });

    ui->DBGrid1->installEventFilter(this);
    ui->DBGrid1->viewport()->installEventFilter(this);
    // Enter has no meaning of its own in this window, but a focused button
    // takes it as a press.
    ui::installEnterPressesButtons(this);

    ui::guarded([this] { FormCreate(); });
}

TfrmTrajeto::~TfrmTrajeto() = default;

bool TfrmTrajeto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        ui::guarded([this] { DBGrid1DblClick(); });
        return true;
    }
    // A key that produces a character opens the fare dialog: printable
    // characters and the control characters of Enter, Backspace and
    // Ctrl+letter. Esc belongs to the window, Tab to the focus chain; arrows,
    // Delete and function keys produce no character.
    if (watched == ui->DBGrid1 && event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        const int codigo = tecla->key();
        if (!tecla->text().isEmpty()) {
            const QChar c = tecla->text().at(0);
            const bool caractere = c.isPrint()
                || (c.unicode() < 0x20 && c != QLatin1Char('\t') && c.unicode() != 0x1b);
            if (caractere && codigo != Qt::Key_Escape && codigo != Qt::Key_Tab && codigo != Qt::Key_Backtab) {
                ui::guarded([this] { DBGrid1KeyPress(); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTrajeto::FormCreate()
{
    ui->PageControl1->setCurrentWidget(ui->tbTrajeto);
}

void TfrmTrajeto::edtTrajetoChange()
{
    ConsultaTrajeto();
}

void TfrmTrajeto::btnConsultaClick()
{
    ConsultaTrajeto();
}

// Route search: from five characters on, the routes whose name begins with the
// typed text, taken literally. Fewer characters send nothing and leave the
// grid as it is.
void TfrmTrajeto::ConsultaTrajeto()
{
    const QString texto = ui->edtTrajeto->text();
    if (texto.length() < 5)
        return;
    DMBUSCA->CdsConsultaTrajeto->close();
    DMBUSCA->CdsConsultaTrajeto->setParamString(0, db::likePrefix(texto, DM->SQLConnection().backend()));
    DMBUSCA->CdsConsultaTrajeto->open();
}

void TfrmTrajeto::BtnCancelaClick()
{
    close();
}

// The route table's grid on paper: the rows of the last search, in the
// grid's columns, through the report preview (from which the operator prints
// or saves).
void TfrmTrajeto::btnImprimirClick()
{
    report::ReportProject projeto(QString::fromLatin1(relatorioTrajetos));
    projeto.setDataView(QString::fromLatin1(nomeRelatorioTrajetos), DMBUSCA->CdsConsultaTrajeto);
    projeto.execute(QString::fromLatin1(nomeRelatorioTrajetos));
}

void TfrmTrajeto::ac_TrajetoExecute()
{
    ui->PageControl1->setCurrentWidget(ui->tbTrajeto);
}

// The categories are fetched the first time they are needed in a run and kept.
void TfrmTrajeto::ac_CategoriaExecute()
{
    if (!DMBUSCA->CdsCategoriaValorCorrida->isOpen())
        DMBUSCA->CdsCategoriaValorCorrida->open();
    ui->PageControl1->setCurrentWidget(ui->tbCatogoria);
}

void TfrmTrajeto::ac_AtualizaExecute()
{
    ui->PageControl1->setCurrentWidget(ui->tbAtualiza);
}

void TfrmTrajeto::DBGrid1DblClick()
{
    AbreFormModal(frmAtualizaValorTrajeto);
}

void TfrmTrajeto::DBGrid1KeyPress()
{
    AbreFormModal(frmAtualizaValorTrajeto);
}
