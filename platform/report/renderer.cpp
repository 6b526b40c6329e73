#include "platform/report/renderer.h"

#include "platform/core/convert.h"
#include "platform/db/dataset.h"
#include "platform/report/pdfdocument.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cstring>

namespace report {

namespace {

// Band arithmetic runs in thousandths of an inch, so that 41 rows of 0.2 fit
// where they should and no rounding drift decides a page break.
int mils(double inches)
{
    return int(std::lround(inches * 1000.0));
}

// Free space kept between a text and its right neighbour, so that no cell
// touches or paints over the next one.
constexpr double kGap = 0.04;
// Room kept under a row's last wrapped line.
constexpr double kWrapPad = 0.03;

// Text is measured on the font at this pixel size, where hinting plays no
// part: widths do not depend on a device's resolution, so pagination,
// preview and paper agree (text is drawn unhinted on paper, and at most a
// pixel off on screen).
constexpr int kUnitPx = 1000;

// The font at the measuring size, its metrics and the advances of the
// Latin-1 characters, per font; kept for the whole run (never destroyed, so
// nothing touches the font database after the application has gone).
// Kerning is off in every report font, so a text's width is the sum of its
// characters' advances: summing cached advances spares the text shaping and
// glyph loading that measuring each cell would cost (the font engine keeps
// no glyph cache at this size).
struct UnitFont {
    QFont font;
    QFontMetricsF metrics;
    std::array<double, 256> advances;
};

const UnitFont &unitFor(const QFont &font)
{
    // A report uses a handful of fonts: a list searched by comparison is
    // cheaper than building a key for every text measured.
    static auto *cache = new QVector<QPair<QFont, UnitFont *>>();
    for (const auto &[known, entry] : *cache)
        if (known == font)
            return *entry;
    QFont unit(font);
    unit.setPixelSize(kUnitPx);
    auto *entry = new UnitFont{unit, QFontMetricsF(unit), {}};
    for (int c = 0; c < 256; ++c)
        entry->advances[c] = entry->metrics.horizontalAdvance(QChar(c));
    cache->append({font, entry});
    return *entry;
}

const QFontMetricsF &metrics(const QFont &font)
{
    return unitFor(font).metrics;
}

double pointSize(const QFont &font)
{
    return font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
}

// Inches per unit of the metrics, at the font's point size.
double unitInches(const QFont &font)
{
    return pointSize(font) / 72.0 / kUnitPx;
}

double widthOf(const QFont &font, const QString &text)
{
    const UnitFont &unit = unitFor(font);
    double units = 0;
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return unit.metrics.horizontalAdvance(text) * unitInches(font);
        units += unit.advances[c.unicode()];
    }
    return units * unitInches(font);
}

double ascentOf(const QFont &font)
{
    return metrics(font).ascent() * unitInches(font);
}

double lineHeightOf(const QFont &font)
{
    const QFontMetricsF &fm = metrics(font);
    return (fm.ascent() + fm.descent()) * unitInches(font);
}

// The left end of a text `drawn` wide in a box from `left`, `width` wide.
double alignedLeft(double left, double width, double drawn, Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return left + (width - drawn) / 2;
    if (alignment & Qt::AlignRight)
        return left + width - kGap - drawn;
    return left;
}

bool isLeft(Qt::Alignment alignment)
{
    return (alignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft || !(alignment & Qt::AlignHorizontal_Mask);
}

// Greedy word wrap at `scale` times the font's size within `room`; a word
// longer than the room is broken between characters.
QStringList wrapText(const QFont &font, double scale, double room, const QString &text)
{
    QStringList lines;
    QString line;
    auto fits = [&](const QString &t) { return widthOf(font, t) * scale <= room; };
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString word : words) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines.append(line);
        line.clear();
        while (!fits(word) && word.size() > 1) {
            int n = 1;
            while (n < word.size() && fits(word.left(n + 1)))
                ++n;
            lines.append(word.left(n));
            word = word.mid(n);
        }
        line = word;
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines.append(line);
    return lines;
}

// The export form of a cell: amounts as plain numbers, dates in day order.
QString exportText(const db::Dataset &dataset, int row, int column)
{
    const QVariant v = dataset.value(row, column);
    if (v.isNull())
        return QString();
    const db::FieldDef *def = dataset.fieldDef(column);
    const int id = v.typeId();
    if (id == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    if (id == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (def && (def->money || def->type == db::FieldType::Decimal)) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok)
            return core::formatPlainAmount(d);
    }
    return dataset.displayText(row, column);
}

bool sameValue(const QVariant &v, const QVariant &wanted)
{
    if (v.isNull())
        return wanted.isNull();
    if (wanted.typeId() == QMetaType::Bool) {
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().toLower();
            return (t == QLatin1String("true") || t == QLatin1String("1")) == wanted.toBool();
        }
        return v.toBool() == wanted.toBool();
    }
    bool a = false, b = false;
    const double x = v.toDouble(&a), y = wanted.toDouble(&b);
    if (a && b)
        return x == y;
    return v.toString() == wanted.toString();
}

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
        return read(first, count, [this](int r, int c) { return shownText(r, c); });
    }

    QVector<QStringList> exportRows(int first, int count) const override
    {
        return read(first, count, [this](int r, int c) { return exportText(*m_dataset, r, c); });
    }

    QStringList columnTexts(int column, int first, int count) const override
    {
        QStringList out;
        const int n = rowCount();
        if (column < 0 || column >= m_index.size() || first < 0 || first >= n || count <= 0)
            return out;
        count = std::min(count, n - first);
        const int index = m_index.at(column);
        for (int r = first; r < first + count; ++r)
            out.append(index < 0 ? QString() : m_dataset->displayText(r, index));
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

    bool any(const QString &field, const QVariant &value) const override
    {
        const int column = m_dataset ? m_dataset->fieldIndex(field) : -1;
        if (column < 0)
            return false;
        const int n = rowCount();
        for (int r = 0; r < n; ++r)
            if (sameValue(m_dataset->value(r, column), value))
                return true;
        return false;
    }

private:
    // A cell as the dataset shows it. An amount's text depends on its value
    // alone, and a day repeats the same few amounts (fares, zero expenses)
    // thousands of times: each column keeps the texts of the amounts it met.
    QString shownText(int row, int column) const
    {
        const db::FieldDef *def = m_dataset->fieldDef(column);
        if (!def || !def->money)
            return m_dataset->displayText(row, column);
        const QVariant v = m_dataset->value(row, column);
        const int id = v.typeId();
        if (v.isNull() || (id != QMetaType::Double && id != QMetaType::Int && id != QMetaType::LongLong))
            return m_dataset->displayText(row, column);
        const double d = v.toDouble();
        quint64 key = 0;
        std::memcpy(&key, &d, sizeof key);
        if (m_money.size() <= column)
            m_money.resize(column + 1);
        QHash<quint64, QString> &texts = m_money[column];
        const auto it = texts.constFind(key);
        if (it != texts.constEnd())
            return *it;
        const QString text = m_dataset->displayText(row, column);
        // A running balance differs on every row: past a few thousand
        // amounts the column keeps what it has.
        if (texts.size() < 4096)
            texts.insert(key, text);
        return text;
    }

    template <typename Cell>
    QVector<QStringList> read(int first, int count, Cell cell) const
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
                texts.append(column < 0 ? QString() : cell(r, column));
            out.append(texts);
        }
        return out;
    }

    db::Dataset *m_dataset;
    QVector<int> m_index;
    mutable QVector<QHash<quint64, QString>> m_money;   // per dataset column: amount -> text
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

