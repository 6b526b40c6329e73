// The report layer: templates of both report projects, PDF output read back
// with poppler's pdftotext, pagination, the run through the status window
// and the preview, printing, CSV, and the lazy preview.

#include "platform/core/convert.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/resultset.h"
#include "platform/report/preview.h"
#include "platform/report/renderer.h"
#include "platform/report/report.h"

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QScreen>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using db::FieldDef;
using db::FieldType;

namespace {

// The report names are the keys for everything below: loadTemplates() files a template under its
// name, setDataView() binds a dataset to it, and the preview hook reports it back. They have to
// match the names in the project files letter for letter.
const QString kCaixa = QStringLiteral("RptMovimentoCaixa");
const QString kExtrato = QStringLiteral("rptExtratopagamentoDiaria");

// A dataset whose rows the test hands in.
class MemoryDataset : public db::Dataset {
public:
    MemoryDataset(db::Connection &connection, const QString &name)
        : db::Dataset(connection, name)
    {
    }
    // Each inner vector is one row, its values in the order of columns. A later load() replaces
    // the result handed in before, so a test can set its own rows after init() has declared the
    // fields.
    void load(const QStringList &columns, const QVector<QVector<QVariant>> &rows)
    {
        setResult(std::make_shared<db::MemoryResultSet>(columns, rows));
    }
};

// Money fields get precision 12 and scale 2 here; the others keep the FieldDef defaults. The
// calculated flag marks a field that the result set has no column for.
FieldDef field(const char *name, FieldType type, bool money = false, bool calculated = false)
{
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.money = money;
    f.calculated = calculated;
    if (money) {
        f.precision = 12;
        f.scale = 2;
    }
    return f;
}

// cdsCaixa as the cash data module declares it.
void declareCaixa(db::Dataset &ds)
{
    ds.declareField(field("HORA", FieldType::FixedString));
    ds.declareField(field("DS_TIPO_LANCAMENTO", FieldType::FixedString));
    ds.declareField(field("VL_LANCAMENTO", FieldType::Decimal, true));
    ds.declareField(field("NR_MATRICULA", FieldType::Integer));
    ds.declareField(field("Nm_Usuario", FieldType::FixedString));
    ds.declareField(field("VL_DESPESA", FieldType::Decimal, true));
    ds.declareField(field("VL_RECEITA", FieldType::Decimal, true));
    ds.declareField(field("VL_SALDO", FieldType::Decimal, true));
    ds.declareField(field("Fl_Receita", FieldType::Boolean));
    // RecNo is declared as calculated because kCaixaColumns has no such column. The reports still
    // print it: the tests expect 1, 2, 3 down the rows.
    ds.declareField(field("RecNo", FieldType::Integer, false, true));
}

// The order must match the values caixaRow() returns, since a row carries no names of its own.
// These are the fields of declareCaixa() without the calculated RecNo.
const QStringList kCaixaColumns = {"HORA", "DS_TIPO_LANCAMENTO", "VL_LANCAMENTO", "NR_MATRICULA", "Nm_Usuario",
                                   "VL_DESPESA", "VL_RECEITA", "VL_SALDO", "Fl_Receita"};

// The amount goes in twice: once as VL_LANCAMENTO and once as either VL_RECEITA or VL_DESPESA, the
// other being 0. For example 34.5 with receita false gives VL_DESPESA 34.5 and VL_RECEITA 0. The
// balance is taken as given, not worked out from earlier rows. moto is a QVariant so that a test
// can pass a null.
QVector<QVariant> caixaRow(const QString &hora, const QString &tipo, double valor, const QVariant &moto,
                           bool receita, double saldo)
{
    return {hora, tipo, valor, moto, QStringLiteral("CENTRAL"), receita ? 0.0 : valor,
            receita ? valor : 0.0, saldo, receita};
}

void declareExtrato(db::Dataset &ds)
{
    // All five fields are plain ones, so the names match kExtratoColumns one for one.
    ds.declareField(field("ID_MOVIMENTACAO", FieldType::Integer));
    ds.declareField(field("DT_LANCAMENTO", FieldType::DateTime));
    ds.declareField(field("VL_LANCAMENTO", FieldType::Decimal, true));
    ds.declareField(field("NR_MATRICULA", FieldType::Integer));
    ds.declareField(field("NM_FUNCIONARIO", FieldType::String));
}

const QStringList kExtratoColumns = {"ID_MOVIMENTACAO", "DT_LANCAMENTO", "VL_LANCAMENTO", "NR_MATRICULA",
                                     "NM_FUNCIONARIO"};

// ---- reading a PDF back ------------------------------------------------

bool havePoppler()
{
    // Tests that read a PDF back skip themselves when this is false, so a machine without the tool
    // reports a skip and not a failure.
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Returns the program's standard output, or a null string on failure. Callers get no reason for
// the failure; they see it as a PDF without pages, which their page count checks then reject.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // waitForFinished() also returns false when the program could not be started, so a missing
    // tool ends here as well as one that runs longer than 60 seconds.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext -layout, one string per page.
QStringList layoutPages(const QString &pdf)
{
    // The last argument, a single dash, sends the text to standard output, where run() picks it
    // up.
    QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    // pdftotext closes every page with a form feed, so the split leaves an empty piece after the
    // last page. After a failed run the split gives one empty string, which is dropped too, and
    // the list comes back empty.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A word with its position, in inches from the paper's top left corner.
struct Word {
    // x and y are the left and top edges. The right edge is kept so that a test can find the
    // middle of a centred text.
    double x, y, right;
    QString text;
};

// One printed line: the words sharing a baseline, left to right.
struct Line {
    double y;          // top of the line's tallest text
    // The bottom of the word that opened the line. Unlike y it is not adjusted as words join,
    // because pageLines() matches later words against it.
    double bottom;
    QVector<Word> words;
    QString text() const
    {
        // One blank between words, whatever the gap on paper. That suits titles; to tell columns
        // apart, use cell().
        QStringList parts;
        for (const Word &w : words)
            parts << w.text;
        return parts.join(QLatin1Char(' '));
    }
    // The words that begin inside [left, right) (inches from the region's
    // left edge), joined by blanks.
    QString cell(double left, double right) const
    {
        QStringList parts;
        for (const Word &w : words) {
            // Word positions count from the paper's edge, while templates count from the region,
            // which begins one inch in. A word at 3.6 inches on paper is at 2.6 in the region.
            const double x = w.x - 1.0;
            // Both borders move left by 0.005 to absorb rounding, so neighbouring cells still
            // share no word. With a border at 0.128, a word at 0.126 belongs to the right-hand
            // cell. Just the start of a word counts: one that runs on into the next column stays
            // with the column it began in.
            if (x >= left - 0.005 && x < right - 0.005)
                parts << w.text;
        }
        return parts.join(QLatin1Char(' '));
    }
};

QString unescape(QString s)
{
    // The ampersand is replaced last. Were it first, the text "&amp;lt;" would turn into "&lt;"
    // and then wrongly into "<", where "&lt;" is the text meant.
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

// pdftotext -bbox: the lines of every page.
QVector<QVector<Line>> pageLines(const QString &pdf)
{
    // With -bbox the tool writes HTML that gives a box, in points, for every word. A failed run
    // gives an empty text, hence no matches and no pages.
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVector<QVector<Line>> pages;
    // Either a page tag, which captures nothing, or a word with its box in groups 1 to 4 and its
    // text in group 5. The text may stop at the first "<" because a "<" within a word arrives
    // escaped.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page [^>]*>|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // A page tag comes before the words of its page, which is what makes pages.last() valid
        // further down. A page without words still gets an entry, so the page count stays right.
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            pages.append(QVector<Line>());
            continue;
        }
        // Words share a line when their bottoms meet (a text shrunk to fit
        // its column keeps the baseline, not the top).
        const double bottom = m.captured(4).toDouble() / 72.0;
        // The tool measures in points, 72 to the inch: an xMin of 72 becomes 1.0.
        Word w{m.captured(1).toDouble() / 72.0, m.captured(2).toDouble() / 72.0,
               m.captured(3).toDouble() / 72.0, unescape(m.captured(5))};
        QVector<Line> &lines = pages.last();
        // The 0.06 tolerance is well under the 0.2 between two detail rows, so neighbouring rows
        // don't merge into one line.
        auto line = std::find_if(lines.begin(), lines.end(),
                                 [&](const Line &l) { return std::abs(l.bottom - bottom) < 0.06; });
        if (line == lines.end()) {
            lines.append(Line{w.y, bottom, {}});
            // Appending may move the vector's storage, so the iterator is taken anew from the end
            // and the old one is not used again.
            line = lines.end() - 1;
        }
        // The smallest top wins, so y belongs to the tallest text on the line even if a shrunk
        // word came first.
        line->y = std::min(line->y, w.y);
        line->words.append(w);
    }
    for (QVector<Line> &lines : pages) {
        // Words arrive in the order of the PDF, which need not be the reading order. Tests address
        // lines by index from the top and take the first and last word as the outer ones, so both
        // levels are sorted.
        std::sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.y < b.y; });
        for (Line &l : lines)
            std::sort(l.words.begin(), l.words.end(), [](const Word &a, const Word &b) { return a.x < b.x; });
    }
    return pages;
}

