/*
 * Exercises the project's additions to Qt's edits and combos with real key, mouse and focus
 * events: leave handlers, capitals, digits only, pick lists that complete what is typed, and
 * sorted or replaced items. Many tests build the small dialog Form, make it active and then type,
 * because focus handling needs an active window. A slot ending in _data fills a table, and the
 * slot of the same name runs once for each row. Real message boxes block, so a timer queued
 * beforehand answers them from inside their loop.
 */
#include "platform/core/errors.h"
#include "platform/ui/controls.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/messages.h"

#include "tests/support/gui.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Tab follows the order in which the controls are created: edtA, cbb, edtB, btn. The tests rely on
// it when they expect Tab to go from edtA to cbb and from cbb to edtB. The dialog owns the
// controls as their parent.
struct Form : QDialog {
    QLineEdit *edtA = new QLineEdit(this);
    QComboBox *cbb = new QComboBox(this);
    QLineEdit *edtB = new QLineEdit(this);
    QPushButton *btn = new QPushButton(QStringLiteral("&Ok"), this);

    Form()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(edtA);
        layout->addWidget(cbb);
        layout->addWidget(edtB);
        layout->addWidget(btn);
        // The pick list tests refer to these entries by position, 0 to 4. Three of them begin with
        // "jo" in some mix of case and accent, and one is in small letters, so that prefix, accent
        // and spelling can be told apart.
        cbb->addItems({QStringLiteral("JOÃO DA SILVA"), QStringLiteral("JOANA"), QStringLiteral("MARIA"),
                       QStringLiteral("ÉDEN"), QStringLiteral("joaquim")});
        ui::makePickList(cbb);
    }
};

QStringList entries(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

} // namespace

class TstControles : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the translations are in place before a
    // message box is built.
    void initTestCase() { ui::installTranslations(); }
    void saidaDisparaAoSair_data();
    void saidaDisparaAoSair();
    void saidaNaoDisparaQuandoAbreListaOuCaixa();
    void saidaDeComboEditavelDisparaUmaVez_data();
    void saidaDeComboEditavelDisparaUmaVez();
    void errosDaSaidaVaoParaACaixaDeErro();
    void saidaQueMostraCaixaNoEnter();
    void maiusculas_data();
    void maiusculas();
    void maiusculasMantemCodigoTextoECursor();
    void maiusculasNumCombo();
    void soDigitos();
    void listaDeEscolhaCompleta_data();
    void listaDeEscolhaCompleta();
    void listaDeEscolhaProximaTeclaTrocaOCompletado();
    void listaDeEscolhaEditarTiraASelecao();
    void listaDeEscolhaEntradaEscolhida();
    void listaDeEscolhaPreencherNaoSelecionaNada();
    void listaDeEscolhaEmMaiusculas();
    void trocarItensMantemOTexto_data();
    void trocarItensMantemOTexto();
    void trocarItensComAListaAberta();
    void itensOrdenadosSeguemOIdioma();
};

// Each row leaves the box in a way that Qt reports with a different focus reason: Tab, Backtab,
// mouse, or other for a plain setFocus().
void TstControles::saidaDisparaAoSair_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Tab") << "tab";
    QTest::newRow("Backtab") << "backtab";
    QTest::newRow("mouse click") << "mouse";
    QTest::newRow("code") << "code";
}

void TstControles::saidaDisparaAoSair()
{
    QFETCH(QString, how);
    Form f;
    int exits = 0;
    ui::onExit(f.edtB, [&] { ++exits; });
    QVERIFY(testsupport::ativa(&f));
    f.edtB->setFocus();
    // Gaining the focus does not count as an exit.
    QCOMPARE(exits, 0);
    if (how == QLatin1String("tab"))
        QTest::keyClick(f.edtB, Qt::Key_Tab);
    else if (how == QLatin1String("backtab"))
        QTest::keyClick(f.edtB, Qt::Key_Backtab, Qt::ShiftModifier);
    else if (how == QLatin1String("mouse"))
        QTest::mouseClick(f.edtA, Qt::LeftButton);
    else
        f.edtA->setFocus();
    // Checked first, so that a focus that never moved is not mistaken for a handler that was not
    // called.
    QVERIFY(!f.edtB->hasFocus());
    QCOMPARE(exits, 1);
}

