/*
 * Tests how the ui message calls behave with a script and with real windows, and how guarded and
 * on report exceptions through them. A ScriptedMessages object catches the calls for as long as it
 * lives, hands out queued answers and keeps a record to compare. With none alive, a call blocks in
 * a real modal QMessageBox, and a timer set beforehand must answer it from within. initTestCase
 * comes first because titles and button labels depend on the display name and translations it
 * installs.
 */
#include "platform/core/errors.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/messages.h"

#include "tests/support/gui.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <stdexcept>

using ui::Answer;
using ui::BoxRecord;

// Needed for the Answer column of the question's data table, whose values Qt Test keeps by meta
// type.
Q_DECLARE_METATYPE(ui::Answer)

namespace {

// The message box that is open now (there is no other modal window here).
QMessageBox *openBox()
{
    // Null means that no modal window is open or that it is of another type; both users of this
    // function check for it.
    return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
}

// A snapshot by value, taken while the box is open, so that it can still be compared once the box
// is gone.
struct SeenBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    // Includes buttons the box keeps hidden, and is sorted by runRealBox.
    QStringList buttons;
};

// Runs `show` (which opens one real box) and, from inside the box's loop,
// records the box and lets `answer` close it.
template <typename Show>
SeenBox runRealBox(Show show, std::function<void(QMessageBox *)> answer)
{
    SeenBox seen;
    bool ran = false;
    // Must be set before show(), which doesn't return until the box is closed. The timer then
    // fires in the box's own event loop, the one moment when the box can be inspected.
    QTimer::singleShot(0, [&] {
        QMessageBox *box = openBox();
        if (!box)
            return;
        ran = true;
        seen.icon = box->icon();
        seen.title = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton *b : box->buttons())
            seen.buttons << b->text();
        // The order of the buttons depends on the platform style; after sorting, "&Não" comes
        // before "&Sim" everywhere.
        seen.buttons.sort();
        // Called after the last read, because it closes the box.
        answer(box);
    });
    show();
    // A show() that opened nothing leaves this marker as the text, so a failed text check tells
    // why.
    if (!ran)
        seen.text = QStringLiteral("<no box was open>");
    return seen;
}

} // namespace

// Qt Test calls the private slots in declared order after initTestCase. Each slot ending in _data
// supplies the rows for its namesake, so the two names must be changed together.
class TestMessages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void scriptedRecordsEveryBox();
    void scriptedConfirmationsTakeAnswersInOrder();
    void onBoxRunsWhileTheBoxIsShown();
    void innerDriverShadowsOuter();
    void realConfirmation_data();
    void realConfirmation();
    void realQuestionTellsClosingFromNo_data();
    void realQuestionTellsClosingFromNo();
    void realInformationAndError();
    void timersTickWhileARealBoxWaits();
    void guardedShowsTheMessage_data();
    void guardedShowsTheMessage();
    void guardedLetsTheProgramGoOn();
    void onRunsSignalHandlersGuarded();
};

void TestMessages::initTestCase()
{
    // The expected title of error boxes, which are opened without a title of their own.
    QApplication::setApplicationDisplayName(QStringLiteral("Despacho"));
    ui::installTranslations();
    ui::installTranslations();   // a second call adds nothing
}

void TestMessages::scriptedRecordsEveryBox()
{
    ui::ScriptedMessages script;
    ui::information(QStringLiteral("Id_logradouro do cliente 12"));
    ui::information(QStringLiteral("Gravado"), QStringLiteral("Aviso"));
    // With an empty queue the answer is Yes, and the call is counted as unanswered.
    QVERIFY(ui::confirm(QStringLiteral("Confirma ?")));
    ui::error(QStringLiteral("Motoqueiro já tem Rádio locado "));

    const QList<BoxRecord> &b = script.boxes();
    QCOMPARE(b.size(), 4);
    QCOMPARE(b[0].kind, BoxRecord::Kind::Information);
    // An information box without a title stays untitled, whereas an error box takes the display
    // name.
    QCOMPARE(b[0].title, QString());
    QCOMPARE(b[1].title, QStringLiteral("Aviso"));
    QCOMPARE(b[2].kind, BoxRecord::Kind::Confirmation);
    QCOMPARE(b[3].kind, BoxRecord::Kind::Error);
    QCOMPARE(b[3].title, QStringLiteral("Despacho"));
    QCOMPARE(script.texts(), QStringList({QStringLiteral("Id_logradouro do cliente 12"),
                                          QStringLiteral("Gravado"), QStringLiteral("Confirma ?"),
                                          QStringLiteral("Motoqueiro já tem Rádio locado ")}));
    QCOMPARE(script.errors(), QStringList{QStringLiteral("Motoqueiro já tem Rádio locado ")});

    // Clearing must also take the unanswered count from 1, left by the confirmation above, back to
    // 0.
    script.clear();
    QVERIFY(script.boxes().isEmpty());
    QCOMPARE(script.unansweredConfirmations(), 0);
}

