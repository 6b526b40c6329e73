/*
 * Builds the program's fixed names as a fresh value on each call and hands them to the settings
 * code; main also takes Qt's organisation and application names from here.
 */
#include "app/nomes.h"

db::SettingsNames NomesDoPrograma()
{
    db::SettingsNames n;
    n.organisation = QStringLiteral("Despacho");
    n.application = QStringLiteral("despacho");
    n.keyringService = QStringLiteral("Despacho");
    n.configVariable = QStringLiteral("DESPACHO_CONFIG");
    n.databaseVariable = QStringLiteral("DESPACHO_DATABASE");
    n.demoVariable = QStringLiteral("DESPACHO_DEMO");
    n.embeddedFile = QStringLiteral("despacho.db");
    n.database = QStringLiteral("db_Teste");
    n.user = QStringLiteral("sa");
    return n;
}

void DeclaraNomesDoPrograma()
{
    db::setSettingsNames(NomesDoPrograma());
}
