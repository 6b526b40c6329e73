#pragma once

#include <QFont>
#include <QMap>
#include <QString>
#include <QVector>
#include <functional>

class QPagedPaintDevice;
class QPrinter;

namespace db {
class Dataset;
}

namespace report {

// A report template: data, not code. Measures in inches.
struct TextItem {
    QString text;             // literal text (title, heading, total label)
    double left = 0, top = 0, width = 0, height = 0;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct ColumnDef {
    QString field;            // dataset field shown in the column
    QString heading;
    double left = 0, width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct Band {
    double height = 0;
    QVector<TextItem> texts;
    double lineTop = -1;      // a horizontal rule at this offset; <0: none
    double lineWidth = 1;
};

struct TotalItem {
    QString field;            // summed over all rows
    QString format;           // e.g. "R$##,##0.00"
    double left = 0, top = 0, width = 0;
    QFont font;
};

struct ReportTemplate {
    QString name;             // "RptMovimentoCaixa"
    double pageWidth = 8.5, pageHeight = 11;
    double regionLeft = 1, regionTop = 1, regionWidth = 6.5, regionHeight = 9;
    Band title;               // printed once before the first row
    Band headings;            // before the first row and atop every new page
    QFont headingFont;
    QFont detailFont;
    double detailHeight = 0.2;
    QVector<ColumnDef> columns;
    bool hasTotal = false;
    Band total;               // printed once after the last row
    QVector<TotalItem> totals;
};

// A report project: a set of templates compiled in (a Qt resource), run by
// name into the preview. A name the project does not hold runs nothing.
class ReportProject {
public:
    explicit ReportProject(QString resourcePath);   // e.g. ":/RELATORIOS/Financeiro"
    bool contains(const QString &reportName) const;
    const ReportTemplate *reportTemplate(const QString &reportName) const;

    // Binds the data view to a dataset (rows from the first to the last).
    void setDataView(const QString &reportName, db::Dataset *dataset);

    // Runs the report: status window, then the modal, maximised preview.
    void execute(const QString &reportName);

    // Renders straight to a PDF file (tests, "save").
    bool renderToPdf(const QString &reportName, const QString &path);

    // The rows as the report shows them, one line per row after a line of
    // headings ("save" as CSV). False for an unknown name or a failed write.
    bool renderToCsv(const QString &reportName, const QString &path);

    // Prints onto an already set-up printer, on the template's paper (the
    // orientation stays the printer's), with the status window counting
    // "Printing page %p". The job is titled "Rave Report". False for an
    // unknown name.
    bool print(const QString &reportName, QPrinter *printer);

    // Pages the report takes with its data view as it is now; 0 for an
    // unknown name.
    int pageCount(const QString &reportName) const;

private:
    void load() const;
    QString m_resourcePath;
    mutable bool m_loaded = false;
    mutable QMap<QString, ReportTemplate> m_templates;
    QMap<QString, db::Dataset *> m_views;
};

// Reads the templates of a report project file (JSON, usually a Qt
// resource). Throws core::Error when the file is missing or malformed.
QMap<QString, ReportTemplate> loadTemplates(const QString &path);

// Test seams. With a preview hook installed, execute() calls it (report
// name, number of pages) in place of opening the modal preview. A status
// hook sees every text the status window shows ("Generating page 1", ...).
// An empty function removes the hook.
using PreviewHook = std::function<void(const QString &reportName, int pages)>;
void setPreviewHook(PreviewHook hook);
using StatusHook = std::function<void(const QString &text)>;
void setStatusHook(StatusHook hook);

} // namespace report
