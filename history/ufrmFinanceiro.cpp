/*
 * Shows the cash book per day and the couriers' balances in two grids, with the period's totals in
 * a label, and prints the grid of the current page. A refresh feeds both grids from the window's
 * own data module, but only the cash book depends on the period in the boxes. Printing refreshes
 * first, so a refused period stops it as well. The sums behind the totals must be declared before
 * the first refresh, which the constructor runs as its last step.
 */
#include "history/ufrmFinanceiro.h"
#include "ui_ufrmFinanceiro.h"

#include "data/UDM.h"
#include "history/impressao.h"
#include "history/periodos.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/dbui/gridlink.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/modal.h"

#include <QHeaderView>
#include <QLocale>

namespace {

constexpr Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

TfrmFinanceiro::TfrmFinanceiro(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmFinanceiro>()),
      m_dados(std::make_unique<TDMHistorico>(DM->SQLConnection()))
{
    ui->setupUi(this);
    PreparaJanelaDePeriodo(this, ui->dtpInicio, ui->dtpFim, PresetPeriodo::Mes);
    // The refresh asks for these sums by the names given here, so a name changed in one place must
    // change in the other.
    m_dados->cdsCaixaPorDia->declareAggregate(QStringLiteral("Receitas"), QStringLiteral("sum (RECEITAS)"));
    m_dados->cdsCaixaPorDia->declareAggregate(QStringLiteral("Despesas"), QStringLiteral("sum (DESPESAS)"));

    auto *caixa = new db::GridLink(m_dados->cdsCaixaPorDia, this);
    caixa->setColumns({{QStringLiteral("DIA"), QStringLiteral("Dia"), esquerda, esquerda, {}},
                       {QStringLiteral("RECEITAS"), QStringLiteral("Receitas"), direita, direita, {}},
                       {QStringLiteral("DESPESAS"), QStringLiteral("Despesas"), direita, direita, {}},
                       {QStringLiteral("SALDO_DIA"), QStringLiteral("Saldo do dia"), direita, direita, {}},
                       {QStringLiteral("SALDO"), QStringLiteral("Saldo acumulado"), direita, direita, {}}});
    caixa->attach(ui->grdCaixa);
    auto *saldos = new db::GridLink(m_dados->cdsSaldoMotoqueiros, this);
    saldos->setColumns({{QStringLiteral("NR_MATRICULA"), QStringLiteral("Matrícula"), direita, direita, {}},
                        {QStringLiteral("NOME"), QStringLiteral("Motoqueiro"), esquerda, esquerda, {}},
                        {QStringLiteral("VL_LIMITE_DEBITO"), QStringLiteral("Limite"), direita, direita, {}},
                        {QStringLiteral("VL_SALDO"), QStringLiteral("Saldo"), direita, direita, {}},
                        {QStringLiteral("SITUACAO"), QStringLiteral("Situação"), esquerda, esquerda, {}}});
    saldos->attach(ui->grdSaldos);
    // Kept so that the destructor can delete the links itself.
    m_links << caixa << saldos;
    for (QTableView *v : {ui->grdCaixa, ui->grdSaldos}) {
        v->verticalHeader()->hide();
        v->horizontalHeader()->setStretchLastSection(true);
    }
    ui::on(ui->btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    ui::on(ui->btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    ui::on(ui->btnFechar, &QPushButton::clicked, this, [this] { close(); });
    btnAtualizarClick();
}

TfrmFinanceiro::~TfrmFinanceiro()
{
    // The links are also children of the dialog, but children are deleted after the members, when
    // the data module is already gone. Deleting them here lets them go while their queries still
    // exist.
    qDeleteAll(m_links);
}

void TfrmFinanceiro::btnAtualizarClick()
{
    const auto [inicio, fim] = PeriodoDasCaixas(ui->dtpInicio, ui->dtpFim);
    m_dados->AbreCaixaPorDia(inicio, fim);
    // This query takes no period. It is closed first so that opening it reads the balances afresh.
    m_dados->cdsSaldoMotoqueiros->close();
    m_dados->cdsSaldoMotoqueiros->open();
    const double receitas = m_dados->cdsCaixaPorDia->aggregateValue(QStringLiteral("Receitas")).toDouble();
    const double despesas = m_dados->cdsCaixaPorDia->aggregateValue(QStringLiteral("Despesas")).toDouble();
    // The balance here is that of the period alone: receipts of 1500 and expenses of 400 show
    // 1100, whatever the accumulated column of the grid says.
    ui->lblTotais->setText(QStringLiteral("Receitas %1 — Despesas %2 — Saldo %3")
                               .arg(core::formatMoney(receitas), core::formatMoney(despesas),
                                    core::formatMoney(receitas - despesas)));
    for (QTableView *v : {ui->grdCaixa, ui->grdSaldos})
        v->resizeColumnsToContents();
}

void TfrmFinanceiro::btnImprimirClick()
{
    // Read again with the period in the boxes, which the report's title names.
    btnAtualizarClick();
    QMap<QString, QString> p;
    // Page 0 is the cash book and prints under the period of the boxes; otherwise the couriers'
    // balances are printed.
    if (ui->pgcFinanceiro->currentIndex() == 0) {
        p.insert(QStringLiteral("periodo"), TextoPeriodo(ui->dtpInicio->dateTime(), ui->dtpFim->dateTime()));
        ImprimeHistorico(QStringLiteral("Caixa por dia"), m_dados->cdsCaixaPorDia, p);
        return;
    }
    // Balances belong to a moment, not to a period, so their heading gives the current date and
    // time instead of the boxes.
    p.insert(QStringLiteral("periodo"),
             QStringLiteral("em %1").arg(QLocale().toString(QDateTime::currentDateTime(), QStringLiteral("dd/MM/yyyy HH:mm"))));
    ImprimeHistorico(QStringLiteral("Saldo dos motoqueiros"), m_dados->cdsSaldoMotoqueiros, p);
}

void AbreFinanceiro()
{
    ui::openModal([](QWidget *parent) -> QDialog * { return new TfrmFinanceiro(parent); });
}
