#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

// Shows a window and makes it the active one, so that focus and keys behave
// as on a desktop (the offscreen platform activates on request only).
inline bool showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// Types `text` key by key into `w`, accented letters included (QTest's own
// keyClicks knows only ASCII).
inline void typeText(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            const char16_t up = c.toUpper().unicode();
            const Qt::Key key = up <= 0xff ? Qt::Key(up) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
        }
    }
}
