#pragma once

#include <QDateTime>

class QDateTimeEdit;
class QDialog;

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

// A history window over a period: maximised, with the program's keys (Esc
// closes, Enter moves on and presses the focused button), its two period
// boxes on `preset` as of now.
void PreparaJanelaDePeriodo(QDialog *janela, QDateTimeEdit *inicio, QDateTimeEdit *fim, PresetPeriodo preset);

// The period the two boxes hold. One that ends before it starts is refused
// (core::Refusal) and nothing is queried.
Periodo PeriodoDasCaixas(const QDateTimeEdit *inicio, const QDateTimeEdit *fim);
