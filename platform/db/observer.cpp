/*
 * Keeps one program-wide observer in a function-local static, created on first use, and passes it
 * each event given to notifyCommand().
 */
#include "platform/db/observer.h"

namespace db {

namespace {
CommandObserver &currentObserver()
{
    static CommandObserver observer;
    return observer;
}
} // namespace

void setCommandObserver(CommandObserver observer)
{
    currentObserver() = std::move(observer);
}

void notifyCommand(const CommandEvent &event)
{
    const CommandObserver &observer = currentObserver();
    if (observer)
        observer(event);
}

} // namespace db
