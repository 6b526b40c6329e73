#pragma once

#include "data/udmHistorico.h"
#include "history/periodos.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmHistoricoCorridas;
}
namespace db {
class GridLink;
}

// The rides of a period ("Corridas" > Data, Mês, Ano, Plantão noite, Plantão
// Dia, Rua, Bairro, Setor): the entry presets the period and the grouping,
// both editable; optional filters by pickup street, neighbourhood, courier
// and operator; the rides with their count and fares, and the groups with
// theirs. Printed and saved (PDF, CSV) through the report preview.
class TfrmHistoricoCorridas : public QDialog {
    Q_OBJECT
public:
    using Agrupamento = TDMHistorico::Agrupamento;
    // `agrupamento` 0: none.
    TfrmHistoricoCorridas(PresetPeriodo preset, int agrupamento, QWidget *parent = nullptr);
    ~TfrmHistoricoCorridas() override;

    TDMHistorico *dados() const { return m_dados.get(); }

private:
    void FormCreate();
    void btnConsultarClick();
    void btnImprimirClick();
    void MostraTotal();
    TDMHistorico::Filtro filtro() const;

    std::unique_ptr<Ui::TfrmHistoricoCorridas> ui;
    std::unique_ptr<TDMHistorico> m_dados;
    db::GridLink *dsCorridas = nullptr;
    db::GridLink *dsGrupos = nullptr;
};

// Opens the window for one of the "Corridas" entries.
void AbreHistoricoCorridas(PresetPeriodo preset, int agrupamento);