// The cells of a line under the template's columns.
QStringList cells(const Line &line, const report::ReportTemplate &tpl)
{
    QStringList out;
    // The result has one entry per column, an empty string where nothing was printed, so it can be
    // compared with a whole expected row.
    for (int c = 0; c < tpl.columns.size(); ++c) {
        const double left = tpl.columns.at(c).left;
        // A column ends where the next begins. The last one runs one inch past the region, to 7.5
        // for a width of 6.5, so that a word starting beyond its column still shows up and fails
        // the comparison instead of vanishing.
        const double right = c + 1 < tpl.columns.size() ? tpl.columns.at(c + 1).left : tpl.regionWidth + 1;
        out << line.cell(left, right);
    }
    return out;
}

// What cells() should give for the headings line. That the headings themselves are right is
// checked by templateColumns().
QStringList headings(const report::ReportTemplate &tpl)
{
    QStringList out;
    for (const report::ColumnDef &c : tpl.columns)
        out << c.heading;
    return out;
}

QString nbspToBlank(QString s)
{
    // Words read back from a PDF are joined with plain blanks, so an expected text holding a
    // no-break space has to be brought to the same form before comparing.
    s.replace(QChar(0x00A0), QLatin1Char(' '));
    return s;
}

// A source of many rows that counts what the renderer reads.
class CountingRows : public report::RowSource {
public:
    explicit CountingRows(int n) : m_n(n) {}
    int rowCount() const override { return m_n; }
    QVector<QStringList> rows(int first, int count) const override
    {
        QVector<QStringList> out;
        // A request past the end is cut short, not refused: with 10000 rows, 43 rows from index
        // 9990 give 10.
        for (int r = first; r < first + count && r < m_n; ++r) {
            // Counts rows handed out, not calls, so the preview test can compare it with the
            // number of rows that fit on the pages in sight.
            ++read;
            // Three cells to a row, which is why the preview test cuts its template down to three
            // columns.
            out.append({QStringLiteral("%1").arg(r + 1), QStringLiteral("LINHA"), QStringLiteral("1,00")});
        }
        return out;
    }
    // The same answer for any field: every row holds 1,00, so the sum equals the number of rows.
    double sum(const QString &) const override { return m_n; }
    // Mutable because rows() is const in the interface. It is public so that a test can set it
    // back to 0 between two steps.
    mutable int read = 0;

private:
    int m_n;
};

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, and again
// for every data row. A slot named with the suffix _data supplies the rows for the test of the
// same name. Both projects and both datasets are therefore new for each run, and a test starts by
// loading rows into the dataset its report is bound to.
class TestReport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void templateColumns_data();
    void templateColumns();
    void templateBands();
    void unknownReportRunsNothing();
    void cashReportPrintsRowsAsShown();
    void statementPrintsDatesAndMoney();
    void pageBreaks_data();
    void pageBreaks();
    void executeShowsStatusThenPreview();
    void printingCountsPagesAndTitlesTheJob();
    void csvHoldsTheRows();
    void renderingLeavesTheCursor();
    void previewPaintsOnlyPagesInSight();

