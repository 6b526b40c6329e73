#include "rides/ufrmMovimentoCorridas.h"
#include "rides/ufrmAtualizaPedido.h"
#include "ui_ufrmMovimentoCorridas.h"

#include "data/UDMBUSCA.h"
#include "platform/db/dataset.h"
#include "platform/dbui/gridlink.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/modal.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>

TfrmMovimentoCorridas *frmMovimentoCorridas = nullptr;

// The rows of the Consulta page: a copy of the orders the movement list holds,
// with the same declared fields, over which the window sets its own filter.
// Filtering here moves neither the shared query's current row nor its grid.
class CopiaMovimento : public db::Dataset {
public:
    CopiaMovimento(db::Dataset *origem, QObject *parent)
        : db::Dataset(origem->connection(), QStringLiteral("cdsConsulta"), parent), m_origem(origem)
    {
        for (const db::FieldDef &def : origem->declaredFields())
            declareField(def);
    }

    // Takes the rows the source holds now (none when it is closed).
    void copia()
    {
        if (!m_origem->isOpen()) {
            close();
            return;
        }
        QStringList colunas;
        QVector<int> indices;
        for (int c = 0; c < m_origem->fieldCount(); ++c) {
            const db::FieldDef *def = m_origem->fieldDef(c);
            if (def && def->calculated)
                continue;
            colunas << m_origem->fieldName(c);
            indices << c;
        }
        QVector<QVector<QVariant>> linhas;
        linhas.reserve(m_origem->recordCount());
        for (int r = 0; r < m_origem->recordCount(); ++r) {
            QVector<QVariant> linha;
            linha.reserve(indices.size());
            for (int c : indices)
                linha << m_origem->value(r, c);
            linhas << linha;
        }
        setResult(std::make_shared<db::MemoryResultSet>(colunas, linhas));
    }

private:
    db::Dataset *m_origem;
};

namespace {

const QColor corRecNo(0xC0, 0xC0, 0xC0);
constexpr Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment centro = Qt::AlignCenter;

// The columns of the movement grid; the Consulta grid shows the same.
QVector<db::GridLink::Column> colunasMovimento()
{
    return {
        {QStringLiteral("RecNo"), QStringLiteral("RecNo"), esquerda, esquerda, corRecNo},
        {QStringLiteral("ID_MOTOQUEIRO"), QStringLiteral("Moto"), esquerda, esquerda, {}},
        {QStringLiteral("TELEFONE"), QStringLiteral("Telefone"), centro, esquerda, {}},
        {QStringLiteral("SOLICITANTE"), QStringLiteral("Solicitante"), esquerda, esquerda, {}},
        {QStringLiteral("Endereco"), QStringLiteral("Endereco"), esquerda, esquerda, {}},
        {QStringLiteral("BAIRRO"), QStringLiteral("BAIRRO"), esquerda, esquerda, {}},
        {QStringLiteral("VALOR"), QStringLiteral("R$"), centro, centro, {}, true},
        {QStringLiteral("CATEGORIA_TELEFONE"), QStringLiteral("Telefone ?"), esquerda, esquerda, {}},
        {QStringLiteral("USUARIO"), QStringLiteral("Usuario"), esquerda, esquerda, {}},
        {QStringLiteral("Data"), QStringLiteral("Data"), esquerda, centro, {}},
        {QStringLiteral("OBS"), QStringLiteral("OBS"), esquerda, esquerda, {}},
    };
}

void preparaGrade(QTableView *grade)
{
    static const int larguras[] = {52, 50, 90, 160, 240, 140, 50, 100, 90, 130, 200};
    grade->verticalHeader()->hide();
    grade->verticalHeader()->setDefaultSectionSize(grade->fontMetrics().height() + 6);
    grade->horizontalHeader()->setHighlightSections(false);
    for (int i = 0; i < int(std::size(larguras)); ++i)
        grade->setColumnWidth(i, larguras[i]);
    grade->horizontalHeader()->setStretchLastSection(true);
}

} // namespace

