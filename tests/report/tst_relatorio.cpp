// The report layer: templates of both report projects, PDF output read back
// with poppler's pdftotext, pagination, the run through the status window
// and the preview, printing, CSV, and the lazy preview.

#include "platform/core/convert.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/backend/resultset.h"
#include "platform/report/preview.h"
#include "platform/report/renderer.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using db::FieldDef;
using db::FieldType;

namespace {

// Both names are lookup keys: init() ties a dataset to each, and the templates are fetched by the
// same text, so spelling and letter case must agree with the report projects. Note that one begins
// with "Rpt" and the other with "rpt". kCaixa is also what "Salvar PDF" is expected to offer as
// the file name, RptMovimentoCaixa.pdf.
const QString kCaixa = QStringLiteral("RptMovimentoCaixa");
const QString kExtrato = QStringLiteral("rptExtratopagamentoDiaria");

// A dataset whose rows the test hands in.
class MemoryDataset : public db::Dataset {
public:
    MemoryDataset(db::Connection &connection, const QString &name)
        : db::Dataset(connection, name)
    {
    }
    // The rows become a finished result set, so no statement is run to get them. The values of a
    // row are matched to the columns by position; a caller that changes the order of one list must
    // change the other.
    void load(const QStringList &columns, const QVector<QVector<QVariant>> &rows)
    {
        setResult(std::make_shared<db::MemoryResultSet>(columns, rows));
    }
};

// A money field also gets precision 12 and scale 2. A calculated field has no column in the rows a
// test loads: RecNo is declared here but its value, 1 for the first row, is worked out by the
// dataset.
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
    ds.declareField(field("RecNo", FieldType::Integer, false, true));
}

// Nine columns for ten declared fields: RecNo is missing because it is calculated. caixaRow()
// returns its values in exactly this order, and valoresLegiveis() relies on the amount being at
// index 2.
const QStringList kCaixaColumns = {"HORA", "DS_TIPO_LANCAMENTO", "VL_LANCAMENTO", "NR_MATRICULA", "Nm_Usuario",
                                   "VL_DESPESA", "VL_RECEITA", "VL_SALDO", "Fl_Receita"};

// The amount goes to VL_RECEITA or to VL_DESPESA and the other gets 0.0, not null, so it prints as
// zero money. The amount itself is given unsigned: an expense of 2.5 is VL_LANCAMENTO 2.5,
// VL_DESPESA 2.5, VL_RECEITA 0. The balance is whatever the caller passes; nothing here adds it
// up. The courier is a QVariant so that a null, printed as an empty cell, can be given.
QVector<QVariant> caixaRow(const QString &hora, const QString &tipo, double valor, const QVariant &moto,
                           bool receita, double saldo)
{
    return {hora, tipo, valor, moto, QStringLiteral("CENTRAL"), receita ? 0.0 : valor,
            receita ? valor : 0.0, saldo, receita};
}

// Unlike the cash dataset, none of these fields is calculated, so declaration and kExtratoColumns
// match one to one. The amount is at index 2 here too.
void declareExtrato(db::Dataset &ds)
{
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
    // Tests that read a PDF back skip themselves when this is false. Where a test also checks
    // things that need no tool, the skip stands after those checks so that they still run.
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// A program that cannot start, takes longer than a minute or exits with an error gives an empty
// string, the same as one that printed nothing. Callers therefore check the number of pages or the
// content afterwards and fail there. The exit code is looked at last because it means something
// only once the process has finished.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext -layout, one string per page.
QStringList layoutPages(const QString &pdf)
{
    QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so one page, "text\f", splits into "text" and an
    // empty rest, which is dropped here. The empty output of a failed run also splits into one
    // empty piece, and the list ends up empty.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A word with its position, in inches from the paper's top left corner.
struct Word {
    // Positions are in inches but the height below is in points; pageLines() divides the former by
    // 72 and leaves the latter alone. Mind the unit when comparing the two.
    double x, y, right;
    QString text;
    double height = 0;   // points: the font's size times its ascent plus descent
    // The size the word printed at: Liberation Sans spans 1.117 of its size.
    double points() const { return height / 1.117; }
};

// One printed line: the words sharing a baseline, left to right.
struct Line {
    double y;          // top of the line's tallest text
    // The bottom is what groups words into a line, and layoutOf() measures the gap to the next
    // line from it. It is the bottom of the first word found, not the lowest of all; layoutOf()
    // moves it down when it joins a wrapped line to the row.
    double bottom;
    QVector<Word> words;
    // Column gaps are lost here: words far apart are joined by one blank, so a total reads "Total
    // de recebimentos R$1.234,50". Use cell() where the position of a word matters.
    QString text() const
    {
        QStringList parts;
        for (const Word &w : words)
            parts << w.text;
        return parts.join(QLatin1Char(' '));
    }
    // The words that begin inside [left, right) (inches from the region's
    // left edge), in reading order, joined by blanks (none after a word that
    // ends in '_': a heading that took two lines).
    QString cell(double left, double right) const
    {
        // A heading broken into "DS_TIPO_" and "LANCAMENTO" comes out as "DS_TIPO_LANCAMENTO",
        // while "R$" and "5,00" come out as "R$ 5,00". This depends on the words of a second line
        // being stored after those of the first.
        QString out;
        for (const Word &w : cellWords(left, right)) {
            if (!out.isEmpty() && !out.endsWith(QLatin1Char('_')))
                out += QLatin1Char(' ');
            out += w.text;
        }
        return out;
    }
    // A word belongs to the column it begins in, however far it runs to the right; whether it
    // stays inside is checked separately in valoresLegiveis().
    QVector<Word> cellWords(double left, double right) const
    {
        QVector<Word> out;
        for (const Word &w : words) {
            // Word positions count from the paper's edge, columns from the region's edge, and the
            // region of both templates begins one inch in, as faixasDoModelo() checks. A template
            // with another left margin would need another number here.
            const double x = w.x - 1.0;
            // Both bounds are shifted left by the same 0.005, so neighbouring columns neither
            // share a word nor lose one: a word at 2.278 belongs to the column that starts at 2.28
            // and not to the one that ends there.
            if (x >= left - 0.005 && x < right - 0.005)
                out << w;
        }
        return out;
    }
};

// The ampersand has to come last. A text that really reads "&lt;" arrives as "&amp;lt;"; replacing
// "&amp;" first would make it "&lt;" and the next step would then turn it into "<".
QString unescape(QString s)
{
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
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVector<QVector<Line>> pages;
    // Two alternatives in one pattern keep pages and words in document order in a single pass. A
    // page tag fills no group; a word fills five: left, top, right, bottom and text. The text can
    // be matched up to the next "<" because pdftotext writes that character escaped.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page [^>]*>|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Words are added to the last page in the list, so a page tag has to come before the first
        // word. A page without words still gets its empty entry, which keeps the page count right.
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            pages.append(QVector<Line>());
            continue;
        }
        // Words share a line when their bottoms meet (a text shrunk to fit
        // its column keeps the baseline, not the top).
        const double bottom = m.captured(4).toDouble() / 72.0;
        // The box is given in points. 72 of them make an inch, so xMin 72 becomes 1.0, the left
        // edge of the region; the height stays in points because points() works out a font size
        // from it.
        Word w{m.captured(1).toDouble() / 72.0, m.captured(2).toDouble() / 72.0,
               m.captured(3).toDouble() / 72.0, unescape(m.captured(5)),
               m.captured(4).toDouble() - m.captured(2).toDouble()};
        QVector<Line> &lines = pages.last();
        // The tolerance of 0.06 inches is well under the 0.2 between two rows, so neighbouring
        // rows stay apart while small differences between fonts on one baseline are absorbed.
        auto line = std::find_if(lines.begin(), lines.end(),
                                 [&](const Line &l) { return std::abs(l.bottom - bottom) < 0.06; });
        if (line == lines.end()) {
            lines.append(Line{w.y, bottom, {}});
            line = lines.end() - 1;
        }
        // The bottoms agree but the tops may not, since a shrunk value starts lower. The line
        // takes the highest top, so that its place on the page does not depend on which word came
        // first.
        line->y = std::min(line->y, w.y);
        line->words.append(w);
    }
    // Sorting waits until every word of the document has found its line. pdftotext lists words in
    // an order of its own, while layoutOf() needs the lines from top to bottom to recognise
    // wrapped ones, and cell() needs the words from left to right.
    for (QVector<Line> &lines : pages) {
        std::sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.y < b.y; });
        for (Line &l : lines)
            std::sort(l.words.begin(), l.words.end(), [](const Word &a, const Word &b) { return a.x < b.x; });
    }
    return pages;
}

// A page read back by the report's bands: the title, the headings (one
// line, though a heading may take two), the rows (a value that took further
// lines joined to its row), the lines after them (total band) and the
// footer below the region.
struct PageLayout {
    QVector<Line> title;
    Line headings;
    QVector<Line> rows;
    QVector<Line> footer;
};

// Lines are sorted into bands by their top alone. For the cash report's first page the headings
// start at 1 + 0.55 = 1.55, and what lies above 1.55 + 0.233 - 0.04 = 1.743 is a heading; the
// first row is at 1.783. On later pages the limits are 1.0 and 1.193. The flag must fit the page:
// with false for page one, the title would be taken for a heading.
PageLayout layoutOf(const QVector<Line> &lines, const report::ReportTemplate &tpl, bool firstPage)
{
    PageLayout out;
    const double headingTop = tpl.regionTop + (firstPage ? tpl.title.height : 0);
    const double regionBottom = tpl.regionTop + tpl.regionHeight;
    out.headings = Line{headingTop, headingTop, {}};
    for (const Line &l : lines) {
        // The foot is tested first because the later branches have no lower bound: whatever is
        // neither title nor heading counts as a row, and a foot line would end up there.
        if (l.y >= regionBottom) {
            out.footer << l;
        } else if (firstPage && l.y < headingTop - 0.02) {
            out.title << l;
        } else if (l.y < headingTop + tpl.headings.height - 0.04) {
            // The words are appended and not sorted again, so for each column the upper half of a
            // broken heading stays ahead of the lower half, as cell() expects.
            out.headings.words += l.words;
            out.headings.bottom = std::max(out.headings.bottom, l.bottom);
        } else {
            // A line that touches the one above and has nothing in the
            // first column carries on that row's wrapped values.
            const bool carriesOn = !out.rows.isEmpty() && l.y - out.rows.last().bottom < 0.03
                                   && l.cell(tpl.columns.at(0).left, tpl.columns.at(1).left).isEmpty();
            // Both conditions are needed. Rows that follow each other closely are told apart by
            // the value in the first column. The statement's total line has nothing in that column
            // either ("Total pago" begins in the second), and it is the gap above it that keeps it
            // a line of its own.
            if (carriesOn) {
                out.rows.last().words += l.words;
                // The gap to a third wrapped line must be measured from the second, not from the
                // line the row began with.
                out.rows.last().bottom = l.bottom;
            } else {
                out.rows << l;
            }
        }
    }
    return out;
}