// A popup menu, a modal box and a second window each take the focus away for a while. The handler
// stays silent through all three and runs once when the focus moves to another control of the same
// window.
void TstControles::saidaNaoDisparaQuandoAbreListaOuCaixa()
{
    Form f;
    int exits = 0;
    ui::onExit(f.edtA, [&] { ++exits; });
    QVERIFY(testsupport::ativa(&f));
    f.edtA->setFocus();

    // The edit's own context menu (a popup).
    QMenu menu(&f);
    menu.addAction(QStringLiteral("x"));
    menu.popup(f.edtA->mapToGlobal(QPoint(1, 1)));
    // popup() returns at once, unlike exec(); this proves that the menu was really open before it
    // is closed again.
    QVERIFY(QApplication::activePopupWidget());
    menu.close();
    QCOMPARE(exits, 0);

    // A real message box over the window, answered from inside its loop.
    bool boxSeen = false;
    // Queued before information() blocks, so it fires inside the box's own loop and presses Ok.
    // Without it the test would wait there.
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxSeen = true;
            box->button(QMessageBox::Ok)->click();
        }
    });
    ui::information(QStringLiteral("Id_logradouro do cliente 12"));
    QVERIFY(boxSeen);
    // Making the window active again gives the focus back to edtA, and neither the loss nor the
    // return is an exit.
    QVERIFY(testsupport::ativa(&f));
    QCOMPARE(QApplication::focusWidget(), f.edtA);
    QCOMPARE(exits, 0);

    // Another window taking the focus.
    QWidget other;
    QVERIFY(testsupport::ativa(&other));
    QCOMPARE(exits, 0);
    QVERIFY(testsupport::ativa(&f));
    f.edtB->setFocus();   // really leaving, at last
    QCOMPARE(exits, 1);
}

void TstControles::saidaDeComboEditavelDisparaUmaVez_data()
{
    QTest::addColumn<bool>("onTheEdit");
    QTest::newRow("handler on the combo") << false;
    QTest::newRow("handler on the combo's edit") << true;
}

void TstControles::saidaDeComboEditavelDisparaUmaVez()
{
    QFETCH(bool, onTheEdit);
    Form f;
    int exits = 0;
    // The handler may sit on the combo or on its inner edit; leaving the pair must run it once in
    // both cases. The cast gives the two branches a common pointer type.
    ui::onExit(onTheEdit ? static_cast<QWidget *>(f.cbb->lineEdit()) : f.cbb, [&] { ++exits; });
    QVERIFY(testsupport::ativa(&f));
    f.cbb->setFocus();
    testsupport::digita(f.cbb, QStringLiteral("mar"));
    f.cbb->showPopup();   // dropping the list down is no leave
    f.cbb->hidePopup();
    QCOMPARE(exits, 0);
    QTest::keyClick(f.cbb, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.edtB);
    QCOMPARE(exits, 1);
}

void TstControles::errosDaSaidaVaoParaACaixaDeErro()
{
    // Takes the place of real boxes while it lives: the error text is read from it below, and
    // nothing here has to press a button.
    ui::ScriptedMessages script;
    Form f;
    // The exception starts inside a focus event, and Qt does not support exceptions passing
    // through its event delivery. The test expects onExit to catch it and show its message as an
    // error.
    ui::onExit(f.edtA, [] { throw core::ConversionError(QStringLiteral("'' is not a valid integer value")); });
    QVERIFY(testsupport::ativa(&f));
    f.edtA->setFocus();
    QTest::keyClick(f.edtA, Qt::Key_Tab);
    QCOMPARE(script.errors(), QStringList{QStringLiteral("'' is not a valid integer value")});
    QCOMPARE(QApplication::focusWidget(), f.cbb);   // the focus went on all the same
}

