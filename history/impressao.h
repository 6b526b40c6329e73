#pragma once

#include <QMap>
#include <QString>

namespace db {
class Dataset;
}

// The history windows' reports (":/history/Historico"): runs `relatorio`
// over the rows of `dados` into the preview, from which the operator
// prints or saves as PDF or CSV. `parametros` fill the templates' "{key}"
// texts ("periodo", "resumo", "agrupamento"); those not given read "".
void ImprimeHistorico(const QString &relatorio, db::Dataset *dados, const QMap<QString, QString> &parametros);

// The same report straight into a PDF file (tests, and nothing else).
bool HistoricoEmPdf(const QString &relatorio, db::Dataset *dados, const QMap<QString, QString> &parametros,
                    const QString &arquivo, QString *erro = nullptr);

// "de 01/12/2026 00:00 a 31/12/2026 23:59".
QString TextoPeriodo(const class QDateTime &inicio, const class QDateTime &fim);