// The cells of a line under the template's columns.
QStringList cells(const Line &line, const report::ReportTemplate &tpl)
{
    // One entry per column, empty where nothing is printed, so the result can be compared with a
    // full list of expected texts. The last column is given an inch beyond the region, so a stray
    // word there shows up in the comparison and is not silently dropped.
    QStringList out;
    for (int c = 0; c < tpl.columns.size(); ++c) {
        const double left = tpl.columns.at(c).left;
        const double right = c + 1 < tpl.columns.size() ? tpl.columns.at(c + 1).left : tpl.regionWidth + 1;
        out << line.cell(left, right);
    }
    return out;
}

// The expected side of the comparison with cells(page.headings, tpl), in the same column order.
QStringList headings(const report::ReportTemplate &tpl)
{
    QStringList out;
    for (const report::ColumnDef &c : tpl.columns)
        out << c.heading;
    return out;
}

// Cells read back from the PDF have their words joined by plain blanks, so an expected amount must
// have its no-break space replaced before the two are compared.
QString nbspToBlank(QString s)
{
    s.replace(QChar(0x00A0), QLatin1Char(' '));
    return s;
}

// A source of many rows that counts what the renderer reads.
class CountingRows : public report::RowSource {
public:
    explicit CountingRows(int n) : m_n(n) {}
    int rowCount() const override { return m_n; }
    // What pagination reads of a column that wraps: not counted, as it is
    // no painting.
    QStringList columnTexts(int, int first, int count) const override
    {
        QStringList out;
        for (int r = first; r < first + count && r < m_n; ++r)
            out.append(QStringLiteral("LINHA"));
        return out;
    }
    QVector<QStringList> rows(int first, int count) const override
    {
        QVector<QStringList> out;
        for (int r = first; r < first + count && r < m_n; ++r) {
            // One count for each row handed out, not for each call; the method is const, hence the
            // mutable counter. previaPintaSoPaginasVisiveis() sets it back to zero between its
            // steps.
            ++read;
            out.append({QStringLiteral("%1").arg(r + 1), QStringLiteral("LINHA"), QStringLiteral("1,00")});
        }
        return out;
    }
    // Each row's amount is 1,00, so the sum of any amount column is the number of rows.
    double sum(const QString &) const override { return m_n; }
    mutable int read = 0;

private:
    int m_n;
};

} // namespace

// Qt Test runs the private slots one by one and calls init() before and cleanup() after each, once
// for each data row too, so no test sees the rows or hook records of another. A slot whose name
// ends in _data fills the table that its namesake then reads with QFETCH.
class TstRelatorio : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void colunasDoModelo_data();
    void colunasDoModelo();
    void faixasDoModelo();
    void relatorioDesconhecidoNaoRodaNada();
    void caixaImprimeAsLinhasComoMostradas();
    void totaisDoCaixa_data();
    void totaisDoCaixa();
    void valoresLegiveis_data();
    void valoresLegiveis();
    void extratoImprimeDatasEDinheiro();
    void quebrasDePagina_data();
    void quebrasDePagina();
    void rodapeDizQualEAPagina();
    void executarMostraSituacaoEDepoisPrevia();
    void impressaoContaPaginasEDaTituloAoTrabalho();
    void csvGuardaAsLinhas();
    void dinheiroNegativoLidoComoNegativo();
    void papelEODaImpressoraOuA4();
    void discoCheioMantemOArquivo_data();
    void discoCheioMantemOArquivo();
    void sobrescreverPerguntadoPeloNomeFinal_data();
    void sobrescreverPerguntadoPeloNomeFinal();
    void desenhoDevolveOCursor();
    void previaPintaSoPaginasVisiveis();
    void pdfIgualAoDoPintorGeral_data();
    void pdfIgualAoDoPintorGeral();

private:
    std::unique_ptr<db::Connection> m_connection;
    // cleanup() leaves this one alone; the directory and the files in it go when the next init()
    // puts a new one in its place, or with the test object.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<report::ReportProject> m_financeiro;
    std::unique_ptr<report::ReportProject> m_motoqueiro;
    std::unique_ptr<MemoryDataset> m_caixa;
    std::unique_ptr<MemoryDataset> m_extrato;
    // What the two hooks report: the texts of the status window in the order they came, and for
    // each preview the report's name and its page count, as in "RptMovimentoCaixa:3".
    QStringList m_status;
    QStringList m_previews;
};

void TstRelatorio::init()
{
    // The datasets are built on a connection, so it has to exist first. Nothing here asks it to
    // open: the rows come from load().
    m_connection = std::make_unique<db::Connection>(db::ConnectionSettings());
    m_dir = std::make_unique<QTemporaryDir>();
    m_caixa = std::make_unique<MemoryDataset>(*m_connection, QStringLiteral("cdsCaixa"));
    declareCaixa(*m_caixa);
    m_extrato = std::make_unique<MemoryDataset>(*m_connection, QStringLiteral("CdsExtratoDiaria"));
    declareExtrato(*m_extrato);
    m_financeiro = std::make_unique<report::ReportProject>(QStringLiteral(":/RELATORIOS/Financeiro"));
    // The project gets a plain pointer to a dataset this object owns, which is why cleanup()
    // releases the projects before the datasets.
    m_financeiro->setDataView(kCaixa, m_caixa.get());
    m_motoqueiro = std::make_unique<report::ReportProject>(QStringLiteral(":/RELATORIOS/Motoqueiro"));
    m_motoqueiro->setDataView(kExtrato, m_extrato.get());
    m_status.clear();
    m_previews.clear();
    // The hooks belong to the report layer as a whole, not to one project, so they outlast a
    // single test unless taken away. cleanup() does that, also for a test that has put its own
    // hook in place of this one.
    report::setStatusHook([this](const QString &text) { m_status << text; });
    report::setPreviewHook([this](const QString &name, int pages) {
        m_previews << QStringLiteral("%1:%2").arg(name).arg(pages);
    });
}

// The hooks go first, so nothing reported during the teardown reaches them. Then things are
// released from user to used: the projects point to the datasets, and the datasets were built on
// the connection.
void TstRelatorio::cleanup()
{
    report::setStatusHook({});
    report::setPreviewHook({});
    m_financeiro.reset();
    m_motoqueiro.reset();
    m_caixa.reset();
    m_extrato.reset();
    m_connection.reset();
}

void TstRelatorio::colunasDoModelo_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("reportName");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("column");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("money");
    QTest::addColumn<bool>("wrap");

    // Each column as wide as its values need (the two wide text columns
    // gave up room to the narrow ones), in the given order; amounts
    // right-aligned, the long texts wrapping.
    const struct { const char *field; double left, width; bool money, wrap; } caixa[] = {
        {"HORA", 0.00, 0.34, false, false}, {"DS_TIPO_LANCAMENTO", 0.34, 1.22, false, true},
        {"VL_LANCAMENTO", 1.56, 0.72, true, false}, {"NR_MATRICULA", 2.28, 0.58, false, false},
        {"Nm_Usuario", 2.86, 0.74, false, true}, {"VL_DESPESA", 3.60, 0.71, true, false},
        {"VL_RECEITA", 4.31, 0.71, true, false}, {"VL_SALDO", 5.02, 0.76, true, false},
        {"Fl_Receita", 5.78, 0.36, false, false}, {"RecNo", 6.14, 0.36, false, false}};
    // The index is the column's expected place, counted from the order of the table above.
    // Inserting a column in the middle shifts the expectation for all that follow, and their left
    // edges with it.
    int i = 0;
    for (const auto &c : caixa) {
        QTest::addRow("caixa %s", c.field) << QStringLiteral(":/RELATORIOS/Financeiro") << kCaixa << i
                                           << QString::fromLatin1(c.field) << c.left << c.width << c.money << c.wrap;
        ++i;
    }
    const struct { const char *field; double left, width; bool money, wrap; } extrato[] = {
        {"ID_MOVIMENTACAO", 0.0, 0.9, false, false}, {"DT_LANCAMENTO", 0.9, 1.4, false, false},
        {"VL_LANCAMENTO", 2.3, 1.3, true, false}, {"NR_MATRICULA", 3.6, 0.9, false, false},
        {"NM_FUNCIONARIO", 4.5, 2.0, false, true}};
    // The second report's columns count from zero again.
    i = 0;
    for (const auto &c : extrato) {
        QTest::addRow("extrato %s", c.field) << QStringLiteral(":/RELATORIOS/Motoqueiro") << kExtrato << i
                                             << QString::fromLatin1(c.field) << c.left << c.width << c.money << c.wrap;
        ++i;
    }
}

// Every column in its place, in order, headed by its own name; together
// they fill the region without gaps or overlaps.
void TstRelatorio::colunasDoModelo()
{
    QFETCH(QString, project);
    QFETCH(QString, reportName);
    QFETCH(int, index);
    QFETCH(QString, column);
    QFETCH(double, left);
    QFETCH(double, width);
    QFETCH(bool, money);
    QFETCH(bool, wrap);
    const auto templates = report::loadTemplates(project);
    // Presence is checked first so that a misspelt report name fails here, and not further on as a
    // puzzling difference in a column. The same holds for the index just below.
    QVERIFY(templates.contains(reportName));
    const report::ReportTemplate &tpl = templates.value(reportName);
    QVERIFY(index < tpl.columns.size());
    const report::ColumnDef &c = tpl.columns.at(index);
    QCOMPARE(c.field, column);
    QCOMPARE(c.heading, column);
    // Edges and widths are decimal fractions that binary numbers hold only nearly, so they are
    // compared with a fixed tolerance. A relative one would leave no room for error at a left edge
    // of 0.
    QVERIFY(std::abs(c.left - left) < 1e-9);
    QVERIFY(std::abs(c.width - width) < 1e-9);
    QCOMPARE(c.alignment, Qt::Alignment(money ? Qt::AlignRight : Qt::AlignLeft));
    QCOMPARE(c.wrap, wrap);
    // A column's right edge is its neighbour's left: VL_LANCAMENTO runs from 1.56 over 0.72 to
    // 2.28, where NR_MATRICULA begins. The last column has no neighbour and must end at the
    // region's width: RecNo at 6.14 plus 0.36 is 6.5.
    const double right = index + 1 < tpl.columns.size() ? tpl.columns.at(index + 1).left : tpl.regionWidth;
    QVERIFY2(std::abs(c.left + c.width - right) < 1e-9, "columns follow each other without gaps");
    // The smallest size a value may be shrunk to before it has to wrap; valoresLegiveis() measures
    // the same limit on the printed page.
    QCOMPARE(tpl.detailMinSize, 8.0);
}