void TstControles::saidaQueMostraCaixaNoEnter()
{
    // As the console does: Enter leaves the combo, whose handler shows the id
    // in a real box; once it is answered the focus is on the next control.
    Form f;
    ui::installEnterMovesFocus(&f);
    int exits = 0;
    ui::onExit(f.cbb, [&] {
        ++exits;
        ui::information(QStringLiteral("Id_logradouro do cliente 12"));
    });
    QVERIFY(testsupport::ativa(&f));
    f.cbb->setFocus();
    testsupport::digita(f.cbb, QStringLiteral("mar"));
    bool boxSeen = false;
    // Queued after the typing, right before Return, so that its single shot is spent inside the
    // box and not on earlier events.
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            // Ok is pressed whatever the box says, so a wrong text fails the test below instead of
            // blocking it.
            boxSeen = box->text() == QLatin1String("Id_logradouro do cliente 12");
            box->button(QMessageBox::Ok)->click();
        }
    });
    QTest::keyClick(f.cbb, Qt::Key_Return);
    QVERIFY(boxSeen);
    QCOMPARE(exits, 1);
    QCOMPARE(f.focusWidget(), f.edtB);   // the window's focus, once it is active again
    // The completion of "mar" survives both leaving the combo and the box.
    QCOMPARE(f.cbb->currentText(), QStringLiteral("MARIA"));
    QCOMPARE(exits, 1);
}

void TstControles::maiusculas_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letters") << "joão da silva" << "JOÃO DA SILVA";
    // 'º' has no capital form and passes unchanged next to the N.
    QTest::newRow("digits and signs") << "rua 7, nº 12-a" << "RUA 7, Nº 12-A";
    QTest::newRow("already capitals") << "ÉDEN" << "ÉDEN";
}

void TstControles::maiusculas()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QLineEdit edit;
    ui::makeUpperCase(&edit);
    // Collects each text a change handler would be given, because correcting the text after the
    // change would show small letters for a moment.
    QStringList changes;
    connect(&edit, &QLineEdit::textChanged, [&](const QString &t) { changes << t; });
    testsupport::digita(&edit, typed);
    QCOMPARE(edit.text(), shown);
    QCOMPARE(changes.last(), shown);
    for (const QString &c : changes)
        QCOMPARE(c, c.toUpper());   // no lower-case text was ever reported
}

void TstControles::maiusculasMantemCodigoTextoECursor()
{
    QLineEdit edit;
    edit.setMaxLength(4);
    ui::makeUpperCase(&edit);
    edit.setText(QStringLiteral("Ac"));
    QCOMPARE(edit.text(), QStringLiteral("Ac"));   // text set by code stays as it is
    edit.setCursorPosition(1);
    // Key_B without Shift types a small b. It goes in as B at position 1, the cursor moves to 2,
    // and the c already there is left alone.
    QTest::keyClick(&edit, Qt::Key_B, Qt::NoModifier);
    QCOMPARE(edit.text(), QStringLiteral("ABc"));
    QCOMPARE(edit.cursorPosition(), 2);
    // "ABc" has room for one more character of four, so the x goes in at the cursor and y and z
    // are refused.
    testsupport::digita(&edit, QStringLiteral("xyz"));
    QCOMPARE(edit.text(), QStringLiteral("ABXc"));   // the maximum length still holds

    // Pasted text has to be turned into capitals just like typed text.
    QGuiApplication::clipboard()->setText(QStringLiteral("ab"));
    edit.clear();
    QTest::keySequence(&edit, QKeySequence::Paste);
    QCOMPARE(edit.text(), QStringLiteral("AB"));
}

void TstControles::maiusculasNumCombo()
{
    QComboBox combo;
    combo.setEditable(true);
    // The rule is set on the inner edit while the keys go to the combo, which passes them on.
    ui::makeUpperCase(combo.lineEdit());
    testsupport::digita(&combo, QStringLiteral("m12a"));
    QCOMPARE(combo.currentText(), QStringLiteral("M12A"));
}

void TstControles::soDigitos()
{
    QLineEdit edit;
    edit.setMaxLength(8);
    ui::makeDigitsOnly(&edit);
    testsupport::digita(&edit, QStringLiteral("12a3 -4b"));
    QCOMPARE(edit.text(), QStringLiteral("1234"));
    // Editing keys have to get past the digit filter: Backspace removes the 4, then Home and
    // Delete remove the 1, which leaves "23".
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QStringLiteral("23"));
    QTest::keyClick(&edit, Qt::Key_End);
    // The signs have to go before the length limit applies. The 9 pasted characters hold 6 digits,
    // which exactly fill the 8 places after "23"; cutting to 6 characters first would leave "(11)
    // 3" and give "23113".
    QGuiApplication::clipboard()->setText(QStringLiteral("(11) 3333"));
    QTest::keySequence(&edit, QKeySequence::Paste);
    QCOMPARE(edit.text(), QStringLiteral("23113333"));
}