// Why a file could not be written, for the operator's message. A write
// cut short by a full disk often comes back without a reason of its own.
QString writeFailure(const QFileDevice &file)
{
    const QString why = file.errorString();
    if (why.isEmpty() || why == QLatin1String("Unknown error"))
        return QStringLiteral("a gravação não se completou; o disco pode estar cheio");
    return why;
}

} // namespace

// What a page is painted on. Places are in inches from the paper's top left
// corner.
class Canvas {
public:
    virtual ~Canvas() = default;
    // `text` with its baseline's left end at (x, baseline), at `scale` times
    // the font's size.
    virtual void text(const QFont &font, double x, double baseline, double scale, const QString &text) = 0;
    // A horizontal rule from x1 to x2 at y, `points` wide.
    virtual void rule(double x1, double x2, double y, double points) = 0;
};

namespace {

// A painter: the preview, a printer, or the general PDF writer. One inch is
// the device's logical DPI.
class PainterCanvas : public Canvas {
public:
    explicit PainterCanvas(QPainter &painter)
        : m_painter(painter), m_dpiX(painter.device()->logicalDpiX()), m_dpiY(painter.device()->logicalDpiY())
    {
    }

    void text(const QFont &font, double x, double baseline, double scale, const QString &text) override
    {
        if (m_painter.font() != font)
            m_painter.setFont(font);
        if (scale == 1.0) {
            m_painter.drawText(QPointF(x * m_dpiX, baseline * m_dpiY), text);
            return;
        }
        // The transform is set and put back by hand: a save and restore of
        // the whole painter per cell costs more than the text itself.
        const QTransform base = m_painter.transform();
        m_painter.setTransform(QTransform(scale, 0, 0, scale, x * m_dpiX, baseline * m_dpiY) * base);
        m_painter.drawText(QPointF(0, 0), text);
        m_painter.setTransform(base);
    }