// These numbers are the ground other tests stand on. The page breaks in quebrasDePagina_data()
// follow from the heights 9, 0.55, 0.233 and 0.2, and the PDF helpers from a region that begins
// one inch from the paper's left edge.
void TstRelatorio::faixasDoModelo()
{
    const auto fin = report::loadTemplates(QStringLiteral(":/RELATORIOS/Financeiro"));
    const auto mot = report::loadTemplates(QStringLiteral(":/RELATORIOS/Motoqueiro"));
    QCOMPARE(fin.size(), 1);
    QCOMPARE(mot.size(), 1);
    for (const report::ReportTemplate &t : {fin.value(kCaixa), mot.value(kExtrato)}) {
        QCOMPARE(t.pageWidth, 8.5);
        QCOMPARE(t.pageHeight, 11.0);
        // One inch on each side of a Letter sheet: 1 + 6.5 + 1 is 8.5 and 1 + 9 + 1 is 11. The
        // region thus ends 10 inches down, and the foot is printed in the inch below it.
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
    // The blank at the end counts: it takes part in the centring, and
    // caixaImprimeAsLinhasComoMostradas() allows for half its width.
    QCOMPARE(caixa.title.texts.at(0).text, QStringLiteral("Movimento do Caixa "));
    QVERIFY(caixa.hasTotal);
    QCOMPARE(caixa.total.height, 0.6);
    // "Total de recebimentos" always; expenses and the balance only on a day
    // that has an entry that is no receipt.
    QCOMPARE(caixa.total.texts.size(), 3);
    QCOMPARE(caixa.totals.size(), 3);
    const char *labels[] = {"Total de recebimentos", "Total de despesas", "Saldo"};
    // A field to add up and one to take from it; an empty second entry means nothing is taken off.
    // The balance is therefore VL_RECEITA less VL_DESPESA, worked out from the two sums and not
    // read from VL_SALDO.
    const char *sums[][2] = {{"VL_RECEITA", ""}, {"VL_DESPESA", ""}, {"VL_RECEITA", "VL_DESPESA"}};
    for (int i = 0; i < 3; ++i) {
        const report::TextItem &label = caixa.total.texts.at(i);
        QCOMPARE(label.text, QString::fromUtf8(labels[i]));
        // The tops are 0.4, 0.6 and 0.8. The band's own height of 0.6 covers just the first line;
        // the other two lie below it and ask for more room on the days they are printed. The
        // rectangle's height is zero because only the other three values are compared.
        QCOMPARE(QRectF(label.left, label.top, label.width, 0), QRectF(0.2, 0.4 + 0.2 * i, 1.0, 0));
        QCOMPARE(label.font.pointSizeF(), 10.0);
        const report::TotalItem &sum = caixa.totals.at(i);
        QCOMPARE(sum.field, QString::fromLatin1(sums[i][0]));
        QCOMPARE(sum.subtract, QString::fromLatin1(sums[i][1]));
        QCOMPARE(sum.format, QStringLiteral("R$##,##0.00"));
        // The amounts end at 1.8 + 1.0 = 2.8 from the region's edge, 3.8 inches from the paper's,
        // which is where the tests on the printed page look for them.
        QCOMPARE(QRectF(sum.left, sum.top, sum.width, 0), QRectF(1.8, 0.4 + 0.2 * i, 1.0, 0));
        QCOMPARE(sum.alignment, Qt::Alignment(Qt::AlignRight));
        QCOMPARE(sum.font.pointSizeF(), 10.0);
        // An empty field means the item is printed unconditionally. The label and its amount carry
        // the same condition, so that neither can appear without the other.
        QCOMPARE(label.when.field, i == 0 ? QString() : QStringLiteral("Fl_Receita"));
        QCOMPARE(sum.when.field, label.when.field);
        if (i > 0)
            QCOMPARE(sum.when.equals, QVariant(false));
    }

    const report::ReportTemplate extrato = mot.value(kExtrato);
    QCOMPARE(extrato.title.texts.at(0).text, QStringLiteral("Extrato de Pagamentos do motoqueiro"));
    QVERIFY(extrato.hasTotal);
    QCOMPARE(extrato.totals.size(), 1);
    QCOMPARE(extrato.totals.at(0).field, QStringLiteral("VL_LANCAMENTO"));

    // Both print a foot below the region on every page.
    for (const report::ReportTemplate &t : {caixa, extrato}) {
        QVERIFY(t.hasFooter);
        QStringList texts;
        for (const report::TextItem &i : t.footer.texts)
            texts << i.text;
        // The names in braces are filled in while printing: the period comes from a parameter the
        // caller sets, the page numbers and the print time from the renderer. The first two share
        // a line, as rodapeDizQualEAPagina() reads them back.
        QCOMPARE(texts, QStringList({"{periodo}", QStringLiteral("Página {pagina} de {paginas}"),
                                     "Impresso em {impresso}"}));
    }
}

void TstRelatorio::relatorioDesconhecidoNaoRodaNada()
{
    // A row is loaded so that the silence checked below comes from the unknown name and not from
    // an empty dataset.
    m_caixa->load(kCaixaColumns, {caixaRow("08:00", "X", 1, 1, true, 1)});
    QVERIFY(!m_financeiro->contains(QStringLiteral("rptInexistente")));
    // The statement does exist, but in the other project: names are looked up within one project
    // only, so here it must behave just like a report that exists nowhere.
    QVERIFY(!m_financeiro->contains(kExtrato));
    m_financeiro->execute(QStringLiteral("rptInexistente"));
    m_financeiro->execute(kExtrato);
    QVERIFY(m_previews.isEmpty());
    QVERIFY(m_status.isEmpty());
    const QString pdf = m_dir->filePath(QStringLiteral("x.pdf"));
    QVERIFY(!m_financeiro->renderToPdf(QStringLiteral("rptInexistente"), pdf));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(m_financeiro->pageCount(QStringLiteral("rptInexistente")), 0);
}

void TstRelatorio::caixaImprimeAsLinhasComoMostradas()
{
    if (!havePoppler())
        QSKIP("pdftotext is not installed");
    m_caixa->load(kCaixaColumns, {
        caixaRow("08:15", "LOCACAO DE RADIO", 1000.0, 1234, true, 1000.0),
        caixaRow("09:40", "SUPRIMENTO DE CAIXA", 200.0, QVariant(), true, 1200.0),
        caixaRow("10:05", "RECEBIMENTO", 34.5, 7, true, 1234.5),
    });
    const QString pdf = m_dir->filePath(QStringLiteral("caixa.pdf"));
    QVERIFY(m_financeiro->renderToPdf(kCaixa, pdf));
    // A copy of the template that the project itself used, so the positions looked up in the PDF
    // follow from the same numbers as the drawing.
    const report::ReportTemplate tpl = *m_financeiro->reportTemplate(kCaixa);

    const QStringList layout = layoutPages(pdf);
    QCOMPARE(layout.size(), 1);
    QVERIFY(layout.at(0).contains(QStringLiteral("Movimento do Caixa")));

    const auto pages = pageLines(pdf);
    QCOMPARE(pages.size(), 1);
    const PageLayout page = layoutOf(pages.at(0), tpl, true);
    QCOMPARE(page.title.size(), 1);
    QCOMPARE(page.title.at(0).text(), QStringLiteral("Movimento do Caixa"));
    // Centred across the region, trailing blank included: the visible
    // words stand half a blank left of the middle.
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSizeF(22);
    // The font measures the blank in screen pixels, so dividing by the screen's dots per inch
    // gives inches, the unit of the word positions.
    const double blank = QFontMetricsF(titleFont).horizontalAdvance(QLatin1Char(' '))
                         / QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    // The middle of the visible text, from the left edge of its first word to the right edge of
    // its last. The region's middle is 1 + 6.5 / 2 = 4.25.
    const double middle = (page.title.at(0).words.first().x + page.title.at(0).words.last().right) / 2;
    QVERIFY2(std::abs(middle - (4.25 - blank / 2)) < 0.01, qPrintable(QString::number(middle)));
    QCOMPARE(cells(page.headings, tpl), headings(tpl));

    // The expected texts go through the same core functions that format values elsewhere in the
    // application, so the test compares what is printed with what is shown. The second entry has
    // no courier and leaves that cell empty; the last column is the calculated row number.
    const QStringList expected[] = {
        {"08:15", "LOCACAO DE RADIO", core::formatMoney(1000), "1234", "CENTRAL", core::formatMoney(0),
         core::formatMoney(1000), core::formatMoney(1000), "True", "1"},
        {"09:40", "SUPRIMENTO DE CAIXA", core::formatMoney(200), "", "CENTRAL", core::formatMoney(0),
         core::formatMoney(200), core::formatMoney(1200), "True", "2"},
        {"10:05", "RECEBIMENTO", core::formatMoney(34.5), "7", "CENTRAL", core::formatMoney(0),
         core::formatMoney(34.5), core::formatMoney(1234.5), "True", "3"},
    };
    // Rows and the total band after them.
    QCOMPARE(page.rows.size(), 4);
    for (int r = 0; r < 3; ++r) {
        QStringList want;
        for (const QString &s : expected[r])
            want << nbspToBlank(s);
        QCOMPARE(cells(page.rows.at(r), tpl), want);
    }
    // The first row under the 0.233 headings band, below the 0.55 title.
    QVERIFY(std::abs(page.rows.at(0).y - (1 + 0.55 + 0.233)) < 0.03);

    // A day of receipts only: the total band as it always was, label at 0.2,
    // the sum of the receipts within 1.8 to 2.8, 0.4 below the band's top.
    const Line &total = page.rows.at(3);
    QCOMPARE(total.text(), QStringLiteral("Total de recebimentos R$1.234,50"));
    QCOMPARE(total.cell(0.2, 1.8), QStringLiteral("Total de recebimentos"));
    // The total follows the template's own pattern, "R$##,##0.00", which puts no blank after the
    // symbol. The amounts in the rows come from core::formatMoney() and do have one.
    QCOMPARE(total.cell(1.8, 2.8), QStringLiteral("R$1.234,50"));
    QVERIFY(std::abs(total.words.last().right - (1 + 2.8)) < 0.05);
    QVERIFY(std::abs(total.y - (page.rows.at(2).y + 0.2 + 0.4)) < 0.05);
}

void TstRelatorio::totaisDoCaixa_data()
{
    // The last column lists the total lines from top to bottom. The balance line is receipts less
    // expenses: 10 against 20 + 10 gives "-R$20,00". With expenses but no receipts, the receipts
    // line is still printed, as zero.
    QTest::addColumn<QList<double>>("receipts");
    QTest::addColumn<QList<double>>("expenses");
    QTest::addColumn<QStringList>("totalLines");

    QTest::newRow("receipts only: one line as always")
        << QList<double>{1000, 200} << QList<double>{} << QStringList{"Total de recebimentos R$1.200,00"};
    QTest::newRow("an expense: receipts, expenses, balance")
        << QList<double>{1000, 200} << QList<double>{34.5}
        << QStringList{"Total de recebimentos R$1.200,00", "Total de despesas R$34,50", "Saldo R$1.165,50"};
    QTest::newRow("more out than in: a negative balance")
        << QList<double>{10} << QList<double>{20, 10}
        << QStringList{"Total de recebimentos R$10,00", "Total de despesas R$30,00", "Saldo -R$20,00"};
    QTest::newRow("only expenses")
        << QList<double>{} << QList<double>{5}
        << QStringList{"Total de recebimentos R$0,00", "Total de despesas R$5,00", "Saldo -R$5,00"};
}

// "Total de recebimentos" adds the receipts alone; a day with expenses or
// withdrawals says what went out and what is left, the amounts one under
// the other with their decimal separators aligned.
void TstRelatorio::totaisDoCaixa()
{
    if (!havePoppler())
        QSKIP("pdftotext is not installed");
    QFETCH(QList<double>, receipts);
    QFETCH(QList<double>, expenses);
    QFETCH(QStringList, totalLines);
    QVector<QVector<QVariant>> data;
    // Each row is given the balance after its own entry, since the addition takes place within the
    // argument. Receipts 1000 and 200 and an expense of 34.5 give 1000, 1200 and 1165.5. Receipts
    // come first, so the balance turns negative only among the expenses.
    double saldo = 0;
    for (double v : receipts)
        data << caixaRow("08:00", "SUPRIMENTO DE CAIXA", v, 1, true, saldo += v);
    for (double v : expenses)
        data << caixaRow("09:00", "SANGRIA DE CAIXA", v, 1, false, saldo -= v);
    m_caixa->load(kCaixaColumns, data);
    const QString pdf = m_dir->filePath(QStringLiteral("caixa.pdf"));
    QVERIFY(m_financeiro->renderToPdf(kCaixa, pdf));
    const report::ReportTemplate tpl = *m_financeiro->reportTemplate(kCaixa);
    const PageLayout page = layoutOf(pageLines(pdf).at(0), tpl, true);
    QStringList shown;
    // What follows the data rows is the total band. The count works because layoutOf() joins a
    // wrapped value to its row, so that one entry stays one row however long its text is.
    for (int r = int(data.size()); r < page.rows.size(); ++r)
        shown << page.rows.at(r).text();
    QCOMPARE(shown, totalLines);
    for (int r = int(data.size()); r < page.rows.size(); ++r) {
        // Equal right edges are enough to align the decimal commas, since each amount ends in two
        // digits of the same font size.
        QVERIFY(std::abs(page.rows.at(r).words.last().right - page.rows.at(int(data.size())).words.last().right) < 0.01);
        // The distance is measured from the first total line, so the check holds however far down
        // the page the rows pushed the band.
        QVERIFY(std::abs(page.rows.at(r).y - page.rows.at(int(data.size())).y - 0.2 * (r - data.size())) < 0.03);
    }
    // The band grew by its two lines, and the rows' own sums are untouched.
    QCOMPARE(m_financeiro->pageCount(kCaixa), 1);
}

void TstRelatorio::valoresLegiveis_data()
{
    // The flag chooses project, dataset and template; the row must have the layout of that
    // report's columns, nine values for the cash report and five for the statement.
    QTest::addColumn<bool>("caixa");
    QTest::addColumn<QVector<QVariant>>("row");

    // The widest values the day may hold: the longest entry type of the
    // reference data, five-digit amounts, a four-digit courier, a negative
    // balance, "False", a four-digit row number.
    QTest::newRow("caixa, widest values")
        << true << caixaRow("23:59", QStringLiteral("RECEBIMENTO DE LOCAÇÃO DE RÁDIO"), 99999.99, 9999, false, -9999.99);
    QTest::newRow("caixa, long user name")
        << true << QVector<QVariant>{"12:00", "DESPESA", 20.0, 1, QStringLiteral("MARIA APARECIDA DOS SANTOS"), 20.0, 0.0,
                                     99999.99, true};
    QTest::newRow("extrato, widest values")
        << false << QVector<QVariant>{9999999, QDateTime(QDate(2024, 12, 31), QTime(23, 59)), 99999.99, 9999,
                                      QStringLiteral("MARIA APARECIDA DOS SANTOS DE OLIVEIRA E SOUZA")};
}

// Every value and heading prints whole inside its own column; no value
// prints below 8 points (a long text takes further lines instead); the
// amounts of a column end at one edge, at one size.
void TstRelatorio::valoresLegiveis()
{
    if (!havePoppler())
        QSKIP("pdftotext is not installed");
    QFETCH(bool, caixa);
    QFETCH(QVector<QVariant>, row);
    MemoryDataset &ds = caixa ? *m_caixa : *m_extrato;
    report::ReportProject &project = caixa ? *m_financeiro : *m_motoqueiro;
    const QString name = caixa ? kCaixa : kExtrato;
    // The row twice, and a short one between, so that the amounts' edges
    // and sizes can be compared.
    QVector<QVariant> small = row;
    // Index 2 is VL_LANCAMENTO in both column lists, so one line serves both reports. The other
    // values stay as wide as they were.
    small[2] = 5.0;
    // With the small amount in the middle, a report that chose the size or the edge for each value
    // by itself would be caught: 5,00 would print larger than the 99.999,99 above and below it.
    ds.load(caixa ? kCaixaColumns : kExtratoColumns, {row, small, row});
    const QString pdf = m_dir->filePath(QStringLiteral("legivel.pdf"));
    QVERIFY(project.renderToPdf(name, pdf));
    const report::ReportTemplate tpl = *project.reportTemplate(name);
    const PageLayout page = layoutOf(pageLines(pdf).at(0), tpl, true);

    // Headings: whole, each inside its column.
    QCOMPARE(cells(page.headings, tpl), headings(tpl));
    // A failed check in here leaves only the lambda; the test is marked as failed but goes on with
    // the next line. What comes after must not rely on this having passed.
    auto inColumns = [&](const Line &line) {
        for (int c = 0; c < tpl.columns.size(); ++c) {
            const double left = 1 + tpl.columns.at(c).left;
            const double right = left + tpl.columns.at(c).width;
            // The words are found by where they begin, so the check that matters is the right
            // edge: a value too wide for its column still begins inside it.
            for (const Word &w : line.cellWords(tpl.columns.at(c).left, tpl.columns.at(c).left + tpl.columns.at(c).width))
                QVERIFY2(w.x >= left - 0.005 && w.right <= right + 0.005,
                         qPrintable(QStringLiteral("%1 runs out of %2").arg(w.text, tpl.columns.at(c).field)));
        }
    };
    inColumns(page.headings);

    // Values: whole, inside their columns, none below 8 points.
    QVERIFY(page.rows.size() >= 3);
    for (int r = 0; r < 3; ++r) {
        QStringList want;
        // The dataset's own display text is the measure, so the print has to show what a grid on
        // the same data shows. Fields are looked up by name because the calculated one has no
        // place in the loaded columns.
        for (int c = 0; c < tpl.columns.size(); ++c)
            want << nbspToBlank(ds.displayText(r, ds.fieldIndex(tpl.columns.at(c).field)));
        QCOMPARE(cells(page.rows.at(r), tpl), want);
        inColumns(page.rows.at(r));
        // The limit is 8 points; the 0.05 below it allows for the rounding in the box pdftotext
        // reports. At 8 points a word is 8 x 1.117 = 8.936 high.
        for (const Word &w : page.rows.at(r).words)
            QVERIFY2(w.points() >= 7.95, qPrintable(QStringLiteral("%1 at %2 pt").arg(w.text).arg(w.points())));
    }
    // The amounts of a column: one right edge and one size on the page.
    for (int c = 0; c < tpl.columns.size(); ++c) {
        if (!(tpl.columns.at(c).alignment & Qt::AlignRight))
            continue;
        const double left = tpl.columns.at(c).left, right = left + tpl.columns.at(c).width;
        // The last word of the cell holds the digits, as the symbol before them is a word of its
        // own. An amount column is never empty in these rows, which last() relies on.
        const Word first = page.rows.at(0).cellWords(left, right).last();
        for (int r = 1; r < 3; ++r) {
            const Word w = page.rows.at(r).cellWords(left, right).last();
            QVERIFY2(std::abs(w.right - first.right) < 0.005, qPrintable(tpl.columns.at(c).field));
            // The heights are in points. Equality here means the widest amount sets the size for
            // its whole column on the page, small amounts included.
            QVERIFY2(std::abs(w.height - first.height) < 0.05, qPrintable(tpl.columns.at(c).field));
        }
    }
}

void TstRelatorio::extratoImprimeDatasEDinheiro()
{
    if (!havePoppler())
        QSKIP("pdftotext is not installed");
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 30, 0));
    // The second row has no name, and its last cell must come back empty. The dates differ by a
    // day, so mixing up the rows would show.
    m_extrato->load(kExtratoColumns, {
        {101, when, 1234.5, 42, QStringLiteral("CENTRAL")},
        {102, when.addDays(1), 10.0, 42, QVariant()},
    });
    const QString pdf = m_dir->filePath(QStringLiteral("extrato.pdf"));
    QVERIFY(m_motoqueiro->renderToPdf(kExtrato, pdf));
    const report::ReportTemplate tpl = *m_motoqueiro->reportTemplate(kExtrato);
    const auto pages = pageLines(pdf);
    QCOMPARE(pages.size(), 1);
    const PageLayout page = layoutOf(pages.at(0), tpl, true);
    QCOMPARE(page.title.at(0).text(), QStringLiteral("Extrato de Pagamentos do motoqueiro"));
    QCOMPARE(cells(page.headings, tpl), headings(tpl));
    QCOMPARE(page.rows.size(), 3);   // two rows, then the total paid
    QCOMPARE(cells(page.rows.at(0), tpl),
             QStringList({"101", core::formatDateTime(when), nbspToBlank(core::formatMoney(1234.5)), "42", "CENTRAL"}));
    QCOMPARE(cells(page.rows.at(1), tpl),
             QStringList({"102", core::formatDateTime(when.addDays(1)), nbspToBlank(core::formatMoney(10)), "42", ""}));
    QVERIFY(page.rows.at(0).text().contains(QStringLiteral("05/03/2024 14:30")));
    // The total paid after the last row, under the amounts, ending where
    // they end.
    const Line &total = page.rows.at(2);
    // The sum is 1234.5 + 10 = 1244.5, formatted like the amounts in the rows and not by the cash
    // report's pattern. The label stands in the date column, so the first cell of this line is
    // empty.
    QCOMPARE(cells(total, tpl), QStringList({"", "Total pago", nbspToBlank(core::formatMoney(1244.5)), "", ""}));
    // From 2.3 to 3.6 is the VL_LANCAMENTO column; the last word there is the number itself.
    QVERIFY(std::abs(total.words.last().right - page.rows.at(0).cellWords(2.3, 3.6).last().right) < 0.005);
}

