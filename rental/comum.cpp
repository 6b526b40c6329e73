/*
 * Small helpers shared by the rental windows: they turn money into cents, wire up the boxes and
 * keys, and start a one-second timer that its window owns and destroys.
 */
#include "rental/comum.h"

#include "platform/ui/controls.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"

#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include <cmath>

namespace aluguel {

qint64 centavos(double valor)
{
    // Rounded, not truncated: 0.29 * 100.0 gives 28.999999999999996, which a plain cast would turn
    // into 28 cents.
    return qint64(std::llround(valor * 100.0));
}

void preparaCaixas(QDialog *janela, std::initializer_list<QLineEdit *> caixas,
                   std::initializer_list<QLineEdit *> numericas)
{
    for (QLineEdit *caixa : caixas)
        ui::makeUpperCase(caixa);
    for (QLineEdit *caixa : numericas)
        ui::makeDigitsOnly(caixa);
    ui::installEnterMovesFocus(janela);
    ui::installEscCloses(janela);
}

QTimer *iniciaTimer1(QDialog *janela, std::function<void()> tick)
{
    auto *timer = new QTimer(janela);
    timer->setObjectName(QStringLiteral("Timer1"));
    timer->setInterval(1000);
    ui::on(timer, &QTimer::timeout, janela, std::move(tick));
    timer->start();
    return timer;
}

} // namespace aluguel
