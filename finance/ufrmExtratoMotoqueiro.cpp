/*
 * Runs the courier statement window over datasets that belong to DMMotoqueiro, which must exist
 * before the window does. A query reads the courier and the dates from the controls and reopens
 * CdsExtratoDiaria; the grid shows its rows, and its signals refresh the total and the column
 * widths. Printing runs the same query again before the report, so the pages follow what the
 * controls say at that moment.
 */
#include "finance/ufrmExtratoMotoqueiro.h"
#include "ui_ufrmExtratoMotoqueiro.h"

#include "data/services/listas.h"
#include "data/udmMotoqueiro.h"
#include "platform/core/convert.h"
#include "platform/db/cachedquery.h"
#include "platform/dbui/gridlink.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/messages.h"

#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>

TfrmExtratoMotoqueiro *frmExtratoMotoqueiro = nullptr;

TfrmExtratoMotoqueiro::TfrmExtratoMotoqueiro(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmExtratoMotoqueiro>())
{
    ui->setupUi(this);
    // No keyboard conventions here; only QDialog's own Esc has to go. A
    // focused button still takes Enter as a press, as in the other windows.
    ui::installEscIgnored(this);
    ui::installEnterPressesButtons(this);

    const QString formato = core::programLocale().dateFormat(QLocale::ShortFormat);
    ui->dtpDataI->setDisplayFormat(formato);
    ui->dtpdataF->setDisplayFormat(formato);

    DMMotoqueiro->dsExtratoDiaria->attach(ui->DBGrid1);
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    ui->DBGrid1->verticalHeader()->setDefaultSectionSize(ui->DBGrid1->fontMetrics().height() + 6);
    AjustaColunas();

    // The total follows the dataset as a bound display would: empty while the
    // statement is closed or has no rows.
    db::CachedQuery *extrato = DMMotoqueiro->CdsExtratoDiaria;
    // The dataset belongs to the data module and outlasts this window. Passing this as the context
    // ends the connections when the window is destroyed, so no lambda runs on a dead dialog.
    connect(extrato, &db::Dataset::opened, this, [this] {
        MostraTotal();
        AjustaColunas();
    });
    connect(extrato, &db::Dataset::closed, this, [this] { MostraTotal(); });
    connect(extrato, &db::Dataset::rowsChanged, this, [this] { MostraTotal(); });

    // Tab leaves a date picker for the next control, as with any other
    // control, instead of walking its day, month and year.
    ui->dtpDataI->installEventFilter(this);
    ui->dtpdataF->installEventFilter(this);

    ui::on(ui->btnConsulta, &QPushButton::clicked, this, [this] { btnConsultaClick(); });
    ui::on(ui->btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });

    FormCreate();
    // The dataset may already be open when the window is built, and then no signal comes; this
    // call sets the first total.
    MostraTotal();
    setWindowState(windowState() | Qt::WindowMaximized);
}

TfrmExtratoMotoqueiro::~TfrmExtratoMotoqueiro() = default;