void TestMessages::scriptedConfirmationsTakeAnswersInOrder()
{
    ui::ScriptedMessages script;
    // The single answer on the next line goes behind these two, so the queue reads No, Yes, No.
    script.answers({Answer::No, Answer::Yes});
    script.answer(Answer::No);
    QCOMPARE(ui::confirm(QStringLiteral("1")), false);
    QCOMPARE(script.unansweredConfirmations(), 0);
    // Only confirmations use up answers. Were one taken here, "2" would get No instead of Yes.
    ui::information(QStringLiteral("takes no answer"));
    QCOMPARE(ui::confirm(QStringLiteral("2")), true);
    QCOMPARE(ui::confirm(QStringLiteral("3")), false);
    QCOMPARE(ui::confirm(QStringLiteral("4")), true);   // none left: Yes, and counted
    QCOMPARE(ui::confirm(QStringLiteral("5")), true);
    // Five confirmations met three queued answers, so "4" and "5" are the two counted.
    QCOMPARE(script.unansweredConfirmations(), 2);
    QCOMPARE(script.boxes().at(0).answer, Answer::No);
    // The information box sits at index 1 with the answer Ok, which moves the confirmation "2" to
    // index 2.
    QCOMPARE(script.boxes().at(1).answer, Answer::Ok);
    QCOMPARE(script.boxes().at(2).answer, Answer::Yes);
}

void TestMessages::onBoxRunsWhileTheBoxIsShown()
{
    ui::ScriptedMessages script;
    QStringList seen;
    // Runs while the call for the box is still in progress. Showing "inner" calls it again, and
    // the comparison with "outer" keeps that second run from showing yet another box.
    script.onBox = [&](const BoxRecord &r) {
        seen << r.text;
        if (r.text == QLatin1String("outer"))
            ui::information(QStringLiteral("inner"));   // e.g. a timer tick that shows a box
    };
    ui::information(QStringLiteral("outer"));
    QCOMPARE(seen, QStringList({QStringLiteral("outer"), QStringLiteral("inner")}));
    // Recording happens before the callback, so the outer box stays first although the inner call
    // finishes earlier.
    QCOMPARE(script.texts(), seen);
}

void TestMessages::innerDriverShadowsOuter()
{
    ui::ScriptedMessages outer;
    {
        // While inner lives it takes the calls in place of outer. Its destruction at the end of
        // the block makes outer active again, which is why outer knows "b" and not "a".
        ui::ScriptedMessages inner;
        inner.answer(Answer::No);
        QVERIFY(!ui::confirm(QStringLiteral("a")));
        QCOMPARE(inner.boxes().size(), 1);
    }
    ui::information(QStringLiteral("b"));
    QCOMPARE(outer.texts(), QStringList{QStringLiteral("b")});
}

void TestMessages::realConfirmation_data()
{
    // The value of how selects the action in realConfirmation. Esc and the close box count as No
    // here, so a bool is enough for the expected result.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("expected");
    QTest::newRow("Sim") << "yes" << true;
    QTest::newRow("Não") << "no" << false;
    QTest::newRow("Esc") << "esc" << false;
    QTest::newRow("close box") << "close" << false;
    QTest::newRow("Enter on the default button") << "enter" << true;
}