void TstRelatorio::quebrasDePagina_data()
{
    QTest::addColumn<bool>("caixa");
    QTest::addColumn<int>("rows");
    // A zero in the last place stands for a page with headings and the total but no rows: the
    // total found no room after the last row and moved on alone.
    QTest::addColumn<QList<int>>("rowsPerPage");
    QTest::addColumn<int>("totalPage");      // 1-based

    // Page 1: 9 - 0.55 - 0.233 leaves room for 41 rows of 0.2; later pages
    // 9 - 0.233, 43 rows. The cash total (0.6) needs 3 rows' room and more,
    // the statement's total paid (0.4) 2 rows' room.
    QTest::newRow("caixa empty") << true << 0 << QList<int>{0} << 1;
    // The total has to fit under the last row. With 38 rows the page is filled to 0.55 + 0.233 +
    // 7.6 = 8.383, and 0.6 more makes 8.983 of 9. One row more gives 9.183, and the total goes to
    // page two.
    QTest::newRow("caixa 38 rows, total fits") << true << 38 << QList<int>{38} << 1;
    QTest::newRow("caixa 39 rows, total on page 2") << true << 39 << QList<int>{39, 0} << 2;
    QTest::newRow("caixa 41 rows") << true << 41 << QList<int>{41, 0} << 2;
    QTest::newRow("caixa 42 rows") << true << 42 << QList<int>{41, 1} << 2;
    QTest::newRow("caixa 81 rows") << true << 81 << QList<int>{41, 40} << 2;
    // On a later page, 41 rows reach 0.233 + 8.2 = 8.433, which leaves less than the total's 0.6;
    // the case above, with 40 rows, still has room at 8.233.
    QTest::newRow("caixa 82 rows") << true << 82 << QList<int>{41, 41, 0} << 3;
    QTest::newRow("caixa 130 rows") << true << 130 << QList<int>{41, 43, 43, 3} << 4;
    QTest::newRow("extrato 39 rows, total fits") << false << 39 << QList<int>{39} << 1;
    QTest::newRow("extrato 40 rows, total on page 2") << false << 40 << QList<int>{40, 0} << 2;
    QTest::newRow("extrato 42 rows") << false << 42 << QList<int>{41, 1} << 2;
    // Page two is full at 0.233 + 8.6 = 8.833, so even the statement's lower total of 0.4 needs a
    // third page.
    QTest::newRow("extrato 84 rows") << false << 84 << QList<int>{41, 43, 0} << 3;
    QTest::newRow("extrato 85 rows") << false << 85 << QList<int>{41, 43, 1} << 3;
}

