/*
 * Works out the start and end of the preset periods, loads them into a window's two date boxes and
 * reads them back. The ends are inclusive, one second before the next period begins, so
 * neighbouring shifts never share a second.
 */
#include "history/periodos.h"

#include "platform/core/errors.h"
#include "platform/ui/keyboard.h"

#include <QDateTimeEdit>
#include <QDialog>

namespace {

const QTime kInicioDia(7, 0);
const QTime kInicioNoite(19, 0);

Periodo dias(const QDate &primeiro, const QDate &ultimo)
{
    return {QDateTime(primeiro, QTime(0, 0)), QDateTime(ultimo, QTime(23, 59, 59))};
}

} // namespace

Periodo PeriodoPreset(PresetPeriodo preset, const QDateTime &agora)
{
    const QDate hoje = agora.date();
    const QTime hora = agora.time();
    switch (preset) {
    case PresetPeriodo::Dia:
        return dias(hoje, hoje);
    case PresetPeriodo::Mes:
        // The last day comes from the month's own length: in February 2028 the period ends on the
        // 29th.
        return dias(QDate(hoje.year(), hoje.month(), 1), QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
    case PresetPeriodo::Ano:
        return dias(QDate(hoje.year(), 1, 1), QDate(hoje.year(), 12, 31));
    case PresetPeriodo::PlantaoNoite: {
        // From 19:00 the night that starts today; before it, the night that
        // started yesterday (running until 07:00, or just ended).
        const QDate comeco = hora >= kInicioNoite ? hoje : hoje.addDays(-1);
        // At 03:00 on the 10th this gives the 9th 19:00:00 to the 10th 06:59:59; at 19:00 on the
        // 10th it moves on to the night ending on the 11th.
        return {QDateTime(comeco, kInicioNoite), QDateTime(comeco.addDays(1), kInicioDia.addSecs(-1))};
    }
    case PresetPeriodo::PlantaoDia: {
        // At 06:30 on the 10th the day shift is the one of the 9th; at 20:00 it is still the one
        // of the 10th, already over.
        const QDate dia = hora >= kInicioDia ? hoje : hoje.addDays(-1);
        return {QDateTime(dia, kInicioDia), QDateTime(dia, kInicioNoite.addSecs(-1))};
    }
    }
    return dias(hoje, hoje);
}

void PreparaJanelaDePeriodo(QDialog *janela, QDateTimeEdit *inicio, QDateTimeEdit *fim, PresetPeriodo preset)
{
    janela->setWindowState(janela->windowState() | Qt::WindowMaximized);
    ui::installEscCloses(janela);
    ui::installEnterMovesFocus(janela);
    ui::installEnterPressesButtons(janela);
    const Periodo p = PeriodoPreset(preset, QDateTime::currentDateTime());
    inicio->setDateTime(p.inicio);
    fim->setDateTime(p.fim);
}

Periodo PeriodoDasCaixas(const QDateTimeEdit *inicio, const QDateTimeEdit *fim)
{
    const Periodo p{inicio->dateTime(), fim->dateTime()};
    // Equal ends pass, as a period of a single instant.
    if (p.fim < p.inicio)
        throw core::Refusal(QStringLiteral("O fim do período é anterior ao início."));
    return p;
}
