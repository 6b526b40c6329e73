/*
 * Checks what Enter and Esc do in windows that have the keyboard conventions of ui installed. Each
 * test builds a window, installs the conventions, activates it through testsupport::ativa, sets
 * the focus and sends keys, then judges by the focused widget, signal spies and what is still
 * visible. Activation comes before the focus checks because QApplication::focusWidget reports a
 * widget only in the active window. Form supplies the mix of controls that Enter has to stop at or
 * pass over.
 */
#include "platform/ui/controls.h"
#include "platform/ui/keyboard.h"

#include "tests/support/gui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// edtA, edtB (no tab stop), cbb, edtC, edtHidden (hidden), edtOff (disabled),
// btnOk (the dialog's default button), chkFim: in this tab order.
struct Form : QDialog {
    // Qt appends each new widget to the focus chain, so the order of these declarations is the tab
    // order. Moving one changes where the tests expect Enter to go.
    QLineEdit *edtA = new QLineEdit(this);
    QLineEdit *edtB = new QLineEdit(this);
    QComboBox *cbb = new QComboBox(this);
    QLineEdit *edtC = new QLineEdit(this);
    QLineEdit *edtHidden = new QLineEdit(this);
    QLineEdit *edtOff = new QLineEdit(this);
    QPushButton *btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    QCheckBox *chkFim = new QCheckBox(QStringLiteral("Fim"), this);

    Form()
    {
        auto *layout = new QVBoxLayout(this);
        // The casts give the braced list a single element type, which the loop needs to deduce it.
        for (QWidget *w : {static_cast<QWidget *>(edtA), static_cast<QWidget *>(edtB),
                           static_cast<QWidget *>(cbb), static_cast<QWidget *>(edtC),
                           static_cast<QWidget *>(edtHidden), static_cast<QWidget *>(edtOff),
                           static_cast<QWidget *>(btnOk), static_cast<QWidget *>(chkFim)})
            layout->addWidget(w);
        // ClickFocus accepts the mouse but not Tab, so moving on from edtA goes to cbb.
        edtB->setFocusPolicy(Qt::ClickFocus);
        // An editable combo has an inner line edit that reacts to Return by itself and can add its
        // text to the list. Its focus is reported as the combo's, so the tests compare with cbb.
        cbb->setEditable(true);
        cbb->addItems({QStringLiteral("UM"), QStringLiteral("DOIS"), QStringLiteral("TRES")});
        // A child hidden explicitly stays hidden when the dialog is shown.
        edtHidden->hide();
        edtOff->setEnabled(false);
        // A plain QDialog presses its default button when Enter is hit in a line edit, which is
        // what the click counts guard against.
        btnOk->setDefault(true);
    }
};

} // namespace

class TstTeclado : public QObject {
    Q_OBJECT

private slots:
    void enterAndaComoTab();
    void teclasEnterEShift_data();
    void teclasEnterEShift();
    void enterAlcancaControlesAcrescentadosDepois();
    void enterApertaBotaoFocadoNaJanelaPrincipal();
    void enterNumMenuRealcadoAbreOMenu();
    void enterNaListaAbertaAceitaAEntrada();
    void enterSoApertaBotoes_data();
    void enterSoApertaBotoes();
    void esc_data();
    void esc();
    void escIgnoradoDeixaAosControlesSeuEsc();
};

void TstTeclado::enterAndaComoTab()
{
    Form f;
    ui::installEnterMovesFocus(&f);
    // Both spies have to stay at 0 while Enter only moves the focus; clicked may rise only once
    // the button itself has it.
    QSignalSpy clicked(f.btnOk, &QPushButton::clicked);
    QSignalSpy returned(f.edtA, &QLineEdit::returnPressed);
    QVERIFY(testsupport::ativa(&f));
    f.edtA->setFocus();

    QTest::keyClick(f.edtA, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.cbb);            // edtB is no tab stop
    QCOMPARE(returned.count(), 0);                           // swallowed before the edit
    QCOMPARE(clicked.count(), 0);                            // and before the dialog's default button
    QTest::keyClick(f.cbb, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.edtC);
    QCOMPARE(f.cbb->count(), 3);                             // the combo inserted nothing
    QTest::keyClick(f.edtC, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.btnOk);          // hidden and disabled boxes passed by
    QCOMPARE(clicked.count(), 0);

    QTest::keyClick(f.btnOk, Qt::Key_Return);               // the second Enter presses the button
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(QApplication::focusWidget(), f.btnOk);
    QVERIFY(f.isVisible());

    // The focus is set by hand because Enter on the button presses it and goes no further.
    f.chkFim->setFocus();
    QTest::keyClick(f.chkFim, Qt::Key_Return);              // the last control wraps to the first
    QCOMPARE(QApplication::focusWidget(), f.edtA);
    QVERIFY(!f.chkFim->isChecked());                         // a check box is passed, not pressed
}

