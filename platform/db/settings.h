#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <functional>

namespace db {

// Connection settings live in an INI file under the user's config directory
// (QSettings, organisation "Despacho", application "despacho"): host, port,
// database, user. An empty host means the embedded database. The password is
// never written there: it is kept in the system keyring (qtkeychain, insecure
// fallback off); with no keyring it lives in memory only.
//
// DESPACHO_DATABASE (environment) names another embedded file, for tests and
// the benchmark; DESPACHO_CONFIG another INI file. A new embedded file gets
// the demo rows unless the key demoData is false or DESPACHO_DEMO is 0 (it
// then holds only the fixed reference rows: user 1, cash book 15, the
// status and entry types).
ConnectionSettings loadConnectionSettings();
// The settings file itself (DESPACHO_CONFIG, or the user's INI file), for
// the groups other parts of the program keep there.
QString settingsFilePath();
void saveConnectionSettings(const ConnectionSettings &settings);   // never the password

// The default embedded file: <AppDataLocation>/despacho.db.
QString defaultEmbeddedPath();

// Password for a SQL Server connection: from the keyring, or asked through
// `ask` (returns the password and whether to keep it); kept in the keyring
// when the user says so and a keyring answers.
QString obtainPassword(const ConnectionSettings &settings,
                       const std::function<bool(QString *password, bool *keep)> &ask);

// The connection opened with the password obtained: one the user asked to
// keep goes to the keyring now, never before it has worked.
void passwordAccepted(const ConnectionSettings &settings);
// The connection could not be opened with it: it is forgotten, in memory and
// in the keyring, so the next start asks again instead of failing with a
// kept password that is wrong or has changed.
void passwordRefused(const ConnectionSettings &settings);

} // namespace db