private:
    std::unique_ptr<db::Connection> m_connection;
    // Holds the files a test writes. cleanup() leaves it alone; the next init() puts a new one in
    // its place, which deletes the old directory and its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<report::ReportProject> m_financeiro;
    std::unique_ptr<report::ReportProject> m_motoqueiro;
    std::unique_ptr<MemoryDataset> m_caixa;
    std::unique_ptr<MemoryDataset> m_extrato;
    // The status texts in the order they came, across all calls a test makes unless it clears the
    // list.
    QStringList m_status;
    // One entry per preview, as name and page count: "RptMovimentoCaixa:3".
    QStringList m_previews;
};

void TestReport::init()
{
    // Default settings will do: a dataset wants a connection to be built, but the rows come from
    // load() and the tests never open it.
    m_connection = std::make_unique<db::Connection>(db::ConnectionSettings());
    m_dir = std::make_unique<QTemporaryDir>();
    m_caixa = std::make_unique<MemoryDataset>(*m_connection, QStringLiteral("cdsCaixa"));
    declareCaixa(*m_caixa);
    m_extrato = std::make_unique<MemoryDataset>(*m_connection, QStringLiteral("CdsExtratoDiaria"));
    declareExtrato(*m_extrato);
    m_financeiro = std::make_unique<report::ReportProject>(QStringLiteral(":/RELATORIOS/Financeiro"));
    // Each project gets a dataset for its own report alone, so the cash project knows nothing of
    // the statement. unknownReportRunsNothing() relies on that.
    m_financeiro->setDataView(kCaixa, m_caixa.get());
    m_motoqueiro = std::make_unique<report::ReportProject>(QStringLiteral(":/RELATORIOS/Motoqueiro"));
    m_motoqueiro->setDataView(kExtrato, m_extrato.get());
    m_status.clear();
    m_previews.clear();
    // The hooks belong to the report layer as a whole, not to a project, and they refer to this
    // object. cleanup() has to take them out again.
    report::setStatusHook([this](const QString &text) { m_status << text; });
    report::setPreviewHook([this](const QString &name, int pages) {
        m_previews << QStringLiteral("%1:%2").arg(name).arg(pages);
    });
}

void TestReport::cleanup()
{
    // Order matters. The hooks go first as they point into this object; then the projects, which
    // were given bare pointers to the datasets; then the datasets, which were built on the
    // connection; the connection last.
    report::setStatusHook({});
    report::setPreviewHook({});
    m_financeiro.reset();
    m_motoqueiro.reset();
    m_caixa.reset();
    m_extrato.reset();
    m_connection.reset();
}

void TestReport::templateColumns_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("reportName");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("column");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("width");

    // Left edge and width in inches from the region's left. Each column starts where the one
    // before ends, to within a thousandth: 0.128 + 1.849 = 1.977. The last ends at 6.427 + 0.073 =
    // 6.5, the region's width.
    const struct { const char *field; double left, width; } caixa[] = {
        {"HORA", 0.000, 0.128}, {"DS_TIPO_LANCAMENTO", 0.128, 1.849}, {"VL_LANCAMENTO", 1.977, 0.623},
        {"NR_MATRICULA", 2.600, 0.073}, {"Nm_Usuario", 2.673, 1.849}, {"VL_DESPESA", 4.523, 0.623},
        {"VL_RECEITA", 5.145, 0.623}, {"VL_SALDO", 5.768, 0.623}, {"Fl_Receita", 6.390, 0.037},
        {"RecNo", 6.427, 0.073}};
    // The position is part of the expectation, so a column that moved fails even if its name and
    // measures are right. It starts again at 0 for the second report.
    int i = 0;
    for (const auto &c : caixa) {
        QTest::addRow("caixa %s", c.field) << QStringLiteral(":/RELATORIOS/Financeiro") << kCaixa << i
                                           << QString::fromLatin1(c.field) << c.left << c.width;
        ++i;
    }
    const struct { const char *field; double left, width; } extrato[] = {
        {"ID_MOVIMENTACAO", 0.000, 0.164}, {"DT_LANCAMENTO", 0.164, 0.654}, {"VL_LANCAMENTO", 0.818, 1.390},
        {"NR_MATRICULA", 2.208, 0.164}, {"NM_FUNCIONARIO", 2.371, 4.129}};
    i = 0;
    for (const auto &c : extrato) {
        QTest::addRow("extrato %s", c.field) << QStringLiteral(":/RELATORIOS/Motoqueiro") << kExtrato << i
                                             << QString::fromLatin1(c.field) << c.left << c.width;
        ++i;
    }
}

