#pragma once

#include <QString>

// The rows the console tests stand on: one city, four neighbourhoods, three
// streets, a client with seven orders, four routes, three couriers of whom
// two hold a radio.
QString dadosConsole();