    void rule(double x1, double x2, double y, double points) override
    {
        QPen pen(Qt::black);
        pen.setWidthF(points / 72.0 * m_dpiY);
        m_painter.setPen(pen);
        m_painter.drawLine(QPointF(x1 * m_dpiX, y * m_dpiY), QPointF(x2 * m_dpiX, y * m_dpiY));
        m_painter.setPen(Qt::black);
    }

private:
    QPainter &m_painter;
    const double m_dpiX;
    const double m_dpiY;
};

// The report's own PDF writer. A text it cannot write (a character only a
// face that cannot be embedded holds) marks the canvas failed.
class PdfCanvas : public Canvas {
public:
    explicit PdfCanvas(PdfDocument &document) : m_document(document) {}

    void text(const QFont &font, double x, double baseline, double scale, const QString &text) override
    {
        if (!m_document.text(font, x * 72.0, baseline * 72.0, scale, text))
            m_failed = true;
    }

    void rule(double x1, double x2, double y, double points) override
    {
        m_document.line(x1 * 72.0, y * 72.0, x2 * 72.0, y * 72.0, points);
    }

    bool failed() const { return m_failed; }

private:
    PdfDocument &m_document;
    bool m_failed = false;
};

} // namespace

QStringList RowSource::columnTexts(int column, int first, int count) const
{
    QStringList out;
    for (const QStringList &row : rows(first, count))
        out.append(column < row.size() ? row.at(column) : QString());
    return out;
}

bool RowSource::any(const QString &, const QVariant &) const
{
    return false;
}

QSizeF defaultPaper(const ReportTemplate &tpl)
{
    QSizeF size(tpl.pageWidth, tpl.pageHeight);
    QPageSize chosen;
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (!printer.isNull())
        chosen = printer.defaultPageSize();
    const QLocale locale = core::programLocale();
    if (!chosen.isValid() && locale.language() == QLocale::Portuguese && locale.territory() == QLocale::Brazil)
        chosen = QPageSize(QPageSize::A4);
    if (chosen.isValid())
        size = chosen.size(QPageSize::Inch);
    if ((tpl.pageWidth > tpl.pageHeight) != (size.width() > size.height()))
        size.transpose();
    return size;
}

std::unique_ptr<RowSource> datasetRows(db::Dataset *dataset, const QVector<ColumnDef> &columns)
{
    return std::make_unique<DatasetRows>(dataset, columns);
}

