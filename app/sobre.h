#pragma once

#include <QString>

namespace db {
class Connection;
}

// The program's version (the project's, set by the build).
QString VersaoPrograma();

// What "Sobre" tells: the program and its version, the database in use (the
// embedded file's path, or the server's host, port and database) and the
// schema version that database holds.
QString TextoSobre(db::Connection &connection);

// Utilitarios > Sobre: the text above in an information box.
void MostraSobre();