void TstTeclado::teclasEnterEShift_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // The keypad key arrives with KeypadModifier set, so a handler that demanded no modifiers
    // would miss it.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Shift+Return goes forwards too") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
}

void TstTeclado::teclasEnterEShift()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Form f;
    ui::installEnterMovesFocus(&f);
    QVERIFY(testsupport::ativa(&f));
    // From the combo the two directions differ: forwards is edtC, while backwards would be edtA,
    // since edtB is no tab stop.
    f.cbb->setFocus();
    QTest::keyClick(f.cbb, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QApplication::focusWidget(), f.edtC);
}

void TstTeclado::enterAlcancaControlesAcrescentadosDepois()
{
    Form f;
    ui::installEnterMovesFocus(&f);
    QVERIFY(testsupport::ativa(&f));
    // Created after the convention was installed, so a handler attached only to the controls
    // present at that time would not see its keys.
    auto *late = new QLineEdit(&f);
    f.layout()->addWidget(late);
    // A child added to a window that is already visible stays hidden until it is shown, and a
    // hidden one cannot take the focus.
    late->show();
    // Puts the new edit after chkFim, at the end of the chain, so Enter there must wrap round to
    // edtA.
    QWidget::setTabOrder(f.chkFim, late);
    late->setFocus();
    QTest::keyClick(late, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.edtA);
}

void TstTeclado::enterApertaBotaoFocadoNaJanelaPrincipal()
{
    // Outside a dialog a push button takes no Enter of its own.
    QWidget main;
    auto *layout = new QVBoxLayout(&main);
    auto *edt = new QLineEdit(&main);
    auto *btn = new QPushButton(QStringLiteral("&Limpar"), &main);
    layout->addWidget(edt);
    layout->addWidget(btn);
    ui::installEnterMovesFocus(&main);
    QSignalSpy clicked(btn, &QPushButton::clicked);
    QVERIFY(testsupport::ativa(&main));
    btn->setFocus();
    QTest::keyClick(btn, Qt::Key_Return);
    // Exactly one click: a press by the convention and another by the button for the same key
    // would give 2.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(QApplication::focusWidget(), btn);
}

void TstTeclado::enterNumMenuRealcadoAbreOMenu()
{
    // Alt alone puts the menu bar into keyboard navigation; Enter there opens
    // the highlighted menu, as it would anywhere, instead of moving the focus.
    QMainWindow main;
    QMenu *menu = main.menuBar()->addMenu(QStringLiteral("&Radio"));
    menu->addAction(QStringLiteral("&Locar"));
    auto *central = new QWidget(&main);
    auto *layout = new QVBoxLayout(central);
    auto *edtA = new QLineEdit(central);
    auto *edtB = new QLineEdit(central);
    layout->addWidget(edtA);
    layout->addWidget(edtB);
    main.setCentralWidget(central);
    ui::installEnterMovesFocus(&main);
    QVERIFY(testsupport::ativa(&main));
    edtA->setFocus();
    // The menu bar reacts to Alt pressed and released with no other key in between. The focus
    // check after it proves that navigation began; without that the Enter below would test
    // something else.
    QTest::keyPress(edtA, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(edtA, Qt::Key_Alt);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(main.menuBar()));
    QTest::keyClick(main.menuBar(), Qt::Key_Return);
    QCOMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(menu));
    // Closes the popup before main, which owns the menu, goes out of scope.
    QTest::keyClick(menu, Qt::Key_Escape);
}

void TstTeclado::enterNaListaAbertaAceitaAEntrada()
{
    Form f;
    ui::installEnterMovesFocus(&f);
    QVERIFY(testsupport::ativa(&f));
    f.cbb->setFocus();
    // Starts from UM at index 0, so one Down lands on DOIS at index 1.
    f.cbb->setCurrentIndex(0);
    f.cbb->showPopup();
    QWidget *popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    // The popup is a container and its list normally holds the focus. Keys go to that list, or to
    // the popup if nothing inside has the focus.
    QWidget *list = popup->focusWidget() ? popup->focusWidget() : popup;
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(f.cbb->currentText(), QStringLiteral("DOIS"));
    QCOMPARE(QApplication::focusWidget(), f.cbb);            // the first Enter only chose
    QTest::keyClick(f.cbb, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.edtC);
}