Renderer::Renderer(const ReportTemplate &tpl, const RowSource &rows)
    : m_tpl(tpl), m_rows(rows), m_printedAt(QDateTime::currentDateTime()), m_paper(defaultPaper(tpl))
{
    QVector<double> lefts;
    for (const ColumnDef &c : m_tpl.columns)
        lefts.append(c.left);
    for (int i = 0; i < m_tpl.columns.size(); ++i) {
        const ColumnDef &c = m_tpl.columns.at(i);
        // Left-aligned text may run into free room up to the next column;
        // centred and right-aligned text keeps to its own box. Left-aligned
        // text right after an amount keeps a gap from it, so that the two do
        // not read as one.
        const bool afterAmount = i > 0 && isLeft(c.alignment) && (m_tpl.columns.at(i - 1).alignment & Qt::AlignRight);
        const double inset = afterAmount ? kGap : 0.0;
        const double space = isLeft(c.alignment) ? roomFrom(c.left, lefts, m_tpl.regionWidth) : c.width;
        m_insets.append(inset);
        m_rooms.append(std::max(space - kGap - inset, 0.001));
    }
}

double Renderer::columnRoom(int column) const
{
    return m_rooms.at(column);
}

bool Renderer::shown(const Condition &when) const
{
    if (when.always())
        return true;
    // Several items share a condition: each is asked of the rows once.
    const QString key = when.field + QChar(0x1f) + when.equals.toString();
    auto it = m_conditions.constFind(key);
    if (it == m_conditions.constEnd())
        it = m_conditions.insert(key, m_rows.any(when.field, when.equals));
    return *it;
}

int Renderer::wrapLines(int column, const QString &text) const
{
    if (text.isEmpty())
        return 1;
    // Most texts fit at the smallest size: their width (a sum of cached
    // advances) says so before any lookup.
    const QFont &font = m_tpl.detailFont;
    const double room = columnRoom(column);
    const double width = widthOf(font, text);
    const double least = m_tpl.detailMinSize > 0 ? std::min(1.0, m_tpl.detailMinSize / pointSize(font)) : 0.0;
    if (width <= room || least <= 0 || width * least <= room)
        return 1;
    if (m_lineCache.size() <= column)
        m_lineCache.resize(column + 1);
    QHash<QString, int> &cache = m_lineCache[column];
    auto it = cache.constFind(text);
    if (it != cache.constEnd())
        return *it;
    const int lines = int(wrapText(font, least, room, text).size());
    cache.insert(text, lines);
    return lines;
}

double Renderer::rowHeight(int row) const
{
    if (m_rowMils.isEmpty())
        return m_tpl.detailHeight;
    return m_rowMils.at(row) / 1000.0;
}

double Renderer::totalHeight() const
{
    double height = m_tpl.total.height;
    for (int i = 0; i < m_tpl.total.texts.size(); ++i)
        if (m_textShown.value(i, true))
            height = std::max(height, m_tpl.total.texts.at(i).top + m_tpl.total.texts.at(i).height);
    for (int i = 0; i < m_tpl.totals.size(); ++i)
        if (m_totalShown.value(i, true))
            height = std::max(height, m_tpl.totals.at(i).top + m_tpl.totals.at(i).height);
    return height;
}

void Renderer::paginate(const std::function<void(int)> &progress)
{
    m_pages.clear();
    const int rows = m_rows.rowCount();

    // What the total band shows comes first: the band's height depends on
    // it. Its sums wait until the band is painted (the last page).
    m_sums.clear();
    m_totalShown.clear();
    m_conditions.clear();
    for (const TotalItem &item : m_tpl.totals)
        m_totalShown.append(shown(item.when));
    m_textShown.clear();
    for (const TextItem &t : m_tpl.total.texts)
        m_textShown.append(shown(t.when));

    // Rows that wrap are taller; without wrapping columns every row is as
    // high as the detail band and no text is read here.
    m_rowMils.clear();
    const int detail = mils(m_tpl.detailHeight);
    bool wraps = false;
    for (const ColumnDef &c : m_tpl.columns)
        wraps = wraps || c.wrap;
    if (wraps && rows > 0) {
        m_rowMils.fill(detail, rows);
        const QFont &font = m_tpl.detailFont;
        const double least = m_tpl.detailMinSize > 0 ? std::min(1.0, m_tpl.detailMinSize / pointSize(font)) : 1.0;
        QFont small(font);
        small.setPointSizeF(pointSize(font) * least);
        const double line = lineHeightOf(small);
        const double below = lineHeightOf(small) - ascentOf(small);
        const double ascent = ascentOf(font);
        constexpr int chunk = 1000;
        for (int c = 0; c < m_tpl.columns.size(); ++c) {
            if (!m_tpl.columns.at(c).wrap)
                continue;
            for (int first = 0; first < rows; first += chunk) {
                const QStringList texts = m_rows.columnTexts(c, first, chunk);
                for (int i = 0; i < texts.size(); ++i) {
                    const int lines = wrapLines(c, texts.at(i));
                    if (lines > 1) {
                        // The first line keeps the row's baseline.
                        const double h = ascent + (lines - 1) * line + below + kWrapPad;
                        m_rowMils[first + i] = std::max(m_rowMils[first + i], mils(h));
                    }
                }
            }
        }
    }

    const int region = mils(m_tpl.regionHeight);
    const int title = m_tpl.title.height > 0 ? mils(m_tpl.title.height) : 0;
    const int headings = mils(m_tpl.headings.height);
    const int total = m_tpl.hasTotal ? mils(totalHeight()) : 0;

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
        const int h = m_rowMils.isEmpty() ? detail : m_rowMils.at(r);
        if (y + h > region && page.rowCount > 0)
            closePage(r);
        y += h;
        ++page.rowCount;
    }
    if (m_tpl.hasTotal) {
        if (y + total > region && (page.rowCount > 0 || page.title))
            closePage(rows);
        page.total = true;
    }
    closePage(rows);
}

