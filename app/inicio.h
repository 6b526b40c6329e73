#pragma once

#include "platform/db/connection.h"

#include <QWidget>
#include <memory>

class TfrmPrincipal;

// Start-up after the application object: the five data modules, each fully
// before the next, then the console. When a module fails to build (above
// all a connection that cannot be opened) the error is shown in the error
// box, the modules already built are destroyed and null comes back: the
// program ends before any window is shown.
std::unique_ptr<TfrmPrincipal> IniciaPrograma(const db::ConnectionSettings &settings);

// The end of the run: the console first, then the data modules.
void EncerraPrograma(std::unique_ptr<TfrmPrincipal> console);

// Asks the password of a SQL Server connection. Returns false when the
// operator cancels; `guardar` says whether to keep it in the keyring.
bool PedeSenha(QWidget *parent, const db::ConnectionSettings &settings, QString *senha, bool *guardar);
