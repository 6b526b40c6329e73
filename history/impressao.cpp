/*
 * Runs the history reports from one project resource, either into the preview or straight to a
 * PDF. Both routes build the project through the same helper, so they get the same rows and
 * parameters.
 */
#include "history/impressao.h"

#include "platform/report/report.h"

#include <QDateTime>
#include <QLocale>

namespace {

report::ReportProject projeto(const QString &relatorio, db::Dataset *dados, const QMap<QString, QString> &parametros)
{
    report::ReportProject p(QStringLiteral(":/history/Historico"));
    p.setDataView(relatorio, dados);
    // The three usual keys are set first, with an empty text for those absent from the map. The
    // second loop then passes on whatever the caller gave, so a further key needs no change here.
    for (const char *chave : {"periodo", "resumo", "agrupamento"})
        p.setParameter(relatorio, QString::fromLatin1(chave), parametros.value(QString::fromLatin1(chave)));
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        p.setParameter(relatorio, it.key(), it.value());
    return p;
}

} // namespace

void ImprimeHistorico(const QString &relatorio, db::Dataset *dados, const QMap<QString, QString> &parametros)
{
    report::ReportProject p = projeto(relatorio, dados, parametros);
    p.execute(relatorio);
}

bool HistoricoEmPdf(const QString &relatorio, db::Dataset *dados, const QMap<QString, QString> &parametros,
                    const QString &arquivo, QString *erro)
{
    report::ReportProject p = projeto(relatorio, dados, parametros);
    return p.renderToPdf(relatorio, arquivo, erro);
}

QString TextoPeriodo(const QDateTime &inicio, const QDateTime &fim)
{
    const QLocale l;
    return QStringLiteral("de %1 a %2").arg(l.toString(inicio, QStringLiteral("dd/MM/yyyy HH:mm")),
                                           l.toString(fim, QStringLiteral("dd/MM/yyyy HH:mm")));
}