// The headings atop every page, the title on the first only, the rows in
// order with none lost or doubled, the total once after the last row, and
// "Página x de y" at the foot of every page.
void TstRelatorio::quebrasDePagina()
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
    // The first column numbers the rows, "L1" and on for the cash report and the plain number for
    // the statement, so each printed line can be identified. Each amount is 1, which makes the
    // expected total the number of rows.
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

    // The count is asked for before anything is written, so it has to come from pagination alone.
    // The pages of the finished file are then held against the same list.
    QCOMPARE(project.pageCount(name), rowsPerPage.size());
    const QString pdf = m_dir->filePath(QStringLiteral("pages.pdf"));
    QVERIFY(project.renderToPdf(name, pdf));
    const report::ReportTemplate tpl = *project.reportTemplate(name);
    const auto pages = pageLines(pdf);
    QCOMPARE(pages.size(), rowsPerPage.size());

    // This counter runs on over the page breaks. A lost, doubled or misplaced row makes the next
    // line differ from the expected number, and the count for that page then comes out wrong.
    int next = 1;
    for (int p = 0; p < pages.size(); ++p) {
        const PageLayout page = layoutOf(pages.at(p), tpl, p == 0);
        if (p == 0)
            QVERIFY(page.title.at(0).text().startsWith(caixa ? "Movimento do Caixa" : "Extrato de Pagamentos"));
        else
            QVERIFY(page.title.isEmpty());
        QCOMPARE(cells(page.headings, tpl), headings(tpl));
        // Headings sit at the region's top on later pages.
        if (p > 0)
            QVERIFY(page.headings.words.first().y < 1.05);
        // Counting stops at the first line that is not the next row, which on the last page is the
        // total. What is left after that is checked below: one line on the page with the total,
        // none elsewhere.
        int i = 0;
        for (; i < page.rows.size(); ++i) {
            const QString first = cells(page.rows.at(i), tpl).at(0);
            const QString want = caixa ? QStringLiteral("L%1").arg(next) : QString::number(next);
            if (first != want)
                break;
            ++next;
        }
        QCOMPARE(i, rowsPerPage.at(p));
        if (p + 1 == totalPage) {
            QCOMPARE(page.rows.size() - i, 1);
            // The two reports format their totals differently, the cash report by its pattern and
            // the statement like its cells. For 130 rows the cash report ends in "R$130,00".
            QVERIFY2(page.rows.at(i).text().endsWith(caixa ? core::formatMoneyPattern(rows)
                                                           : nbspToBlank(core::formatMoney(rows))),
                     qPrintable(page.rows.at(i).text()));
        } else {
            QCOMPARE(page.rows.size(), i);
        }
        QVERIFY(!page.footer.isEmpty());
        // Only the end of the line is compared, since the same line has room for the period on its
        // left.
        QVERIFY2(page.footer.at(0).text().endsWith(QStringLiteral("Página %1 de %2").arg(p + 1).arg(pages.size())),
                 qPrintable(page.footer.at(0).text()));
    }
    // One past the last row: each row was met exactly once.
    QCOMPARE(next, rows + 1);
}

// Both reports say at the foot of every page what they cover, when they
// were printed and which page of how many it is.
void TstRelatorio::rodapeDizQualEAPagina()
{
    if (!havePoppler())
        QSKIP("pdftotext is not installed");
    QVector<QVector<QVariant>> data;
    // 90 rows make 41 + 43 + 6, three pages, so the foot is seen on a first, a middle and a last
    // page.
    for (int r = 0; r < 90; ++r)
        data.append({r + 1, QDateTime(QDate(2024, 5, 2), QTime(8, 0)), 2.5, 101, QStringLiteral("CENTRAL")});
    m_extrato->load(kExtratoColumns, data);
    // The parameter is set for one report of the project and fills "{periodo}" in its foot. It has
    // to be in place before the report is rendered.
    m_motoqueiro->setParameter(kExtrato, QStringLiteral("periodo"),
                               QStringLiteral("Motoqueiro 101 - JOÃO DA SILVA, de 01/05/2024 a 31/05/2024"));
    const QDateTime before = QDateTime::currentDateTime();
    const QString pdf = m_dir->filePath(QStringLiteral("extrato.pdf"));
    QVERIFY(m_motoqueiro->renderToPdf(kExtrato, pdf));
    const QDateTime after = QDateTime::currentDateTime();
    const report::ReportTemplate tpl = *m_motoqueiro->reportTemplate(kExtrato);
    const auto pages = pageLines(pdf);
    QCOMPARE(pages.size(), 3);
    static const QRegularExpression printed(QStringLiteral("^Impresso em (\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d)$"));
    for (int p = 0; p < 3; ++p) {
        const PageLayout page = layoutOf(pages.at(p), tpl, p == 0);
        QCOMPARE(page.footer.size(), 2);
        // Period and page number are printed as two texts at opposite ends of the same line;
        // pageLines() puts them together because their bottoms meet.
        QCOMPARE(page.footer.at(0).text(), QStringLiteral("Motoqueiro 101 - JOÃO DA SILVA, de 01/05/2024 a "
                                                          "31/05/2024 Página %1 de 3").arg(p + 1));
        // The page number at the region's right edge.
        QVERIFY(std::abs(page.footer.at(0).words.last().right - 7.5) < 0.06);
        const QRegularExpressionMatch m = printed.match(page.footer.at(1).text());
        QVERIFY2(m.hasMatch(), qPrintable(page.footer.at(1).text()));
        const QDateTime stamp = QDateTime::fromString(m.captured(1), QStringLiteral("dd/MM/yyyy HH:mm"));
        // The stamp has no seconds. A report printed at 14:30:45 says 14:30, which reads back as
        // earlier than the time noted before printing, so the lower bound is moved back by a
        // minute.
        QVERIFY(stamp >= before.addSecs(-60) && stamp <= after);
        // Below the region, inside the paper.
        QVERIFY(page.footer.at(0).y > 10.0 && page.footer.at(1).bottom < 10.8);
    }
}