// Every column in its place, in order, headed by its own name.
void TestReport::templateColumns()
{
    QFETCH(QString, project);
    QFETCH(QString, reportName);
    QFETCH(int, index);
    QFETCH(QString, column);
    QFETCH(double, left);
    QFETCH(double, width);
    const auto templates = report::loadTemplates(project);
    // Checked first because value() on a missing name gives an empty template, and the failure
    // would then show up as a wrong column.
    QVERIFY(templates.contains(reportName));
    const report::ReportTemplate &tpl = templates.value(reportName);
    // at() must not be called past the end, so a template that lost columns has to fail here.
    QVERIFY(index < tpl.columns.size());
    const report::ColumnDef &c = tpl.columns.at(index);
    QCOMPARE(c.field, column);
    QCOMPARE(c.heading, column);
    // QCOMPARE compares doubles with a small relative tolerance, so the last digits lost in
    // reading a decimal do not matter.
    QCOMPARE(c.left, left);
    QCOMPARE(c.width, width);
    QCOMPARE(c.alignment, Qt::Alignment(Qt::AlignLeft));
}

void TestReport::templateBands()
{
    const auto fin = report::loadTemplates(QStringLiteral(":/RELATORIOS/Financeiro"));
    const auto mot = report::loadTemplates(QStringLiteral(":/RELATORIOS/Motoqueiro"));
    QCOMPARE(fin.size(), 1);
    QCOMPARE(mot.size(), 1);
    // Both reports share paper, region, title and heading measures. The band heights checked here
    // are the numbers behind the row counts in pageBreaks_data().
    for (const report::ReportTemplate &t : {fin.value(kCaixa), mot.value(kExtrato)}) {
        QCOMPARE(t.pageWidth, 8.5);
        QCOMPARE(t.pageHeight, 11.0);
        // A rectangle serves to compare four numbers in one go: one inch of margin on every side
        // of 8.5 by 11 leaves 6.5 by 9.
        QCOMPARE(QRectF(t.regionLeft, t.regionTop, t.regionWidth, t.regionHeight), QRectF(1, 1, 6.5, 9));
        QCOMPARE(t.title.height, 0.55);
        QCOMPARE(t.title.texts.size(), 1);
        QCOMPARE(t.title.texts.at(0).font.family(), QStringLiteral("Arial"));
        QCOMPARE(t.title.texts.at(0).font.pointSizeF(), 22.0);
        QCOMPARE(t.title.texts.at(0).alignment, Qt::Alignment(Qt::AlignHCenter));
        QCOMPARE(t.title.texts.at(0).width, 6.5);
        QCOMPARE(t.headings.height, 0.233);
        QCOMPARE(t.headings.lineTop, 0.231);
        QCOMPARE(t.headings.lineWidth, 1.0);
        QCOMPARE(t.headingFont.family(), QStringLiteral("Arial"));
        QCOMPARE(t.headingFont.pointSizeF(), 14.0);
        QCOMPARE(t.detailFont.pointSizeF(), 12.0);
        QCOMPARE(t.detailHeight, 0.2);
    }
    const report::ReportTemplate caixa = fin.value(kCaixa);
    // The trailing blank belongs to the text. It shifts the centred title, which
    // cashReportPrintsRowsAsShown() allows for.
    QCOMPARE(caixa.title.texts.at(0).text, QStringLiteral("Movimento do Caixa "));
    QVERIFY(caixa.hasTotal);
    QCOMPARE(caixa.total.height, 0.6);
    QCOMPARE(caixa.total.texts.size(), 1);
    const report::TextItem &label = caixa.total.texts.at(0);
    QCOMPARE(label.text, QStringLiteral("Total de recebimentos"));
    // Left, top and width in one comparison; the height is set to 0 on both sides and so plays no
    // part.
    QCOMPARE(QRectF(label.left, label.top, label.width, 0), QRectF(0.2, 0.4, 1.0, 0));
    QCOMPARE(label.font.pointSizeF(), 10.0);
    QCOMPARE(caixa.totals.size(), 1);
    const report::TotalItem &sum = caixa.totals.at(0);
    QCOMPARE(sum.field, QStringLiteral("VL_LANCAMENTO"));
    // In print this pattern gives R$1.234,50 for 1234.5, as cashReportPrintsRowsAsShown() checks.
    QCOMPARE(sum.format, QStringLiteral("R$##,##0.00"));
    QCOMPARE(QRectF(sum.left, sum.top, sum.width, 0), QRectF(1.8, 0.4, 1.0, 0));
    QCOMPARE(sum.font.pointSizeF(), 10.0);

    const report::ReportTemplate extrato = mot.value(kExtrato);
    QCOMPARE(extrato.title.texts.at(0).text, QStringLiteral("Extrato de Pagamentos do motoqueiro"));
    QVERIFY(!extrato.hasTotal);
}

