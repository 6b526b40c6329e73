#include "history/filtros.h"

#include "platform/core/errors.h"
#include "platform/db/cachedquery.h"

#include <QComboBox>
#include <QCompleter>

const char *const kTodos = "(todos)";

void PreencheFiltro(QComboBox *cbb, db::CachedQuery *lista, const QString &campoNome, const QString &campoChave)
{
    if (!lista->isOpen())
        lista->open();
    cbb->clear();
    cbb->addItem(QString::fromUtf8(kTodos), QVariant());
    const int nome = lista->fieldIndex(campoNome);
    const int chave = lista->fieldIndex(campoChave);
    if (nome < 0 || chave < 0)
        throw core::Error(QStringLiteral("A lista %1 não tem os campos %2 e %3").arg(lista->objectName(), campoNome, campoChave));
    for (int r = 0; r < lista->recordCount(); ++r)
        cbb->addItem(lista->value(r, nome).toString(), lista->value(r, chave));
    cbb->setCurrentIndex(0);
    // A combo that is not editable has no completer, so these calls must stay behind this test.
    if (cbb->isEditable()) {
        cbb->setInsertPolicy(QComboBox::NoInsert);
        cbb->completer()->setCompletionMode(QCompleter::PopupCompletion);
        cbb->completer()->setFilterMode(Qt::MatchContains);
        cbb->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    }
}

namespace {

QVariant chave(QComboBox *cbb, const QString &campo)
{
    const QString texto = cbb->currentText().trimmed();
    if (texto.isEmpty() || texto == QString::fromUtf8(kTodos))
        return {};
    // The lookup goes by text because typing does not move the current index. The match is on the
    // whole text, ignoring case: "centro" finds "Centro", "cent" is refused, and of two equal
    // names the first wins.
    const int i = cbb->findText(texto, Qt::MatchFixedString);
    if (i < 0)
        throw core::Refusal(QStringLiteral("%1 \"%2\" não está na lista; escolha um da lista ou deixe %3.")
                                .arg(campo, texto, QString::fromUtf8(kTodos)));
    return cbb->itemData(i);
}

} // namespace

int ChaveDoFiltro(QComboBox *cbb, const QString &campo)
{
    return chave(cbb, campo).toInt();
}

QString ChaveTextoDoFiltro(QComboBox *cbb, const QString &campo)
{
    const QVariant v = chave(cbb, campo);
    return v.isValid() ? v.toString() : QString();
}
