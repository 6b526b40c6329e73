/*
 * Checks how modal windows are built, parented, shown and destroyed. A test that opens one first
 * queues a lambda on a zero timer and then makes the blocking call, AbreFormModal or
 * ui::openModal; the lambda runs inside the nested event loop, looks at the active window and
 * closes it, and the assertions follow once the call returns. The main window made in initTestCase
 * lives through the run and is the expected parent and the expected top window after each closing.
 * The static counters of the window class are shared, so init resets them.
 */
#include "platform/core/errors.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

#include "tests/support/gui.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A secondary window as the program writes them: a fresh one per opening, a
// shared instance variable that stays empty.
class TfrmTeste : public QDialog {
public:
    static TfrmTeste *instance;
    // Counts constructions that got past the failNext check, so a failed one leaves it unchanged.
    static int built;
    static bool failNext;
    QLineEdit *edtValor = new QLineEdit(this);

    explicit TfrmTeste(QWidget *parent) : QDialog(parent)
    {
        // The flag is cleared before the throw, so it fails one construction only and must be set
        // again for another. The QDialog base already exists and is a child of the parent here;
        // unwinding destroys it and takes it off the parent's child list.
        if (failNext) {
            failNext = false;
            throw core::Error(QStringLiteral("Falha ao criar a janela"));
        }
        ++built;
        edtValor->setObjectName(QStringLiteral("edtValor"));
        (new QVBoxLayout(this))->addWidget(edtValor);
        ui::installEscCloses(this);
    }
};
TfrmTeste *TfrmTeste::instance = nullptr;
int TfrmTeste::built = 0;
bool TfrmTeste::failNext = false;

// The window open now, if it is one of ours.
TfrmTeste *shown()
{
    // Null when no modal window is active and also when the active one is of another type, so
    // callers check before use.
    return dynamic_cast<TfrmTeste *>(QApplication::activeModalWidget());
}

// Runs `step` once the modal loop that starts next is running.
void inLoop(std::function<void()> step)
{
    // The step has to be queued before the blocking call. Steps capture the test's locals by
    // reference, so they must have run before the test function returns.
    QTimer::singleShot(0, std::move(step));
}

} // namespace

class TstModal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cadaAberturaEUmaJanelaNova();
    void janelaDestruidaAoFimDoSeuLaco_data();
    void janelaDestruidaAoFimDoSeuLaco();
    void construcaoQueFalhaNaoMostraNada();
    void janelasEmpilhamSobreADoTopo();
    void maximizadaQuandoAJanelaPede_data();
    void maximizadaQuandoAJanelaPede();
    void centradaNaTelaNaoSobreOPai();

private:
    QMainWindow *m_main = nullptr;
};

void TstModal::initTestCase()
{
    m_main = new QMainWindow;
    m_main->setWindowTitle(QStringLiteral("frmPrincipal"));
    QVERIFY(testsupport::ativa(m_main));
    QCOMPARE(ui::mainWindow(), m_main);
    QCOMPARE(ui::topWindow(), m_main);
    QMainWindow second;   // a later main window does not take over
    QCOMPARE(ui::mainWindow(), m_main);
}

void TstModal::init()
{
    // Qt Test calls init before each test function and each data row, so the exact counts hold
    // whatever ran before.
    TfrmTeste::built = 0;
    TfrmTeste::failNext = false;
}

void TstModal::cadaAberturaEUmaJanelaNova()
{
    // A QPointer turns null when its object is destroyed, which tells a destroyed window from one
    // that is merely hidden.
    QPointer<TfrmTeste> first;
    inLoop([&] {
        first = shown();
        if (!first)
            return;
        QVERIFY(ui::topWindow() == first);
        first->edtValor->setFocus();
        testsupport::digita(first->edtValor, QStringLiteral("12345"));
        first->close();
    });
    AbreFormModal(TfrmTeste::instance);
    QVERIFY(first.isNull());               // destroyed when its loop ended
    QCOMPARE(TfrmTeste::built, 1);

    // The marker survives if the step finds no window, so an empty result below can only come from
    // an edit that was really read.
    QString seen = QStringLiteral("<no window>");
    inLoop([&] {
        if (TfrmTeste *w = shown()) {
            seen = w->edtValor->text();
            QVERIFY(w != first.data());
            w->close();
        }
    });
    AbreFormModal(TfrmTeste::instance);
    QCOMPARE(TfrmTeste::built, 2);
    QCOMPARE(seen, QString());              // the value typed in the first is gone
    QVERIFY(TfrmTeste::instance == nullptr);
    QCOMPARE(ui::topWindow(), m_main);
}

void TstModal::janelaDestruidaAoFimDoSeuLaco_data()
{
    QTest::addColumn<QString>("how");
    // Esc goes through the handler the window's constructor installs; the other two rows end by
    // accept(). The last adds Qt's own deletion on close, which must not collide with the one
    // openModal does.
    QTest::newRow("Esc") << "esc";
    QTest::newRow("accept by code") << "accept";
    QTest::newRow("window asks to be deleted on close") << "deleteOnClose";
}