void TestReport::unknownReportRunsNothing()
{
    // There is a row to print, so a missing preview can't be put down to an empty dataset.
    m_caixa->load(kCaixaColumns, {caixaRow("08:00", "X", 1, 1, true, 1)});
    QVERIFY(!m_financeiro->contains(QStringLiteral("rptInexistente")));
    // This report exists, but in the other project: names are looked up within one project.
    QVERIFY(!m_financeiro->contains(kExtrato));
    m_financeiro->execute(QStringLiteral("rptInexistente"));
    m_financeiro->execute(kExtrato);
    QVERIFY(m_previews.isEmpty());
    QVERIFY(m_status.isEmpty());
    const QString pdf = m_dir->filePath(QStringLiteral("x.pdf"));
    QVERIFY(!m_financeiro->renderToPdf(QStringLiteral("rptInexistente"), pdf));
    // A refused report must not leave an empty file behind.
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(m_financeiro->pageCount(QStringLiteral("rptInexistente")), 0);
}

void TestReport::cashReportPrintsRowsAsShown()
{
    if (!havePoppler())
        QSKIP("pdftotext is not installed");
    // The three rows cover the cases that differ in print: an income with a number, an income
    // whose NR_MATRICULA is null, and an expense.
    m_caixa->load(kCaixaColumns, {
        caixaRow("08:15", "LOCACAO DE RADIO", 1000.0, 1234, true, 1000.0),
        caixaRow("09:40", "SUPRIMENTO DE CAIXA", 200.0, QVariant(), true, 1200.0),
        caixaRow("10:05", "SANGRIA DE CAIXA", 34.5, 7, false, 1165.5),
    });
    const QString pdf = m_dir->filePath(QStringLiteral("caixa.pdf"));
    QVERIFY(m_financeiro->renderToPdf(kCaixa, pdf));
    const report::ReportTemplate tpl = *m_financeiro->reportTemplate(kCaixa);

    const QStringList layout = layoutPages(pdf);
    QCOMPARE(layout.size(), 1);
    QVERIFY(layout.at(0).contains(QStringLiteral("Movimento do Caixa")));

    const auto pages = pageLines(pdf);
    QCOMPARE(pages.size(), 1);
    const QVector<Line> &lines = pages.at(0);
    // Title, headings, three rows, total.
    QCOMPARE(lines.size(), 6);
    // The title's trailing blank is gone here, since text() joins the words found on the page.
    QCOMPARE(lines.at(0).text(), QStringLiteral("Movimento do Caixa"));
    // Centred across the region, trailing blank included: the visible
    // words stand half a blank left of the middle.
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSizeF(22);
    // The font's advance is in screen pixels; dividing by the screen's dots per inch gives inches,
    // the unit of the word positions.
    const double blank = QFontMetricsF(titleFont).horizontalAdvance(QLatin1Char(' '))
                         / QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    const double middle = (lines.at(0).words.first().x + lines.at(0).words.last().right) / 2;
    // The region's middle lies at 1 + 6.5 / 2 = 4.25 inches from the paper's edge.
    QVERIFY2(std::abs(middle - (4.25 - blank / 2)) < 0.01, qPrintable(QString::number(middle)));
    QCOMPARE(cells(lines.at(1), tpl), headings(tpl));
    // The title band is 0.55 high: the headings start below it.
    QVERIFY2(lines.at(1).y > 1.54 && lines.at(1).y < 1.6, qPrintable(QString::number(lines.at(1).y)));

    // A null prints as an empty cell, a boolean as True or False, and RecNo counts from 1. The
    // money texts come from core::formatMoney, so this checks that the report uses that format,
    // not what the format looks like.
    const QStringList expected[] = {
        {"08:15", "LOCACAO DE RADIO", core::formatMoney(1000), "1234", "CENTRAL", core::formatMoney(0),
         core::formatMoney(1000), core::formatMoney(1000), "True", "1"},
        {"09:40", "SUPRIMENTO DE CAIXA", core::formatMoney(200), "", "CENTRAL", core::formatMoney(0),
         core::formatMoney(200), core::formatMoney(1200), "True", "2"},
        {"10:05", "SANGRIA DE CAIXA", core::formatMoney(34.5), "7", "CENTRAL", core::formatMoney(34.5),
         core::formatMoney(0), core::formatMoney(1165.5), "False", "3"},
    };
    for (int r = 0; r < 3; ++r) {
        QStringList want;
        for (const QString &s : expected[r])
            want << nbspToBlank(s);
        QCOMPARE(cells(lines.at(2 + r), tpl), want);
        // Rows 0.2 apart, the first under the 0.233 headings band.
        QVERIFY(std::abs((lines.at(2 + r).y - lines.at(2).y) - 0.2 * r) < 0.01);
    }
    QVERIFY(std::abs(lines.at(2).y - (lines.at(1).y + 0.233)) < 0.02);

    // Total band: label at 0.2, the sum at 1.8, 0.4 below the band's top.
    const Line &total = lines.at(5);
    // The total band has positions of its own that don't follow the columns, so the cell borders
    // are given by hand.
    QCOMPARE(total.cell(0.2, 1.8), QStringLiteral("Total de recebimentos"));
    // The sum runs over VL_LANCAMENTO and so adds the expense as well: 1000 + 200 + 34.5 = 1234.5.
    QCOMPARE(total.cell(1.8, 6.5), QStringLiteral("R$1.234,50"));
    // The band begins one row height, 0.2, below the top of the last row, and its texts stand 0.4
    // further down.
    QVERIFY(std::abs(total.y - (lines.at(4).y + 0.2 + 0.4)) < 0.03);
}