bool TfrmExtratoMotoqueiro::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == ui->dtpDataI || watched == ui->dtpdataF)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool ctrlOrAlt = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        // Shift+Tab usually arrives as Backtab, so both keys are tested. Tab with Ctrl or Alt is
        // left to the default handling.
        if (!ctrlOrAlt && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            focusNextPrevChild(forward);
            // Returning true keeps the key from the date picker, which would otherwise also move
            // to its next section.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmExtratoMotoqueiro::FormCreate()
{
    const QDate hoje = QDate::currentDate();
    // The period starts as the current month so far: on 20 March it runs from 1 to 20 March, by
    // the workstation's clock.
    ui->dtpDataI->setDate(QDate(hoje.year(), hoje.month(), 1));
    ui->dtpdataF->setDate(hoje);
    ui->cbbMotoqueiro->clear();
    ui->cbbMotoqueiro->addItems(CarregaMotoqueirosAtivos());
    // Filling the list can select its first entry. Clearing both the index and the text makes the
    // operator choose a courier, since ConsultaExtrato refuses only an empty text.
    ui->cbbMotoqueiro->setCurrentIndex(-1);
    ui->cbbMotoqueiro->setEditText(QString());
}

bool TfrmExtratoMotoqueiro::ConsultaExtrato()
{
    const QString moto = ui->cbbMotoqueiro->currentText();
    if (moto.isEmpty()) {
        ui::information(QStringLiteral("Infome o motoqueiro!"));
        return false;
    }
    db::CachedQuery *extrato = DMMotoqueiro->CdsExtratoDiaria;
    extrato->close();
    // The parameters go by position: courier, start of the first day, end of the last. Text that
    // textToInteger rejects stops here, with the statement already closed and the old rows gone.
    extrato->setParamInteger(0, core::textToInteger(moto));
    extrato->setParamString(1, core::dayStart(ui->dtpDataI->date()));
    extrato->setParamString(2, core::dayEnd(ui->dtpdataF->date()));
    extrato->open();
    return true;
}

// Every column but the last as wide as its contents; the last takes the rest.
void TfrmExtratoMotoqueiro::AjustaColunas()
{
    const int colunas = ui->DBGrid1->model()->columnCount();
    // The test c + 1 < colunas leaves out the last column: with five columns, 0 to 3 are resized,
    // and with none the loop does not run.
    for (int c = 0; c + 1 < colunas; ++c)
        ui->DBGrid1->resizeColumnToContents(c);
}

void TfrmExtratoMotoqueiro::MostraTotal()
{
    db::CachedQuery *extrato = DMMotoqueiro->CdsExtratoDiaria;
    // The aggregate is read only from an open dataset; a null result leaves the total blank rather
    // than showing zero.
    const QVariant pago = extrato->isOpen() ? extrato->aggregateValue(QStringLiteral("Vl_pago")) : QVariant();
    ui->dbTTotal->setText(pago.isNull() ? QString() : core::floatToText(pago.toDouble()));
}

void TfrmExtratoMotoqueiro::btnConsultaClick()
{
    ConsultaExtrato();
}

// The page foot names what the pages cover: the courier (number and name)
// and the period asked for.
QString TfrmExtratoMotoqueiro::PeriodoImpresso()
{
    const qint32 moto = core::textToInteger(ui->cbbMotoqueiro->currentText());
    db::CachedQuery *nome = DMMotoqueiro->CdsNomeMotoqueiro;
    nome->close();
    nome->setParamInteger(0, moto);
    nome->open();
    // The name is copied out before the query closes. An unknown number gives no row and an empty
    // name, and the foot then carries the number alone.
    const QString quem = nome->isEmpty() ? QString() : nome->field(QStringLiteral("nome")).asString().trimmed();
    nome->close();
    const QLocale locale = core::programLocale();
    const QString periodo = QStringLiteral("de %1 a %2").arg(locale.toString(ui->dtpDataI->date(), QLocale::ShortFormat),
                                                           locale.toString(ui->dtpdataF->date(), QLocale::ShortFormat));
    if (quem.isEmpty())
        return QStringLiteral("Motoqueiro %1, %2").arg(moto).arg(periodo);
    // The name and the period go in through one arg call, so a percent sign followed by a digit
    // inside the name is not taken as a placeholder.
    return QStringLiteral("Motoqueiro %1 - %2, %3").arg(moto).arg(quem, periodo);
}

void TfrmExtratoMotoqueiro::btnImprimirClick()
{
    // Without a courier the message has been shown and nothing is printed.
    if (!ConsultaExtrato())
        return;
    const QString relatorio = QStringLiteral("rptExtratopagamentoDiaria");
    DMMotoqueiro->rvMotoqueiro->setParameter(relatorio, QStringLiteral("periodo"), PeriodoImpresso());
    DMMotoqueiro->rvMotoqueiro->execute(relatorio);
}
