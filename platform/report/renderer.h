#pragma once

#include "platform/report/report.h"

#include <QSizeF>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class QPainter;

namespace report {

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
};

// The rows of a dataset from the first to the last (after its filter), as
// db::Dataset::displayText shows them. The dataset's current row is left
// where it was. A null or closed dataset has no rows.
// The dataset must outlive the source.
std::unique_ptr<RowSource> datasetRows(db::Dataset *dataset, const QVector<ColumnDef> &columns);

// Lays rows onto pages and paints any page on request. Pagination is
// computed up front from the band heights (cheap: no text is measured);
// a page's texts are read and painted only when that page is painted.
class Renderer {
public:
    Renderer(const ReportTemplate &tpl, const RowSource &rows);

    // progress(p) is called as page p (1-based) has been laid out.
    void paginate(const std::function<void(int page)> &progress = {});
    int pageCount() const { return int(m_pages.size()); }
    QSizeF pageSizeInches() const { return {m_tpl.pageWidth, m_tpl.pageHeight}; }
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

    // A PDF of every page. False when the file cannot be written.
    bool writePdf(const QString &path, const QString &title) const;
    // The rows as CSV: a line of headings, then one line per row, in UTF-8.
    bool writeCsv(const QString &path) const;

    // The total band's text for the template's sum item `index`.
    QString totalText(int index) const;

private:
    struct Page {
        int firstRow = 0;
        int rowCount = 0;
        bool title = false;
        bool total = false;
    };
    // A text with its top at (x, y) inches, in a box `width` wide, with
    // `room` free to its right neighbour.
    void paintText(QPainter &painter, double x, double y, double width, double room,
                   const QFont &font, Qt::Alignment alignment, const QString &text) const;
    void paintBand(QPainter &painter, const Band &band, double y) const;

    ReportTemplate m_tpl;
    const RowSource &m_rows;
    QVector<Page> m_pages;
    QVector<double> m_sums;          // one per total item, computed by paginate()
};

} // namespace report