void TstRelatorio::executarMostraSituacaoEDepoisPrevia()
{
    QVector<QVector<QVariant>> data;
    for (int r = 0; r < 90; ++r)
        data.append(caixaRow(QStringLiteral("08:00"), QStringLiteral("T"), 1.0, 1, true, 1.0));
    m_caixa->load(kCaixaColumns, data);
    // What the status window shows as each text comes.
    QStringList shown;
    // Put in place of the hook from init(), so it has to fill m_status itself. It looks at the
    // real window at the moment a text is reported. It holds a reference to a local list and must
    // not outlive this function; cleanup() removes it.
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
    // Equal lists mean that each text already stood in a visible window when it was reported, not
    // merely that it was sent.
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

void TstRelatorio::impressaoContaPaginasEDaTituloAoTrabalho()
{
    QVector<QVector<QVariant>> data;
    // 50 rows are 41 + 9, so two pages, and the second one shows the positions without a title.
    for (int r = 0; r < 50; ++r)
        data.append({r + 1, QDateTime(QDate(2024, 1, 2), QTime(8, 0)), 1.0, 7, QStringLiteral("F")});
    m_extrato->load(kExtratoColumns, data);
    const QString pdf = m_dir->filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    // With a file as its output the test needs no real printer. The caller sets up the printer and
    // print() uses it as given, apart from the name of the job, which is checked below.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The printer's own paper is kept.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    QVERIFY(m_motoqueiro->print(kExtrato, &printer));
    QCOMPARE(printer.docName(), QStringLiteral("Rave Report"));
    // The pages are first worked out and then printed, and both passes report to the same window.
    // No preview is opened on this way.
    QCOMPARE(m_status, QStringList({"Generating page 1", "Generating page 2", "Printing page 1", "Printing page 2"}));
    QVERIFY(m_previews.isEmpty());
    if (!havePoppler())
        QSKIP("pdftotext is not installed");
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Rave Report"))), qPrintable(info));
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));
    // Letter in points: 8.5 x 72 = 612 and 11 x 72 = 792.
    QVERIFY2(info.contains(QStringLiteral("612 x 792 pts")), qPrintable(info));
    const auto pages = pageLines(pdf);
    // Page two has no title, so its first line is the headings at the region's top. One inch down
    // and one inch in means the positions count from the paper's edge, whatever margins the
    // printer has.
    QVERIFY(std::abs(pages.at(1).at(0).y - 1.0) < 0.05);
    QVERIFY(std::abs(pages.at(1).at(0).words.first().x - 1.0) < 0.02);
}

// With no printer to say otherwise, a Brazilian workstation's report goes
// on A4; elsewhere on the template's Letter; a landscape template stays
// landscape.
void TstRelatorio::papelEODaImpressoraOuA4()
{
    if (!havePoppler())
        QSKIP("pdftotext is not installed");
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    const report::ReportTemplate tpl = *m_financeiro->reportTemplate(kCaixa);
    // The expectation follows the machine the test runs on: the paper of its default printer if it
    // has one, else A4.
    QSizeF expected = !printer.isNull() && printer.defaultPageSize().isValid()
                          ? printer.defaultPageSize().size(QPageSize::Inch)
                          : QPageSize(QPageSize::A4).size(QPageSize::Inch);
    QVERIFY(std::abs(report::defaultPaper(tpl).width() - expected.width()) < 0.01);
    QVERIFY(std::abs(report::defaultPaper(tpl).height() - expected.height()) < 0.01);
    const QString pdf = m_dir->filePath(QStringLiteral("papel.pdf"));
    QVERIFY(m_financeiro->renderToPdf(kCaixa, pdf));
    // pdfinfo gives whole points here. A4, 8.27 x 11.69 inches, comes out as 595 x 842.
    const QString size = QStringLiteral("%1 x %2 pts").arg(qRound(expected.width() * 72)).arg(qRound(expected.height() * 72));
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(size), qPrintable(info));

    report::ReportTemplate wide = tpl;
    // Swapping the sides makes a template 11 wide and 8.5 high; the paper has to turn with it,
    // whichever size was chosen above.
    std::swap(wide.pageWidth, wide.pageHeight);
    const QSizeF landscape = report::defaultPaper(wide);
    QVERIFY(landscape.width() > landscape.height());

}

void TstRelatorio::csvGuardaAsLinhas()
{
    // The first text holds both characters that need care in the file: the separator and the
    // quote. The second row brings an empty courier and a negative balance.
    m_caixa->load(kCaixaColumns, {
        caixaRow("08:15", "LOCACAO; DE \"RADIO\"", 1000.0, 1234, true, 1000.0),
        caixaRow("09:40", "SUPRIMENTO", 2.5, QVariant(), false, -20.0),
    });
    const QString csv = m_dir->filePath(QStringLiteral("caixa.csv"));
    QVERIFY(m_financeiro->renderToCsv(kCaixa, csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // The UTF-8 byte order mark, three bytes that let a spreadsheet recognise the encoding. They
    // are cut off with mid(3) before the text is compared.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Amounts as a spreadsheet reads numbers: decimal comma, no symbol, no
    // grouping, no non-breaking space.
    QVERIFY(!bytes.contains("R$"));
    // The no-break space as UTF-8 writes it. Left inside an amount, it would make a spreadsheet
    // take the number for text.
    QVERIFY(!bytes.contains("\xC2\xA0"));
    // Each line ends in CR LF, so splitting leaves an empty piece after the last one, which is
    // skipped. The count of three is the headings and two rows.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("HORA;DS_TIPO_LANCAMENTO;VL_LANCAMENTO;NR_MATRICULA;Nm_Usuario;"
                                         "VL_DESPESA;VL_RECEITA;VL_SALDO;Fl_Receita;RecNo"));
    // A text with a separator or a quote is put in quotes, and each quote inside is doubled. The
    // other fields stand bare.
    QCOMPARE(lines.at(1), QStringLiteral("08:15;\"LOCACAO; DE \"\"RADIO\"\"\";1000,00;1234;CENTRAL;0,00;1000,00;1000,00;True;1"));
    QCOMPARE(lines.at(2), QStringLiteral("09:40;SUPRIMENTO;2,50;;CENTRAL;2,50;0,00;-20,00;False;2"));
    // A target that cannot be opened is answered with false, with no exception and no message box.
    QVERIFY(!m_financeiro->renderToCsv(kCaixa, m_dir->filePath(QStringLiteral("no/such/dir/x.csv"))));

    // Dates as dd/MM/yyyy HH:mm.
    m_extrato->load(kExtratoColumns, {{7, QDateTime(QDate(2024, 3, 5), QTime(9, 7, 33)), 1234.5, 42, QVariant()}});
    const QString extrato = m_dir->filePath(QStringLiteral("extrato.csv"));
    QVERIFY(m_motoqueiro->renderToCsv(kExtrato, extrato));
    QFile back(extrato);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(back.readAll().mid(3)).split(QStringLiteral("\r\n")).at(1),
             QStringLiteral("7;05/03/2024 09:07;1234,50;42;"));
}

// Negative money has its sign in front of the symbol, in the cells and in
// the totals.
void TstRelatorio::dinheiroNegativoLidoComoNegativo()
{
    QCOMPARE(nbspToBlank(core::formatMoney(-20)), QStringLiteral("-R$ 20,00"));
    QCOMPARE(nbspToBlank(core::formatMoney(-1234.5)), QStringLiteral("-R$ 1.234,50"));
    // Less than half a cent rounds to zero, and a zero must not keep the minus sign of the number
    // it came from.
    QCOMPARE(nbspToBlank(core::formatMoney(-0.001)), QStringLiteral("R$ 0,00"));
    QCOMPARE(core::formatMoneyPattern(-5), QStringLiteral("-R$5,00"));
    QCOMPARE(core::formatPlainAmount(-1234.5), QStringLiteral("-1234,50"));
    if (!havePoppler())
        QSKIP("pdftotext is not installed");
    m_caixa->load(kCaixaColumns, {caixaRow("08:00", "SANGRIA DE CAIXA", 20.0, 1, false, -20.0)});
    const QString pdf = m_dir->filePath(QStringLiteral("negativo.pdf"));
    QVERIFY(m_financeiro->renderToPdf(kCaixa, pdf));
    const report::ReportTemplate tpl = *m_financeiro->reportTemplate(kCaixa);
    const PageLayout page = layoutOf(pageLines(pdf).at(0), tpl, true);
    // Index 7 is VL_SALDO. The expense itself is stored unsigned, so the balance is the one
    // negative amount in the row.
    QCOMPARE(cells(page.rows.at(0), tpl).at(7), QStringLiteral("-R$ 20,00"));
}

namespace {

// A file system that is full: a small tmpfs filled but for one page, or
// (where nothing can be mounted) a limit on the size of any file written.
class FullDisk {
public:
    // Mounting a tmpfs takes rights that a test run often lacks. When it fails, usable() stays
    // false and the test skips the case. The other kind needs nothing but a directory, since its
    // limit is set later, in fill().
    FullDisk(const QString &kind, const QString &dir)
        : m_dir(dir)
    {
        if (kind == QLatin1String("tmpfs")) {
            QDir().mkpath(dir);
            QProcess mount;
            mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=256k", "tmpfs", dir});
            // The three conditions are checked in this order because exit status and exit code
            // count only once the process has ended.
            m_mounted = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit
                        && mount.exitCode() == 0;
            m_usable = m_mounted;
        } else {
            QDir().mkpath(dir);
            m_usable = true;
        }
        m_kind = kind;
    }
    // The destructor also runs when a check fails and leaves the test early. The size limit
    // applies to the whole process and would spoil the tests that follow, and a directory still
    // mounted could not be removed.
    ~FullDisk()
    {
        release();
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir});
    }
    bool usable() const { return m_usable; }
    // From here on writes fail for want of room.
    void fill()
    {
        if (m_kind == QLatin1String("tmpfs")) {
            QFile filler(m_dir + QStringLiteral("/enchimento"));
            // Unbuffered, so that a full disk shows in the write that hits it. With a buffer, the
            // loop would count bytes as written that never found room.
            if (filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
                const QByteArray block(4096, 'x');
                // The loop ends at the first block that is refused or only partly taken, which is
                // when the 256 KiB are used up.
                while (filler.write(block) == block.size()) {
                }
                filler.close();
            }
            // Give back one page, so that a write begins and fails part-way.
            filler.resize(std::max<qint64>(0, filler.size() - 4096));
        } else {
            ::signal(SIGXFSZ, SIG_IGN);
            // The old limit is kept for release(). Just the soft limit is lowered, so the process
            // may raise it again without special rights. With the signal ignored, a write past
            // 4096 bytes returns an error and does not end the program.
            getrlimit(RLIMIT_FSIZE, &m_before);
            rlimit small = m_before;
            small.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &small);
            m_limited = true;
        }
    }
    // May be called more than once: the flag makes the second call, from the destructor, do
    // nothing. The tmpfs stays full and mounted until then.
    void release()
    {
        if (m_limited)
            setrlimit(RLIMIT_FSIZE, &m_before);
        m_limited = false;
    }

