#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Message boxes of the program. In tests a scripted driver answers them in
// order and records what they said, so no real box opens.
namespace ui {

// Cancel: the question was closed by Esc or the close box, neither Yes nor No.
enum class Answer { Ok, Yes, No, Cancel };

// Information with an OK button ("Id_logradouro do cliente 12").
void information(const QString &text, const QString &title = QString());
// Confirmation with Yes and No; true only for Yes.
bool confirm(const QString &text, const QString &title = QString());
// Confirmation with Yes and No where closing the box (Esc, the close box) is
// an answer of its own: Answer::Yes, Answer::No or Answer::Cancel. For
// questions whose No also acts, so that leaving the box does nothing.
Answer ask(const QString &text, const QString &title = QString());
// The standard error box, titled with the application's name.
void error(const QString &text);

// Makes the program locale (core::programLocale()) the default locale and,
// when it is Portuguese, loads Qt's own translations (qtbase_pt_BR), so the
// boxes' buttons read "Sim", "Não", "OK". Call once, after the application
// object exists; later calls do nothing more.
void installTranslations();

// One box as the driver saw it.
struct BoxRecord {
    enum class Kind { Information, Confirmation, Error };
    Kind kind;
    QString title;
    QString text;
    Answer answer;
};

// Scripted driver for tests: while one exists, boxes do not open; each
// confirmation takes the next scripted answer (Yes when none is left, and the
// test can assert that none was missing), and every box is recorded.
class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages &) = delete;
    ScriptedMessages &operator=(const ScriptedMessages &) = delete;
    void answer(Answer a);                 // queue the next confirmation's answer
    void answers(std::initializer_list<Answer> list);
    const QList<BoxRecord> &boxes() const { return m_boxes; }
    QStringList texts() const;             // every box's text, in order
    QStringList errors() const;            // texts of error boxes
    int unansweredConfirmations() const { return m_unanswered; }
    void clear();                          // forgets the boxes seen (and the count of
                                           // unanswered ones); queued answers stay
    // Called for each box while it is "shown" (e.g. to tick a timer).
    std::function<void(const BoxRecord &)> onBox;

private:
    friend struct MessagesAccess;
    QList<Answer> m_script;
    QList<BoxRecord> m_boxes;
    int m_unanswered = 0;
};

} // namespace ui
