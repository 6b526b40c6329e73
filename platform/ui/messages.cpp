/*
 * Shows the program's message boxes, or stands in for them when no box can open. Each call first
 * looks for a live scripted driver, which records the box and supplies the reply. Without one, it
 * logs the text if the application object cannot host widgets, and otherwise runs a modal
 * QMessageBox over topWindow(). The driver test must stay first, so that scripted runs get their
 * answers even without widgets. Drivers register themselves in a shared list for as long as they
 * live.
 */
#include "platform/ui/messages.h"

#include "platform/core/convert.h"
#include "platform/ui/modal.h"

#include <QPushButton>
#include <QApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTranslator>

namespace ui {

namespace {

// The live drivers, newest last; the newest answers. A driver created while
// another lives shadows it until it ends.
QList<ScriptedMessages *> &drivers()
{
    // Built on first use, which is inside the first driver's constructor, so the list outlives
    // even a driver with static storage.
    static QList<ScriptedMessages *> list;
    return list;
}

bool widgetsAvailable()
{
    // The cast also fails on a null instance and on a plain QCoreApplication or QGuiApplication; a
    // QMessageBox needs a full QApplication.
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

struct MessagesAccess {
    static ScriptedMessages *current() { return drivers().isEmpty() ? nullptr : drivers().constLast(); }

    // Records a box, gives the confirmation its scripted answer and lets the
    // test act while the box is "shown".
    static Answer show(BoxRecord::Kind kind, const QString &title, const QString &text)
    {
        // Callers must have checked current() first: the pointer is used without a null test.
        ScriptedMessages *s = current();
        Answer a = Answer::Ok;
        // Only confirmations use up the script. With No queued, an information box gets Ok, the
        // next confirmation No, and the one after that Yes, with m_unanswered at 1.
        if (kind == BoxRecord::Kind::Confirmation) {
            if (s->m_script.isEmpty()) {
                ++s->m_unanswered;
                a = Answer::Yes;
            } else {
                a = s->m_script.takeFirst();
            }
        }
        const BoxRecord record{kind, title, text, a};
        s->m_boxes.append(record);
        // Runs after the answer is taken and the box recorded, so a confirmation opened by the
        // callback gets the next answer and is listed after this one.
        if (s->onBox)
            s->onBox(record);   // the copy: the callback may open further boxes
        return a;
    }
};

ScriptedMessages::ScriptedMessages()
{
    drivers().append(this);
}

ScriptedMessages::~ScriptedMessages()
{
    // Removes by pointer, not from the end, so drivers may end in any order without disturbing the
    // newest.
    drivers().removeOne(this);
}

void ScriptedMessages::answer(Answer a)
{
    m_script.append(a);
}

void ScriptedMessages::answers(std::initializer_list<Answer> list)
{
    for (Answer a : list)
        m_script.append(a);
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const BoxRecord &b : m_boxes)
        out << b.text;
    return out;
}

QStringList ScriptedMessages::errors() const
{
    QStringList out;
    for (const BoxRecord &b : m_boxes)
        if (b.kind == BoxRecord::Kind::Error)
            out << b.text;
    return out;
}

void ScriptedMessages::clear()
{
    m_boxes.clear();
    m_unanswered = 0;
}

void information(const QString &text, const QString &title)
{
    if (MessagesAccess::current()) {
        MessagesAccess::show(BoxRecord::Kind::Information, title, text);
        return;
    }
    if (!widgetsAvailable()) {
        qWarning().noquote() << text;
        return;
    }
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, topWindow());
    box.exec();
}

bool confirm(const QString &text, const QString &title)
{
    // Only a scripted Yes counts; a scripted Ok gives false here, whereas ask() turns it into Yes.
    if (MessagesAccess::current())
        return MessagesAccess::show(BoxRecord::Kind::Confirmation, title, text) == Answer::Yes;
    if (!widgetsAvailable()) {
        // Nobody can answer: the question is taken as refused.
        qWarning().noquote() << text;
        return false;
    }
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, topWindow());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);   // Esc and the close box answer No
    return box.exec() == QMessageBox::Yes;
}

Answer ask(const QString &text, const QString &title)
{
    if (MessagesAccess::current()) {
        const Answer a = MessagesAccess::show(BoxRecord::Kind::Confirmation, title, text);
        return a == Answer::Ok ? Answer::Yes : a;
    }
    if (!widgetsAvailable()) {
        qWarning().noquote() << text;
        // With nobody to answer, Cancel keeps the caller from acting on either a Yes or a No.
        return Answer::Cancel;
    }
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, topWindow());
    box.setDefaultButton(QMessageBox::Yes);
    // Esc and the close box press this hidden button, so they are told apart
    // from No.
    QPushButton *fechar = box.addButton(QMessageBox::Cancel);
    fechar->hide();
    box.setEscapeButton(fechar);
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::Yes))
        return Answer::Yes;
    if (box.clickedButton() == box.button(QMessageBox::No))
        return Answer::No;
    // Whatever is neither Yes nor No ends here, including the hidden button.
    return Answer::Cancel;
}

void error(const QString &text)
{
    const QString title = QGuiApplication::applicationDisplayName();
    if (MessagesAccess::current()) {
        MessagesAccess::show(BoxRecord::Kind::Error, title, text);
        return;
    }
    if (!widgetsAvailable()) {
        qCritical().noquote() << text;
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, topWindow());
    box.exec();
}

void installTranslations()
{
    const QLocale locale = core::programLocale();
    // Set before the early returns, so the default locale changes even when no translation is
    // loaded.
    QLocale::setDefault(locale);
    if (locale.language() != QLocale::Portuguese || !QCoreApplication::instance())
        return;
    // The translator is a child of the application object and dies with it; the pointer then turns
    // null, and a new application gets its own translator.
    static QPointer<QTranslator> installed;
    if (installed)
        return;
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Qt ships its Portuguese as Brazilian only; other Portuguese locales take it too.
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), dir)
        || translator->load(QStringLiteral("qtbase_pt_BR"), dir)) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        qWarning("Qt's Portuguese translations (qtbase_pt_BR) were not found in %s", qPrintable(dir));
        // Leaves `installed` null, so a later call tries to load again.
        delete translator;
    }
}

} // namespace ui
