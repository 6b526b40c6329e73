#pragma once

#include "platform/db/connection.h"

#include <QWidget>
#include <functional>
#include <memory>

class TfrmPrincipal;

// Start-up after the application object: the five data modules, each fully
// before the next, then the console. When a module fails to build (above
// all a connection that cannot be opened) the error is shown in the error
// box, the modules already built are destroyed and null comes back: the
// program ends before any window is shown.
// `senhaRecusada`, when given, tells whether the failure was the server
// refusing the login (and not a server that could not be reached).
std::unique_ptr<TfrmPrincipal> IniciaPrograma(const db::ConnectionSettings &settings,
                                              bool *senhaRecusada = nullptr);

// The whole start as the program runs it: the settings file (refused with a
// message naming the file, the key and the value when it cannot be read or
// holds a value out of range), the password of a SQL Server connection
// (asked through `pedeSenha` when neither this run nor the keyring has it),
// then IniciaPrograma. The password is kept in the keyring once the
// connection opened with it, forgotten only when the server refused the
// login, and overwritten in memory once the connection is open. Null when
// the start stopped (the error box has said why, or the operator cancelled).
using PedidoDeSenha = std::function<bool(const db::ConnectionSettings &, QString *senha, bool *guardar)>;
std::unique_ptr<TfrmPrincipal> Inicia(const PedidoDeSenha &pedeSenha);

// The end of the run: the console first, then the data modules.
void EncerraPrograma(std::unique_ptr<TfrmPrincipal> console);

// Asks the password of a SQL Server connection. Returns false when the
// operator cancels; `guardar` says whether to keep it in the keyring.
bool PedeSenha(QWidget *parent, const db::ConnectionSettings &settings, QString *senha, bool *guardar);
