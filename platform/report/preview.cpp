/*
 * Shows a laid-out report on screen and sends it to a printer, a PDF or a CSV file. The vertical
 * scroll bar is the only record of where the reader is: the current page is worked out from it,
 * and moves by button, page box or zoom end in setting it. Page numbers count from 1 in the
 * dialog, the print range and the status text, but from 0 in the page view and in calls that paint
 * a page. Printing first builds one list of pages, then hands it to the PDF writer or paints it
 * page by page.
 */
#include "platform/report/preview.h"

#include "platform/ui/errorhandler.h"
#include "platform/ui/messages.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace report {

void notifyStatus(const QString &text);   // report.cpp
QString saveFailed(const QString &path, const QString &why);

// A modal window comes first because it blocks input to the other windows, so a dialog opened over
// it has to be its child. The result is null when the application has no active window.
QWidget *reportParent()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

// ---------------------------------------------------------------- status

StatusWindow::StatusWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setWindowTitle(QStringLiteral("Report Status"));
    setObjectName(QStringLiteral("ReportStatus"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblStatus"));
    m_label->setMinimumWidth(260);
    m_label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    setModal(false);
}

// `page` is put in place of %p as given, so callers pass it counted from 1.
void StatusWindow::showPage(const QString &pattern, int page)
{
    QString text = pattern;
    text.replace(QLatin1String("%p"), QString::number(page));
    m_label->setText(text);
    // Runs for the first page, and again if the window was hidden in between. The events handled
    // here let the window appear; user input is left out so that no click or key can start
    // something else in the middle of a job.
    if (!isVisible()) {
        show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Told of every page, even those whose repaint is skipped below.
    notifyStatus(text);
    // Repaint at most every tenth of a second: laying out pages is far
    // quicker than painting the window for each.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A negative m_lastPaint means nothing was painted yet, so the first call paints at once. With
    // calls at 0, 40 and 120 ms, the first and third repaint; the second only changes the label's
    // text.
    if (m_lastPaint < 0 || now - m_lastPaint >= 100) {
        m_lastPaint = now;
        m_label->repaint();
    }
}

// ---------------------------------------------------------------- printing

QPageLayout paperLayout(const QSizeF &inches)
{
    // QPageSize is given upright and the orientation turns it, so the shorter side must go in as
    // the width. Paper of 11 x 8.5 inches becomes 8.5 x 11 with Landscape; square paper counts as
    // Portrait.
    const QSizeF portrait(std::min(inches.width(), inches.height()), std::max(inches.width(), inches.height()));
    return QPageLayout(QPageSize(portrait, QPageSize::Inch),
                       inches.width() > inches.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
}

// Returns true when everything was printed, and also when the range holds no page. `error` may be
// null for the messages set here.
bool printReport(const Renderer &renderer, QPrinter &printer, QWidget *parent, QString *error)
{
    printer.setDocName(QStringLiteral("Rave Report"));
    // Puts the origin at the corner of the paper instead of the corner of the printable area.
    printer.setFullPage(true);
    int from = 1;
    int to = renderer.pageCount();
    // The range is cut to the pages that exist, and an end of 0 means up to the last page. In a
    // report of 5 pages, 3 to 9 prints 3 to 5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    // Reached with an empty report (1 > 0) or a range past the end (8 > 5): it counts as success,
    // and no job is started and no file written.
    if (from > to)
        return true;
    // Most printers make their own copies; otherwise repeat the pages here.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    // Page numbers from 1, in the order they leave the printer. Two copies of pages 1 to 3 give 1
    // 2 3 1 2 3 when collated and 1 1 2 2 3 3 when not.
    QVector<int> pages;
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c)
            for (int p = from; p <= to; ++p)
                pages.append(p);
    } else {
        for (int p = from; p <= to; ++p)
            for (int c = 0; c < copies; ++c)
                pages.append(p);
    }

    StatusWindow status(parent);
    // Holds `status` by reference, so it may be called only while this function runs.
    auto progress = [&status](int page) { status.showPage(QStringLiteral("Printing page %p"), page); };
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // Printing to a file: the printer's own PDF output would leave a
        // cut file in place of a good one when the disk fills up.
        PdfOptions options;
        options.title = printer.docName();
        options.pages = pages;
        options.layout = printer.pageLayout();
        options.resolution = std::max(300, printer.resolution());
        options.progress = progress;
        return renderer.writePdf(printer.outputFileName(), options, error);
    }

    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("a impressora não aceitou o trabalho");
        return false;
    }
    // Starting the painter already opened the first sheet, so a new one is asked for only before
    // the later pages. Doing it for the first as well would put out a blank sheet.
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            printer.newPage();
        progress(pages.at(i));
        renderer.paintPage(painter, pages.at(i) - 1);
    }
    // The job is closed here and not left to the destructor, so that a failure at the end can
    // still be reported.
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("a impressora não concluiu o trabalho");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- page view

