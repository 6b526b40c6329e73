#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QTimer;

namespace Ui {
class TfrmRadioLocar;
}

// The radio rental window: the operator types a courier's registration
// number, a radio number and the payment made now, and rents the radio.
// Created by AbreFormModal for each use and destroyed when closed.
class TfrmRadioLocar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRadioLocar(QWidget *parent = nullptr);
    ~TfrmRadioLocar() override;

    // Handlers, public so that tests can drive them as the events would.
    void edtMatriculaChange();
    void edtRadioChange();
    void edtvalorpagamentoChange();
    void edtvalorpagamentoExit();
    void btnLocarClick();
    void LimparClick();
    void btnCancelarClick();
    void Timer1Timer();

    QTimer *Timer1;

private:
    void LimpaCampos();
    void GravaLocacao();
    void GravaNovoLimite();
    void LancaMovimentoMotoqueiro();
    void LancaCaixa();
    void AtualizaPainelPrincipal();

    std::unique_ptr<Ui::TfrmRadioLocar> ui;

    // Identity of the rental just written (pri_locacao's ID_LOCACAO), carried
    // into the courier movement of the same rental.
    qint32 IdLocacaoAtual = 0;

    // The registration number whose courier values the boxes now show: set
    // when BuscaMotoqueiro found a courier for it and every lookup of the
    // change ran through; empty otherwise. A rental is written only for it.
    QString m_matriculaExibida;
    // That courier has no daily-fare category: no rental can be priced.
    bool m_semCategoria = false;
};

// Shared instance variable of the class: stays null for the whole run (the
// window lives only inside AbreFormModal).
extern TfrmRadioLocar *frmRadioLocar;
