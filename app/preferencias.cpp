/*
 * Reads the console's preferences from the INI settings file on each call, keeping the struct's
 * default for a missing key.
 */
#include "app/preferencias.h"

#include "app/nomes.h"

#include <QSettings>

PreferenciasConsole carregaPreferenciasConsole()
{
    DeclaraNomesDoPrograma();
    const QSettings s(db::settingsFilePath(), QSettings::IniFormat);
    PreferenciasConsole p;
    p.mostraCaixasDeId = s.value(QStringLiteral("console/showIdBoxes"), p.mostraCaixasDeId).toBool();
    return p;
}
