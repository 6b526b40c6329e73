#include "registry/comum.h"

#include "platform/core/errors.h"
#include "platform/db/cachedquery.h"

namespace registro {

void localizaParaCadastro(db::CachedQuery *lista, const QString &coluna, const QString &texto,
                          const QString &naoEncontrado)
{
    lista->open();   // nothing happens when it is open already
    if (texto.isEmpty() || !lista->locate(coluna, texto))
        throw core::Refusal(naoEncontrado.arg(texto));
}

} // namespace registro
