#pragma once

// The procedure-call texts the program sends ("exec pri_x :a, 'b'"), read
// into the procedure's name and its arguments for the embedded database.

#include "platform/backend/markers.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

namespace db::detail {

// One argument of a procedure call: a marker (index among the text's
// markers), or a literal; optionally given by parameter name ("@p = ...").
struct CallArgument {
    int marker = -1;
    QVariant literal;
    QString parameter;            // without '@'; empty when positional
};

struct ProcedureCall {
    QString name;
    bool explicitExec = false;    // "exec NAME ..." / "execute NAME ..."
    QVector<CallArgument> arguments;
};

// Recognises "exec NAME args", "execute NAME args" and "NAME args", where
// args is a comma-separated list of markers or literals, possibly empty, and
// an optional ";" ends the text. No value: the text is not of that form.
// A text that begins with exec/execute but whose arguments do not parse
// throws DbError.
std::optional<ProcedureCall> parseProcedureCall(const QString &text, const QVector<Marker> &markers);

} // namespace db::detail
