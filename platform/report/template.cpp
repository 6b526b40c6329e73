// Reading report templates from a project file.
//
// A project file is JSON:
//   { "reports": [ { "name": "...",
//       "page":   { "width": 8.5, "height": 11 },
//       "region": { "left": 1, "top": 1, "width": 6.5, "height": 9 },
//       "title":    { "height": 0.55, "texts": [ <text> ... ] },
//       "headings": { "height": 0.233, "font": <font>,
//                     "line": { "top": 0.231, "width": 1 } },
//       "detail":   { "height": 0.2, "font": <font>, "minSize": 8 },
//       "columns":  [ { "field": "HORA", "heading": "HORA",
//                       "left": 0, "width": 0.128, "align": "left",
//                       "wrap": false } ... ],
//       "total":    { "height": 0.6, "texts": [ <text> ... ],
//                     "sums": [ { "field": "...", "subtract": "...",
//                                 "format": "R$##,##0.00",
//                                 "left": 1.8, "top": 0.4, "width": 1.0,
//                                 "height": 0.2, "align": "right",
//                                 "font": <font>, "when": <when> } ] },
//       "footer":   { "below": 0.1, "height": 0.4, "texts": [ <text> ... ],
//                     "line": { "top": 0, "width": 0.5 } } } ] }
// with <text> = { "text", "left", "top", "width", "height", "font", "align",
// "when" }, <font> = { "family": "Arial", "size": 12, "bold": false } and
// <when> = { "field": "Fl_Receita", "equals": false } (printed only when
// some row has that value). Measures are inches, sizes points; a report
// without "total" has no total band, one without "footer" no footer.

#include "platform/report/report.h"

#include "platform/core/errors.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace report {

