#include "platform/ui/modal.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>

namespace ui {

namespace {

QPointer<QWidget> &mainWindowRef()
{
    static QPointer<QWidget> w;
    return w;
}

// Destroys the window however the modal loop ends. The window may already be
// gone with its parent; the guard then has nothing to do.
struct DestroyOnExit {
    QPointer<QDialog> window;
    ~DestroyOnExit() { delete window.data(); }
};

} // namespace

void setMainWindow(QWidget *window)
{
    mainWindowRef() = window;
}

QWidget *mainWindow()
{
    QPointer<QWidget> &w = mainWindowRef();
    if (!w) {
        // Nothing set: the main window is the QMainWindow that exists. Once
        // found it stays the main window while it lives, whatever other
        // main windows appear.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMainWindow *>(top)) {
                w = top;
                break;
            }
        }
    }
    return w.data();
}

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = window->frameGeometry();
    area.moveCenter(screen->availableGeometry().center());
    window->move(area.topLeft());
}

QWidget *topWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return mainWindow();
}

void openModal(const std::function<QDialog *(QWidget *parent)> &factory)
{
    QWidget *parent = topWindow();
    DestroyOnExit guard{factory(parent)};   // a failing construction propagates from here
    QDialog *window = guard.window.data();
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose, false);   // destroyed here, not by exec()
    // A window asks to open maximised by its window state or by the dynamic
    // property "openMaximized" (settable in its .ui file; QWidget's own
    // "maximized" is read-only, so a .ui cannot carry that one). The state is
    // set before exec() shows the window, so it opens maximised and modal in
    // one step.
    if (window->property("openMaximized").toBool())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    window->exec();
}

} // namespace ui
