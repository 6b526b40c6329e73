#pragma once

#include <QString>

class QComboBox;
namespace db {
class CachedQuery;
}

// Filter combos of the history windows: "(todos)" first, then one entry per
// row of a list, each carrying its key. Editable ones complete as the
// operator types any part of a name.
void PreencheFiltro(QComboBox *cbb, db::CachedQuery *lista, const QString &campoNome, const QString &campoChave);

// The key of the entry whose text the combo shows: 0 (or "") for an empty
// box or "(todos)"; a text that is no entry is refused, naming the field,
// and nothing is queried.
int ChaveDoFiltro(QComboBox *cbb, const QString &campo);
QString ChaveTextoDoFiltro(QComboBox *cbb, const QString &campo);

extern const char *const kTodos;   // "(todos)"
