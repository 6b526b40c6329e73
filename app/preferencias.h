#pragma once

// What the switchboard chose for its console, from the group [console] of
// the settings file (the file the connection settings live in:
// DESPACHO_CONFIG, else ~/.config/Despacho/despacho.ini, see app/nomes.h). A missing file or
// key keeps the default.
struct PreferenciasConsole {
    // showIdBoxes: the information boxes that show the id resolved on leaving
    // the pickup address, the destination and the route ("id trajeto203").
    bool mostraCaixasDeId = true;
};

PreferenciasConsole carregaPreferenciasConsole();
