#pragma once

#include <QObject>
#include <functional>
#include <type_traits>

namespace ui {

// The general error handler. Every event handler runs through guarded():
// an exception ends the action there, its message goes to the error box, and
// the windows stay as the action left them. Nothing escapes into Qt.
// Returns false when the action ended with an error.
bool guarded(const std::function<void()> &action);

// Connects a signal to a handler through guarded(). Example:
//   ui::on(btnLocar, &QPushButton::clicked, this, [this] { btnLocarClick(); });
// A handler that takes the signal's arguments gets them
//   ui::on(cbb, &QComboBox::currentIndexChanged, this, [this](int i) { ... });
// otherwise they are dropped. The connection ends with `context`.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
auto on(Sender *sender, Signal signal, Receiver *context, Handler handler)
{
    return QObject::connect(sender, signal, context,
                            [handler](auto &&...args) {
                                if constexpr (sizeof...(args) > 0
                                              && std::is_invocable_v<const Handler &, decltype((args))...>)
                                    guarded([&] { handler(args...); });
                                else
                                    guarded(handler);
                            });
}

} // namespace ui
