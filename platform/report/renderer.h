#pragma once

#include "platform/report/report.h"

#include <QDateTime>
#include <QHash>
#include <QPageLayout>
#include <QSizeF>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace report {

class Canvas;

// The rows a report lays out, as the dataset shows them: one text per
// template column, in column order. Reads are cheap and done on demand,
// page by page.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    // Texts of rows [first, first + count), each one text per column.
    virtual QVector<QStringList> rows(int first, int count) const = 0;
    // Sum of a field over every row (nulls and absent fields count 0).
    virtual double sum(const QString &field) const = 0;
    // Texts of one column (template order) for rows [first, first + count).
    virtual QStringList columnTexts(int column, int first, int count) const;
    // Rows as a file for other programs holds them (CSV); by default as shown.
    virtual QVector<QStringList> exportRows(int first, int count) const { return rows(first, count); }
    // Whether some row has `field` equal to `value` (false by default).
    virtual bool any(const QString &field, const QVariant &value) const;
};

// The rows of a dataset from the first to the last (after its filter), as
// db::Dataset::displayText shows them; for export, money and decimals as
// plain numbers (core::formatPlainAmount) and dates as dd/MM/yyyy HH:mm.
// The dataset's current row is left where it was. A null or closed dataset
// has no rows.
// The dataset must outlive the source.
std::unique_ptr<RowSource> datasetRows(db::Dataset *dataset, const QVector<ColumnDef> &columns);

// How a PDF file is written: its title, the pages (1-based, in the order
// given, repeats allowed for copies; empty: every page once), the paper
// (none: the renderer's, without margins) and progress(p) before page p.
// The report's own PDF writer lays text out as a painter of `resolution`
// would; `throughPainter` takes the general painter's PDF writer instead
// (the one used anyway when a report's font cannot be embedded by the own).
struct PdfOptions {
    QString title;
    QVector<int> pages;
    std::optional<QPageLayout> layout;
    int resolution = 1200;
    std::function<void(int page)> progress;
    bool throughPainter = false;
};

// Lays rows onto pages and paints any page on request. Pagination is
// computed up front from the band heights and, for columns that wrap, the
// texts of those columns alone; the other texts of a page are read and
// painted only when that page is painted.
//
// Text is measured once for every device (on the font at a large pixel size,
// where hinting plays no part), so the pages laid out are the pages painted,
// on screen and on paper alike.
class Renderer {
public:
    Renderer(const ReportTemplate &tpl, const RowSource &rows);

    // Texts for "{key}" in the report's items.
    void setParameters(const QMap<QString, QString> &parameters) { m_parameters = parameters; }
    // The moment "{impresso}" shows; the renderer's creation by default.
    void setPrintedAt(const QDateTime &moment) { m_printedAt = moment; }
    // The paper, in inches; defaultPaper(template) to begin with.
    void setPaper(const QSizeF &inches) { m_paper = inches; }

    // progress(p) is called as page p (1-based) has been laid out.
    void paginate(const std::function<void(int page)> &progress = {});
    int pageCount() const { return int(m_pages.size()); }
    QSizeF pageSizeInches() const { return m_paper; }
    const ReportTemplate &reportTemplate() const { return m_tpl; }

    // Rows on a page (0-based page): first row and how many.
    int firstRow(int page) const { return m_pages.at(page).firstRow; }
    int rowCount(int page) const { return m_pages.at(page).rowCount; }

    // Paints page `page` (0-based). The painter's origin is the paper's top
    // left corner; one inch is the device's logical DPI (a transform already
    // on the painter, e.g. a zoom, applies on top).
    void paintPage(QPainter &painter, int page) const;

    // Paints pages [from, to] (1-based, inclusive; to = 0: the last) onto a
    // painter open on a paged device, starting a new page between pages.
    // progress(p) is called before page p is painted.
    void paintPages(QPainter &painter, class QPagedPaintDevice &device, int from = 1, int to = 0,
                    const std::function<void(int page)> &progress = {}) const;

    // A PDF file, written beside `path` and put in its place only once it
    // is complete: on any failure (false, the reason in *error) an existing
    // file at `path` is left as it was and nothing else remains.
    bool writePdf(const QString &path, const QString &title, QString *error = nullptr) const;
    bool writePdf(const QString &path, const PdfOptions &options, QString *error = nullptr) const;
    // The rows as CSV: a line of headings, then one line per row, in UTF-8,
    // written whole or not at all.
    bool writeCsv(const QString &path, QString *error = nullptr) const;

    // The total band's text for the template's sum item `index`, and
    // whether that item is printed (its condition holds).
    QString totalText(int index) const;
    bool totalShown(int index) const;

    // A template text with its "{...}" filled for page `page` (0-based).
    QString expand(const QString &text, int page) const;

private:
    struct Page {
        int firstRow = 0;
        int rowCount = 0;
        bool title = false;
        bool total = false;
    };
    // A text with its top at (x, y) inches, in a box `width` wide, with
    // `room` free to its right neighbour, shrunk to fit (no limit).
    void paintText(Canvas &canvas, double x, double y, double width, double room,
                   const QFont &font, Qt::Alignment alignment, const QString &text) const;
    void paintHeading(Canvas &canvas, double x, double y, double room, const ColumnDef &col) const;
    void paintBand(Canvas &canvas, const Band &band, double y, int page) const;
    // Paints a page on any canvas (a painter's, or a PDF file's).
    void paintPageOn(Canvas &canvas, int page) const;
    // The PDF written by the report's own PDF writer; false, with nothing
    // written to the file, when some font cannot be embedded by it.
    bool writeOwnPdf(class QIODevice &file, const PdfOptions &options, bool *written) const;
    bool shown(const Condition &when) const;
    double rowHeight(int row) const;           // inches
    double totalHeight() const;                // inches, as shown
    int wrapLines(int column, const QString &text) const;
    double columnRoom(int column) const;

    ReportTemplate m_tpl;
    const RowSource &m_rows;
    QMap<QString, QString> m_parameters;
    QDateTime m_printedAt;
    QSizeF m_paper;
    QVector<Page> m_pages;
    mutable QVector<double> m_sums;  // one per total item, summed when first asked after paginate()
    QVector<bool> m_totalShown;      // one per total item
    QVector<bool> m_textShown;       // one per text of the total band
    QVector<int> m_rowMils;          // row heights when some column wraps; else empty
    QVector<double> m_rooms;         // per column, inches
    QVector<double> m_insets;        // per column: where its text begins, from its left edge
    mutable QVector<QHash<QString, int>> m_lineCache;   // per column: text -> lines
    mutable QHash<QString, bool> m_conditions;          // condition -> holds, per pagination
};

} // namespace report