void TestMessages::realConfirmation()
{
    QFETCH(QString, how);
    QFETCH(bool, expected);
    // Starts as the wrong value, so the test fails if confirm never assigns it.
    bool result = !expected;
    const SeenBox seen = runRealBox(
        [&] { result = ui::confirm(QStringLiteral("Confirma locação?"), QStringLiteral("Locar")); },
        [&](QMessageBox *box) {
            // Yes and No are clicked directly, while Esc and Enter go in as key presses to test
            // the escape and default buttons. Any other value of how closes the window.
            if (how == QLatin1String("yes"))
                box->button(QMessageBox::Yes)->click();
            else if (how == QLatin1String("no"))
                box->button(QMessageBox::No)->click();
            else if (how == QLatin1String("esc"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (how == QLatin1String("enter"))
                QTest::keyClick(box, Qt::Key_Return);
            else
                box->close();
        });
    QCOMPARE(seen.text, QStringLiteral("Confirma locação?"));
    QCOMPARE(seen.title, QStringLiteral("Locar"));
    QCOMPARE(seen.icon, QMessageBox::Question);
    // The recorded list includes hidden buttons, so this proves that a confirmation is built with
    // just these two.
    QCOMPARE(seen.buttons, QStringList({QStringLiteral("&Não"), QStringLiteral("&Sim")}));
    QCOMPARE(result, expected);
    // A box still open here would be mistaken for the next row's box.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestMessages::realQuestionTellsClosingFromNo_data()
{
    // Here Esc and the close box must give Cancel, not No, so the expected value is an Answer and
    // not a bool.
    QTest::addColumn<QString>("how");
    QTest::addColumn<Answer>("expected");
    QTest::newRow("Sim") << "yes" << Answer::Yes;
    QTest::newRow("Não") << "no" << Answer::No;
    QTest::newRow("Esc") << "esc" << Answer::Cancel;
    QTest::newRow("close box") << "close" << Answer::Cancel;
    QTest::newRow("Enter on the default button") << "enter" << Answer::Yes;
}

void TestMessages::realQuestionTellsClosingFromNo()
{
    QFETCH(QString, how);
    QFETCH(Answer, expected);
    // Ok is in none of the rows, so it can't pass for a real answer.
    Answer result = Answer::Ok;
    QStringList visible;
    const SeenBox seen = runRealBox(
        [&] { result = ui::ask(QStringLiteral("Fechar o pedido?"), QStringLiteral("Pedido")); },
        [&](QMessageBox *box) {
            // Collected before the box is answered, as closing hides it. Hidden buttons are
            // skipped because the claim is about what the operator sees.
            for (QAbstractButton *b : box->buttons())
                if (!b->isHidden())
                    visible << b->text();
            visible.sort();
            if (how == QLatin1String("yes"))
                box->button(QMessageBox::Yes)->click();
            else if (how == QLatin1String("no"))
                box->button(QMessageBox::No)->click();
            else if (how == QLatin1String("esc"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (how == QLatin1String("enter"))
                QTest::keyClick(box, Qt::Key_Return);
            else
                box->close();
        });
    QCOMPARE(seen.title, QStringLiteral("Pedido"));
    QCOMPARE(seen.icon, QMessageBox::Question);
    // Only Yes and No are offered.
    QCOMPARE(visible, QStringList({QStringLiteral("&Não"), QStringLiteral("&Sim")}));
    QCOMPARE(result, expected);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestMessages::realInformationAndError()
{
    SeenBox info = runRealBox([] { ui::information(QStringLiteral("Id_bairro 7")); },
                              [](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); });
    QCOMPARE(info.text, QStringLiteral("Id_bairro 7"));
    QCOMPARE(info.title, QString());
    QCOMPARE(info.icon, QMessageBox::Information);
    // A single button, whose label stays "OK" with the translations installed.
    QCOMPARE(info.buttons, QStringList{QStringLiteral("OK")});

    SeenBox err = runRealBox([] { ui::error(QStringLiteral("'x' is not a valid integer value")); },
                             [](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); });
    QCOMPARE(err.text, QStringLiteral("'x' is not a valid integer value"));
    QCOMPARE(err.title, QStringLiteral("Despacho"));
    QCOMPARE(err.icon, QMessageBox::Critical);
}

void TestMessages::timersTickWhileARealBoxWaits()
{
    // The console's timers go on while a box waits for the operator: here the
    // third tick closes the box.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(0);
    // With an interval of 0 the ticks come as fast as the event loop turns. The third one clicks
    // Yes, which makes confirm return true; ticks may go past 3 before the timer is checked below.
    connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 3)
            if (QMessageBox *box = openBox())
                box->button(QMessageBox::Yes)->click();
    });
    timer.start();
    // No script is alive here, so this is a real blocking box, and only the timer above closes it.
    QVERIFY(ui::confirm(QStringLiteral("Confirma ?")));
    QVERIFY(ticks >= 3);
}

void TestMessages::guardedShowsTheMessage_data()
{
    // Each kind stands for one type of throw. The first three must show the text they carry; the
    // last throws an int, which has none, so a fixed text is expected.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("program's refusal") << 0 << QStringLiteral("Motoqueiro já tem Rádio locado ");
    QTest::newRow("conversion") << 1 << QStringLiteral("'12a' is not a valid integer value");
    QTest::newRow("standard exception") << 2 << QStringLiteral("índice fora do intervalo");
    QTest::newRow("anything else") << 3 << QStringLiteral("Erro desconhecido");
}

void TestMessages::guardedShowsTheMessage()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    ui::ScriptedMessages script;
    bool after = false;
    const bool ok = ui::guarded([&] {
        switch (kind) {
        case 0: throw core::Refusal(message);
        case 1: throw core::ConversionError(message);
        // std::out_of_range carries bytes, not a QString. The accented text is sent as UTF-8 and
        // must come back unchanged.
        case 2: throw std::out_of_range(message.toStdString());
        default: throw 42;
        }
        // Reached only if nothing was thrown, so after must stay false in all rows.
        after = true;
    });
    QVERIFY(!ok);
    QVERIFY(!after);
    QCOMPARE(script.errors(), QStringList{message});
    // Checks that the failure led to one box in total, of whatever kind.
    QCOMPARE(script.boxes().size(), 1);
}

