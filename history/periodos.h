#pragma once

#include <QDateTime>

// The periods the history entries start with. A period holds its first and
// its last second ("yyyy/MM/dd 23:59:59" ends a day), as the server's
// procedures take them.
struct Periodo {
    QDateTime inicio;
    QDateTime fim;
};

enum class PresetPeriodo {
    Dia,            // today
    Mes,            // this month
    Ano,            // this year
    PlantaoNoite,   // the night shift 19:00-07:00: the one running, or the last one
    PlantaoDia      // the day shift 07:00-19:00: the one running, or the last one
};

Periodo PeriodoPreset(PresetPeriodo preset, const QDateTime &agora);
