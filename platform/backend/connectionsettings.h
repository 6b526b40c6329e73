#pragma once

#include <QString>
#include <functional>

namespace db {

// The login timeout of a SQL Server connection is a hard deadline of the
// whole connection attempt, always within these bounds.
inline constexpr int kMinLoginTimeoutSeconds = 1;
inline constexpr int kMaxLoginTimeoutSeconds = 60;

struct ConnectionSettings {
    // Empty host: the embedded SQLite database at embeddedPath.
    QString host;
    int port = 1433;
    QString database;            // SQL Server: the database and the login
    QString user;
    // SQL Server: the password of the first open; overwritten where it lies
    // (core::wipe: every copy sharing its buffer) once the login has ended.
    // Later opens after a lost link ask passwordSource (the keyring, or the
    // one copy kept for the run); without a source the backend keeps a copy
    // of its own for them.
    QString password;            // never logged
    std::function<QString()> passwordSource;
    QString embeddedPath;        // file of the embedded database
    QString procedureDir;        // embedded: folder (or ":/..." resource) of procedure files
    int loginTimeoutSeconds = 5; // SQL Server: the whole attempt's deadline, clamped
                                 // to kMinLoginTimeoutSeconds..kMaxLoginTimeoutSeconds
    int busyTimeoutMs = 5000;    // embedded: wait for another writer this long
    bool demoData = true;        // embedded: a file created now gets the demo rows
};

} // namespace db
