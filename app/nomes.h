#pragma once

#include "platform/settings/settings.h"

// The program's names: the folder and name of its settings file, the
// keyring's service, the environment variables that point it elsewhere, the
// default embedded file and the SQL Server database and user a settings file
// without them gets.
db::SettingsNames NomesDoPrograma();

// Gives NomesDoPrograma() to the settings; done before anything reads them
// (the start, and every test that reads settings).
void DeclaraNomesDoPrograma();
