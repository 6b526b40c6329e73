#pragma once

#include <QFont>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class QPagedPaintDevice;
class QPrinter;

namespace db {
class Dataset;
}

namespace report {

// A report template: data, not code. Measures in inches.

// An item printed only when some row has `field` equal to `equals`; an
// empty field: always printed.
struct Condition {
    QString field;
    QVariant equals;
    bool always() const { return field.isEmpty(); }
};

struct TextItem {
    // Literal text (title, heading, total label, footer). "{name}" is
    // replaced by the report's parameter of that name; the renderer itself
    // gives "{pagina}", "{paginas}" (page x of y) and "{impresso}" (the
    // moment printed, in the locale's short form).
    QString text;
    double left = 0, top = 0, width = 0, height = 0;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    Condition when;
};

struct ColumnDef {
    QString field;            // dataset field shown in the column
    QString heading;
    double left = 0, width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    // A value too wide for the column at the detail's smallest size goes
    // on to further lines (the row grows) instead of shrinking further.
    bool wrap = false;
};

struct Band {
    double height = 0;
    QVector<TextItem> texts;
    double lineTop = -1;      // a horizontal rule at this offset; <0: none
    double lineWidth = 1;
};

struct TotalItem {
    QString field;            // summed over all rows
    QString subtract;         // a field whose sum is taken off; may be empty
    QString format;           // "R$##,##0.00", "money" (the locale's), or empty (plain)
    double left = 0, top = 0, width = 0, height = 0.2;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    Condition when;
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
    // Points below which a value is not shrunk to fit its column (0: no
    // limit). Headings may shrink further, or take two lines.
    double detailMinSize = 0;
    QVector<ColumnDef> columns;
    bool hasTotal = false;
    Band total;               // printed once after the last row; grows to hold its items shown
    QVector<TotalItem> totals;
    bool hasFooter = false;
    Band footer;              // at the foot of every page, below the region
    double footerTop = 0;     // from the region's bottom edge to the footer's top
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
    // A text the report's items show in place of "{key}" (the period a
    // page covers, ...). Kept until set again.
    void setParameter(const QString &reportName, const QString &key, const QString &value);

    // Runs the report: status window, then the modal, maximised preview.
    void execute(const QString &reportName);

    // Renders straight to a PDF file on the default paper (see
    // defaultPaper). The file is replaced only once the whole PDF is
    // written: on failure (false, with the reason in *error) an existing
    // file stays as it was.
    bool renderToPdf(const QString &reportName, const QString &path, QString *error = nullptr);

    // The rows one line per row after a line of headings ("save" as CSV):
    // amounts as plain numbers, dates as dd/MM/yyyy HH:mm. False for an
    // unknown name or a failed write (which leaves an existing file as it was).
    bool renderToCsv(const QString &reportName, const QString &path, QString *error = nullptr);

    // Prints onto an already set-up printer, on the printer's paper, with
    // the status window counting "Printing page %p". The job is titled
    // "Rave Report". A printer that writes a PDF file writes it whole or
    // not at all. False for an unknown name or a failed print.
    bool print(const QString &reportName, QPrinter *printer, QString *error = nullptr);

    // Pages the report takes with its data view as it is now; 0 for an
    // unknown name.
    int pageCount(const QString &reportName) const;

private:
    void load() const;
    QString m_resourcePath;
    mutable bool m_loaded = false;
    mutable QMap<QString, ReportTemplate> m_templates;
    QMap<QString, db::Dataset *> m_views;
    QMap<QString, QMap<QString, QString>> m_parameters;
};

// The paper a report goes on unless a printer says otherwise: the default
// printer's default paper; with no printer, A4 where the program's locale
// is Brazilian and the template's paper elsewhere. Always in the
// template's orientation. In inches.
QSizeF defaultPaper(const ReportTemplate &tpl);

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
// With a save hook installed, the preview's "save" asks it for the file
// name (dialog caption, suggested path) in place of the file dialog; an
// empty answer cancels, as the dialog's Cancel does.
using SavePathHook = std::function<QString(const QString &caption, const QString &suggested)>;
void setSavePathHook(SavePathHook hook);

} // namespace report