QString Renderer::totalText(int index) const
{
    if (index < 0 || index >= m_tpl.totals.size())
        return QString();
    if (m_sums.size() != m_tpl.totals.size()) {
        m_sums.clear();
        QHash<QString, double> sums;
        auto sumOf = [&](const QString &field) {
            auto it = sums.constFind(field);
            if (it == sums.constEnd())
                it = sums.insert(field, m_rows.sum(field));
            return *it;
        };
        for (const TotalItem &item : m_tpl.totals) {
            double value = sumOf(item.field);
            if (!item.subtract.isEmpty())
                value -= sumOf(item.subtract);
            m_sums.append(value);
        }
    }
    const double value = index < m_sums.size() ? m_sums.at(index) : 0.0;
    const QString &format = m_tpl.totals.at(index).format;
    if (format.isEmpty())
        return core::floatToText(value);
    if (format == QLatin1String("money"))
        return core::formatMoney(value);
    return core::formatMoneyPattern(value);
}

bool Renderer::totalShown(int index) const
{
    return index >= 0 && index < m_totalShown.size() && m_totalShown.at(index);
}

QString Renderer::expand(const QString &text, int page) const
{
    if (!text.contains(QLatin1Char('{')))
        return text;
    static const QRegularExpression marker(QStringLiteral("\\{(\\w+)\\}"));
    QString out;
    qsizetype last = 0;
    auto it = marker.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString key = m.captured(1);
        if (key == QLatin1String("pagina"))
            out += QString::number(page + 1);
        else if (key == QLatin1String("paginas"))
            out += QString::number(pageCount());
        else if (key == QLatin1String("impresso"))
            out += core::programLocale().toString(m_printedAt, QLocale::ShortFormat);
        else
            out += m_parameters.value(key);
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

void Renderer::paintText(Canvas &canvas, double x, double y, double width, double room,
                         const QFont &font, Qt::Alignment alignment, const QString &text) const
{
    if (text.isEmpty())
        return;
    const double natural = widthOf(font, text);
    if (natural <= 0)
        return;
    const double space = std::max((isLeft(alignment) ? room : width) - kGap, 0.001);
    // Too wide: the text shrinks as a whole, on the same baseline.
    const double scale = natural > space ? space / natural : 1.0;
    const double left = alignedLeft(x, width, natural * scale, alignment);
    canvas.text(font, left, y + ascentOf(font), scale, text);
}

// A heading takes one line, or two split after an underscore or at a blank
// where that lets it print larger, and shrinks until it fits its column and
// stays above the band's rule.
void Renderer::paintHeading(Canvas &canvas, double x, double y, double room, const ColumnDef &col) const
{
    const QString &text = col.heading;
    if (text.isEmpty())
        return;
    const QFont &font = m_tpl.headingFont;
    const double high = m_tpl.headings.lineTop > 0 ? m_tpl.headings.lineTop : m_tpl.headings.height;
    const double line = lineHeightOf(font);
    const double natural = widthOf(font, text);
    double best = std::min({1.0, room / natural, high / line});
    QStringList lines{text};
    for (int i = 1; i < text.size(); ++i) {
        const bool underscore = text.at(i - 1) == QLatin1Char('_');
        const bool blank = text.at(i) == QLatin1Char(' ');
        if (!underscore && !blank)
            continue;
        const QString first = text.left(i);
        const QString second = text.mid(blank ? i + 1 : i);
        if (second.isEmpty())
            continue;
        const double wide = std::max(widthOf(font, first), widthOf(font, second));
        const double scale = std::min({1.0, room / wide, high / (2 * line)});
        if (scale > best + 1e-9) {
            best = scale;
            lines = {first, second};
        }
    }
    const double colWidth = isLeft(col.alignment) ? room + kGap : col.width;
    for (int i = 0; i < lines.size(); ++i) {
        const double drawn = widthOf(font, lines.at(i)) * best;
        // One line keeps the band's baseline; two lines stack from its top.
        const double baseline = lines.size() == 1 ? y + ascentOf(font) : y + (ascentOf(font) + i * line) * best;
        canvas.text(font, alignedLeft(x, colWidth, drawn, col.alignment), baseline, best, lines.at(i));
    }
}

void Renderer::paintBand(Canvas &canvas, const Band &band, double y, int page) const
{
    const bool isTotal = &band == &m_tpl.total;
    QVector<double> lefts;
    for (int i = 0; i < band.texts.size(); ++i)
        if (!isTotal || m_textShown.value(i, true))
            lefts.append(band.texts.at(i).left);
    if (isTotal)
        for (int i = 0; i < m_tpl.totals.size(); ++i)
            if (totalShown(i))
                lefts.append(m_tpl.totals.at(i).left);

    const double x0 = m_tpl.regionLeft;
    for (int i = 0; i < band.texts.size(); ++i) {
        if (isTotal && !m_textShown.value(i, true))
            continue;
        const TextItem &t = band.texts.at(i);
        const double room = roomFrom(t.left, lefts, m_tpl.regionWidth);
        paintText(canvas, x0 + t.left, y + t.top, t.width, room, t.font, t.alignment, expand(t.text, page));
    }
    if (isTotal) {
        for (int i = 0; i < m_tpl.totals.size(); ++i) {
            if (!totalShown(i))
                continue;
            const TotalItem &s = m_tpl.totals.at(i);
            paintText(canvas, x0 + s.left, y + s.top, s.width, roomFrom(s.left, lefts, m_tpl.regionWidth),
                      s.font, s.alignment, totalText(i));
        }
    }
    if (band.lineTop >= 0)
        canvas.rule(x0, x0 + m_tpl.regionWidth, y + band.lineTop, band.lineWidth);
}

void Renderer::paintPage(QPainter &painter, int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= m_pages.size())
        return;
    painter.save();
    painter.setPen(Qt::black);
    PainterCanvas canvas(painter);
    paintPageOn(canvas, pageIndex);
    painter.restore();
}