private:
    QString m_dir;
    QString m_kind;
    bool m_mounted = false;
    bool m_usable = false;
    bool m_limited = false;
    rlimit m_before{};
};

// A missing or unreadable file gives an empty array. In the tests that means a difference from the
// expected bytes, not an error of its own.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The actions are found by object name. A renamed one ends the run with a message that tells
// which, where a null pointer would merely crash at trigger().
QAction *previewAction(report::PreviewDialog &preview, const char *name)
{
    QAction *a = preview.findChild<QAction *>(QString::fromLatin1(name));
    if (!a)
        qFatal("no action %s", name);
    return a;
}

} // namespace

void TstRelatorio::discoCheioMantemOArquivo_data()
{
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QString>("way");
    // Two ways to run out of room, each with three ways to write, so six cases.
    for (const char *disk : {"tmpfs", "file size limit"})
        for (const char *way : {"Salvar PDF", "Salvar CSV", "print to file"})
            QTest::addRow("%s, %s", disk, way) << QString::fromLatin1(disk) << QString::fromLatin1(way);
}

// A save that fails for want of room says so in Portuguese and leaves the
// file that was there as it was, with nothing beside it.
void TstRelatorio::discoCheioMantemOArquivo()
{
    QFETCH(QString, disk);
    QFETCH(QString, way);
    QVector<QVector<QVariant>> data;
    // 200 rows make a file well beyond the 4096 bytes that fill() leaves, in either format: a CSV
    // line has more than 50 characters, so over 10,000 in all. A short report might still fit, and
    // nothing would fail.
    for (int r = 0; r < 200; ++r)
        data.append(caixaRow(QStringLiteral("08:00"), QStringLiteral("RECEBIMENTO"), 10.0 + r, r, true, r));
    m_caixa->load(kCaixaColumns, data);
    const report::ReportTemplate tpl = *m_financeiro->reportTemplate(kCaixa);
    // Declared ahead of the renderer, which reads from it, so that it is destroyed after it.
    const auto rows = report::datasetRows(m_caixa.get(), tpl.columns);
    report::Renderer renderer(tpl, *rows);
    // Pages have to be worked out before a preview or an output is made from the renderer; the
    // other tests that build one themselves keep to this order too.
    renderer.paginate();

    const QString dir = m_dir->filePath(QStringLiteral("disco"));
    FullDisk full(disk, dir);
    if (!full.usable())
        QSKIP("no tmpfs can be mounted here (not root?)");
    const QString target = dir + (way == QLatin1String("Salvar CSV") ? QStringLiteral("/caixa.csv")
                                                                     : QStringLiteral("/caixa.pdf"));
    // Yesterday's file begins like a PDF but is plainly not today's, and at a little over 3000
    // bytes it is itself within the size limit.
    const QByteArray good = "%PDF-1.4 the report saved yesterday\n" + QByteArray(3000, 'y');
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(good);
    }
    ui::ScriptedMessages boxes;
    boxes.answer(ui::Answer::Yes);   // replace the file of that name
    report::PreviewDialog preview(renderer, kCaixa);
    report::setSavePathHook([&](const QString &, const QString &) { return target; });
    // The order matters: the old file has to be written while there is still room, and the listing
    // taken after the disk is full, as the tmpfs kind adds a file of its own to the directory.
    full.fill();
    const QStringList before = QDir(dir).entryList(QDir::Files);
    bool printed = true;
    QString why;
    if (way == QLatin1String("print to file")) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        printed = report::printReport(renderer, printer, nullptr, &why);
    } else {
        // trigger() runs the whole save before it returns, asking for the path through the hook
        // and for the overwrite through the scripted answer.
        previewAction(preview, way == QLatin1String("Salvar PDF") ? "acSalvarPdf" : "acSalvarCsv")->trigger();
    }
    // Room is given back before any check is made, so that neither the checks nor the test's own
    // log run into the limit. The path hook refers to a local variable and is taken out at once.
    full.release();
    report::setSavePathHook({});

    if (way == QLatin1String("print to file")) {
        QVERIFY(!printed);
        QVERIFY(!why.isEmpty());
    } else {
        QCOMPARE(boxes.errors().size(), 1);
        QVERIFY2(boxes.errors().at(0).startsWith(QStringLiteral("Não foi possível gravar o arquivo \"%1\" (").arg(target)),
                 qPrintable(boxes.errors().at(0)));
        QVERIFY(boxes.errors().at(0).endsWith(QStringLiteral("). Nenhum arquivo foi alterado.")));
    }
    QCOMPARE(contents(target), good);
    // The same names as before also means that no half-written temporary file was left behind.
    QCOMPARE(QDir(dir).entryList(QDir::Files), before);
}

void TstRelatorio::sobrescreverPerguntadoPeloNomeFinal_data()
{
    // The first column is what the user types in the save dialog, empty for a cancelled one. The
    // answer given in "yes" matters just in the cases where a question is asked.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("existing");    // a file already there; empty: none
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("written");     // the file written; empty: none

    QTest::newRow("caixa over caixa.pdf, No") << "caixa" << "caixa.pdf" << false << "";
    QTest::newRow("caixa over caixa.pdf, Yes") << "caixa" << "caixa.pdf" << true << "caixa.pdf";
    QTest::newRow("caixa.pdf over caixa.pdf, asked once") << "caixa.pdf" << "caixa.pdf" << true << "caixa.pdf";
    QTest::newRow("novo, nothing there: not asked") << "novo" << "caixa.pdf" << true << "novo.pdf";
    QTest::newRow("caixa with only caixa.csv there: not asked") << "caixa" << "caixa.csv" << true << "caixa.pdf";
    QTest::newRow("cancelled") << "" << "caixa.pdf" << true << "";
}

// "Salvar PDF" adds the extension to the name typed, and only then asks
// before replacing a file of that name.
void TstRelatorio::sobrescreverPerguntadoPeloNomeFinal()
{
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    QFETCH(bool, yes);
    QFETCH(QString, written);
    m_caixa->load(kCaixaColumns, {caixaRow("08:15", "RECEBIMENTO", 10.0, 1, true, 10.0)});
    const report::ReportTemplate tpl = *m_financeiro->reportTemplate(kCaixa);
    const auto rows = report::datasetRows(m_caixa.get(), tpl.columns);
    report::Renderer renderer(tpl, *rows);
    renderer.paginate();
    const QString old = m_dir->filePath(existing);
    {
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Three letters that cannot be mistaken for a PDF; whether they are still there at the end
        // tells if the file was replaced.
        f.write("OLD");
    }
    ui::ScriptedMessages boxes;
    boxes.answer(yes ? ui::Answer::Yes : ui::Answer::No);
    QString suggested;
    // Stands in for the save dialog: it notes the path offered and returns the name as typed,
    // without adding an extension. A null string means the user cancelled.
    report::setSavePathHook([&](const QString &, const QString &offered) {
        suggested = offered;
        return typed.isEmpty() ? QString() : m_dir->filePath(typed);
    });
    report::PreviewDialog preview(renderer, kCaixa);
    previewAction(preview, "acSalvarPdf")->trigger();
    report::setSavePathHook({});

    QVERIFY(suggested.endsWith(QStringLiteral("/RptMovimentoCaixa.pdf")));
    // Only the questions are collected, so that "asked once" and "not asked" can both be compared
    // as a list.
    QStringList asked;
    for (const ui::BoxRecord &b : boxes.boxes())
        if (b.kind == ui::BoxRecord::Kind::Confirmation)
            asked << b.text;
    const QString target = m_dir->filePath(typed.endsWith(QLatin1String(".pdf")) ? typed : typed + ".pdf");
    // A question is due when the name with its extension is the one already there. "caixa" becomes
    // caixa.pdf, which clashes with caixa.pdf but not with caixa.csv. A cancelled dialog never
    // clashes.
    const bool clash = !typed.isEmpty() && QFileInfo(target).fileName() == existing;
    QCOMPARE(asked, clash ? QStringList{QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?").arg(target)}
                          : QStringList());
    QVERIFY(boxes.errors().isEmpty());
    // Holds both ways: the old file is now a PDF if it was the one to be written, and otherwise
    // still is not.
    QCOMPARE(contents(old).startsWith("%PDF"), written == existing);
    if (!written.isEmpty())
        QVERIFY(contents(m_dir->filePath(written)).startsWith("%PDF"));
    QStringList files = QDir(m_dir->path()).entryList(QDir::Files);
    QStringList want{existing};
    if (!written.isEmpty() && written != existing)
        want << written;
    // The directory comes back sorted by name, so the expected list is sorted too. Comparing whole
    // lists also shows files that should not be there.
    want.sort();
    QCOMPARE(files, want);
}

// Reading the rows for a page neither moves the dataset's current row nor
// tells a grid on it that it moved.
void TstRelatorio::desenhoDevolveOCursor()
{
    QVector<QVector<QVariant>> data;
    // 60 rows take two pages, so the reading crosses a page break as well.
    for (int r = 0; r < 60; ++r)
        data.append(caixaRow(QStringLiteral("08:00"), QStringLiteral("T"), 1.0, 1, true, 1.0));
    m_caixa->load(kCaixaColumns, data);
    // Neither the first row nor the last: a cursor put back to the start or left at the end would
    // show.
    m_caixa->setCurrentRow(5);
    QSignalSpy moved(m_caixa.get(), &db::Dataset::currentRowChanged);
    QVERIFY(m_financeiro->renderToPdf(kCaixa, m_dir->filePath(QStringLiteral("a.pdf"))));
    QCOMPARE(m_caixa->currentRow(), 5);
    // No signal at all, not just the same row in the end: a dataset that moved away and back would
    // make a grid jump.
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
void TstRelatorio::previaPintaSoPaginasVisiveis()
{
    const auto templates = report::loadTemplates(QStringLiteral(":/RELATORIOS/Financeiro"));
    report::ReportTemplate tpl = templates.value(kCaixa);
    // CountingRows hands out three texts per row, so the template is cut down to as many columns.
    tpl.columns.resize(3);
    CountingRows rows(10000);
    report::Renderer renderer(tpl, rows);
    renderer.paginate();
    // 41 rows go on page one. The remaining 9959 are divided by 43 and rounded up by adding 42
    // first: 10001 / 43 is 232, so 233 pages. The last page holds 26 rows, which leaves room for
    // the total.
    QCOMPARE(renderer.pageCount(), 1 + (10000 - 41 + 42) / 43);
    // Pagination may ask for the texts of wrapping columns, which are not counted, but must not
    // fetch whole rows.
    QCOMPARE(rows.read, 0);

    report::PreviewDialog preview(renderer, kCaixa);
    QCOMPARE(preview.windowTitle(), QStringLiteral("Report Preview"));
    QVERIFY(preview.isModal());
    QVERIFY(preview.windowState() & Qt::WindowMaximized);
    QCOMPARE(preview.zoomPercent(), 100);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // Grabbing the window makes it paint now, so that the rows read can be counted without waiting
    // for the event loop.
    preview.grab();
    QVERIFY(rows.read > 0);
    // At most the first page and two more: 41 + 86 = 127 of 10000 rows, however large the screen
    // that the maximized window fills.
    QVERIFY2(rows.read <= 41 + 43 * 2, qPrintable(QString::number(rows.read)));
    QCOMPARE(preview.currentPage(), 1);

    rows.read = 0;
    // A jump far ahead must not read the pages in between. Three pages' rows at most allow for a
    // neighbour showing above and below.
    preview.goToPage(200);
    QCOMPARE(preview.currentPage(), 200);
    preview.grab();
    QVERIFY(rows.read > 0 && rows.read <= 43 * 3);

    preview.setZoomPercent(50);
    QCOMPARE(preview.zoomPercent(), 50);
    // Changing the zoom alters the height of all pages, so the view has to be set anew to stay on
    // the same one.
    QCOMPARE(preview.currentPage(), 200);
}

// The pages of a PDF as poppler draws them at 60 dots per inch, in grey.
QVector<QImage> rasterPages(const QString &pdf, const QString &prefix)
{
    QProcess p;
    // pdftoppm writes one file per page, named after the prefix with a dash and the page number,
    // into the directory of the prefix. Two documents therefore need different prefixes.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-gray"),
                                         QStringLiteral("-png"), pdf, prefix});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QVector<QImage> pages;
    const QFileInfo base(prefix);
    // Sorting by name gives page order, since pdftoppm pads the numbers to equal length.
    QStringList files = QDir(base.absolutePath()).entryList({base.fileName() + QStringLiteral("-*.png")}, QDir::Files,
                                                           QDir::Name);
    // One byte per pixel, 0 for black and 255 for white, as the comparison reads the scan lines
    // directly.
    for (const QString &f : files)
        pages << QImage(base.absolutePath() + QLatin1Char('/') + f).convertToFormat(QImage::Format_Grayscale8);
    return pages;
}

