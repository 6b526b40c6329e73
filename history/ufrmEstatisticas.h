#pragma once

#include "data/udmHistorico.h"

#include <QDateTime>
#include <QDialog>
#include <QStringList>
#include <QVector>
#include <memory>

namespace Ui {
class TfrmEstatisticas;
}
class QChartView;
namespace db {
class Dataset;
}

// What one chart shows: a label per bar, the count and the money of each.
struct SerieEstatistica {
    QStringList rotulos;
    QVector<double> quantidades;
    QVector<double> valores;
};

enum class TipoEstatistica { Hora, DiaSemana, Dia, Motoqueiros, Destinos, Radios };

// The rows of a statistics query as the chart's bars: hours 00 to 23 and the
// seven weekdays always all there (0 where nothing happened), days as
// dd/MM, couriers and destinations by their names.
SerieEstatistica SerieDe(TipoEstatistica tipo, db::Dataset *dados);

// Relatorio > Estatísticas: the company's figures over a period (this month
// to start with) as charts: calls per hour and per weekday, calls and fares
// per day, the ten busiest couriers and destinations, radio rentals and
// receipts per day. Each chart is saved as PNG or printed.
class TfrmEstatisticas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEstatisticas(QWidget *parent = nullptr);
    ~TfrmEstatisticas() override;

    QChartView *grafico(TipoEstatistica tipo) const;
    const SerieEstatistica &serie(TipoEstatistica tipo) const;
    // Saves the chart of the current page as PNG into `arquivo` (complete or
    // not at all); false with the reason in *erro.
    bool SalvaImagem(const QString &arquivo, QString *erro = nullptr) const;

private:
    void btnAtualizarClick();
    void btnSalvarImagemClick();
    void btnImprimirClick();
    TipoEstatistica tipoAtual() const;

    std::unique_ptr<Ui::TfrmEstatisticas> ui;
    std::unique_ptr<TDMHistorico> m_dados;
    QVector<QChartView *> m_graficos;
    QVector<SerieEstatistica> m_series;
    // The period the charts were read for (the boxes may have changed since).
    QDateTime m_inicio;
    QDateTime m_fim;
};

void AbreEstatisticas();
