#include "platform/ui/errorhandler.h"

#include "platform/core/errors.h"
#include "platform/ui/messages.h"

#include <QDebug>
#include <exception>

namespace ui {

namespace {

// Shows the message; a failure of the box itself must not escape either.
void report(const QString &message)
{
    try {
        error(message);
    } catch (...) {
        qCritical().noquote() << message;
    }
}

} // namespace

bool guarded(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const core::Error &e) {
        report(e.message());
    } catch (const std::exception &e) {
        report(QString::fromUtf8(e.what()));
    } catch (...) {
        report(QStringLiteral("Erro desconhecido"));
    }
    return false;
}

} // namespace ui