void TstRelatorio::pdfIgualAoDoPintorGeral_data()
{
    // The two texts are spread over the rows of an otherwise ordinary day: the type in every third
    // row, the user in every fourth, beginning with the second. Each case thus mixes common and
    // unusual characters on one page.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("usuario");
    QTest::newRow("Latin-1: accents, long values that wrap")
        << QStringLiteral("RECEBIMENTO DE LOCAÇÃO DE RÁDIO À VISTA") << QStringLiteral("JOSÉ CONCEIÇÃO DA SILVA");
    QTest::newRow("beyond Latin-1, in the report's face") << QStringLiteral("TAXA – 2 € (AJUSTE)")
                                                         << QStringLiteral("ŁUKASZ");
    QTest::newRow("a character the report's face lacks") << QStringLiteral("CONFERIDO ✓") << QStringLiteral("CENTRAL");
}

// The PDF file a report is saved to is drawn as the general painter's PDF
// of the same pages is: every text and rule in its place, the same size.
// Only the edges of the glyphs may differ by a shade (the painter's PDF
// carries outlines converted again; this one the face's own).
void TstRelatorio::pdfIgualAoDoPintorGeral()
{
    QFETCH(QString, tipo);
    QFETCH(QString, usuario);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() || !havePoppler())
        QSKIP("pdftoppm is not installed");
    QVector<QVector<QVariant>> data;
    double saldo = 0;
    for (int r = 0; r < 60; ++r) {
        // Every seventh row, starting with the fourth, is an expense, so the total band prints its
        // three lines.
        const bool receita = r % 7 != 3;
        const double valor = 10.5 + r * 37.25;
        // An expense takes forty times its amount off the balance, to bring wide negative numbers
        // into that column. The fourth row's 122.25 takes off 4890 and turns 143.25 into -4746.75.
        // The row itself prints 122.25.
        saldo += receita ? valor : -valor * 40;
        QVector<QVariant> row = caixaRow(QStringLiteral("%1:%2").arg(8 + r / 6, 2, 10, QLatin1Char('0')).arg(r % 60, 2, 10, QLatin1Char('0')),
                                         r % 3 == 0 ? tipo : QStringLiteral("SUPRIMENTO DE CAIXA"), valor,
                                         r % 5 == 0 ? QVariant() : QVariant(1000 + r), receita, saldo);
        if (r % 4 == 1)
            row[4] = usuario;
        data << row;
    }
    m_caixa->load(kCaixaColumns, data);
    const report::ReportTemplate tpl = *m_financeiro->reportTemplate(kCaixa);
    const auto rows = report::datasetRows(m_caixa.get(), tpl.columns);
    report::Renderer renderer(tpl, *rows);
    renderer.setParameters({{QStringLiteral("periodo"), QStringLiteral("Período: 02/01/2026 – 02/01/2026")}});
    // Both files are written one after the other, so a fixed time keeps the minute in the foot the
    // same. The fixed paper makes the result independent of the default printer.
    renderer.setPrintedAt(QDateTime(QDate(2026, 1, 2), QTime(18, 30)));
    renderer.setPaper(QSizeF(8.27, 11.69));
    renderer.paginate();
    QVERIFY(renderer.pageCount() >= 2);

    const QString own = m_dir->filePath(QStringLiteral("own.pdf"));
    const QString painted = m_dir->filePath(QStringLiteral("painted.pdf"));
    report::PdfOptions options;
    options.title = kCaixa;
    // The same renderer and pages serve both files; the option switches just the way they are
    // drawn.
    QVERIFY(renderer.writePdf(own, options));
    options.throughPainter = true;
    QVERIFY(renderer.writePdf(painted, options));
    QFile a(own), b(painted);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Equal bytes would mean that the option had no effect and the comparison below would hold a
    // file against itself.
    QVERIFY(a.readAll() != b.readAll());

    const QVector<QImage> mine = rasterPages(own, m_dir->filePath(QStringLiteral("own")));
    const QVector<QImage> theirs = rasterPages(painted, m_dir->filePath(QStringLiteral("painted")));
    // rasterPages() gives an empty list when the tool fails, and the loop below would then check
    // nothing; the page count rules that out.
    QCOMPARE(mine.size(), renderer.pageCount());
    QCOMPARE(theirs.size(), renderer.pageCount());
    for (int p = 0; p < mine.size(); ++p) {
        const QImage &x = mine.at(p);
        const QImage &y = theirs.at(p);
        // Must come before the pixel loops, which use the size of one image to walk through both.
        QCOMPARE(x.size(), y.size());
        int shaded = 0, inked = 0, moved = 0;
        for (int row = 0; row < x.height(); ++row) {
            const uchar *l = x.constScanLine(row);
            const uchar *m = y.constScanLine(row);
            for (int col = 0; col < x.width(); ++col) {
                // The difference in grey between the two files at one pixel. With 200 against 150
                // it is 50, a shade; with 200 against 80 it is 120, which counts as a shade and as
                // moved. Ink is counted in the painter's page alone, where a pixel is darker than
                // the middle grey.
                const int d = std::abs(int(l[col]) - int(m[col]));
                inked += m[col] < 128 ? 1 : 0;
                shaded += d > 32 ? 1 : 0;
                moved += d > 112 ? 1 : 0;
            }
        }
        // Two blank pages would agree perfectly, so the page must be shown to have something on
        // it.
        QVERIFY(inked > 1000);
        // A text or rule out of place, or of another size, darkens pixels
        // the other leaves white by far more than a shade, and by hundreds.
        QVERIFY2(moved == 0, qPrintable(QStringLiteral("page %1: %2 pixels apart").arg(p + 1).arg(moved)));
        // Fewer than one shaded pixel to ten inked ones; multiplying keeps it in whole numbers.
        // With 2000 inked pixels up to 199 may differ by a shade.
        QVERIFY2(shaded * 10 < inked, qPrintable(QStringLiteral("page %1: %2 of %3 shaded").arg(p + 1).arg(shaded).arg(inked)));
    }

    // What a reader copies out of the file is what was printed.
    const QString text = layoutPages(own).join(QLatin1Char('\n'));
    // Single words are looked for because a long value wraps in its column, and the extracted text
    // then has its parts on different lines.
    QVERIFY2(text.contains(tipo.split(QLatin1Char(' ')).last()), qPrintable(text.left(2000)));
    QVERIFY(text.contains(usuario.split(QLatin1Char(' ')).first()));
    QVERIFY(text.contains(QStringLiteral("Período: 02/01/2026 – 02/01/2026")));
}

// Qt Test makes the application object before the tests run; widgets, fonts and the screen's
// resolution all need it. The class is declared in a source file and not in a header, so the
// generated moc code has to be included at the end, after the class is complete.
QTEST_MAIN(TstRelatorio)
#include "tst_relatorio.moc"
