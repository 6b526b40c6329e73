#pragma once

namespace ui {

// Makes a combo box with an accessible name announce that name, its label,
// whatever entry it shows (Qt's own interface on X11 reports the shown entry
// as the name, so "Destino" is heard as the street chosen). The entry stays
// the combo's value. Safe to call more than once; call before windows show.
void installAccessibility();

} // namespace ui