void Renderer::paintPageOn(Canvas &canvas, int pageIndex) const
{
    const Page &page = m_pages.at(pageIndex);

    const double x0 = m_tpl.regionLeft;
    int y = mils(m_tpl.regionTop);
    if (page.title) {
        paintBand(canvas, m_tpl.title, y / 1000.0, pageIndex);
        y += mils(m_tpl.title.height);
    }

    for (int c = 0; c < m_tpl.columns.size(); ++c)
        paintHeading(canvas, x0 + m_tpl.columns.at(c).left + m_insets.at(c), y / 1000.0, columnRoom(c),
                     m_tpl.columns.at(c));
    paintBand(canvas, m_tpl.headings, y / 1000.0, pageIndex);
    y += mils(m_tpl.headings.height);

    const QFont &font = m_tpl.detailFont;
    const double least = m_tpl.detailMinSize > 0 ? std::min(1.0, m_tpl.detailMinSize / pointSize(font)) : 0.0;
    QFont small(font);
    small.setPointSizeF(pointSize(font) * (least > 0 ? least : 1.0));
    const double line = lineHeightOf(small);
    const QVector<QStringList> rows = m_rows.rows(page.firstRow, page.rowCount);

    // A column that does not wrap prints at one size on the whole page, the
    // largest at which its widest value fits, so that right-aligned amounts
    // keep their decimal separators one under the other; the right-aligned
    // columns (the amounts) share one size, so that a row's amounts read
    // alike.
    const int columns = int(m_tpl.columns.size());
    QVector<double> widths(rows.size() * columns, 0.0);
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < columns && c < rows.at(i).size(); ++c)
            if (!rows.at(i).at(c).isEmpty())
                widths[i * columns + c] = widthOf(font, rows.at(i).at(c));
    QVector<double> scale(columns, 1.0);
    for (int c = 0; c < columns; ++c) {
        if (m_tpl.columns.at(c).wrap)
            continue;
        for (int i = 0; i < rows.size(); ++i) {
            const double natural = widths.at(i * columns + c);
            if (natural > columnRoom(c))
                scale[c] = std::min(scale[c], columnRoom(c) / natural);
        }
    }

    double amounts = 1.0;
    for (int c = 0; c < columns; ++c)
        if (!m_tpl.columns.at(c).wrap && (m_tpl.columns.at(c).alignment & Qt::AlignRight))
            amounts = std::min(amounts, scale[c]);
    for (int c = 0; c < columns; ++c)
        if (!m_tpl.columns.at(c).wrap && (m_tpl.columns.at(c).alignment & Qt::AlignRight))
            scale[c] = amounts;

    for (int i = 0; i < rows.size(); ++i) {
        const QStringList &texts = rows.at(i);
        const double top = y / 1000.0;
        const double baseline = top + ascentOf(font);
        for (int c = 0; c < columns && c < texts.size(); ++c) {
            const ColumnDef &col = m_tpl.columns.at(c);
            const QString &text = texts.at(c);
            if (text.isEmpty())
                continue;
            const double room = columnRoom(c);
            const double box = isLeft(col.alignment) ? room + kGap : col.width;
            const double left = x0 + col.left + m_insets.at(c);
            const double natural = widths.at(i * columns + c);
            if (!col.wrap) {
                canvas.text(font, alignedLeft(left, box, natural * scale[c], col.alignment), baseline, scale[c], text);
                continue;
            }
            const double fit = natural > room ? room / natural : 1.0;
            if (least <= 0 || fit >= least) {
                canvas.text(font, alignedLeft(left, box, natural * fit, col.alignment), baseline, fit, text);
                continue;
            }
            // Too long for one line at the smallest size: further lines at
            // that size, the first on the row's baseline.
            const QStringList lines = wrapText(font, least, room, text);
            for (int l = 0; l < lines.size(); ++l) {
                const double drawn = widthOf(font, lines.at(l)) * least;
                canvas.text(font, alignedLeft(left, box, drawn, col.alignment), baseline + l * line, least,
                            lines.at(l));
            }
        }
        y += mils(rowHeight(page.firstRow + i));
    }

    if (page.total)
        paintBand(canvas, m_tpl.total, y / 1000.0, pageIndex);
    if (m_tpl.hasFooter)
        paintBand(canvas, m_tpl.footer, m_tpl.regionTop + m_tpl.regionHeight + m_tpl.footerTop, pageIndex);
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