void TstModal::janelaDestruidaAoFimDoSeuLaco()
{
    QFETCH(QString, how);
    QPointer<QDialog> window;
    bool stillThereAfterLoop = false;
    inLoop([&] {
        window = shown();
        if (!window)
            return;
        if (how == QLatin1String("esc"))
            QTest::keyClick(window, Qt::Key_Escape);
        else
            window->accept();
    });
    ui::openModal([&](QWidget *parent) -> QDialog * {
        auto *w = new TfrmTeste(parent);
        if (how == QLatin1String("deleteOnClose"))
            w->setAttribute(Qt::WA_DeleteOnClose);
        // Still alive right after the loop: openModal destroys it itself.
        connect(w, &QDialog::finished, w, [&] { stillThereAfterLoop = true; });
        return w;
    });
    QVERIFY(stillThereAfterLoop);
    QVERIFY(window.isNull());
    QVERIFY(!shown());
}

void TstModal::construcaoQueFalhaNaoMostraNada()
{
    // Collects the message boxes, so the error text can be read back below.
    ui::ScriptedMessages script;
    TfrmTeste::failNext = true;
    bool opened = false;
    // The constructor throws before a window exists, so this step may still be waiting;
    // processEvents below gives it its turn.
    inLoop([&] { opened = shown() != nullptr; });
    // As a menu action runs it: through the general handler.
    QVERIFY(!ui::guarded([] { AbreFormModal(TfrmTeste::instance); }));
    QCoreApplication::processEvents();
    QVERIFY(!opened);
    QCOMPARE(TfrmTeste::built, 0);
    QCOMPARE(script.errors(), QStringList{QStringLiteral("Falha ao criar a janela")});
    QVERIFY(m_main->findChildren<QDialog *>().isEmpty());   // nothing left behind
    QCOMPARE(ui::topWindow(), m_main);

    // The first failure used the flag up. Without ui::guarded around the call the exception
    // reaches the caller.
    TfrmTeste::failNext = true;
    QVERIFY_THROWS_EXCEPTION(core::Error, AbreFormModal(TfrmTeste::instance));
}

void TstModal::janelasEmpilhamSobreADoTopo()
{
    QWidget *outerParent = nullptr;
    QWidget *innerParent = nullptr;
    // A plain pointer, kept because the QPointer is null by the time of the final checks. It is
    // compared, never dereferenced.
    QWidget *outerSeen = nullptr;
    bool innerOnTop = false;
    QPointer<TfrmTeste> outer;
    inLoop([&] {
        outer = shown();
        outerSeen = outer;
        if (!outer)
            return;
        // Queued from inside the first loop, so it fires in the second, where the inner window is
        // the active modal one. The outer step stays blocked in openModal until the inner window
        // closes.
        inLoop([&] {
            if (TfrmTeste *inner = shown()) {
                innerParent = inner->parentWidget();
                innerOnTop = ui::topWindow() == inner;
                inner->close();
            }
        });
        ui::openModal([&](QWidget *parent) -> QDialog * { return new TfrmTeste(parent); });
        // Back in the first window, which takes input again.
        if (ui::topWindow() == outer)
            outer->close();
    });
    ui::openModal([&](QWidget *parent) -> QDialog * {
        outerParent = parent;
        return new TfrmTeste(parent);
    });
    QCOMPARE(outerParent, m_main);
    QVERIFY(outerSeen != nullptr);
    QCOMPARE(innerParent, outerSeen);
    QVERIFY(innerOnTop);
    QVERIFY(outer.isNull());
    QCOMPARE(TfrmTeste::built, 2);
    QCOMPARE(ui::topWindow(), m_main);
}

void TstModal::maximizadaQuandoAJanelaPede_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("window state") << "state" << true;
    QTest::newRow("property in the .ui") << "property" << true;
    QTest::newRow("not asked") << "" << false;
}

void TstModal::maximizadaQuandoAJanelaPede()
{
    QFETCH(QString, how);
    QFETCH(bool, maximised);
    // Copied while the window is open, because it no longer exists after openModal returns.
    Qt::WindowStates state;
    bool seen = false;
    inLoop([&] {
        if (TfrmTeste *w = shown()) {
            seen = true;
            state = w->windowState();
            w->close();
        }
    });
    ui::openModal([&](QWidget *parent) -> QDialog * {
        auto *w = new TfrmTeste(parent);
        if (how == QLatin1String("state"))
            w->setWindowState(Qt::WindowMaximized);
        else if (how == QLatin1String("property"))
            w->setProperty("openMaximized", true);
        return w;
    });
    QVERIFY(seen);
    // The state is a set of flags; masking keeps other bits, such as the active one, out of the
    // comparison.
    QCOMPARE(bool(state & Qt::WindowMaximized), maximised);
}

void TstModal::centradaNaTelaNaoSobreOPai()
{
    // A small parent in the corner has its centre near (100, 75), so a dialog centred over it
    // would miss the screen's centre.
    m_main->setGeometry(0, 0, 200, 150);
    QDialog d(m_main);
    d.setFixedSize(300, 120);
    d.show();
    ui::centreOnScreen(&d);
    const QPoint centre = d.screen()->availableGeometry().center();
    // The distance is the horizontal plus the vertical offset. One pixel is allowed for
    // whole-number centres: a frame 300 wide starting at 0 ends at 299 and has its centre at 149.
    QVERIFY2((d.frameGeometry().center() - centre).manhattanLength() <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(d.frameGeometry().center().x()).arg(d.frameGeometry().center().y())));
}

QTEST_MAIN(TstModal)
#include "tst_modal.moc"