void TstTeclado::enterSoApertaBotoes_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

// Buttons that are not auto-default: Enter in a box presses nothing and
// moves nothing; on a focused button it presses that button only.
void TstTeclado::enterSoApertaBotoes()
{
    QFETCH(int, key);
    QDialog d;
    auto *layout = new QVBoxLayout(&d);
    auto *edt = new QLineEdit(&d);
    auto *ok = new QPushButton(QStringLiteral("&Ok"), &d);
    auto *cancela = new QPushButton(QStringLiteral("&Cancela"), &d);
    for (QWidget *w : {static_cast<QWidget *>(edt), static_cast<QWidget *>(ok), static_cast<QWidget *>(cancela)})
        layout->addWidget(w);
    for (QPushButton *b : {ok, cancela}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the line
        // edit would then press one of them.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    ui::installEnterPressesButtons(&d);
    QSignalSpy okClicked(ok, &QPushButton::clicked);
    QSignalSpy cancelaClicked(cancela, &QPushButton::clicked);
    QVERIFY(testsupport::ativa(&d));

    edt->setFocus();
    QTest::keyClick(edt, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), edt);
    QCOMPARE(okClicked.count() + cancelaClicked.count(), 0);

    cancela->setFocus();
    QTest::keyClick(cancela, Qt::Key(key));
    // Both counts were still 0 after the Enter in the edit, so this single click belongs to the
    // key just sent.
    QCOMPARE(cancelaClicked.count(), 1);
    QCOMPARE(okClicked.count(), 0);
    QVERIFY(d.isVisible());
}

void TstTeclado::esc_data()
{
    QTest::addColumn<QString>("install");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::newRow("closes") << "closes" << int(Qt::NoModifier) << true;
    // The rows with modifiers check that the outcome is the same whatever is held down with Esc.
    QTest::newRow("closes with Shift") << "closes" << int(Qt::ShiftModifier) << true;
    QTest::newRow("closes with Ctrl") << "closes" << int(Qt::ControlModifier) << true;
    QTest::newRow("closes with Alt") << "closes" << int(Qt::AltModifier) << true;
    QTest::newRow("closes with Enter convention too") << "enter+closes" << int(Qt::NoModifier) << true;
    QTest::newRow("ignored") << "ignored" << int(Qt::NoModifier) << false;
    QTest::newRow("ignored with Shift") << "ignored" << int(Qt::ShiftModifier) << false;
    QTest::newRow("ignored with Enter convention") << "enter+ignored" << int(Qt::NoModifier) << false;
}

void TstTeclado::esc()
{
    QFETCH(QString, install);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    Form f;
    // The row's text picks the helpers by its two ends: enter+ignored installs the Enter
    // convention and then the ignoring of Esc, while closes installs the closing alone. Rows with
    // both show that one convention does not disturb the other.
    if (install.startsWith(QLatin1String("enter")))
        ui::installEnterMovesFocus(&f);
    if (install.endsWith(QLatin1String("closes")))
        ui::installEscCloses(&f);
    else
        ui::installEscIgnored(&f);
    // Shows that the window closed by being rejected, and just once, which its visibility alone
    // would not tell.
    QSignalSpy rejected(&f, &QDialog::rejected);
    QVERIFY(testsupport::ativa(&f));
    f.edtC->setFocus();
    QTest::keyClick(f.edtC, Qt::Key_Escape, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.isVisible(), !closes);
    QCOMPARE(rejected.count(), closes ? 1 : 0);
    if (!closes) {
        // Also with the focus on the window itself.
        f.setFocus();
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(f.isVisible());
    }
}

void TstTeclado::escIgnoradoDeixaAosControlesSeuEsc()
{
    // A dropped-down list still closes on Esc, and the window stays.
    Form f;
    ui::installEscIgnored(&f);
    QVERIFY(testsupport::ativa(&f));
    f.cbb->setFocus();
    f.cbb->showPopup();
    QWidget *popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    // The first Esc belongs to the open list. The convention on the window must neither swallow it
    // nor let it go on to close the dialog.
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(f.isVisible());
}

QTEST_MAIN(TstTeclado)
#include "tst_teclado.moc"
