#pragma once

#include <QDialog>
#include <functional>

class QWidget;

namespace ui {

// Creates a window with `factory`, owned by the application while it lives,
// shows it modally over the topmost window (maximised when the window asks
// for it: its windowState() has Qt::WindowMaximized, or its dynamic property
// "openMaximized" is true) and destroys it when its loop ends or showing
// fails. Nothing keeps a pointer to it afterwards. A failing construction
// propagates before anything is shown.
void openModal(const std::function<QDialog *(QWidget *parent)> &factory);

// Moves a window so that its frame is centred on the available area of its
// screen (the primary screen when it has none). Fixed-size dialogs call it
// from showEvent, after QDialog's own placement over the parent.
void centreOnScreen(QWidget *window);

// The topmost window that takes input now (the active modal window, or the
// main window).
QWidget *topWindow();

// A named child of the main window, e.g. the console's "edtTelefone".
template <typename T>
T *mainWindowChild(const char *objectName);
// The main window: the one set by setMainWindow(), else the first QMainWindow
// found among the top-level windows (remembered while it lives).
QWidget *mainWindow();
void setMainWindow(QWidget *window);

} // namespace ui

// AbreFormModal(TfrmCliente::instance): a fresh TfrmCliente every time. The
// shared instance variable is taken by value and never set.
template <typename TWindow>
void AbreFormModal(TWindow * /*sharedInstance*/)
{
    ui::openModal([](QWidget *parent) -> QDialog * { return new TWindow(parent); });
}

template <typename T>
T *ui::mainWindowChild(const char *objectName)
{
    QWidget *w = mainWindow();
    return w ? w->findChild<T *>(QString::fromLatin1(objectName)) : nullptr;
}
