#pragma once

#include "platform/backend/types.h"

#include <QString>
#include <QVector>
#include <functional>

namespace db {

// Every command the program sends passes here first. Tests use it to check
// what was sent and how often. It never carries a password or the
// connection string.
struct CommandEvent {
    enum class Kind { Connect, CachedOpen, DirectOpen, DirectExec, ProcedureExec, Script, Begin, Commit, Rollback };
    Kind kind;
    QString component;          // e.g. "CdsListaBairro"; empty for connect/script
    QString text;               // the command text as the program set it
    QVector<Param> params;      // bound values, in binding order
    // The command changes data: a procedure component, DirectStatement::exec
    // or openWrite, a command the program marked as a write, or an
    // insert/update/delete (and the like).
    bool write = false;
};

using CommandObserver = std::function<void(const CommandEvent &)>;

// Installs the one observer for the whole program (empty function to remove).
void setCommandObserver(CommandObserver observer);
void notifyCommand(const CommandEvent &event);

} // namespace db
