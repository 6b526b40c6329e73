/*
 * Lists the rides of a period, filtered by street, district, courier and operator, with an
 * optional second grid that sums them by a chosen group. The controls are gathered into one
 * filter, which opens both the detailed and the grouped query, so the two grids answer the same
 * question. Printing runs the same consultation again and then picks the report by the grouping.
 * The constructor sets the boxes, the grouping and the grid links before it fills the filters,
 * because filling them ends in the first consultation.
 */
#include "history/ufrmHistoricoCorridas.h"
#include "ui_ufrmHistoricoCorridas.h"

#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "data/UDM.h"
#include "data/UDMBUSCA.h"
#include "data/udmMotoqueiro.h"
#include "history/filtros.h"
#include "history/impressao.h"
#include "platform/dbui/gridlink.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/modal.h"

#include <QHeaderView>
#include <QLocale>

namespace {

constexpr Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;

// The position in this list is cast to the grouping passed to the query, so reordering the names
// would change what is grouped. Position 0 means no grouping.
const char *const kAgrupamentos[] = {"Nenhum", "Dia", "Rua", "Bairro", "Setor", "Motoqueiro", "Operador"};

void preparaGrade(QTableView *grd)
{
    grd->verticalHeader()->hide();
    grd->horizontalHeader()->setStretchLastSection(true);
    grd->setAlternatingRowColors(true);
}

} // namespace

TfrmHistoricoCorridas::TfrmHistoricoCorridas(PresetPeriodo preset, int agrupamento, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmHistoricoCorridas>()),
      m_dados(std::make_unique<TDMHistorico>(DM->SQLConnection()))
{
    ui->setupUi(this);
    PreparaJanelaDePeriodo(this, ui->dtpInicio, ui->dtpFim, preset);

    for (const char *nome : kAgrupamentos)
        ui->cbbAgrupamento->addItem(QString::fromUtf8(nome));
    // An index outside the list leaves the combo without a selection, at -1, which the
    // consultation treats like "Nenhum".
    ui->cbbAgrupamento->setCurrentIndex(agrupamento);

    dsCorridas = new db::GridLink(m_dados->cdsCorridas, this);
    dsCorridas->setObjectName(QStringLiteral("dsCorridas"));
    dsCorridas->setColumns({
        {QStringLiteral("DATA"), QStringLiteral("Data"), esquerda, esquerda, {}},
        {QStringLiteral("TELEFONE"), QStringLiteral("Telefone"), esquerda, esquerda, {}},
        {QStringLiteral("SOLICITANTE"), QStringLiteral("Solicitante"), esquerda, esquerda, {}},
        {QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), esquerda, esquerda, {}},
        {QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), esquerda, esquerda, {}},
        {QStringLiteral("SETOR"), QStringLiteral("Setor"), esquerda, esquerda, {}},
        {QStringLiteral("DESTINO"), QStringLiteral("Destino"), esquerda, esquerda, {}},
        {QStringLiteral("VALOR"), QStringLiteral("Valor"), direita, direita, {}},
        {QStringLiteral("MOTOQUEIRO"), QStringLiteral("Moto"), esquerda, esquerda, {}},
        {QStringLiteral("OPERADOR"), QStringLiteral("Operador"), esquerda, esquerda, {}},
    });
    dsCorridas->attach(ui->grdCorridas);
    preparaGrade(ui->grdCorridas);

    dsGrupos = new db::GridLink(m_dados->cdsCorridasAgrupadas, this);
    dsGrupos->setObjectName(QStringLiteral("dsGrupos"));
    dsGrupos->setColumns({
        {QStringLiteral("GRUPO"), QStringLiteral("Grupo"), esquerda, esquerda, {}},
        {QStringLiteral("CORRIDAS"), QStringLiteral("Corridas"), direita, direita, {}},
        {QStringLiteral("VALOR"), QStringLiteral("Valor"), direita, direita, {}},
    });
    dsGrupos->attach(ui->grdGrupos);
    preparaGrade(ui->grdGrupos);

    ui::on(ui->btnConsultar, &QPushButton::clicked, this, [this] { btnConsultarClick(); });
    ui::on(ui->btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    ui::on(ui->btnFechar, &QPushButton::clicked, this, [this] { close(); });
    // Must stay last: it runs the first consultation, which needs the links, the boxes and the
    // grouping in place.
    FormCreate();
}

// Being children of the dialog, the links would otherwise be deleted only after its members, with
// the data module already destroyed.
TfrmHistoricoCorridas::~TfrmHistoricoCorridas()
{
    // The links go before the queries they show.
    delete dsCorridas;
    delete dsGrupos;
}

void TfrmHistoricoCorridas::FormCreate()
{
    PreencheFiltro(ui->cbbRua, DMBUSCA->CdsListaRuabairro, QStringLiteral("RuaBairro"), QStringLiteral("id_logradouro"));
    PreencheFiltro(ui->cbbBairro, DMBUSCA->CdsListaBairro, QStringLiteral("bairro"), QStringLiteral("id_bairro"));
    // The registration number is both the text shown and the key, so this filter is later read as
    // text, not as a number.
    PreencheFiltro(ui->cbbMotoqueiro, DMMotoqueiro->CdsListaMotoqueiro, QStringLiteral("nr_matricula"),
                   QStringLiteral("nr_matricula"));
    PreencheFiltro(ui->cbbOperador, m_dados->cdsUsuarios, QStringLiteral("nm_usuario"), QStringLiteral("id_usuario"));
    btnConsultarClick();
}