void TstControles::listaDeEscolhaCompleta_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("marked");   // the completed part, selected
    // "jo" begins entries 0, 1 and 4 when case is ignored; the first in list order wins.
    QTest::newRow("first entry by prefix") << "jo" << "JOÃO DA SILVA" << 0 << "ÃO DA SILVA";
    QTest::newRow("accented small letters") << "joão" << "JOÃO DA SILVA" << 0 << " DA SILVA";
    // Case is ignored but accents are not: "joa" passes over JOÃO and reaches JOANA.
    QTest::newRow("plain a is not ã") << "joa" << "JOANA" << 1 << "NA";
    // The text takes the entry's own spelling, even where that turns typed capitals into small
    // letters.
    QTest::newRow("small-letter entry") << "JOAQ" << "joaquim" << 4 << "uim";
    QTest::newRow("accented capital first") << "éd" << "ÉDEN" << 3 << "EN";
    QTest::newRow("whole entry") << "maria" << "MARIA" << 2 << "";
    QTest::newRow("begins no entry") << "xy" << "xy" << -1 << "";
    // At "maria" the text has become MARIA and the entry is selected. The x then matches nothing,
    // so the selection goes while the capitals taken from the entry stay.
    QTest::newRow("entry then more") << "mariax" << "MARIAx" << -1 << "";
}

void TstControles::listaDeEscolhaCompleta()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, marked);
    Form f;
    QStringList edits;
    connect(f.cbb, &QComboBox::editTextChanged, [&](const QString &t) { edits << t; });
    QVERIFY(testsupport::ativa(&f));
    f.cbb->setFocus();
    testsupport::digita(f.cbb, typed);
    QCOMPARE(f.cbb->currentText(), text);
    QCOMPARE(f.cbb->currentIndex(), index);
    QCOMPARE(f.cbb->lineEdit()->selectedText(), marked);
    // The three ways to ask agree: an index of -1, entrySelected() false and an empty
    // selectedEntry() go together.
    QCOMPARE(ui::entrySelected(f.cbb), index >= 0);
    QCOMPARE(ui::selectedEntry(f.cbb), index >= 0 ? text : QString());
    QCOMPARE(edits.last(), text);   // the change handler saw the final text last
    // Free text such as "xy" is not added to the list.
    QCOMPARE(entries(f.cbb).size(), 5);
}

// The completed part is marked, so the next key overwrites it. After "j" the cursor stands behind
// the J; "oã" moves it to 3 with the same entry still shown; x then replaces the rest and leaves
// "JOÃx", which begins no entry.
void TstControles::listaDeEscolhaProximaTeclaTrocaOCompletado()
{
    Form f;
    QVERIFY(testsupport::ativa(&f));
    f.cbb->setFocus();
    testsupport::digita(f.cbb, QStringLiteral("j"));
    QCOMPARE(f.cbb->currentText(), QStringLiteral("JOÃO DA SILVA"));
    testsupport::digita(f.cbb, QStringLiteral("oã"));
    QCOMPARE(f.cbb->currentText(), QStringLiteral("JOÃO DA SILVA"));
    QCOMPARE(f.cbb->lineEdit()->cursorPosition(), 3);
    testsupport::digita(f.cbb, QStringLiteral("x"));   // free text now
    QCOMPARE(f.cbb->currentText(), QStringLiteral("JOÃx"));
    QCOMPARE(f.cbb->currentIndex(), -1);
    QVERIFY(!ui::entrySelected(f.cbb));
}

void TstControles::listaDeEscolhaEditarTiraASelecao()
{
    Form f;
    QVERIFY(testsupport::ativa(&f));
    f.cbb->setFocus();
    testsupport::digita(f.cbb, QStringLiteral("jo"));
    QVERIFY(ui::entrySelected(f.cbb));
    // Completing again after a deletion would put back what was just removed, so Backspace leaves
    // "JO" with no entry selected although it still begins one.
    QTest::keyClick(f.cbb, Qt::Key_Backspace);   // removes the completed part
    QCOMPARE(f.cbb->currentText(), QStringLiteral("jo").toUpper());
    QVERIFY(!ui::entrySelected(f.cbb));
    QCOMPARE(ui::selectedEntry(f.cbb), QString());
    // A whole entry pasted in other letters: that entry.
    f.cbb->lineEdit()->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("maria"));
    QTest::keySequence(f.cbb, QKeySequence::Paste);
    // The pasted spelling stays in the box, while selectedEntry() gives the entry as the list has
    // it.
    QCOMPARE(f.cbb->currentText(), QStringLiteral("maria"));
    QCOMPARE(ui::selectedEntry(f.cbb), QStringLiteral("MARIA"));
    f.cbb->lineEdit()->selectAll();
    // Empties the box, then goes through free text back to empty; an empty text selects no entry.
    QTest::keyClick(f.cbb, Qt::Key_Delete);
    testsupport::digita(f.cbb, QStringLiteral("x"));
    QTest::keyClick(f.cbb, Qt::Key_Backspace);
    QCOMPARE(f.cbb->currentText(), QString());
    QCOMPARE(f.cbb->currentIndex(), -1);
}