// All pages one under the other; only the pages in sight are painted.
class PageView : public QWidget {
public:
    // Keeps a reference to the renderer, which must therefore outlive this view.
    PageView(const Renderer &renderer, QWidget *parent)
        : QWidget(parent), m_renderer(renderer)
    {
        setObjectName(QStringLiteral("ReportPages"));
        // Tells Qt not to clear the background, so paintEvent has to fill the whole exposed area
        // itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        updateSize();
    }

    double zoom() const { return m_zoom; }
    void setZoom(double zoom)
    {
        m_zoom = zoom;
        updateSize();
        update();
    }

    QSize pageSize() const
    {
        const QSizeF inches = m_renderer.pageSizeInches();
        return QSize(int(std::lround(inches.width() * logicalDpiX() * m_zoom)),
                     int(std::lround(inches.height() * logicalDpiY() * m_zoom)));
    }
    // Each page has a gap above it. With pages 1000 pixels high, page 0 starts at 16 and page 1 at
    // 1032.
    int pageTop(int page) const { return kGap + page * (pageSize().height() + kGap); }
    int pageAt(int y) const
    {
        const int step = pageSize().height() + kGap;
        // Pages change over in the middle of the gap between them. With pages 1000 pixels high the
        // step is 1016: y = 1023 gives page 0 and y = 1024 gives page 1. The result stays within
        // the report, and is 0 when it has no pages.
        return std::clamp((y - kGap / 2) / std::max(1, step), 0, std::max(0, m_renderer.pageCount() - 1));
    }
    QSize sizeHint() const override
    {
        const QSize page = pageSize();
        return QSize(page.width() + 2 * kGap, kGap + m_renderer.pageCount() * (page.height() + kGap));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().color(QPalette::Dark));
        const QSize page = pageSize();
        const int x = std::max(kGap, (width() - page.width()) / 2);
        const int first = pageAt(event->rect().top());
        // Looks one page height further down, so the range may hold a page that is out of sight;
        // the test in the loop drops it.
        const int last = pageAt(event->rect().bottom() + page.height());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (int p = first; p <= last && p < m_renderer.pageCount(); ++p) {
            const QRect rect(QPoint(x, pageTop(p)), page);
            if (!rect.intersects(event->rect()))
                continue;
            painter.fillRect(rect.translated(3, 3), palette().color(QPalette::Shadow));
            painter.fillRect(rect, Qt::white);
            painter.save();
            painter.setClipRect(rect);
            painter.translate(rect.topLeft());
            // Zoom is applied by the painter alone, so the renderer draws the same at any zoom. It
            // must agree with the factor used in pageSize, or the drawing would not fill its
            // sheet.
            painter.scale(m_zoom, m_zoom);
            try {
                m_renderer.paintPage(painter, p);
            } catch (...) {
                // A page that cannot be read stays blank; painting never
                // lets an error out into the event loop.
            }
            painter.restore();
        }
    }

private:
    static constexpr int kGap = 16;
    void updateSize()
    {
        const QSize hint = sizeHint();
        // The scroll area resizes this widget to fit its viewport, but not below the minimum size.
        // That minimum is what makes the scroll bars appear.
        setMinimumSize(hint);
        resize(std::max(width(), hint.width()), hint.height());
    }

    const Renderer &m_renderer;
    double m_zoom = 1.0;
};

// ---------------------------------------------------------------- preview

namespace {
// Percentages, which must stay in ascending order: zoomBy searches them from the left.
const int kZoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};
}

