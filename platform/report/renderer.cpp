#include "platform/report/renderer.h"

#include "platform/core/convert.h"
#include "platform/db/dataset.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>

namespace report {

namespace {

// Band arithmetic runs in thousandths of an inch, so that 41 rows of 0.2 fit
// where they should and no rounding drift decides a page break.
int mils(double inches)
{
    return int(std::lround(inches * 1000.0));
}

// Text wider than the room to its right neighbour is condensed to fit, short
// of this gap, so that no cell paints over the next one.
constexpr double kGap = 0.02;
// The narrowest a text is condensed to (as a share of its natural width).
constexpr double kMinStretch = 0.3;

class DatasetRows : public RowSource {
public:
    DatasetRows(db::Dataset *dataset, const QVector<ColumnDef> &columns)
        : m_dataset(dataset)
    {
        for (const ColumnDef &c : columns)
            m_index.append(dataset ? dataset->fieldIndex(c.field) : -1);
    }

    int rowCount() const override
    {
        return m_dataset && m_dataset->isOpen() ? m_dataset->recordCount() : 0;
    }

    QVector<QStringList> rows(int first, int count) const override
    {
        QVector<QStringList> out;
        const int n = rowCount();
        if (first < 0 || first >= n || count <= 0)
            return out;
        count = std::min(count, n - first);
        out.reserve(count);
        // Cells are read by position: the dataset's current row stays where
        // it is, so a grid on the same dataset neither moves nor repaints.
        for (int r = first; r < first + count; ++r) {
            QStringList texts;
            texts.reserve(m_index.size());
            for (int column : m_index)
                texts.append(column < 0 ? QString() : m_dataset->displayText(r, column));
            out.append(texts);
        }
        return out;
    }

