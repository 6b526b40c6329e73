#include "history/periodos.h"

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
        return dias(QDate(hoje.year(), hoje.month(), 1), QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
    case PresetPeriodo::Ano:
        return dias(QDate(hoje.year(), 1, 1), QDate(hoje.year(), 12, 31));
    case PresetPeriodo::PlantaoNoite: {
        // From 19:00 the night that starts today; before it, the night that
        // started yesterday (running until 07:00, or just ended).
        const QDate comeco = hora >= kInicioNoite ? hoje : hoje.addDays(-1);
        return {QDateTime(comeco, kInicioNoite), QDateTime(comeco.addDays(1), kInicioDia.addSecs(-1))};
    }
    case PresetPeriodo::PlantaoDia: {
        const QDate dia = hora >= kInicioDia ? hoje : hoje.addDays(-1);
        return {QDateTime(dia, kInicioDia), QDateTime(dia, kInicioNoite.addSecs(-1))};
    }
    }
    return dias(hoje, hoje);
}
