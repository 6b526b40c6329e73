#pragma once

#include "data/udmHistorico.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmSituacaoRadios;
}
namespace db {
class GridLink;
}

// Relatorio > Rádio, Não Trabalhando, Plantão: the radios rented now and
// since when, the working couriers with no radio today, the couriers on
// shift (holding a radio) with their balance. The entry chosen opens its
// page; each page prints.
class TfrmSituacaoRadios : public QDialog {
    Q_OBJECT
public:
    enum Pagina { Radios = 0, SemRadio = 1, Plantao = 2 };
    explicit TfrmSituacaoRadios(Pagina pagina, QWidget *parent = nullptr);
    ~TfrmSituacaoRadios() override;
    TDMHistorico *dados() const { return m_dados.get(); }

private:
    void btnAtualizarClick();
    void btnImprimirClick();
    void MostraContagem();

    std::unique_ptr<Ui::TfrmSituacaoRadios> ui;
    std::unique_ptr<TDMHistorico> m_dados;
    QVector<db::GridLink *> m_links;
};

void AbreSituacaoRadios(TfrmSituacaoRadios::Pagina pagina);