void TestReport::statementPrintsDatesAndMoney()
{
    if (!havePoppler())
        QSKIP("pdftotext is not installed");
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 30, 0));
    // The second row has a null name, which must leave the last cell empty.
    m_extrato->load(kExtratoColumns, {
        {101, when, 1234.5, 42, QStringLiteral("CENTRAL")},
        {102, when.addDays(1), 10.0, 42, QVariant()},
    });
    const QString pdf = m_dir->filePath(QStringLiteral("extrato.pdf"));
    QVERIFY(m_motoqueiro->renderToPdf(kExtrato, pdf));
    const report::ReportTemplate tpl = *m_motoqueiro->reportTemplate(kExtrato);
    const auto pages = pageLines(pdf);
    QCOMPARE(pages.size(), 1);
    const QVector<Line> &lines = pages.at(0);
    QCOMPARE(lines.size(), 4);   // title, headings, two rows: no total band
    QCOMPARE(lines.at(0).text(), QStringLiteral("Extrato de Pagamentos do motoqueiro"));
    QCOMPARE(cells(lines.at(1), tpl), headings(tpl));
    QCOMPARE(cells(lines.at(2), tpl),
             QStringList({"101", core::formatDateTime(when), nbspToBlank(core::formatMoney(1234.5)), "42", "CENTRAL"}));
    QCOMPARE(cells(lines.at(3), tpl),
             QStringList({"102", core::formatDateTime(when.addDays(1)), nbspToBlank(core::formatMoney(10)), "42", ""}));
    // The comparison above goes through core::formatDateTime and would follow a change there. This
    // one pins the printed text: the day comes before the month, 05/03 being 5 March.
    QVERIFY(lines.at(2).text().contains(QStringLiteral("05/03/2024 14:30")));
}

void TestReport::pageBreaks_data()
{
    QTest::addColumn<bool>("caixa");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("rowsPerPage");
    QTest::addColumn<int>("totalPage");      // 1-based; 0: no total band

    // Page 1: 9 - 0.55 - 0.233 leaves room for 41 rows of 0.2; later pages
    // 9 - 0.233, 43 rows. The 0.6 total needs 3 rows' room and more.
    QTest::newRow("caixa empty") << true << 0 << QList<int>{0} << 1;
    // 38 rows take 7.6 of the 8.217 inches, leaving 0.617 for the 0.6 band. One more row leaves
    // 0.417, and the total moves to a page of its own.
    QTest::newRow("caixa 38 rows, total fits") << true << 38 << QList<int>{38} << 1;
    QTest::newRow("caixa 39 rows, total on page 2") << true << 39 << QList<int>{39, 0} << 2;
    QTest::newRow("caixa 41 rows") << true << 41 << QList<int>{41, 0} << 2;
    QTest::newRow("caixa 42 rows") << true << 42 << QList<int>{41, 1} << 2;
    // On page 2, 40 rows take 8.0 of 8.767 and leave 0.767, enough for the total. With 41 rows
    // 0.567 is left, which is why 82 rows need a third page.
    QTest::newRow("caixa 81 rows") << true << 81 << QList<int>{41, 40} << 2;
    QTest::newRow("caixa 82 rows") << true << 82 << QList<int>{41, 41, 0} << 3;
    QTest::newRow("caixa 130 rows") << true << 130 << QList<int>{41, 43, 43, 3} << 4;
    // Without a total band, 41 rows fill page 1 and nothing follows. The cash report needs a
    // second page for the same number.
    QTest::newRow("extrato 41 rows") << false << 41 << QList<int>{41} << 0;
    QTest::newRow("extrato 42 rows") << false << 42 << QList<int>{41, 1} << 0;
    QTest::newRow("extrato 84 rows") << false << 84 << QList<int>{41, 43} << 0;
    QTest::newRow("extrato 85 rows") << false << 85 << QList<int>{41, 43, 1} << 0;
}

// The headings atop every page, the title on the first only, the rows in
// order with none lost or doubled, the total once after the last row.
void TestReport::pageBreaks()
{
    if (!havePoppler())
        QSKIP("pdftotext is not installed");
    QFETCH(bool, caixa);
    QFETCH(int, rows);
    QFETCH(QList<int>, rowsPerPage);
    QFETCH(int, totalPage);

    report::ReportProject &project = caixa ? *m_financeiro : *m_motoqueiro;
    const QString name = caixa ? kCaixa : kExtrato;
    QVector<QVector<QVariant>> data;
    // The first column numbers the rows (L1, L2 and so on, or 1, 2), which lets the loop below
    // notice a lost or repeated row. Every amount is 1.0, so the total must equal the number of
    // rows.
    for (int r = 0; r < rows; ++r) {
        if (caixa)
            data.append(caixaRow(QStringLiteral("L%1").arg(r + 1), QStringLiteral("TIPO"), 1.0, r, true, r));
        else
            data.append({r + 1, QDateTime(QDate(2024, 1, 2), QTime(8, 0)), 1.0, 7, QStringLiteral("F")});
    }
    if (caixa)
        m_caixa->load(kCaixaColumns, data);
    else
        m_extrato->load(kExtratoColumns, data);

    // The page count is asked for before rendering and must agree with the pages the PDF then has.
    QCOMPARE(project.pageCount(name), rowsPerPage.size());
    const QString pdf = m_dir->filePath(QStringLiteral("pages.pdf"));
    QVERIFY(project.renderToPdf(name, pdf));
    const report::ReportTemplate tpl = *project.reportTemplate(name);
    const auto pages = pageLines(pdf);
    QCOMPARE(pages.size(), rowsPerPage.size());

    // The number expected on the next row. It runs on across pages and is not reset, so a gap or a
    // repeat at a page break shows.
    int next = 1;
    for (int p = 0; p < pages.size(); ++p) {
        const QVector<Line> &lines = pages.at(p);
        int i = 0;
        if (p == 0) {
            QVERIFY(lines.at(i).text().startsWith(caixa ? "Movimento do Caixa" : "Extrato de Pagamentos"));
            ++i;
        }
        QCOMPARE(cells(lines.at(i), tpl), headings(tpl));
        // Headings sit at the region's top on later pages.
        if (p > 0)
            QVERIFY(lines.at(i).y < 1.05);
        ++i;
        int detail = 0;
        for (; i < lines.size(); ++i) {
            const QString first = cells(lines.at(i), tpl).at(0);
            const QString want = caixa ? QStringLiteral("L%1").arg(next) : QString::number(next);
            // Stops at the first line that is not the expected row. The total line ends the loop
            // too: its label starts at 0.2, beyond the first column, so its first cell is empty.
            if (first != want)
                break;
            ++next;
            ++detail;
        }
        QCOMPARE(detail, rowsPerPage.at(p));
        // p counts from 0 and totalPage from 1, so a totalPage of 0 matches no page, as wanted for
        // the statement.
        if (p + 1 == totalPage) {
            QCOMPARE(lines.size() - i, 1);
            // i now stands on the line after the last row; it must be the single line left on the
            // page.
            QCOMPARE(lines.at(i).cell(1.8, 6.5), core::formatMoneyPattern(rows));
        } else {
            QCOMPARE(lines.size(), i);
        }
    }
    // Catches rows missing at the very end, which would leave next short of rows + 1.
    QCOMPARE(next, rows + 1);
}

