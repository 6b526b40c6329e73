#pragma once

#include <QtGlobal>

#include <functional>
#include <initializer_list>

class QDialog;
class QLineEdit;
class QTimer;

// What the rental and the return windows share.
namespace aluguel {

// An amount in whole cents, so that a balance and a limit compare exactly:
// a new balance of exactly minus the limit passes, one cent below does not.
qint64 centavos(double valor);

// The boxes of the window: every one in upper case, `numericas` taking
// digits only; Enter moves to the next box and Esc closes the window.
void preparaCaixas(QDialog *janela, std::initializer_list<QLineEdit *> caixas,
                   std::initializer_list<QLineEdit *> numericas);

// The window's tick, once a second (Timer1), already started: it keeps the
// list of rented radios beside the boxes current. Nothing is fetched before
// the first tick.
QTimer *iniciaTimer1(QDialog *janela, std::function<void()> tick);

} // namespace aluguel
