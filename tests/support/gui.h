#pragma once

// Driving the real widgets offscreen as an operator does: a window shown and
// active, keys typed (accented letters too), a box emptied, a control left,
// steps inside the modal window an action opens, and what a list, a combo or
// a grid shows.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

namespace testsupport {

// A named child of `janela`; ends the test run (qFatal) when there is none
// or it is of another kind, so a renamed control shows at once.
QObject *filhoObjeto(QObject *janela, const char *nome, const QMetaObject &tipo);
template <typename T = QLineEdit>
T *filho(QObject *janela, const char *nome)
{
    return static_cast<T *>(filhoObjeto(janela, nome, T::staticMetaObject));
}

// Shows a window and makes it the active one, so that focus and "leaving" a
// box happen as on a desktop (the offscreen platform activates on request
// only). Returns whether it became active.
bool ativa(QWidget *janela);

// Types `texto` key by key into `w`, accented letters included (QTest's own
// keyClicks knows only ASCII).
void digita(QWidget *w, const QString &texto);
// Empties a box as an operator does: select all, Backspace.
void apaga(QWidget *w);
// Focus on `w` and type there. Keys go to the focused widget, as from a
// keyboard: for an editable combo the combo itself, which hands them to its
// line edit after its own filters (the pick lists' type-ahead) saw them.
void focaEDigita(QWidget *w, const QString &texto);
// Enter or Tab on the focused control.
void enter();
void tab();

// Runs `passo` inside the next modal window's loop (the window that the
// following action opens); `passo` gets that window and closes it. Returns a
// flag that tells afterwards whether a modal window was there. A window the
// step leaves open (a check inside it failed, or it was never closed) is
// closed here, with the windows over it, and the test fails at once instead
// of waiting on it.
std::shared_ptr<bool> dentroDoModal(std::function<void(QDialog *)> passo);
// Closes the modal windows from the topmost down to `janela`, inclusive.
void fechaModaisAte(QWidget *janela);
// Runs `acao`; if it opens a modal window, `dentro` runs while it is shown
// and the window is then closed. Returns whether a modal window opened.
bool noModal(const std::function<void()> &acao, const std::function<void(QWidget *)> &dentro = {});

QStringList linhas(const QListWidget *lista);
QStringList itens(const QComboBox *combo);
// A grid cell as its model shows it; the column by number or by its title.
QString celula(const QTableView *grade, int linha, int coluna);
QString celula(const QTableView *grade, int linha, const QString &titulo);

} // namespace testsupport
