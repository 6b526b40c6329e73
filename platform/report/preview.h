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
// window counting "Printing page %p". The job is titled "Rave Report".
bool printReport(const Renderer &renderer, QPrinter &printer, QWidget *parent);

class PageView;

// The preview, titled "Report Preview": pages painted on demand as they
// scroll into sight, 100 % zoom to start with; print, save as PDF or CSV.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    PreviewDialog(const Renderer &renderer, const QString &reportName, QWidget *parent = nullptr);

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

    const Renderer &m_renderer;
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
