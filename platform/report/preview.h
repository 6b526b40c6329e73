#pragma once

#include "platform/report/renderer.h"

#include <QDialog>

class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace report {

// The status window of a report run, titled "Report Status". It lives while
// pages are produced or printed and shows the current page; every text it
// shows also goes to the status hook.
class StatusWindow : public QDialog {
    Q_OBJECT
public:
    explicit StatusWindow(QWidget *parent = nullptr);
    // `pattern` is "Generating page %p" or "Printing page %p".
    void showPage(const QString &pattern, int page);

private:
    QLabel *m_label;
    qint64 m_lastPaint = -1;
};

// Prints every page (or the range chosen on the printer) with the status
// window counting "Printing page %p". The job is titled "Rave Report". A
// printer that prints to a PDF file writes it through Renderer::writePdf,
// whole or not at all. False (the reason in *error) when it failed.
bool printReport(const Renderer &renderer, QPrinter &printer, QWidget *parent, QString *error = nullptr);

// The page layout of a paper in inches: its size, portrait or landscape as
// the paper is, no margins.
QPageLayout paperLayout(const QSizeF &inches);

class PageView;

// The preview, titled "Report Preview": pages painted on demand as they
// scroll into sight, 100 % zoom to start with; print, save as PDF or CSV.
// Saving asks for the name, adds the extension, then asks before replacing
// a file of that name; a save that fails says so and leaves the file as it
// was. Printing and saving stamp the pages with the moment they are made.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    PreviewDialog(Renderer &renderer, const QString &reportName, QWidget *parent = nullptr);

    int zoomPercent() const;
    int currentPage() const;       // 1-based page at the top of the view
    void goToPage(int page);       // 1-based
    void setZoomPercent(int percent);

private:
    void printClicked();
    void savePdfClicked();
    void saveCsvClicked();
    void zoomBy(int step);
    void syncPageBox();

    Renderer &m_renderer;
    QString m_reportName;
    PageView *m_view;
    QScrollArea *m_scroll;
    QSpinBox *m_pageBox;
    QLabel *m_zoomLabel;
};

// The widget that keeps the report's parent: the active modal window, else
// the active window (may be null).
QWidget *reportParent();

} // namespace report
