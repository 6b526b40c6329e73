#pragma once

// What the tests of the registry windows, the rental corrections and the
// new-company walk share: filling a window's boxes by name, running one of
// the console's menu entries with steps inside the window it opens, and a
// look at the database through the program's own connection.

#include "tests/support/cenario.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace cadastros {

// The console, the window steps and the small working day, for the tests
// of this folder (`using namespace cadastros;` brings them all).
using namespace testsupport;
using namespace cenario;

void clica(QDialog *janela, const char *botao);
// The text of a box of the window.
QString texto(QDialog *janela, const char *caixa);
// A courier's balance as the rental windows read it.
double saldo(const char *matricula);
// A rental through the console's rental window, as an operator makes it
// (Yes to its confirmation); the window is empty again after it.
void loca(Console &c, const QString &matricula, const QString &radio, const QString &pagamento);

// "edtNome=JOÃO": types into the box (an editable combo too); a combo that
// cannot be typed in takes the entry with that text.
void preenche(QDialog *janela, const QStringList &campos);

// Runs `acao` on the console; `passo` runs inside the window it opens, which
// is closed afterwards. Fails the test when no window opened.
void naJanela(Console &console, const char *acao, const std::function<void(QDialog *)> &passo);

// The first column of the first row of `sql`, run on the program's own
// connection (DM), so it sees the file the program works on.
QVariant valor(const QString &sql);
QStringList linhas(const QString &sql);   // each row's cells joined by '|'

// The registry tables, as text, to show that nothing was written.
QString retratoCadastros(testsupport::AppFixture &fixture);

} // namespace cadastros
