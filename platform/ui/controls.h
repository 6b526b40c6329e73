#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <functional>

class QListWidget;
class QWidget;

namespace ui {

// "Leaving" a control: a focus-out caused by Tab, Backtab, a mouse click or
// code; a focus-out because a popup or another window opened is not leaving.
// Calls handler (through the general error handler) on each leave.
void onExit(QWidget *control, std::function<void()> handler);

// Upper-case entry: letters typed are entered as capitals.
void makeUpperCase(QLineEdit *edit);

// Accepts only the digits 0-9 (and Backspace/editing keys).
void makeDigitsOnly(QLineEdit *edit);

// Editable pick-list combo: typing completes to the first entry that begins
// with the typed text, ignoring case (accented capitals too), and selects it.
// "An entry is selected" means currentIndex() >= 0 and the text is that
// entry's (as completed or chosen); free text selects nothing.
// The combo starts with no entry selected and an empty text, and filling it
// (addItems) selects nothing either, as an operator expects of a box not yet
// typed in. Call it once the combo has its model.
void makePickList(QComboBox *combo);
bool entrySelected(const QComboBox *combo);
QString selectedEntry(const QComboBox *combo);   // "" when none

// The entries of a sorted combo: in the program locale's order, ignoring
// case; entries that compare equal keep their order.
QStringList sortedItems(QStringList items);

// Replaces the entries, keeping the text typed or chosen (also while the
// list is dropped down).
void replaceItems(QComboBox *combo, const QStringList &items);

// Widens a side list so that its longest entry shows whole, with room for
// the scroll bar; never narrower than `minimum`. Call after filling it.
void fitListWidth(QListWidget *list, int minimum);

} // namespace ui