void TstControles::listaDeEscolhaEntradaEscolhida()
{
    Form f;
    f.cbb->setCurrentIndex(2);
    QVERIFY(ui::entrySelected(f.cbb));
    QCOMPARE(ui::selectedEntry(f.cbb), QStringLiteral("MARIA"));
    f.cbb->setEditText(QStringLiteral("maria"));   // the same entry in other letters
    QVERIFY(ui::entrySelected(f.cbb));
    QCOMPARE(ui::selectedEntry(f.cbb), QStringLiteral("MARIA"));
    // Text set by code is not completed: "MARI" stays a mere prefix, and a prefix is not a
    // selection.
    f.cbb->setEditText(QStringLiteral("MARI"));
    QVERIFY(!ui::entrySelected(f.cbb));
    QComboBox empty;
    ui::makePickList(&empty);
    QVERIFY(!ui::entrySelected(&empty));
    // By default an editable QComboBox adds the typed text to its list on Enter; NoInsert prevents
    // that.
    QCOMPARE(empty.insertPolicy(), QComboBox::NoInsert);
}

void TstControles::listaDeEscolhaPreencherNaoSelecionaNada()
{
    QComboBox combo;
    ui::makePickList(&combo);
    // A plain QComboBox selects its first item when an empty list is filled, which would put
    // CENTRO in the box before the user has chosen anything.
    combo.addItems({QStringLiteral("CENTRO"), QStringLiteral("CENTRO SUL")});
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.currentText(), QString());
    // The trailing space decides: "centro" alone would complete to CENTRO, but with the space just
    // CENTRO SUL still matches.
    testsupport::digita(&combo, QStringLiteral("centro "));
    QCOMPARE(combo.currentText(), QStringLiteral("CENTRO SUL"));

    QComboBox typedFirst;
    ui::makePickList(&typedFirst);
    testsupport::digita(&typedFirst, QStringLiteral("12"));
    // "120" begins with the "12" already typed, but filling the list does not complete it;
    // completion answers typing.
    typedFirst.addItems({QStringLiteral("120"), QStringLiteral("7")});
    QCOMPARE(typedFirst.currentText(), QStringLiteral("12"));
    QCOMPARE(typedFirst.currentIndex(), -1);
}

void TstControles::listaDeEscolhaEmMaiusculas()
{
    QComboBox combo;
    combo.addItems({QStringLiteral("M12"), QStringLiteral("A7")});
    ui::makePickList(&combo);
    // Both behaviours share one edit here. Completion must still find M12 from a small m, and free
    // text such as "zé" becomes capitals, which a pick list alone would leave as typed.
    ui::makeUpperCase(combo.lineEdit());
    testsupport::digita(&combo, QStringLiteral("m"));
    QCOMPARE(combo.currentText(), QStringLiteral("M12"));
    QCOMPARE(combo.currentIndex(), 0);
    combo.clearEditText();
    testsupport::digita(&combo, QStringLiteral("zé"));
    QCOMPARE(combo.currentText(), QStringLiteral("ZÉ"));
    QCOMPARE(combo.currentIndex(), -1);
}

