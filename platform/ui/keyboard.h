#pragma once

#include <QObject>

class QWidget;

namespace ui {

// Enter to next control: Enter typed anywhere in the window is swallowed and
// the focus moves to the next tab-stop control, exactly as Tab would
// (forwards only, wrapping). A focused button keeps its Enter and is pressed.
void installEnterMovesFocus(QWidget *window);

// Esc closes the window, whatever the modifiers.
void installEscCloses(QWidget *window);

// Esc does nothing (QDialog would otherwise close on Esc).
void installEscIgnored(QWidget *window);

} // namespace ui