    double sum(const QString &field) const override
    {
        const int column = m_dataset ? m_dataset->fieldIndex(field) : -1;
        if (column < 0)
            return 0;
        double total = 0;
        const int n = rowCount();
        for (int r = 0; r < n; ++r) {
            const QVariant v = m_dataset->value(r, column);
            if (!v.isNull())
                total += v.toDouble();
        }
        return total;
    }

private:
    db::Dataset *m_dataset;
    QVector<int> m_index;
};

// Room to the right of an item that begins at `left`: up to the nearest item
// that begins further right, or the region's right edge.
double roomFrom(double left, const QVector<double> &lefts, double regionWidth)
{
    double right = regionWidth;
    for (double other : lefts)
        if (other > left + 1e-9)
            right = std::min(right, other);
    return right - left;
}

QString csvField(const QString &text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

std::unique_ptr<RowSource> datasetRows(db::Dataset *dataset, const QVector<ColumnDef> &columns)
{
    return std::make_unique<DatasetRows>(dataset, columns);
}

Renderer::Renderer(const ReportTemplate &tpl, const RowSource &rows)
    : m_tpl(tpl), m_rows(rows)
{
}

void Renderer::paginate(const std::function<void(int)> &progress)
{
    m_pages.clear();
    const int region = mils(m_tpl.regionHeight);
    const int title = m_tpl.title.height > 0 ? mils(m_tpl.title.height) : 0;
    const int headings = mils(m_tpl.headings.height);
    const int detail = mils(m_tpl.detailHeight);
    const int total = m_tpl.hasTotal ? mils(m_tpl.total.height) : 0;
    const int rows = m_rows.rowCount();

    Page page;
    page.title = title > 0;
    int y = title + headings;
    auto closePage = [&](int nextRow) {
        m_pages.append(page);
        if (progress)
            progress(int(m_pages.size()));
        page = Page();
        page.firstRow = nextRow;
        y = headings;
    };
    for (int r = 0; r < rows; ++r) {
        if (y + detail > region && page.rowCount > 0)
            closePage(r);
        y += detail;
        ++page.rowCount;
    }
    if (m_tpl.hasTotal) {
        if (y + total > region && (page.rowCount > 0 || page.title))
            closePage(rows);
        page.total = true;
    }
    closePage(rows);

    m_sums.clear();
    for (const TotalItem &item : m_tpl.totals)
        m_sums.append(m_rows.sum(item.field));
}

QString Renderer::totalText(int index) const
{
    if (index < 0 || index >= m_tpl.totals.size())
        return QString();
    const double value = index < m_sums.size() ? m_sums.at(index) : 0.0;
    if (m_tpl.totals.at(index).format.isEmpty())
        return core::floatToText(value);
    return core::formatMoneyPattern(value);
}

void Renderer::paintText(QPainter &painter, double x, double y, double width, double room,
                         const QFont &font, Qt::Alignment alignment, const QString &text) const
{
    if (text.isEmpty())
        return;
    QPaintDevice *device = painter.device();
    const double dpiX = device->logicalDpiX();
    const double dpiY = device->logicalDpiY();
    const QFontMetricsF fm(font, device);
    const double textWidth = fm.horizontalAdvance(text);
    if (textWidth <= 0)
        return;
    // Left-aligned text may run past its width into the free room up to the
    // next item; centred and right-aligned text keeps to its own box.
    const bool left = (alignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft
                      || !(alignment & Qt::AlignHorizontal_Mask);
    const double space = left ? room : width;
    const double gap = std::min(kGap, space * 0.4);
    const double roomPx = std::max(space - gap, 0.001) * dpiX;

    double across = 1.0;   // horizontal scale
    double down = 1.0;     // vertical scale
    if (textWidth > roomPx) {
        across = roomPx / textWidth;
        // Below kMinStretch the letters would crowd onto each other: the
        // text shrinks as a whole instead, on the same baseline.
        if (across < kMinStretch)
            down = across / kMinStretch;
    }
    const double drawn = textWidth * across;
    const double boxPx = width * dpiX;
    double left0 = x * dpiX;
    if (alignment & Qt::AlignHCenter)
        left0 += (boxPx - drawn) / 2;
    else if (alignment & Qt::AlignRight)
        left0 += boxPx - drawn;

    painter.save();
    painter.setFont(font);
    painter.translate(left0, y * dpiY + fm.ascent());
    if (across != 1.0 || down != 1.0)
        painter.scale(across, down);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

void Renderer::paintBand(QPainter &painter, const Band &band, double y) const
{
    QVector<double> lefts;
    for (const TextItem &t : band.texts)
        lefts.append(t.left);
    const bool isTotal = &band == &m_tpl.total;
    if (isTotal)
        for (const TotalItem &s : m_tpl.totals)
            lefts.append(s.left);

    const double x0 = m_tpl.regionLeft;
    for (const TextItem &t : band.texts) {
        const double room = roomFrom(t.left, lefts, m_tpl.regionWidth);
        paintText(painter, x0 + t.left, y + t.top, t.width, room, t.font, t.alignment, t.text);
    }
    if (isTotal) {
        for (int i = 0; i < m_tpl.totals.size(); ++i) {
            const TotalItem &s = m_tpl.totals.at(i);
            paintText(painter, x0 + s.left, y + s.top, s.width, roomFrom(s.left, lefts, m_tpl.regionWidth),
                      s.font, Qt::AlignLeft, totalText(i));
        }
    }
    if (band.lineTop >= 0) {
        const double dpiX = painter.device()->logicalDpiX();
        const double dpiY = painter.device()->logicalDpiY();
        QPen pen(Qt::black);
        pen.setWidthF(band.lineWidth / 72.0 * dpiY);
        painter.setPen(pen);
        const double ly = (y + band.lineTop) * dpiY;
        painter.drawLine(QPointF(x0 * dpiX, ly), QPointF((x0 + m_tpl.regionWidth) * dpiX, ly));
        painter.setPen(Qt::black);
    }
}

void Renderer::paintPage(QPainter &painter, int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= m_pages.size())
        return;
    const Page &page = m_pages.at(pageIndex);
    painter.save();
    painter.setPen(Qt::black);

    const double x0 = m_tpl.regionLeft;
    int y = mils(m_tpl.regionTop);
    if (page.title) {
        paintBand(painter, m_tpl.title, y / 1000.0);
        y += mils(m_tpl.title.height);
    }

    QVector<double> lefts;
    for (const ColumnDef &c : m_tpl.columns)
        lefts.append(c.left);
    QVector<double> rooms;
    for (const ColumnDef &c : m_tpl.columns)
        rooms.append(roomFrom(c.left, lefts, m_tpl.regionWidth));

    for (int c = 0; c < m_tpl.columns.size(); ++c) {
        const ColumnDef &col = m_tpl.columns.at(c);
        paintText(painter, x0 + col.left, y / 1000.0, col.width, rooms.at(c), m_tpl.headingFont,
                  col.alignment, col.heading);
    }
    paintBand(painter, m_tpl.headings, y / 1000.0);
    y += mils(m_tpl.headings.height);

    const int detail = mils(m_tpl.detailHeight);
    const QVector<QStringList> rows = m_rows.rows(page.firstRow, page.rowCount);
    for (const QStringList &texts : rows) {
        for (int c = 0; c < m_tpl.columns.size() && c < texts.size(); ++c) {
            const ColumnDef &col = m_tpl.columns.at(c);
            paintText(painter, x0 + col.left, y / 1000.0, col.width, rooms.at(c), m_tpl.detailFont,
                      col.alignment, texts.at(c));
        }
        y += detail;
    }

    if (page.total)
        paintBand(painter, m_tpl.total, y / 1000.0);
    painter.restore();
}

void Renderer::paintPages(QPainter &painter, QPagedPaintDevice &device, int from, int to,
                          const std::function<void(int)> &progress) const
{
    if (to <= 0 || to > pageCount())
        to = pageCount();
    from = std::max(from, 1);
    for (int p = from; p <= to; ++p) {
        if (p > from)
            device.newPage();
        if (progress)
            progress(p);
        paintPage(painter, p - 1);
    }
}

bool Renderer::writePdf(const QString &path, const QString &title) const
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(pageSizeInches(), QPageSize::Inch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Despacho"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    paintPages(painter, writer);
    return painter.end();
}

bool Renderer::writeCsv(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Where the decimal separator is a comma, spreadsheets expect ';'.
    const QChar separator = core::programLocale().decimalPoint() == QLatin1String(",")
                                ? QLatin1Char(';') : QLatin1Char(',');
    QStringList headings;
    for (const ColumnDef &c : m_tpl.columns)
        headings.append(csvField(c.heading, separator));
    QByteArray out("\xEF\xBB\xBF");
    out += headings.join(separator).toUtf8() + "\r\n";
    const int n = m_rows.rowCount();
    constexpr int chunk = 500;
    for (int first = 0; first < n; first += chunk) {
        for (const QStringList &texts : m_rows.rows(first, chunk)) {
            QStringList fields;
            for (const QString &t : texts)
                fields.append(csvField(t, separator));
            out += fields.join(separator).toUtf8() + "\r\n";
        }
        if (file.write(out) != out.size())
            return false;
        out.clear();
    }
    if (file.write(out) != out.size())
        return false;
    return file.commit();
}

} // namespace report