TfrmMovimentoCorridas::TfrmMovimentoCorridas(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmMovimentoCorridas>())
{
    ui->setupUi(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    ui::installEscCloses(this);

    QStyle *estilo = style();
    ui->ac_Atualiza->setIcon(estilo->standardIcon(QStyle::SP_BrowserReload));
    ui->ac_Consulta->setIcon(estilo->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->ac_Sair->setIcon(estilo->standardIcon(QStyle::SP_DialogCloseButton));
    const char *botoes[] = {"btnAtualiza", "btnConsulta", "btnSair"};
    const QList<QAction *> acoes = {ui->ac_Atualiza, ui->ac_Consulta, ui->ac_Sair};
    for (int i = 0; i < acoes.size(); ++i) {
        if (QWidget *botao = ui->ToolBar1->widgetForAction(acoes.at(i))) {
            botao->setObjectName(QString::fromLatin1(botoes[i]));
            botao->setAccessibleName(acoes.at(i)->text());
        }
    }
    // F2 refreshes while this window is the active one, whatever has the focus.
    addAction(ui->ac_Atualiza);

    DMBUSCA->dsMovPedido->setColumns(colunasMovimento());
    DMBUSCA->dsMovPedido->attach(ui->grdMovimento);
    preparaGrade(ui->grdMovimento);

    cdsConsulta = new CopiaMovimento(DMBUSCA->cdsMovimentoPedido, this);
    ds = new db::GridLink(cdsConsulta, this);
    ds->setObjectName(QStringLiteral("ds"));
    ds->setColumns(colunasMovimento());
    ds->attach(ui->grdConsulta);
    preparaGrade(ui->grdConsulta);

    // The filter offers the movement grid's columns, by title; RecNo is a
    // position, not data.
    for (const db::GridLink::Column &coluna : colunasMovimento()) {
        if (coluna.field.compare(QLatin1String("RecNo"), Qt::CaseInsensitive) != 0)
            ui->cbbTabela->addItem(coluna.title, coluna.field);
    }

    // The Consulta page follows every fetch of the list.
    connect(DMBUSCA->cdsMovimentoPedido, &db::Dataset::opened, this, [this] { ui::guarded([this] { CopiaPedidos(); }); });
    connect(DMBUSCA->cdsMovimentoPedido, &db::Dataset::closed, this, [this] { ui::guarded([this] { CopiaPedidos(); }); });

    ui::on(ui->ac_Atualiza, &QAction::triggered, this, [this] { ac_AtualizaExecute(); });
    ui::on(ui->ac_Consulta, &QAction::triggered, this, [this] { ac_ConsultaExecute(); });
    ui::on(ui->ac_Sair, &QAction::triggered, this, [this] { ac_SairExecute(); });
    ui::on(ui->btnFiltra, &QPushButton::clicked, this, [this] { btnFiltraClick(); });
    ui::on(ui->lblDesativaFiltro, &QLabel::linkActivated, this, [this] { lblDesativaFiltroClick(); });

    ui->grdMovimento->installEventFilter(this);
    ui->grdMovimento->viewport()->installEventFilter(this);
    // Enter has no meaning of its own here, but a focused button takes it as a press.
    ui::installEnterPressesButtons(this);

    ui::guarded([this] { FormCreate(); });
}

TfrmMovimentoCorridas::~TfrmMovimentoCorridas() = default;

bool TfrmMovimentoCorridas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->grdMovimento->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        ui::guarded([this] { grdMovimentoDblClick(); });
        return true;
    }
    // Enter on a row opens the correction, as the double-click does.
    if (watched == ui->grdMovimento && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && DMBUSCA->cdsMovimentoPedido->currentRow() >= 0) {
            ui::guarded([this] { grdMovimentoDblClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Each opening shows the server's current hundred newest orders.
void TfrmMovimentoCorridas::FormCreate()
{
    ui->PageControl1->setCurrentWidget(ui->tbMovimento);
    DMBUSCA->cdsMovimentoPedido->close();
    DMBUSCA->cdsMovimentoPedido->open();
}

void TfrmMovimentoCorridas::ac_AtualizaExecute()
{
    DMBUSCA->cdsMovimentoPedido->close();
    DMBUSCA->cdsMovimentoPedido->open();
}

void TfrmMovimentoCorridas::ac_ConsultaExecute()
{
    ui->PageControl1->setCurrentWidget(ui->tbConsulta);
}

void TfrmMovimentoCorridas::ac_SairExecute()
{
    close();
}

void TfrmMovimentoCorridas::grdMovimentoDblClick()
{
    AbreFormModal(frmAtualizaPedido);
}

// Keeps the rows of the column chosen whose text, upper-cased, begins with the
// typed text, upper-cased, taken literally. Nothing is sent to the server.
void TfrmMovimentoCorridas::btnFiltraClick()
{
    const QString campo = ui->cbbTabela->currentData().toString();
    const QString valor = ui->edtvalor->text();
    if (campo.isEmpty() || valor.isEmpty())
        return;
    if (!cdsConsulta->isOpen())
        CopiaPedidos();
    cdsConsulta->setFilter(campo, valor);
    m_filtroAtivo = true;
    m_filtroCampo = campo;
    m_filtroValor = valor;
    MostraTotal();
}

void TfrmMovimentoCorridas::lblDesativaFiltroClick()
{
    m_filtroAtivo = false;
    cdsConsulta->clearFilter();
    MostraTotal();
}

// A new copy of the list after each fetch, with the filter of the page kept.
void TfrmMovimentoCorridas::CopiaPedidos()
{
    cdsConsulta->copia();
    if (cdsConsulta->isOpen()) {
        if (m_filtroAtivo)
            cdsConsulta->setFilter(m_filtroCampo, m_filtroValor);
        else if (cdsConsulta->filtered())
            cdsConsulta->clearFilter();
    }
    MostraTotal();
}

void TfrmMovimentoCorridas::MostraTotal()
{
    const int pedidos = cdsConsulta->isOpen() ? cdsConsulta->recordCount() : 0;
    ui->lblTotal->setText(QString::number(pedidos));
    // A screen reader hears what the figure counts, not a bare number.
    ui->lblTotal->setAccessibleName(QStringLiteral("Total: %1 pedidos").arg(pedidos));
}
