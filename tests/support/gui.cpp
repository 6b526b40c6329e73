/*
 * Sends synthetic keys and focus changes to Qt widgets and reads back what they show. Typing and
 * key helpers end in QTest key events, sent either to a given widget or to the one with the focus.
 * The modal helpers queue a zero-delay timer before the window opens, so that its callback runs
 * inside the window's own event loop while the opening call is still blocked. For that reason
 * dentroDoModal comes before the action that opens the window, while noModal runs the action
 * itself.
 */
#include "tests/support/gui.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace testsupport {

QObject *filhoObjeto(QObject *janela, const char *nome, const QMetaObject &tipo)
{
    const QString procurado = QString::fromLatin1(nome);
    QObject *outro = nullptr;
    // The search is recursive and several children may share a name, so a match of the wrong kind
    // does not end it; it is kept for the error text.
    for (QObject *c : janela->findChildren<QObject *>(procurado)) {
        if (tipo.cast(c))
            return c;
        outro = c;
    }
    if (outro)
        qFatal("%s in %s is a %s, not a %s", nome, janela->metaObject()->className(),
               outro->metaObject()->className(), tipo.className());
    qFatal("no control %s in %s", nome, janela->metaObject()->className());
    return nullptr;
}

bool ativa(QWidget *janela)
{
    janela->show();
    janela->activateWindow();
    QApplication::setActiveWindow(janela);
    return QTest::qWaitForWindowActive(janela);
}

void digita(QWidget *w, const QString &texto)
{
    for (QChar c : texto) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            // Qt's key codes for Latin-1 letters equal their capitals' code points: 'ã' (U+00E3)
            // gives 0xC3, Key_Atilde. A capital beyond 0xFF, such as that of 'ÿ' (U+0178), has no
            // such code. The typed character itself travels as the event's text.
            const char16_t up = c.toUpper().unicode();
            const Qt::Key key = up <= 0xff ? Qt::Key(up) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
        }
    }
}

void apaga(QWidget *w)
{
    QLineEdit *edit = qobject_cast<QLineEdit *>(w);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        edit = combo->lineEdit();
    if (edit) {
        // An empty box gets no key at all, so no handler sees a Backspace that changes nothing.
        if (edit->text().isEmpty())
            return;
        edit->selectAll();
    }
    QTest::keyClick(w, Qt::Key_Backspace);
}

void focaEDigita(QWidget *w, const QString &texto)
{
    w->setFocus();
    digita(w, texto);
}

namespace {

void noFocado(Qt::Key tecla)
{
    QWidget *foco = QApplication::focusWidget();
    if (!foco) {
        // qFail records the failure but does not leave the calling test, which goes on after
        // enter() or tab().
        QTest::qFail("no control has the focus", __FILE__, __LINE__);
        return;
    }
    QTest::keyClick(foco, tecla);
}

} // namespace

void enter()
{
    noFocado(Qt::Key_Return);
}

void tab()
{
    noFocado(Qt::Key_Tab);
}

std::shared_ptr<bool> dentroDoModal(std::function<void(QDialog *)> passo)
{
    // Shared between the caller and the timer's callback, because the callback runs after this
    // function has returned.
    auto houve = std::make_shared<bool>(false);
    QTimer::singleShot(0, qApp, [houve, passo = std::move(passo)] {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal)
            return;
        *houve = true;
        QApplication::setActiveWindow(modal);
        // Turns null if the step deletes the window, which is then taken as closed.
        QPointer<QDialog> janela(modal);
        passo(modal);
        // A step always closes its window. One still open means a check
        // failed inside the step (a failed QVERIFY returns from it) or the
        // step forgot to close it: either way the test would wait on the
        // window until the harness kills it. The window goes, with every
        // window opened over it, and the test fails with what went wrong.
        if (!janela || !janela->isVisible())
            return;
        // A check that failed inside the step has already been reported; its message is kept as
        // the cause.
        if (!QTest::currentTestFailed())
            QTest::qFail(qPrintable(QStringLiteral("the window %1 was still open after its step")
                                        .arg(janela->objectName())),
                         __FILE__, __LINE__);
        fechaModaisAte(janela);
    });
    return houve;
}

void fechaModaisAte(QWidget *janela)
{
    // The limit of 20 rounds ends the loop when a window refuses to close.
    for (int i = 0; i < 20 && janela && janela->isVisible(); ++i) {
        QWidget *topo = QApplication::activeModalWidget();
        if (!topo)
            topo = janela;
        if (auto *d = qobject_cast<QDialog *>(topo))
            d->reject();
        else
            topo->close();
        if (topo == janela)
            break;
    }
}

bool noModal(const std::function<void()> &acao, const std::function<void(QWidget *)> &dentro)
{
    bool abriu = false;
    QTimer::singleShot(0, qApp, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            abriu = true;
            if (dentro)
                dentro(modal);
            modal->close();
        }
    });
    acao();
    // If the action opened no modal window, the timer may still be pending. It has to run here,
    // while the locals it captures by reference exist.
    QCoreApplication::processEvents();
    return abriu;
}

QStringList linhas(const QListWidget *lista)
{
    QStringList out;
    for (int i = 0; i < lista->count(); ++i)
        out << lista->item(i)->text();
    return out;
}

QStringList itens(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

QString celula(const QTableView *grade, int linha, int coluna)
{
    const QAbstractItemModel *m = grade->model();
    return m->data(m->index(linha, coluna)).toString();
}

QString celula(const QTableView *grade, int linha, const QString &titulo)
{
    const QAbstractItemModel *m = grade->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == titulo)
            return m->data(m->index(linha, c), Qt::DisplayRole).toString();
    }
    qFatal("no column %s", qPrintable(titulo));
    return QString();
}

} // namespace testsupport
