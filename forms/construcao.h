#pragma once

#include <QStringList>

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QTableWidget;
class QWidget;

// The pieces of the windows built in code rather than drawn in a .ui file:
// the sign-in, the users' registry, the audit.
namespace janelas {

// A push button named `nome` that Enter never presses as the window's
// default: Enter belongs to the boxes and to the button with the focus.
QPushButton *botao(QWidget *dono, const char *nome, const QString &texto);

// A grid that shows rows and edits none: a click selects the whole row, the
// last column reaches the right edge, no row numbers.
QTableWidget *gradeDeConsulta(QWidget *dono, const char *nome, const QStringList &titulos);

// The buttons at the foot of the window, in this order, to the right.
QHBoxLayout *linhaDeBotoes(std::initializer_list<QPushButton *> botoes);

} // namespace janelas
