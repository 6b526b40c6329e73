#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QTimer;

namespace Ui {
class TfrmRadioDevolucao;
}

// The radio return window: the operator types a courier's registration
// number, sees the courier's open rental, types the payment made now and
// takes the radio back. Created by AbreFormModal for each use and destroyed
// when closed.
class TfrmRadioDevolucao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRadioDevolucao(QWidget *parent = nullptr);
    ~TfrmRadioDevolucao() override;

    // Handlers, public so that tests can drive them as the events would.
    void edtMatriculaChange();
    void edtvalorpagamentoChange();
    void btnLocarClick();
    void btnLimparClick();
    void btnCancelarClick();
    void Timer1Timer();

    QTimer *Timer1;

private:
    void LimpaCampos();
    void GravaDevolucao(qint32 pagamento);
    void LancaMovimentoMotoqueiro(double pagamento);
    void LancaCaixa(double pagamento);

    std::unique_ptr<Ui::TfrmRadioDevolucao> ui;

    // Identity of the open rental found for m_matriculaLocacao; the return is
    // written against it, and only while that number is in the box.
    qint32 IdLocacaoAtual = 0;
    QString m_matriculaLocacao;
    // That courier's balance when the rental was found, in cents: the
    // "Saldo atual" box, to which the payment typed is added for "Novo saldo".
    qint64 m_saldoCentavos = 0;
};

// Shared instance variable of the class: stays null for the whole run.
extern TfrmRadioDevolucao *frmRadioDevolucao;
