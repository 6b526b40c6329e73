#pragma once

#include <QByteArray>
#include <QString>

namespace core {

// Overwrites the characters of `s` where they lie, then empties it. A QString
// shares its buffer with every copy made from it, so every copy that has not
// been changed since reads as zeros afterwards; a copy meant to outlive this
// must be made with deepCopy(). Text that lives in read-only memory (a
// literal) is only emptied.
void wipe(QString &s);
void wipe(QByteArray &b);

// A copy with a buffer of its own, which a wipe() of the original leaves alone.
QString deepCopy(const QString &s);

// The process leaves no core file (a core would hold the password typed at
// start): the core size limit goes to zero and, on Linux, the process is
// marked not dumpable. Call once at the very start of main().
void disableCoreDumps();

} // namespace core
