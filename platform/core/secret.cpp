/*
 * Zeroes text buffers before letting them go, makes unshared copies, and turns off core dumps.
 */
#include "platform/core/secret.h"

#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace core {

namespace {

void zero(void *p, size_t n)
{
#if defined(__GLIBC__)
    // A plain memset of a buffer about to be dropped may be optimised away; this call and the
    // volatile writes below are not.
    explicit_bzero(p, n);
#else
    volatile unsigned char *v = static_cast<volatile unsigned char *>(p);
    while (n--)
        *v++ = 0;
#endif
}

} // namespace

void wipe(QString &s)
{
    // Literal data has no header (nothing allocated it): it is read-only.
    if (s.data_ptr().isMutable() && !s.isEmpty())
        zero(const_cast<QChar *>(s.constData()), size_t(s.size()) * sizeof(QChar));
    s = QString();
}

void wipe(QByteArray &b)
{
    // constData() does not detach; a detaching access would zero a fresh copy and leave the shared
    // buffer intact.
    if (b.data_ptr().isMutable() && !b.isEmpty())
        zero(const_cast<char *>(b.constData()), size_t(b.size()));
    b = QByteArray();
}

QString deepCopy(const QString &s)
{
    if (s.isEmpty())
        return QString();
    return QString(s.constData(), s.size());
}

void disableCoreDumps()
{
#ifdef Q_OS_UNIX
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
#endif
#ifdef Q_OS_LINUX
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

} // namespace core
