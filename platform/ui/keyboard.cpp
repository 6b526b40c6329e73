#include "platform/ui/keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace ui {

namespace {

// The conventions are marks on the window; one application-wide filter reads
// them, so every control of the window is covered, including controls made
// after the window, and the filter sees a key before the control it is for.
const char *const kEnterMovesFocus = "_ui_enterMovesFocus";
const char *const kEscMode = "_ui_escMode";
enum EscMode { EscDefault = 0, EscCloses = 1, EscIgnored = 2 };

// The next control after `from` in the window's tab order that takes focus by
// Tab, wrapping from the last back to the first; null when there is none.
// This follows the rules Tab itself uses (focus proxies, visibility, enabled).
QWidget *nextTabStop(QWidget *window, QWidget *from)
{
    QWidget *start = from ? from : window;
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (w->window() != window)
            continue;
        QWidget *proxy = w;
        while (proxy->focusProxy())
            proxy = proxy->focusProxy();
        // A child whose focus is its parent's (a combo's own edit): the parent
        // was the stop already.
        if (proxy != w && proxy->isAncestorOf(w))
            continue;
        if (proxy == from || (from && from->focusProxy() && proxy == from->focusProxy()))
            continue;
        if (!w->isEnabled() || !proxy->isEnabled() || !w->isVisibleTo(window))
            continue;
        if (!(proxy->focusPolicy() & Qt::TabFocus))
            continue;
        return w;
    }
    return nullptr;
}

bool isPushLike(QWidget *w)
{
    auto *button = qobject_cast<QAbstractButton *>(w);
    // Check boxes and radio buttons are choices, not buttons: Enter passes on.
    return button && !qobject_cast<QCheckBox *>(w) && !qobject_cast<QRadioButton *>(w);
}

class KeyConventions : public QObject {
public:
    using QObject::QObject;

    static void ensure()
    {
        static QPointer<KeyConventions> filter;   // lives with the application object
        if (!filter) {
            filter = new KeyConventions(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(filter);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const int code = key->key();
        if (code != Qt::Key_Return && code != Qt::Key_Enter && code != Qt::Key_Escape)
            return false;
        // An open popup (a dropped-down combo list, a menu) takes its own
        // Enter and Esc: they accept or dismiss it first.
        if (QApplication::activePopupWidget())
            return false;
        // So does a menu bar put into keyboard navigation by Alt: Enter opens
        // the highlighted menu, Esc leaves the navigation.
        if (qobject_cast<QMenuBar *>(watched))
            return false;
        auto *target = static_cast<QWidget *>(watched);
        QWidget *window = target->window();
        if (!window)
            return false;

        if (code == Qt::Key_Escape) {
            switch (window->property(kEscMode).toInt()) {
            case EscCloses:
                window->close();
                return true;
            case EscIgnored:
                // Controls keep their own use of Esc; it only never reaches
                // the window, which would close.
                return target == window;
            default:
                return false;
            }
        }

        if (!window->property(kEnterMovesFocus).toBool())
            return false;
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        if (isPushLike(target)) {
            if (target->isEnabled())
                static_cast<QAbstractButton *>(target)->click();
            return true;
        }
        if (QWidget *next = nextTabStop(window, target == window ? window->focusWidget() : target))
            next->setFocus(Qt::TabFocusReason);
        return true;
    }
};

// Installed on each push button of one window; lives with the window.
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int code = static_cast<QKeyEvent *>(event)->key();
        if (code != Qt::Key_Return && code != Qt::Key_Enter)
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button)
            return false;
        button->click();
        return true;
    }
};

} // namespace

void installEnterPressesButtons(QWidget *window)
{
    auto *filter = new EnterPressesButton(window);
    for (QPushButton *button : window->findChildren<QPushButton *>())
        button->installEventFilter(filter);
}

void installEnterMovesFocus(QWidget *window)
{
    KeyConventions::ensure();
    window->setProperty(kEnterMovesFocus, true);
}

void installEscCloses(QWidget *window)
{
    KeyConventions::ensure();
    window->setProperty(kEscMode, int(EscCloses));
}

void installEscIgnored(QWidget *window)
{
    KeyConventions::ensure();
    window->setProperty(kEscMode, int(EscIgnored));
}

} // namespace ui