void TestMessages::guardedLetsTheProgramGoOn()
{
    ui::ScriptedMessages script;
    QLineEdit edit;
    edit.setText(QStringLiteral("antes"));
    // guarded reports the error but undoes nothing: the text set before the throw stays "meio" and
    // doesn't return to "antes".
    QVERIFY(!ui::guarded([&] {
        edit.setText(QStringLiteral("meio"));
        throw core::Error(QStringLiteral("falhou"));
    }));
    QCOMPARE(edit.text(), QStringLiteral("meio"));   // as the action left it
    int runs = 0;
    // A later action is not affected by the earlier failure: it runs once, returns true and adds
    // no error.
    QVERIFY(ui::guarded([&] { ++runs; }));
    QCOMPARE(runs, 1);
    QCOMPARE(script.errors(), QStringList{QStringLiteral("falhou")});
}

void TestMessages::onRunsSignalHandlersGuarded()
{
    ui::ScriptedMessages script;
    QPushButton button;
    QLineEdit edit;
    int clicks = 0;
    QString typed;
    // Each click raises the count before throwing, so clicks shows that the handler ran and
    // errors() that its exception was caught.
    ui::on(&button, &QPushButton::clicked, this, [&] {
        ++clicks;
        throw core::Refusal(QStringLiteral("Limite excedido"));
    });
    ui::on(&edit, &QLineEdit::textChanged, this, [&](const QString &t) { typed = t; });
    button.click();   // the exception must not reach Qt
    // Clicking again proves that the throw didn't break the connection. Both signals are delivered
    // within click(), so no event loop is needed before the checks.
    button.click();
    QCOMPARE(clicks, 2);
    QCOMPARE(script.errors(), QStringList({QStringLiteral("Limite excedido"), QStringLiteral("Limite excedido")}));
    // setText emits textChanged at once, and the new text must reach the handler through on() as
    // its argument.
    edit.setText(QStringLiteral("1234"));
    QCOMPARE(typed, QStringLiteral("1234"));
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included below.
QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
