#pragma once

#include <QObject>

class QWidget;

namespace ui {

// Enter to next control: Enter typed anywhere in the window is swallowed and
// the focus moves to the next tab-stop control, exactly as Tab would
// (forwards only, wrapping). A focused button keeps its Enter and is pressed.
void installEnterMovesFocus(QWidget *window);

// Enter on a focused push button of the window presses it, also when the
// button is not auto-default (the windows whose boxes must not press a
// default button on Enter). Enter elsewhere is left alone. Covers the push
// buttons the window holds when this is called.
void installEnterPressesButtons(QWidget *window);

// Esc closes the window, whatever the modifiers.
void installEscCloses(QWidget *window);

// Esc does nothing (QDialog would otherwise close on Esc).
void installEscIgnored(QWidget *window);

} // namespace ui
