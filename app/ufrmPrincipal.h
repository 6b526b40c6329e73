#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

namespace Ui {
class TfrmPrincipal;
}
class QTimer;
struct TCliente;

// Order state of the console: 0 at start, set by leaving the pickup-address
// combo, the destination combo and the route box; never reset (clearing the
// console leaves them).
extern qint32 IdLogradouroPedido;
extern qint32 IdDestinoPedido;
extern qint32 IdTrajetoPedido;

// The dispatch console: client panel, last orders, order panel, the menu and
// the radio board. The program's only non-modal window, alive for the whole
// run. Other windows reach its controls by object name (edtTelefone,
// edtSolicitante, lstMotoqueiroRadio).
class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmPrincipal(QWidget *parent = nullptr);
    ~TfrmPrincipal() override;

    // Creation: fills cbbDestino, cbbEnderecopD, cbbMotoqueiro and lstTrajeto.
    void FormCreate();

    // Client panel and order entry.
    void edtTelefoneChange();
    void edtSolicitanteExit();
    void cbbEnderecopDExit();
    void cbbDestinoExit();
    void edtTrajetoChange();
    void edtTrajetoExit();
    void btnRegistraPDClick();
    void PreencheCliente();
    void RegistraPedido();
    void LimpaCampos();

    // The one-second ticks: Timer1 rebuilds the radio board and the courier
    // combo, timer the radio board alone.
    void Timer1Timer();
    void timerTimer();

private:
    void configuraControles();
    void configuraAcoes();
    void mostraListaTrajeto(bool visivel);
    // Runs a tick through the error handler, never inside another tick.
    void tick(const std::function<void()> &passo);
    void preencheCampos(const TCliente &cliente);
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::unique_ptr<Ui::TfrmPrincipal> ui;
    QTimer *Timer1 = nullptr;
    QTimer *timer = nullptr;
    bool m_emTick = false;
};

extern TfrmPrincipal *frmPrincipal;