void TestReport::executeShowsStatusThenPreview()
{
    QVector<QVector<QVariant>> data;
    // 90 rows make three pages: 41, 43 and 6, with room for the total after the last.
    for (int r = 0; r < 90; ++r)
        data.append(caixaRow(QStringLiteral("08:00"), QStringLiteral("T"), 1.0, 1, true, 1.0));
    m_caixa->load(kCaixaColumns, data);
    // What the status window shows as each text comes.
    QStringList shown;
    // Takes the place of the hook from init(), so it has to fill m_status itself. It refers to the
    // local list shown and must not be called after this test; cleanup() removes it.
    report::setStatusHook([&](const QString &text) {
        m_status << text;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == QLatin1String("Report Status")) {
                const QList<QLabel *> labels = w->findChildren<QLabel *>();
                shown << (labels.isEmpty() ? QString() : labels.first()->text());
            }
        }
    });
    m_financeiro->execute(kCaixa);
    QCOMPARE(m_status, QStringList({"Generating page 1", "Generating page 2", "Generating page 3"}));
    // Equal lists mean that at each text one status window was visible, and that its first label
    // had been updated before the hook was called.
    QCOMPARE(shown, m_status);
    QCOMPARE(m_previews, QStringList({kCaixa + QStringLiteral(":3")}));
    // A status window was shown while producing, titled as the system says,
    // and is gone once the preview takes over.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!(w->isVisible() && w->windowTitle() == QLatin1String("Report Status")));

    // A closed dataset gives the bands without rows.
    m_caixa->close();
    m_previews.clear();
    m_financeiro->execute(kCaixa);
    QCOMPARE(m_previews, QStringList({kCaixa + QStringLiteral(":1")}));
}

void TestReport::printingCountsPagesAndTitlesTheJob()
{
    QVector<QVector<QVariant>> data;
    // 50 rows take two pages, 41 and 9.
    for (int r = 0; r < 50; ++r)
        data.append({r + 1, QDateTime(QDate(2024, 1, 2), QTime(8, 0)), 1.0, 7, QStringLiteral("F")});
    m_extrato->load(kExtratoColumns, data);
    const QString pdf = m_dir->filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    // PDF output stands in for paper, so the job can be read back from a file.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(m_motoqueiro->print(kExtrato, &printer));
    QCOMPARE(printer.docName(), QStringLiteral("Rave Report"));
    // All pages are generated before the first is printed; the two kinds of text do not alternate.
    QCOMPARE(m_status, QStringList({"Generating page 1", "Generating page 2", "Printing page 1", "Printing page 2"}));
    QVERIFY(m_previews.isEmpty());
    // What was checked so far needs no outside tool, so a skip here loses just the checks on the
    // file.
    if (!havePoppler())
        QSKIP("pdftotext is not installed");
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Rave Report"))), qPrintable(info));
    // The word boundary keeps a count such as 20 from passing as 2.
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));
    // Letter paper, the region at one inch from the paper's edge.
    QVERIFY(info.contains(QStringLiteral("612 x 792 pts")));
    const auto pages = pageLines(pdf);
    // Page 2 has no title, so its first line is the headings at the region's top left corner.
    QVERIFY(std::abs(pages.at(1).at(0).y - 1.0) < 0.05);
    QVERIFY(std::abs(pages.at(1).at(0).words.first().x - 1.0) < 0.02);
}

