#include "registry/comum.h"

#include "platform/core/errors.h"
#include "platform/db/cachedquery.h"

namespace registro {

void verificaTamanho(const QString &campo, const QString &texto, int tamanho)
{
    if (texto.size() > tamanho)
        throw core::Refusal(QStringLiteral("O campo %1 aceita no máximo %2 caracteres (tem %3).")
                                .arg(campo)
                                .arg(tamanho)
                                .arg(texto.size()));
}

void localizaParaCadastro(db::CachedQuery *lista, const QString &coluna, const QString &texto,
                          const QString &naoEncontrado)
{
    lista->open();   // nothing happens when it is open already
    if (texto.isEmpty() || !lista->locate(coluna, texto))
        throw core::Refusal(naoEncontrado.arg(texto));
}

} // namespace registro