namespace {

// Being noreturn, it lets readAlignment() end on a call to it without a return value. Both
// arguments go to a single arg() call, so a "%2" inside the path is not taken for a placeholder.
[[noreturn]] void fail(const QString &path, const QString &why)
{
    throw core::Error(QStringLiteral("Report project '%1': %2").arg(path, why));
}

// An absent or empty font object gives Arial, 10 points, not bold. The style hint makes Qt look
// for another sans serif when the family is not installed. With kerning off, the width of a text
// is not altered by pairs of letters drawn closer together.
QFont readFont(const QJsonObject &o)
{
    QFont font(o.value(QStringLiteral("family")).toString(QStringLiteral("Arial")));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(o.value(QStringLiteral("size")).toDouble(10));
    font.setBold(o.value(QStringLiteral("bold")).toBool(false));
    font.setKerning(false);
    return font;
}

// A missing "align" means left. The comparison is case-sensitive, so "Right" is refused rather
// than read as left.
Qt::Alignment readAlignment(const QJsonObject &o, const QString &path)
{
    const QString a = o.value(QStringLiteral("align")).toString(QStringLiteral("left"));
    if (a == QLatin1String("left"))
        return Qt::AlignLeft;
    if (a == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (a == QLatin1String("right"))
        return Qt::AlignRight;
    fail(path, QStringLiteral("unknown alignment '%1'").arg(a));
}

// Without "when", or with an empty one, the field stays empty and Condition::always() holds; the
// same goes for a "when" that names no field. The value keeps its JSON type, so false arrives as a
// boolean and not as text.
Condition readCondition(const QJsonObject &o)
{
    Condition c;
    const QJsonObject when = o.value(QStringLiteral("when")).toObject();
    if (!when.isEmpty()) {
        c.field = when.value(QStringLiteral("field")).toString();
        c.equals = when.value(QStringLiteral("equals")).toVariant();
    }
    return c;
}

// Missing measures read as 0 and a missing text as empty; only an unknown alignment is refused.
TextItem readText(const QJsonObject &o, const QString &path)
{
    TextItem t;
    t.text = o.value(QStringLiteral("text")).toString();
    t.left = o.value(QStringLiteral("left")).toDouble();
    t.top = o.value(QStringLiteral("top")).toDouble();
    t.width = o.value(QStringLiteral("width")).toDouble();
    t.height = o.value(QStringLiteral("height")).toDouble();
    t.font = readFont(o.value(QStringLiteral("font")).toObject());
    t.alignment = readAlignment(o, path);
    t.when = readCondition(o);
    return t;
}

Band readBand(const QJsonObject &o, const QString &path)
{
    Band b;
    b.height = o.value(QStringLiteral("height")).toDouble();
    // A missing or non-numeric height reads as 0, so this also refuses a band whose object is
    // absent altogether.
    if (b.height <= 0)
        fail(path, QStringLiteral("a band without height"));
    for (const QJsonValue &v : o.value(QStringLiteral("texts")).toArray())
        b.texts.append(readText(v.toObject(), path));
    const QJsonObject line = o.value(QStringLiteral("line")).toObject();
    // Without a "line" object lineTop keeps its -1, meaning no rule. With one that gives only a
    // width, the top reads as 0 and the rule lies on the band's upper edge.
    if (!line.isEmpty()) {
        b.lineTop = line.value(QStringLiteral("top")).toDouble();
        b.lineWidth = line.value(QStringLiteral("width")).toDouble(1);
    }
    return b;
}

ReportTemplate readReport(const QJsonObject &o, const QString &path)
{
    ReportTemplate t;
    t.name = o.value(QStringLiteral("name")).toString();
    if (t.name.isEmpty())
        fail(path, QStringLiteral("a report without name"));
    // The defaults leave one inch on every side: 8.5 - 1 - 6.5 across and 11 - 1 - 9 down. Each
    // value falls back on its own, so a file that changes the page size alone still gets a region
    // of 6.5 by 9.
    const QJsonObject page = o.value(QStringLiteral("page")).toObject();
    t.pageWidth = page.value(QStringLiteral("width")).toDouble(8.5);
    t.pageHeight = page.value(QStringLiteral("height")).toDouble(11);
    const QJsonObject region = o.value(QStringLiteral("region")).toObject();
    t.regionLeft = region.value(QStringLiteral("left")).toDouble(1);
    t.regionTop = region.value(QStringLiteral("top")).toDouble(1);
    t.regionWidth = region.value(QStringLiteral("width")).toDouble(6.5);
    t.regionHeight = region.value(QStringLiteral("height")).toDouble(9);

    // Tests for the key, not for content: a report without "title" keeps a band of height 0, while
    // an empty "title" object fails in readBand().
    if (o.contains(QStringLiteral("title")))
        t.title = readBand(o.value(QStringLiteral("title")).toObject(), path);
    const QJsonObject headings = o.value(QStringLiteral("headings")).toObject();
    // Headings are required, since an absent object has no height and readBand() throws.
    t.headings = readBand(headings, path);
    t.headingFont = readFont(headings.value(QStringLiteral("font")).toObject());
    const QJsonObject detail = o.value(QStringLiteral("detail")).toObject();
    t.detailHeight = detail.value(QStringLiteral("height")).toDouble(0.2);
    // Only an explicit height of 0 or less gets here, as a missing one has become 0.2.
    if (t.detailHeight <= 0)
        fail(path, QStringLiteral("detail band without height"));
    t.detailFont = readFont(detail.value(QStringLiteral("font")).toObject());
    t.detailMinSize = detail.value(QStringLiteral("minSize")).toDouble(0);

    for (const QJsonValue &v : o.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject c = v.toObject();
        ColumnDef col;
        col.field = c.value(QStringLiteral("field")).toString();
        // The field name stands in only when "heading" is absent or not a string; an explicit
        // empty string gives a column with a blank heading.
        col.heading = c.value(QStringLiteral("heading")).toString(col.field);
        col.left = c.value(QStringLiteral("left")).toDouble();
        col.width = c.value(QStringLiteral("width")).toDouble();
        col.alignment = readAlignment(c, path);
        col.wrap = c.value(QStringLiteral("wrap")).toBool(false);
        if (col.field.isEmpty())
            fail(path, QStringLiteral("a column without field"));
        // The order in the file becomes the column order, which is also the order of the texts in
        // each row of a RowSource.
        t.columns.append(col);
    }
    if (t.columns.isEmpty())
        fail(path, QStringLiteral("report '%1' has no columns").arg(t.name));

    const QJsonObject total = o.value(QStringLiteral("total")).toObject();
    // An empty "total" object counts as absent, so hasTotal stays false; one with any content must
    // have a height. The footer below follows the same rule.
    if (!total.isEmpty()) {
        t.hasTotal = true;
        t.total = readBand(total, path);
        for (const QJsonValue &v : total.value(QStringLiteral("sums")).toArray()) {
            const QJsonObject s = v.toObject();
            TotalItem item;
            item.field = s.value(QStringLiteral("field")).toString();
            item.subtract = s.value(QStringLiteral("subtract")).toString();
            item.format = s.value(QStringLiteral("format")).toString();
            item.left = s.value(QStringLiteral("left")).toDouble();
            item.top = s.value(QStringLiteral("top")).toDouble();
            item.width = s.value(QStringLiteral("width")).toDouble();
            item.height = s.value(QStringLiteral("height")).toDouble(0.2);
            item.font = readFont(s.value(QStringLiteral("font")).toObject());
            item.alignment = readAlignment(s, path);
            item.when = readCondition(s);
            // The format must match exactly; an empty one is accepted and prints the plain number.
            // Checking here makes a misspelt format fail at loading instead of at printing.
            if (!item.format.isEmpty() && item.format != QLatin1String("R$##,##0.00")
                && item.format != QLatin1String("money"))
                fail(path, QStringLiteral("unknown total format '%1'").arg(item.format));
            t.totals.append(item);
        }
    }

    const QJsonObject footer = o.value(QStringLiteral("footer")).toObject();
    if (!footer.isEmpty()) {
        t.hasFooter = true;
        t.footer = readBand(footer, path);
        // With a region from 1 inch, 9 high, and "below" at 0.1, the footer starts 10.1 inches
        // down the page; at height 0.4 it ends at 10.5. Missing, it starts right at the region's
        // lower edge.
        t.footerTop = footer.value(QStringLiteral("below")).toDouble(0);
    }
    return t;
}

} // namespace

QMap<QString, ReportTemplate> loadTemplates(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // A null document means the text did not parse. A valid file whose root is an array passes
    // this test, but its object() is empty, so it ends at the "no reports" failure.
    if (doc.isNull())
        fail(path, error.errorString());
    QMap<QString, ReportTemplate> templates;
    for (const QJsonValue &v : doc.object().value(QStringLiteral("reports")).toArray()) {
        // One faulty report throws out of the loop, so the caller gets all the reports or none.
        ReportTemplate t = readReport(v.toObject(), path);
        // Of two reports with the same name the later one in the file wins. The map sorts by name,
        // so the order of the file is not kept.
        templates.insert(t.name, t);
    }
    // Also reached when the "reports" key is missing or is not an array.
    if (templates.isEmpty())
        fail(path, QStringLiteral("no reports"));
    return templates;
}

} // namespace report