PreviewDialog::PreviewDialog(Renderer &renderer, const QString &reportName, QWidget *parent)
    : QDialog(parent), m_renderer(renderer), m_reportName(reportName)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Report Preview"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setModal(true);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbPreview"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto addAction = [&](const char *name, const QString &text, const QKeySequence &key,
                         std::function<void()> handler) {
        QAction *a = toolbar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        // The handler is copied into the connection, since the parameter is gone by the time the
        // action is triggered.
        connect(a, &QAction::triggered, this, [handler] { ui::guarded(handler); });
        return a;
    };
    addAction("acImprimir", QStringLiteral("&Imprimir..."), QKeySequence::Print, [this] { printClicked(); });
    addAction("acSalvarPdf", QStringLiteral("Salvar &PDF..."), QKeySequence::Save, [this] { savePdfClicked(); });
    addAction("acSalvarCsv", QStringLiteral("Salvar C&SV..."), QKeySequence(), [this] { saveCsvClicked(); });
    toolbar->addSeparator();
    addAction("acPrimeira", QStringLiteral("|<"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { goToPage(1); })
        ->setToolTip(QStringLiteral("Primeira página"));
    addAction("acAnterior", QStringLiteral("<"), QKeySequence(), [this] { goToPage(currentPage() - 1); })
        ->setToolTip(QStringLiteral("Página anterior"));
    m_pageBox = new QSpinBox(toolbar);
    m_pageBox->setObjectName(QStringLiteral("edtPagina"));
    m_pageBox->setAccessibleName(QStringLiteral("Página"));
    // An empty report still gets the range 1 to 1, so the box keeps a valid value.
    m_pageBox->setRange(1, std::max(1, renderer.pageCount()));
    m_pageBox->setSuffix(QStringLiteral(" de %1").arg(renderer.pageCount()));
    // The value changes only once typing is finished; otherwise typing 12 would go to page 1
    // first.
    m_pageBox->setKeyboardTracking(false);
    toolbar->addWidget(m_pageBox);
    addAction("acProxima", QStringLiteral(">"), QKeySequence(), [this] { goToPage(currentPage() + 1); })
        ->setToolTip(QStringLiteral("Próxima página"));
    addAction("acUltima", QStringLiteral(">|"), QKeySequence(Qt::CTRL | Qt::Key_End),
              [this] { goToPage(m_renderer.pageCount()); })
        ->setToolTip(QStringLiteral("Última página"));
    toolbar->addSeparator();
    addAction("acReduzir", QStringLiteral("-"), QKeySequence::ZoomOut, [this] { zoomBy(-1); })
        ->setToolTip(QStringLiteral("Reduzir"));
    m_zoomLabel = new QLabel(toolbar);
    m_zoomLabel->setObjectName(QStringLiteral("lblZoom"));
    m_zoomLabel->setMinimumWidth(48);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    toolbar->addWidget(m_zoomLabel);
    addAction("acAmpliar", QStringLiteral("+"), QKeySequence::ZoomIn, [this] { zoomBy(1); })
        ->setToolTip(QStringLiteral("Ampliar"));
    toolbar->addSeparator();
    addAction("acFechar", QStringLiteral("&Fechar"), QKeySequence(), [this] { reject(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPaginas"));
    m_scroll->setAccessibleName(QStringLiteral("Páginas"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_view = new PageView(renderer, m_scroll);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_scroll, 1);

    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != currentPage())
            goToPage(page);
    });
    // Keeps the page box right however the view was scrolled, by wheel, keys or buttons.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { syncPageBox(); });
    // Uses the view, the scroll area, the zoom label and the page box, so it must come after all
    // four are made.
    setZoomPercent(100);
    // Maximised; where no window manager honours the state, the geometry of
    // the screen gives the same result.
    if (QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

int PreviewDialog::zoomPercent() const
{
    // Rounded, not cut, so that a zoom set from a whole percentage compares equal to its entry in
    // kZoomSteps.
    return int(std::lround(m_view->zoom() * 100));
}

void PreviewDialog::setZoomPercent(int percent)
{
    // Read before the zoom changes: afterwards the same scroll position falls on another page.
    const int page = currentPage();
    m_view->setZoom(percent / 100.0);
    m_zoomLabel->setText(QStringLiteral("%1 %").arg(percent));
    goToPage(page);
}

void PreviewDialog::zoomBy(int step)
{
    // Only the sign of `step` counts. The search finds the first entry not below the present zoom:
    // from 100, up gives 125 and down gives 75; from 110, up gives 125 and down gives 100. At
    // either end the zoom stays where it is.
    const int now = zoomPercent();
    const int n = int(std::size(kZoomSteps));
    int i = 0;
    while (i < n && kZoomSteps[i] < now)
        ++i;
    if (step > 0)
        i = (i < n && kZoomSteps[i] == now) ? i + 1 : i;
    else
        i = i - 1;
    setZoomPercent(kZoomSteps[std::clamp(i, 0, n - 1)]);
}

int PreviewDialog::currentPage() const
{
    // The current page is the one at the top edge of the viewport, even when more of the next one
    // is in sight.
    return m_view->pageAt(m_scroll->verticalScrollBar()->value()) + 1;
}

void PreviewDialog::goToPage(int page)
{
    page = std::clamp(page, 1, std::max(1, m_renderer.pageCount()));
    // The 8 is half of PageView's gap and must change with it: this is the first position that
    // pageAt counts as the new page. With pages 1000 pixels high, page 2 scrolls to 1032 - 8 =
    // 1024.
    m_scroll->verticalScrollBar()->setValue(m_view->pageTop(page - 1) - 8);
    // Called directly because the scroll bar sends no signal when its value does not change, as
    // when it is already at its end.
    syncPageBox();
}

void PreviewDialog::syncPageBox()
{
    // Without the blocker, setting the box would call goToPage and pull the view to the top of the
    // page while the user is scrolling through it.
    const QSignalBlocker blocker(m_pageBox);
    m_pageBox->setValue(currentPage());
}

void PreviewDialog::printClicked()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Rave Report"));
    printer.setFullPage(true);
    // A printer keeps its own paper; without one, the report's default.
    if (QPrinterInfo::defaultPrinter().isNull())
        printer.setPageLayout(paperLayout(m_renderer.pageSizeInches()));
    printer.setFromTo(1, m_renderer.pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_renderer.pageCount());
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                      | QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Set only after the dialog is accepted, so giving up leaves the previous time, and before
    // printing, so the pages are painted with it.
    m_renderer.setPrintedAt(QDateTime::currentDateTime());
    QString why;
    if (printReport(m_renderer, printer, this, &why))
        return;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        ui::error(saveFailed(printer.outputFileName(), why));
    else
        ui::error(QStringLiteral("Não foi possível imprimir o relatório (%1).").arg(why));
}

const SavePathHook &currentSavePathHook();   // report.cpp

QString saveFailed(const QString &path, const QString &why)
{
    // Both values go into one arg call, so a path that itself contains %2 is not filled in again.
    // The text promises that no file was changed, so it suits only writers that leave the old file
    // in place when they fail.
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\" (%2). Nenhum arquivo foi alterado.")
        .arg(QDir::toNativeSeparators(path), why);
}

namespace {

// The file name to save to, or empty when the operator gave up. The dialog
// does not ask about replacing a file itself: the extension may still be
// added to what was typed, so the question comes once the final name is
// known.
QString askPath(QWidget *parent, const QString &caption, const QString &name,
                const QString &suffix, const QString &filter)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = dir + QLatin1Char('/') + name + suffix;
    // A hook, when set, answers instead of the file dialog; its path goes through the same checks
    // below.
    QString path = currentSavePathHook()
                       ? currentSavePathHook()(caption, suggested)
                       : QFileDialog::getSaveFileName(parent, caption, suggested, filter, nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return QString();
    // Only a name without an extension gets one: "vendas" becomes "vendas.pdf", while "vendas.txt"
    // is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += suffix;
    // Refusing to replace the file returns an empty path, which callers treat like a cancelled
    // dialog.
    if (QFileInfo::exists(path)
        && !ui::confirm(QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?")
                            .arg(QDir::toNativeSeparators(path))))
        return QString();
    return path;
}

} // namespace

void PreviewDialog::savePdfClicked()
{
    const QString path = askPath(this, QStringLiteral("Salvar como PDF"), m_reportName,
                                 QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    // Set before writing so the file carries the time of this save; the CSV export leaves the time
    // as it was.
    m_renderer.setPrintedAt(QDateTime::currentDateTime());
    QString why;
    if (!m_renderer.writePdf(path, m_reportName, &why))
        ui::error(saveFailed(path, why));
}

void PreviewDialog::saveCsvClicked()
{
    const QString path = askPath(this, QStringLiteral("Salvar como CSV"), m_reportName,
                                 QStringLiteral(".csv"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    QString why;
    if (!m_renderer.writeCsv(path, &why))
        ui::error(saveFailed(path, why));
}

} // namespace report