void TstControles::trocarItensMantemOTexto_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("selected");
    const QStringList withMaria{QStringLiteral("ANA"), QStringLiteral("MARIA"), QStringLiteral("ZECA")};
    const QStringList without{QStringLiteral("ANA"), QStringLiteral("ZECA")};
    QTest::newRow("free text, nothing selected") << "12" << withMaria << "";
    // MARIA moves from position 2 to 1, so the selection has to follow the entry and not its
    // number.
    QTest::newRow("entry still there, moved") << "mar" << withMaria << "MARIA";
    // The box keeps showing MARIA, now as free text with no entry behind it.
    QTest::newRow("entry gone") << "mar" << without << "";
    QTest::newRow("no entries left") << "mar" << QStringList() << "";
    // The entry moves from position 0 to 5, beyond the end of the old list of five.
    QTest::newRow("more entries than before") << "jo"
        << QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                        QStringLiteral("E"), QStringLiteral("JOÃO DA SILVA")}) << "JOÃO DA SILVA";
}

void TstControles::trocarItensMantemOTexto()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, items);
    QFETCH(QString, selected);
    Form f;
    QVERIFY(testsupport::ativa(&f));
    f.cbb->setFocus();
    testsupport::digita(f.cbb, typed);
    // For "mar" this records MARIA, cursor 3 and the marked "IA", which the refresh must leave
    // exactly so.
    const QString text = f.cbb->currentText();
    const int cursor = f.cbb->lineEdit()->cursorPosition();
    const QString marked = f.cbb->lineEdit()->selectedText();
    // The underscore avoids Qt's signals macro. The handlers are connected after the typing, so
    // the count covers the refresh alone.
    int signals_ = 0;
    connect(f.cbb, &QComboBox::editTextChanged, [&] { ++signals_; });
    connect(f.cbb, &QComboBox::currentIndexChanged, [&] { ++signals_; });

    ui::replaceItems(f.cbb, items);

    QCOMPARE(entries(f.cbb), items);
    QCOMPARE(f.cbb->currentText(), text);
    QCOMPARE(f.cbb->lineEdit()->cursorPosition(), cursor);
    QCOMPARE(f.cbb->lineEdit()->selectedText(), marked);
    QCOMPARE(ui::selectedEntry(f.cbb), selected);
    QCOMPARE(signals_, 0);   // a refresh is not an edit
    // Typing goes on where it was.
    testsupport::digita(f.cbb, QStringLiteral("9"));
    QCOMPARE(f.cbb->currentText(), f.cbb->lineEdit()->text());
}

void TstControles::trocarItensComAListaAberta()
{
    Form f;
    QVERIFY(testsupport::ativa(&f));
    f.cbb->setFocus();
    testsupport::digita(f.cbb, QStringLiteral("ma"));
    f.cbb->showPopup();
    QVERIFY(f.cbb->view()->isVisible());
    // MARTA also begins with the typed "ma", but the entry already chosen is kept.
    ui::replaceItems(f.cbb, {QStringLiteral("ANA"), QStringLiteral("MARIA"), QStringLiteral("MARTA")});
    QVERIFY(f.cbb->view()->isVisible());   // the list stays down
    QCOMPARE(f.cbb->currentText(), QStringLiteral("MARIA"));
    // The highlighted row of the open list follows MARIA from position 2 to 1; a highlight left on
    // the old row would be on MARTA.
    QCOMPARE(f.cbb->view()->currentIndex().data().toString(), QStringLiteral("MARIA"));
    f.cbb->hidePopup();
    QCOMPARE(f.cbb->currentText(), QStringLiteral("MARIA"));
    QCOMPARE(ui::selectedEntry(f.cbb), QStringLiteral("MARIA"));
}

// Accents sort with their letter and case is ignored; equal entries keep
// their order.
void TstControles::itensOrdenadosSeguemOIdioma()
{
    // By character code 'Á' would come after all the plain letters, and capitals before small
    // ones. The two "rua a - norte" entries differ in case alone, so they compare equal and show
    // whether the input order is kept.
    const QStringList items{QStringLiteral("rua b - CENTRO"), QStringLiteral("Ávila - SUL"),
                            QStringLiteral("RUA A - NORTE"), QStringLiteral("avenida - LESTE"),
                            QStringLiteral("rua a - norte"), QStringLiteral("Beco - OESTE")};
    QCOMPARE(ui::sortedItems(items),
             (QStringList{QStringLiteral("avenida - LESTE"), QStringLiteral("Ávila - SUL"),
                          QStringLiteral("Beco - OESTE"), QStringLiteral("RUA A - NORTE"),
                          QStringLiteral("rua a - norte"), QStringLiteral("rua b - CENTRO")}));
}

// Provides main() with a QApplication, which widgets need. The moc file is included below because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstControles)
#include "tst_controles.moc"