bool Renderer::writePdf(const QString &path, const QString &title, QString *error) const
{
    PdfOptions options;
    options.title = title;
    return writePdf(path, options, error);
}

bool Renderer::writeOwnPdf(QIODevice &file, const PdfOptions &options, bool *written) const
{
    *written = false;
    // Every font the template names must be one the writer embeds; a text
    // that needs another face is found only as it is written.
    QVector<QFont> fonts{m_tpl.headingFont, m_tpl.detailFont};
    for (const Band *band : {&m_tpl.title, &m_tpl.headings, &m_tpl.total, &m_tpl.footer})
        for (const TextItem &t : band->texts)
            fonts.append(t.font);
    for (const TotalItem &t : m_tpl.totals)
        fonts.append(t.font);
    for (const QFont &font : fonts)
        if (!PdfDocument::canWrite(font))
            return false;

    QPageLayout layout = options.layout ? *options.layout
                                        : QPageLayout(QPageSize(m_paper, QPageSize::Inch), QPageLayout::Portrait,
                                                      QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
    layout.setMode(QPageLayout::FullPageMode);
    PdfDocument document(&file, QRectF(layout.fullRectPoints()), options.resolution, options.title,
                         QStringLiteral("Despacho"));
    PdfCanvas canvas(document);
    QVector<int> pages = options.pages;
    if (pages.isEmpty())
        for (int p = 1; p <= pageCount(); ++p)
            pages.append(p);
    for (int p : pages) {
        if (options.progress)
            options.progress(p);
        document.beginPage();
        if (p >= 1 && p <= pageCount())
            paintPageOn(canvas, p - 1);
        document.endPage();
        if (canvas.failed())
            return false;
    }
    *written = document.finish();
    return true;
}

bool Renderer::writePdf(const QString &path, const PdfOptions &options, QString *error) const
{
    // The PDF goes to a temporary file beside the target, which takes the
    // target's place only when the painter has ended cleanly and every byte
    // reached the disk; anything less removes the temporary file.
    auto finish = [&](QSaveFile &file) {
        // Everything buffered goes to the disk before the file takes the
        // target's place: an error while the file is closed would not stop it.
        if (!file.flush() || file.error() != QFileDevice::NoError) {
            if (error)
                *error = writeFailure(file);
            file.cancelWriting();
            return false;
        }
        if (!file.commit()) {
            if (error)
                *error = writeFailure(file);
            return false;
        }
        return true;
    };
    if (!options.throughPainter) {
        // The report's own writer first; a report in a font it cannot embed
        // goes through the general one below.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            if (error)
                *error = writeFailure(file);
            return false;
        }
        bool written = false;
        if (writeOwnPdf(file, options, &written)) {
            if (!written) {
                if (error)
                    *error = writeFailure(file);
                file.cancelWriting();
                return false;
            }
            return finish(file);
        }
        file.cancelWriting();
    }
    QSaveFile file(path);
    auto fail = [&](const QString &why) {
        file.cancelWriting();
        if (error)
            *error = why;
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(writeFailure(file));
    {
        QPdfWriter writer(&file);
        writer.setResolution(options.resolution);
        if (options.layout) {
            QPageLayout layout = *options.layout;
            layout.setMode(QPageLayout::FullPageMode);
            writer.setPageLayout(layout);
        } else {
            writer.setPageLayout(QPageLayout(QPageSize(m_paper, QPageSize::Inch), QPageLayout::Portrait,
                                             QMarginsF(0, 0, 0, 0), QPageLayout::Inch));
        }
        writer.setTitle(options.title);
        // The program that made the file, as it names itself at the start.
        writer.setCreator(QCoreApplication::organizationName());
        QVector<int> pages = options.pages;
        if (pages.isEmpty())
            for (int p = 1; p <= pageCount(); ++p)
                pages.append(p);
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(writeFailure(file));
        for (int i = 0; i < pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            if (options.progress)
                options.progress(pages.at(i));
            paintPage(painter, pages.at(i) - 1);
        }
        if (!painter.end())
            return fail(writeFailure(file));
    }
    return finish(file);
}

bool Renderer::writeCsv(const QString &path, QString *error) const
{
    QSaveFile file(path);
    auto fail = [&]() {
        if (error)
            *error = writeFailure(file);
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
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
        for (const QStringList &texts : m_rows.exportRows(first, chunk)) {
            QStringList fields;
            for (const QString &t : texts)
                fields.append(csvField(t, separator));
            out += fields.join(separator).toUtf8() + "\r\n";
        }
        if (file.write(out) != out.size())
            return fail();
        out.clear();
    }
    if (file.write(out) != out.size())
        return fail();
    // See writePdf: a failure while closing would go unnoticed.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return fail();
    if (!file.commit()) {
        if (error)
            *error = writeFailure(file);
        return false;
    }
    return true;
}

} // namespace report
