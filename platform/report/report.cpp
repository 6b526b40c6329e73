/*
 * Runs a report by name: finds its template, wraps the bound dataset as a row source, lays the
 * pages out with a Renderer, then hands them to the preview, a file or the printer, or just counts
 * them. Every run builds its own row source and renderer, so nothing laid out is carried over to
 * the next. What persists in a ReportProject is the template cache, filled at the first lookup,
 * and the bindings and parameters kept by report name. The three hooks are shared by the whole
 * program.
 */
#include "platform/report/report.h"

#include "platform/report/preview.h"
#include "platform/report/renderer.h"

#include <QPageSize>
#include <QPrinter>

namespace report {

namespace {

PreviewHook &previewHook()
{
    // Built at the first call, so a hook may be installed even while other files' globals are
    // still being initialised.
    static PreviewHook hook;
    return hook;
}

StatusHook &statusHook()
{
    static StatusHook hook;
    return hook;
}

SavePathHook &savePathHook()
{
    static SavePathHook hook;
    return hook;
}

} // namespace

void setSavePathHook(SavePathHook hook)
{
    savePathHook() = std::move(hook);
}

const SavePathHook &currentSavePathHook()
{
    return savePathHook();
}

void setPreviewHook(PreviewHook hook)
{
    previewHook() = std::move(hook);
}

void setStatusHook(StatusHook hook)
{
    statusHook() = std::move(hook);
}

void notifyStatus(const QString &text)
{
    // Calling an empty std::function throws std::bad_function_call, hence the test.
    if (statusHook())
        statusHook()(text);
}

ReportProject::ReportProject(QString resourcePath)
    : m_resourcePath(std::move(resourcePath))
{
}

void ReportProject::load() const
{
    if (m_loaded)
        return;
    // If this throws, m_loaded stays false and the next lookup reads the file again.
    m_templates = loadTemplates(m_resourcePath);
    m_loaded = true;
}

bool ReportProject::contains(const QString &reportName) const
{
    return reportTemplate(reportName) != nullptr;
}

const ReportTemplate *ReportProject::reportTemplate(const QString &reportName) const
{
    // The map is not changed after a successful load, so the pointer returned stays valid as long
    // as the project does.
    load();
    auto it = m_templates.constFind(reportName);
    return it == m_templates.constEnd() ? nullptr : &it.value();
}

void ReportProject::setDataView(const QString &reportName, db::Dataset *dataset)
{
    // Replaces an earlier binding. The dataset is not owned and must be alive whenever the report
    // runs; the name is not checked here.
    m_views.insert(reportName, dataset);
}

void ReportProject::setParameter(const QString &reportName, const QString &key, const QString &value)
{
    m_parameters[reportName].insert(key, value);
}

void ReportProject::execute(const QString &reportName)
{
    const ReportTemplate *tpl = reportTemplate(reportName);
    if (!tpl)
        return;
    // An unbound name gives a null dataset, which means no rows. The renderer keeps a reference to
    // the rows, so they are declared first and destroyed last.
    const auto rows = datasetRows(m_views.value(reportName), tpl->columns);
    Renderer renderer(*tpl, *rows);
    renderer.setParameters(m_parameters.value(reportName));
    QWidget *parent = reportParent();
    {
        // The block ends the status window's life before the modal preview opens.
        StatusWindow status(parent);
        renderer.paginate([&status](int page) { status.showPage(QStringLiteral("Generating page %p"), page); });
    }
    // Tested after pagination, so the hook gets the real page count.
    if (previewHook()) {
        previewHook()(reportName, renderer.pageCount());
        return;
    }
    PreviewDialog preview(renderer, reportName, parent);
    preview.exec();
}

bool ReportProject::renderToPdf(const QString &reportName, const QString &path, QString *error)
{
    const ReportTemplate *tpl = reportTemplate(reportName);
    // An unknown name returns before anything is written to *error.
    if (!tpl)
        return false;
    const auto rows = datasetRows(m_views.value(reportName), tpl->columns);
    Renderer renderer(*tpl, *rows);
    renderer.setParameters(m_parameters.value(reportName));
    renderer.paginate();
    return renderer.writePdf(path, reportName, error);
}

bool ReportProject::renderToCsv(const QString &reportName, const QString &path, QString *error)
{
    const ReportTemplate *tpl = reportTemplate(reportName);
    if (!tpl)
        return false;
    const auto rows = datasetRows(m_views.value(reportName), tpl->columns);
    Renderer renderer(*tpl, *rows);
    // No parameters are passed: they fill the texts of the bands, and the CSV holds only headings
    // and rows.
    renderer.paginate();
    return renderer.writeCsv(path, error);
}

bool ReportProject::print(const QString &reportName, QPrinter *printer, QString *error)
{
    const ReportTemplate *tpl = reportTemplate(reportName);
    if (!tpl || !printer)
        return false;
    const auto rows = datasetRows(m_views.value(reportName), tpl->columns);
    Renderer renderer(*tpl, *rows);
    renderer.setParameters(m_parameters.value(reportName));
    // Must come before paginate(), which lays out for the paper set. The full rectangle includes
    // the margins, as painting measures from the paper's corner.
    renderer.setPaper(printer->pageLayout().fullRect(QPageLayout::Inch).size());
    QWidget *parent = reportParent();
    {
        StatusWindow status(parent);
        renderer.paginate([&status](int page) { status.showPage(QStringLiteral("Generating page %p"), page); });
    }
    return printReport(renderer, *printer, parent, error);
}

int ReportProject::pageCount(const QString &reportName) const
{
    const ReportTemplate *tpl = reportTemplate(reportName);
    if (!tpl)
        return 0;
    // Lays the whole report out at each call, so the cost grows with the rows.
    const auto rows = datasetRows(m_views.value(reportName), tpl->columns);
    Renderer renderer(*tpl, *rows);
    renderer.setParameters(m_parameters.value(reportName));
    renderer.paginate();
    return renderer.pageCount();
}

} // namespace report
