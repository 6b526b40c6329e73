#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Message boxes of the program. In tests a scripted driver answers them in
// order and records what they said, so no real box opens.
namespace ui {

enum class Answer { Ok, Yes, No };

// Information with an OK button ("Id_logradouro do cliente 12").
void information(const QString &text, const QString &title = QString());
// Confirmation with Yes and No; true only for Yes.
bool confirm(const QString &text, const QString &title = QString());
// The standard error box.
void error(const QString &text);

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
    void answer(Answer a);                 // queue the next confirmation's answer
    void answers(std::initializer_list<Answer> list);
    const QList<BoxRecord> &boxes() const { return m_boxes; }
    QStringList texts() const;             // every box's text, in order
    QStringList errors() const;            // texts of error boxes
    int unansweredConfirmations() const { return m_unanswered; }
    void clear();
    // Called for each box while it is "shown" (e.g. to tick a timer).
    std::function<void(const BoxRecord &)> onBox;

private:
    friend struct MessagesAccess;
    QList<Answer> m_script;
    QList<BoxRecord> m_boxes;
    int m_unanswered = 0;
};

} // namespace ui
