#pragma once

#include "app/preferencias.h"

#include <QMainWindow>
#include <QTime>
#include <functional>
#include <memory>

namespace Ui {
class TfrmPrincipal;
}
class QLabel;
class QTimer;
struct TCliente;

// Order state of the console: 0 at start; set anew by every phone lookup of
// the console (the client's own street, no destination, no route) and by
// leaving the pickup-address combo, the destination combo and the route box;
// emptied by clearing the console. So an order carries its own call's ids.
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
    // Checks every value against what its parameter holds, binds and runs
    // pri_pedido_ins; returns the new order's id (0 if none came back).
    qint32 RegistraPedido();
    void LimpaCampos();

    // The one-second ticks: Timer1 rebuilds the radio board and the courier
    // combo, timer the radio board alone.
    void Timer1Timer();
    void timerTimer();

    // "Trocar usuário": signs the user out and somebody in again; the console
    // closes when nobody signs in. Refused while an order is being typed.
    void TrocaUsuario();
    // The status bar's "Usuário: NAME (role)"; called after every sign-in.
    void MostraUsuario();

protected:
    // With an order in progress, closing asks first.
    void closeEvent(QCloseEvent *event) override;
    // The last-orders grid is measured again once shown, and when the
    // desktop's font or scale changes: its five rows must show whole.
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void configuraControles();
    void configuraTeclas();
    void ajustaAlturaGrdPedido();
    void informaId(const QString &texto);
    void verificaPedido() const;
    bool pedidoEmAndamento() const;
    void esqueceTrajeto();
    void mostraAviso(const QString &texto);
    void limpaAviso();
    void configuraAcoes();
    void mostraListaTrajeto(bool visivel);
    // Runs a tick, never inside another tick. The first failure goes to the
    // error box; while the link stays down the board says so, `timer` waits
    // and Timer1 (`reconecta`) retries quietly, after 1, 2, 5, 10 and then
    // every 30 seconds; the first good tick clears it.
    void tick(const std::function<void()> &passo, bool reconecta);
    void preencheCampos(const TCliente &cliente);
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::unique_ptr<Ui::TfrmPrincipal> ui;
    QLabel *lblUsuarioAtual = nullptr;
    bool m_cancelarDisponivel = false;       // the rental's cancellation is built in
    bool m_usuariosDisponivel = false;       // the user registry is built in
    QTimer *Timer1 = nullptr;
    QTimer *timer = nullptr;
    bool m_emTick = false;

    PreferenciasConsole m_preferencias;
    // The ids of the client this console's own lookup found (0 when none):
    // the order sends them, whatever another window looked up since.
    qint32 m_idLogradouroCliente = 0;
    qint32 m_idBairroCliente = 0;
    qint32 m_idCategoriaCliente = 0;
    // The note after an order registered with "No", until the next action.
    QString m_aviso;
    // The phone box's text was typed (not written by code).
    bool m_telefoneDigitado = false;

    // The board's link: down since m_semConexaoDesde after m_falhas failed
    // ticks in a row; Timer1 waits m_esperaTicks more ticks before retrying.
    bool m_semConexao = false;
    int m_falhas = 0;
    int m_esperaTicks = 0;
    QTime m_semConexaoDesde;
};

extern TfrmPrincipal *frmPrincipal;
