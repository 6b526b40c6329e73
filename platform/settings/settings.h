#pragma once

#include "platform/core/errors.h"
#include "platform/backend/connectionsettings.h"

#include <QString>
#include <functional>

namespace db {

// Connection settings live in an INI file under the user's config directory
// (QSettings, the organisation and application of SettingsNames): host, port,
// database, user. An empty host means the embedded database. The password is
// never written there: it is kept in the system keyring (qtkeychain, insecure
// fallback off); with no keyring it lives in memory only.
//
// Environment variables (named by SettingsNames) may name another embedded
// file, for tests and the benchmark, and another INI file. A new embedded
// file gets the demo rows unless the key demoData is false or the demo
// variable is 0 (it then holds only the fixed reference rows).
//
// Every key is checked: a settings file that exists but cannot be read, a key
// that is not known, a value of the wrong type or out of its range throws
// SettingsError, whose Portuguese message names the file, the key, the value
// and what is valid. Only loginTimeoutSeconds is brought into its range
// (kMinLoginTimeoutSeconds..kMaxLoginTimeoutSeconds) instead of refused. A
// missing file or key takes the default.
class SettingsError : public core::Error {
public:
    using core::Error::Error;
};

// The names the settings are found by. The program gives them once, before
// anything reads the settings; tests and the benchmark give the program's.
struct SettingsNames {
    QString organisation;       // folder of the settings file (QSettings organisation)
    QString application;        // name of the settings file (QSettings application)
    QString keyringService;     // the keyring's service for the passwords
    QString configVariable;     // environment variable naming another settings file
    QString databaseVariable;   // environment variable naming another embedded file
    QString demoVariable;       // environment variable: 0 or 1, demo rows in a new file
    QString embeddedFile;       // name of the default embedded file
    QString database;           // SQL Server database when the file names none
    QString user;               // SQL Server user when the file names none
};
void setSettingsNames(const SettingsNames &names);
// Throws SettingsError when no names were given.
const SettingsNames &settingsNames();

ConnectionSettings loadConnectionSettings();
// The settings file itself (the config variable's, or the user's INI file), for
// the groups other parts of the program keep there.
QString settingsFilePath();
void saveConnectionSettings(const ConnectionSettings &settings);   // never the password

// The default embedded file: <AppDataLocation>/<embeddedFile>.
QString defaultEmbeddedPath();

// Password for a SQL Server connection: the one given earlier in this run,
// the keyring's, or asked through `ask` (returns the password and whether to
// keep it). A password asked for is held in memory for the run (reconnects
// need it) until a keyring has taken it; one read from the keyring is not
// held. The text returned has a buffer of its own, for the connection to
// overwrite (core::wipe) once it has opened.
QString obtainPassword(const ConnectionSettings &settings,
                       const std::function<bool(QString *password, bool *keep)> &ask);

// For ConnectionSettings::passwordSource: obtainPassword without asking.
std::function<QString()> passwordSource(const ConnectionSettings &settings);

// The connection opened with the password obtained: one the user asked to
// keep goes to the keyring now, never before it has worked.
void passwordAccepted(const ConnectionSettings &settings);
// The server refused the login (DbError::isLoginRefused): the password is
// forgotten, in memory and in the keyring, so the next start asks again
// instead of failing with a kept password that is wrong or has changed. A
// server that could not be reached says nothing of the password: call
// nothing then.
void passwordRefused(const ConnectionSettings &settings);

} // namespace db
