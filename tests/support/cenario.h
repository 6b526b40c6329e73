#pragma once

// What the scenario, fault, bad-input and registry-window tests share: the
// rows of a small working day, a look at the tables a day writes, and how a
// message box is told in a test's expectations.

#include "platform/ui/messages.h"
#include "tests/support/comandos.h"
#include "tests/support/console.h"
#include "tests/support/fixture.h"
#include "tests/support/gui.h"

#include <QString>
#include <QStringList>

namespace cenario {

// One city; neighbourhoods 11 CENTRO, 12 BATEL, 13 ÁGUA VERDE; streets
// 100 RUA DAS FLORES (CENTRO), 101 RUA XV DE NOVEMBRO (BATEL); phone
// categories 1 RESIDENCIAL, 2 COMERCIAL, 3 CELULAR; fare categories 1 CURTA
// (7,5 / 9) and 2 LONGA (12,25 / 15,5); routes 200 CENTRO/BATEL (1),
// 201 BATEL/CENTRO (1), 202 CENTRO/ÁGUA VERDE (2); the client 32221111
// MARIA SOUZA at RUA DAS FLORES 120 with orders 1 to 3; couriers
// 1001 JOÃO DA SILVA (daily fare 15,2, limit 20, balance 0),
// 1002 MARIA SOUZA (no fare, limit 10), 1004 CARLOS COM RADIO (holds radio
// 103, open rental 1); radios 101 and 102 free.
QString dados();

// Every row of the tables a rental or a return writes, as text.
QString retrato(testsupport::AppFixture &fixture);

// A box as the scripted driver saw it: "erro: ...", "info: ...",
// "pergunta: ...".
QString descreve(const ui::BoxRecord &box);
QStringList descreve(const ui::ScriptedMessages &boxes);

} // namespace cenario
