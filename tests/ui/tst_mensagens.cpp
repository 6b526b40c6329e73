/*
 * Checks the ui message calls and the wrappers that turn exceptions into error boxes, along two
 * paths. While a ScriptedMessages object lives, the calls are recorded by it and return at once
 * with queued or default answers. Without one they open a real modal QMessageBox and block, so
 * runRealBox or a timer has to close the box from inside its event loop. The expected titles and
 * button texts rest on the display name and translations that initTestCase sets before the other
 * slots run.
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

// Lets an Answer be stored in a QVariant, which the data table of perguntaReal needs for its
// column of expected answers.
Q_DECLARE_METATYPE(ui::Answer)

namespace {

// The message box that is open now (there is no other modal window here).
QMessageBox *openBox()
{
    // The cast gives null both when no modal window is open and when the modal window is not a
    // message box, so callers test the result before using it.
    return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
}

// Holds copies of what the box showed, because the checks run after the blocking call has returned
// and the box is closed.
struct SeenBox {
    // No test expects NoIcon, so a box that was never recorded can't pass the icon check.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QStringList buttons;
};

// Runs `show` (which opens one real box) and, from inside the box's loop,
// records the box and lets `answer` close it.
template <typename Show>
SeenBox runRealBox(Show show, std::function<void(QMessageBox *)> answer)
{
    SeenBox seen;
    bool ran = false;
    // The timer is queued before show() because show() blocks until the box closes. A zero timeout
    // fires when an event loop next turns, which is the loop of the box itself.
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
        // QMessageBox orders its buttons by platform style, so sorting gives the tests one order
        // to compare with.
        seen.buttons.sort();
        // Answering comes last since it closes the box; everything to be checked has been read by
        // then.
        answer(box);
    });
    show();
    // With no box recorded, this marker makes a later text check fail with a readable reason.
    if (!ran)
        seen.text = QStringLiteral("<no box was open>");
    return seen;
}

} // namespace

// Qt Test runs initTestCase first and then the other private slots in declared order. A slot
// ending in _data fills the table for the slot of the same name without that ending, which then
// runs once per row.
class TstMensagens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void roteiroRegistraCadaCaixa();
    void confirmacoesDoRoteiroTomamRespostasEmOrdem();
    void onBoxRodaEnquantoACaixaAparece();
    void roteiroInternoEncobreOExterno();
    void perguntaReal_data();
    void perguntaReal();
    void informacaoEErroReais();
    void temporizadoresBatemEnquantoACaixaRealEspera();
    void protegidoMostraAMensagem_data();
    void protegidoMostraAMensagem();
    void protegidoDeixaOProgramaSeguir();
    void onRodaTratadoresDeSinalProtegidos();
};

void TstMensagens::initTestCase()
{
    // ui::error is given no title in these tests, yet its box is expected to carry this name.
    QApplication::setApplicationDisplayName(QStringLiteral("Despacho"));
    ui::installTranslations();
    ui::installTranslations();   // a second call adds nothing
}

void TstMensagens::roteiroRegistraCadaCaixa()
{
    ui::ScriptedMessages script;
    ui::information(QStringLiteral("Id_logradouro do cliente 12"));
    ui::information(QStringLiteral("Gravado"), QStringLiteral("Aviso"));
    // Nothing was queued, so the confirmation falls back to Yes and counts as unanswered.
    QVERIFY(ui::confirm(QStringLiteral("Confirma ?")));
    ui::error(QStringLiteral("Motoqueiro já tem Rádio locado "));

    const QList<BoxRecord> &b = script.boxes();
    QCOMPARE(b.size(), 4);
    QCOMPARE(b[0].kind, BoxRecord::Kind::Information);
    QCOMPARE(b[0].title, QString());
    QCOMPARE(b[1].title, QStringLiteral("Aviso"));
    QCOMPARE(b[2].kind, BoxRecord::Kind::Confirmation);
    QCOMPARE(b[3].kind, BoxRecord::Kind::Error);
    QCOMPARE(b[3].title, QStringLiteral("Despacho"));
    // Texts are compared exactly, including the space at the end of the last one.
    QCOMPARE(script.texts(), QStringList({QStringLiteral("Id_logradouro do cliente 12"),
                                          QStringLiteral("Gravado"), QStringLiteral("Confirma ?"),
                                          QStringLiteral("Motoqueiro já tem Rádio locado ")}));
    QCOMPARE(script.errors(), QStringList{QStringLiteral("Motoqueiro já tem Rádio locado ")});

    // The unanswered count stands at 1 here because of the confirmation above; clear() must reset
    // it as well as empty the list of boxes.
    script.clear();
    QVERIFY(script.boxes().isEmpty());
    QCOMPARE(script.unansweredConfirmations(), 0);
}

void TstMensagens::confirmacoesDoRoteiroTomamRespostasEmOrdem()
{
    ui::ScriptedMessages script;
    // answers() and answer() feed one queue, which now holds No, Yes, No for the confirmations
    // "1", "2" and "3".
    script.answers({Answer::No, Answer::Yes});
    script.answer(Answer::No);
    QCOMPARE(ui::confirm(QStringLiteral("1")), false);
    QCOMPARE(script.unansweredConfirmations(), 0);
    // An information box between two confirmations must leave the queue alone: "2" still gets the
    // Yes, and this box is recorded with Ok.
    ui::information(QStringLiteral("takes no answer"));
    QCOMPARE(ui::confirm(QStringLiteral("2")), true);
    QCOMPARE(ui::confirm(QStringLiteral("3")), false);
    QCOMPARE(ui::confirm(QStringLiteral("4")), true);   // none left: Yes, and counted
    QCOMPARE(ui::confirm(QStringLiteral("5")), true);
    QCOMPARE(script.unansweredConfirmations(), 2);
    // Indexes count all boxes, not just confirmations: 0 is "1", 1 is the information box and 2 is
    // "2".
    QCOMPARE(script.boxes().at(0).answer, Answer::No);
    QCOMPARE(script.boxes().at(1).answer, Answer::Ok);
    QCOMPARE(script.boxes().at(2).answer, Answer::Yes);
}

void TstMensagens::onBoxRodaEnquantoACaixaAparece()
{
    ui::ScriptedMessages script;
    QStringList seen;
    // The callback runs in the middle of the call that shows the box, so the call inside it enters
    // the callback again. The test on "outer" ends this after one level.
    script.onBox = [&](const BoxRecord &r) {
        seen << r.text;
        if (r.text == QLatin1String("outer"))
            ui::information(QStringLiteral("inner"));   // e.g. a timer tick that shows a box
    };
    ui::information(QStringLiteral("outer"));
    QCOMPARE(seen, QStringList({QStringLiteral("outer"), QStringLiteral("inner")}));
    // The outer box is recorded before its callback runs; otherwise "inner" would come first in
    // the list.
    QCOMPARE(script.texts(), seen);
}

void TstMensagens::roteiroInternoEncobreOExterno()
{
    ui::ScriptedMessages outer;
    {
        // The newest object takes the calls, and the end of this block hands them back to the
        // outer one. So "a" is found only in inner and "b" only in outer.
        ui::ScriptedMessages inner;
        inner.answer(Answer::No);
        QVERIFY(!ui::confirm(QStringLiteral("a")));
        QCOMPARE(inner.boxes().size(), 1);
    }
    ui::information(QStringLiteral("b"));
    QCOMPARE(outer.texts(), QStringList{QStringLiteral("b")});
}

// The two real questions, answered every way a box can be left: the
// confirmation (ui::confirm) tells only Yes; the question (ui::ask) also
// tells closing without an answer (Esc, the close box) from No.
void TstMensagens::perguntaReal_data()
{
    // perguntaReal fetches the columns by these names, and each row must give its values in the
    // order the columns are added.
    QTest::addColumn<bool>("confirmation");
    QTest::addColumn<QString>("how");
    QTest::addColumn<Answer>("expected");
    QTest::newRow("confirmation: Sim") << true << "yes" << Answer::Yes;
    QTest::newRow("confirmation: Não") << true << "no" << Answer::No;
    QTest::newRow("confirmation: Esc") << true << "esc" << Answer::No;
    QTest::newRow("confirmation: close box") << true << "close" << Answer::No;
    QTest::newRow("confirmation: Enter on the default button") << true << "enter" << Answer::Yes;
    QTest::newRow("question: Sim") << false << "yes" << Answer::Yes;
    QTest::newRow("question: Não") << false << "no" << Answer::No;
    QTest::newRow("question: Esc") << false << "esc" << Answer::Cancel;
    QTest::newRow("question: close box") << false << "close" << Answer::Cancel;
    QTest::newRow("question: Enter on the default button") << false << "enter" << Answer::Yes;
}

void TstMensagens::perguntaReal()
{
    QFETCH(bool, confirmation);
    QFETCH(QString, how);
    QFETCH(Answer, expected);
    // No row expects Ok, so a result that was never assigned fails the last comparison.
    Answer result = Answer::Ok;
    QStringList visible;
    const QString text = confirmation ? QStringLiteral("Confirma locação?") : QStringLiteral("Fechar o pedido?");
    const QString title = confirmation ? QStringLiteral("Locar") : QStringLiteral("Pedido");
    const SeenBox seen = runRealBox(
        [&] {
            // The bool from confirm is turned into an Answer so that both functions can share one
            // expected column.
            if (confirmation)
                result = ui::confirm(text, title) ? Answer::Yes : Answer::No;
            else
                result = ui::ask(text, title);
        },
        [&](QMessageBox *box) {
            // Visibility has to be read before the box is answered, since closing it hides it. The
            // list from buttons() also includes hidden buttons, hence the filter.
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
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.icon, QMessageBox::Question);
    // Only Yes and No are offered (the question's Cancel, which Esc and the
    // close box stand for, is never shown).
    QCOMPARE(visible, QStringList({QStringLiteral("&Não"), QStringLiteral("&Sim")}));
    // seen.buttons counts hidden buttons too, so this shows that a confirmation has no Cancel at
    // all. The question is left out because it has a hidden one.
    if (confirmation)
        QCOMPARE(seen.buttons, QStringList({QStringLiteral("&Não"), QStringLiteral("&Sim")}));
    QCOMPARE(result, expected);
    // A box left open would be picked up by openBox() in the next row.
    QVERIFY(!QApplication::activeModalWidget());
}

void TstMensagens::informacaoEErroReais()
{
    SeenBox info = runRealBox([] { ui::information(QStringLiteral("Id_bairro 7")); },
                              [](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); });
    QCOMPARE(info.text, QStringLiteral("Id_bairro 7"));
    QCOMPARE(info.title, QString());
    QCOMPARE(info.icon, QMessageBox::Information);
    QCOMPARE(info.buttons, QStringList{QStringLiteral("OK")});

    SeenBox err = runRealBox([] { ui::error(QStringLiteral("'x' is not a valid integer value")); },
                             [](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); });
    QCOMPARE(err.text, QStringLiteral("'x' is not a valid integer value"));
    QCOMPARE(err.title, QStringLiteral("Despacho"));
    QCOMPARE(err.icon, QMessageBox::Critical);
}

void TstMensagens::temporizadoresBatemEnquantoACaixaRealEspera()
{
    // The console's timers go on while a box waits for the operator: here the
    // third tick closes the box.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(0);
    // An interval of 0 fires on each turn of the event loop. Testing for exactly 3 clicks Yes
    // once, even if more ticks come before confirm returns.
    connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 3)
            if (QMessageBox *box = openBox())
                box->button(QMessageBox::Yes)->click();
    });
    timer.start();
    QVERIFY(ui::confirm(QStringLiteral("Confirma ?")));
    QVERIFY(ticks >= 3);
}

void TstMensagens::protegidoMostraAMensagem_data()
{
    // The kind picks what is thrown, and message is the text the error box must show. For kind 3
    // an int is thrown, so its message is the general text and not something the exception
    // carried.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("program's refusal") << 0 << QStringLiteral("Motoqueiro já tem Rádio locado ");
    QTest::newRow("conversion") << 1 << QStringLiteral("'12a' is not a valid integer value");
    QTest::newRow("standard exception") << 2 << QStringLiteral("índice fora do intervalo");
    QTest::newRow("anything else") << 3 << QStringLiteral("Erro desconhecido");
}

void TstMensagens::protegidoMostraAMensagem()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    ui::ScriptedMessages script;
    bool after = false;
    const bool ok = ui::guarded([&] {
        switch (kind) {
        case 0: throw core::Refusal(message);
        case 1: throw core::ConversionError(message);
        // toStdString() encodes as UTF-8, so the accented letter in this row also checks that the
        // text is decoded the same way.
        case 2: throw std::out_of_range(message.toStdString());
        default: throw 42;
        }
        after = true;
    });
    QVERIFY(!ok);
    QVERIFY(!after);
    QCOMPARE(script.errors(), QStringList{message});
    // errors() lists just the error boxes; counting all boxes rules out a second one of another
    // kind.
    QCOMPARE(script.boxes().size(), 1);
}

void TstMensagens::protegidoDeixaOProgramaSeguir()
{
    ui::ScriptedMessages script;
    QLineEdit edit;
    edit.setText(QStringLiteral("antes"));
    QVERIFY(!ui::guarded([&] {
        edit.setText(QStringLiteral("meio"));
        throw core::Error(QStringLiteral("falhou"));
    }));
    QCOMPARE(edit.text(), QStringLiteral("meio"));   // as the action left it
    int runs = 0;
    // An action that ends normally returns true, even right after one that failed, and adds no
    // box: the error list below still has one entry.
    QVERIFY(ui::guarded([&] { ++runs; }));
    QCOMPARE(runs, 1);
    QCOMPARE(script.errors(), QStringList{QStringLiteral("falhou")});
}

void TstMensagens::onRodaTratadoresDeSinalProtegidos()
{
    ui::ScriptedMessages script;
    QPushButton button;
    QLineEdit edit;
    int clicks = 0;
    QString typed;
    // The handler throws on every click, and on() must turn each throw into an error box.
    ui::on(&button, &QPushButton::clicked, this, [&] {
        ++clicks;
        throw core::Refusal(QStringLiteral("Limite excedido"));
    });
    ui::on(&edit, &QLineEdit::textChanged, this, [&](const QString &t) { typed = t; });
    button.click();   // the exception must not reach Qt
    // The second click shows that the connection still works after a handler has thrown. click()
    // emits the signal directly, so both counts can be checked at once.
    button.click();
    QCOMPARE(clicks, 2);
    QCOMPARE(script.errors(), QStringList({QStringLiteral("Limite excedido"), QStringLiteral("Limite excedido")}));
    // This handler takes the signal's argument while the one for the button takes none; on() has
    // to accept both forms.
    edit.setText(QStringLiteral("1234"));
    QCOMPARE(typed, QStringLiteral("1234"));
}

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstMensagens)
#include "tst_mensagens.moc"
