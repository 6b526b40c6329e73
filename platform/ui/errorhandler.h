#pragma once

#include <functional>

class QObject;

namespace ui {

// The general error handler. Every event handler runs through guarded():
// an exception ends the action there, its message goes to the error box, and
// the windows stay as the action left them. Nothing escapes into Qt.
// Returns false when the action ended with an error.
bool guarded(const std::function<void()> &action);

// Connects a signal to a handler through guarded(). Example:
//   ui::on(btnLocar, &QPushButton::clicked, this, [this] { btnLocarClick(); });
template <typename Sender, typename Signal, typename Receiver, typename Handler>
auto on(Sender *sender, Signal signal, Receiver *context, Handler handler)
{
    return QObject::connect(sender, signal, context,
                            [handler](auto &&...) { guarded(handler); });
}

} // namespace ui