TDMHistorico::Filtro TfrmHistoricoCorridas::filtro() const
{
    TDMHistorico::Filtro f;
    const Periodo p = PeriodoDasCaixas(ui->dtpInicio, ui->dtpFim);
    f.inicio = p.inicio;
    f.fim = p.fim;
    f.idLogradouro = ChaveDoFiltro(ui->cbbRua, QStringLiteral("A rua"));
    f.idBairro = ChaveDoFiltro(ui->cbbBairro, QStringLiteral("O bairro"));
    const QString moto = ChaveTextoDoFiltro(ui->cbbMotoqueiro, QStringLiteral("O motoqueiro"));
    // Orders carry the courier as typed: four digits.
    f.motoqueiro = moto.isEmpty() ? QString() : moto.rightJustified(4, QLatin1Char('0'));
    f.idUsuario = ChaveDoFiltro(ui->cbbOperador, QStringLiteral("O operador"));
    return f;
}

void TfrmHistoricoCorridas::btnConsultarClick()
{
    // Built before any query is opened: when a box is refused, the grids keep the rows of the last
    // consultation.
    const TDMHistorico::Filtro f = filtro();
    m_dados->AbreCorridas(f);
    const int agrupamento = ui->cbbAgrupamento->currentIndex();
    if (agrupamento > 0) {
        m_dados->AbreCorridasAgrupadas(f, Agrupamento(agrupamento));
        // Set again at each grouped consultation so that the first column is headed by the chosen
        // group, such as "Bairro", instead of the general "Grupo".
        dsGrupos->setColumns({
            {QStringLiteral("GRUPO"), ui->cbbAgrupamento->currentText(), esquerda, esquerda, {}},
            {QStringLiteral("CORRIDAS"), QStringLiteral("Corridas"), direita, direita, {}},
            {QStringLiteral("VALOR"), QStringLiteral("Valor"), direita, direita, {}},
        });
    } else {
        // Closing drops the groups of an earlier consultation, which no longer match the filter.
        m_dados->cdsCorridasAgrupadas->close();
    }
    ui->grdGrupos->setVisible(agrupamento > 0);
    // Done after the queries are open, since the widths are taken from the rows now shown.
    for (QTableView *g : {ui->grdCorridas, ui->grdGrupos})
        g->resizeColumnsToContents();
    MostraTotal();
}

// Count and sum come from the detailed rows even when a grouping is on, so the total does not
// depend on how the rides are grouped. One row reads "1 corrida", none reads "0 corridas".
void TfrmHistoricoCorridas::MostraTotal()
{
    const int corridas = m_dados->cdsCorridas->recordCount();
    const double valor = m_dados->cdsCorridas->aggregateValue(QStringLiteral("TotalValor")).toDouble();
    ui->lblTotal->setText(QStringLiteral("%1 %2 — %3")
                              .arg(QLocale().toString(corridas),
                                   corridas == 1 ? QStringLiteral("corrida") : QStringLiteral("corridas"),
                                   core::formatMoney(valor)));
}

void TfrmHistoricoCorridas::btnImprimirClick()
{
    // The report's title names the period and filters in the boxes: the rows
    // are read again with them, so a period typed but not yet consulted never
    // heads the rows of the previous one.
    btnConsultarClick();
    QMap<QString, QString> p;
    p.insert(QStringLiteral("periodo"), TextoPeriodo(ui->dtpInicio->dateTime(), ui->dtpFim->dateTime()));
    // The dash travels inside the value, so a report printed without a summary shows no stray
    // separator.
    p.insert(QStringLiteral("resumo"), QStringLiteral(" — %1").arg(ui->lblTotal->text()));
    // With a grouping the summed rows are printed and the report is told the group's name in lower
    // case, "Bairro" as "bairro"; otherwise the detailed rows go out.
    if (ui->cbbAgrupamento->currentIndex() > 0 && m_dados->cdsCorridasAgrupadas->isOpen()) {
        p.insert(QStringLiteral("agrupamento"), ui->cbbAgrupamento->currentText().toLower());
        ImprimeHistorico(QStringLiteral("Corridas agrupadas"), m_dados->cdsCorridasAgrupadas, p);
        return;
    }
    ImprimeHistorico(QStringLiteral("Corridas do período"), m_dados->cdsCorridas, p);
}

void AbreHistoricoCorridas(PresetPeriodo preset, int agrupamento)
{
    // Both values are captured by copy, so the function that builds the window does not depend on
    // this call's parameters.
    ui::openModal([preset, agrupamento](QWidget *parent) -> QDialog * {
        return new TfrmHistoricoCorridas(preset, agrupamento, parent);
    });
}