void TestReport::csvHoldsTheRows()
{
    // The first text holds both the separator and quotes, so it must be quoted and its quotes
    // doubled. The second row has a null and an expense.
    m_caixa->load(kCaixaColumns, {
        caixaRow("08:15", "LOCACAO; DE \"RADIO\"", 1000.0, 1234, true, 1000.0),
        caixaRow("09:40", "SUPRIMENTO", 2.5, QVariant(), false, 997.5),
    });
    const QString csv = m_dir->filePath(QStringLiteral("caixa.csv"));
    QVERIFY(m_financeiro->renderToCsv(kCaixa, csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // The file opens with the three bytes of the UTF-8 byte order mark, which mid(3) then takes
    // off so that the first heading compares clean.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Skipping empty parts drops the piece that a closing line break leaves.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Headings and two rows: the title and the total band don't go into the CSV.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("HORA;DS_TIPO_LANCAMENTO;VL_LANCAMENTO;NR_MATRICULA;Nm_Usuario;"
                                         "VL_DESPESA;VL_RECEITA;VL_SALDO;Fl_Receita;RecNo"));
    // %1 appears three times because an income of 1000 is amount, receipt and balance alike; %2 is
    // the expense of 0.
    QCOMPARE(lines.at(1), QStringLiteral("08:15;\"LOCACAO; DE \"\"RADIO\"\"\";%1;1234;CENTRAL;%2;%1;%1;True;1")
                              .arg(core::formatMoney(1000), core::formatMoney(0)));
    // Here %1 is both amount and expense, %2 the receipt of 0 and %3 the balance. The two
    // semicolons in a row are the null NR_MATRICULA.
    QCOMPARE(lines.at(2), QStringLiteral("09:40;SUPRIMENTO;%1;;CENTRAL;%1;%2;%3;False;2")
                              .arg(core::formatMoney(2.5), core::formatMoney(0), core::formatMoney(997.5)));
    // A path whose directory doesn't exist gives false; the directory is not created.
    QVERIFY(!m_financeiro->renderToCsv(kCaixa, m_dir->filePath(QStringLiteral("no/such/dir/x.csv"))));
}

// Reading the rows for a page neither moves the dataset's current row nor
// tells a grid on it that it moved.
void TestReport::renderingLeavesTheCursor()
{
    QVector<QVector<QVariant>> data;
    for (int r = 0; r < 60; ++r)
        data.append(caixaRow(QStringLiteral("08:00"), QStringLiteral("T"), 1.0, 1, true, 1.0));
    m_caixa->load(kCaixaColumns, data);
    m_caixa->setCurrentRow(5);
    // The spy is set up after setCurrentRow(), so that move isn't counted and any signal it
    // records comes from rendering.
    QSignalSpy moved(m_caixa.get(), &db::Dataset::currentRowChanged);
    QVERIFY(m_financeiro->renderToPdf(kCaixa, m_dir->filePath(QStringLiteral("a.pdf"))));
    QCOMPARE(m_caixa->currentRow(), 5);
    QCOMPARE(moved.count(), 0);

    // Past the last row (as after a loop to the end), it stays there.
    m_caixa->setCurrentRow(59);
    m_caixa->next();
    QVERIFY(m_caixa->eof());
    QVERIFY(m_financeiro->renderToPdf(kCaixa, m_dir->filePath(QStringLiteral("b.pdf"))));
    QVERIFY(m_caixa->eof());
}

// A long day opens at once: the preview reads only the rows of the pages it
// shows, and reads others as they scroll into sight.
void TestReport::previewPaintsOnlyPagesInSight()
{
    const auto templates = report::loadTemplates(QStringLiteral(":/RELATORIOS/Financeiro"));
    report::ReportTemplate tpl = templates.value(kCaixa);
    // CountingRows gives three cells to a row, so the template is cut to match.
    tpl.columns.resize(3);
    CountingRows rows(10000);
    report::Renderer renderer(tpl, rows);
    renderer.paginate();
    // The first page takes 41 rows, leaving 9959. Adding 42 before dividing by 43 rounds up: 10001
    // / 43 gives 232, so 233 pages in all. The last holds 26 rows, which leaves room for the
    // total.
    QCOMPARE(renderer.pageCount(), 1 + (10000 - 41 + 42) / 43);
    // Pagination works from the number of rows alone; reading them is left to painting.
    QCOMPARE(rows.read, 0);

    report::PreviewDialog preview(renderer, kCaixa);
    QCOMPARE(preview.windowTitle(), QStringLiteral("Report Preview"));
    QVERIFY(preview.isModal());
    QVERIFY(preview.windowState() & Qt::WindowMaximized);
    QCOMPARE(preview.zoomPercent(), 100);
    // show() and not exec(): the dialog is modal, and exec() would block the test until someone
    // closed it.
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // Grabbing draws the dialog into a pixmap, which forces the pages in sight to be painted now.
    preview.grab();
    QVERIFY(rows.read > 0);
    // At most three pages may have been read, the first with 41 rows and two with 43: 127 of
    // 10000.
    QVERIFY2(rows.read <= 41 + 43 * 2, qPrintable(QString::number(rows.read)));
    QCOMPARE(preview.currentPage(), 1);

    // From here on only the rows read after the jump count. Three pages of 43 are the limit, so
    // the pages skipped on the way to page 200 must not be read.
    rows.read = 0;
    preview.goToPage(200);
    QCOMPARE(preview.currentPage(), 200);
    preview.grab();
    QVERIFY(rows.read > 0 && rows.read <= 43 * 3);

    preview.setZoomPercent(50);
    QCOMPARE(preview.zoomPercent(), 50);
    // Zooming changes every page's height on screen, so the scroll position has to follow for page
    // 200 to stay the current one.
    QCOMPARE(preview.currentPage(), 200);
}

// The main function made here creates a QApplication, which the status window, the preview and the
// font measures need. The moc file is included because a class with Q_OBJECT is declared in this
// source and not in a header.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
