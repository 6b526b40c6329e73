#include "data/services/listas.h"

#include "data/UDMBUSCA.h"
#include "data/udmMotoqueiro.h"

namespace {

enum class Abertura { Nova, SeFechada };

// One column of a cached query as a list of strings: every row from the
// first, in the order the server sent them, a null read as "". The query
// stays open with its cursor past the last row.
QStringList colunaComoLista(db::CachedQuery *query, const QString &column, Abertura abertura)
{
    QStringList lista;
    if (abertura == Abertura::Nova)
        query->close();
    query->open();                 // an open query is read as it stands
    for (query->first(); !query->eof(); query->next())
        lista.append(query->field(column).asString());
    return lista;
}

} // namespace

QStringList CarregaMotoqueirosPlantao()
{
    return colunaComoLista(DMMotoqueiro->CdsListaMotoPlantao, QStringLiteral("nr_matricula"), Abertura::Nova);
}

QStringList CarregaMotoqueirosAtivos()
{
    return colunaComoLista(DMMotoqueiro->CdsListaMotoqueiro, QStringLiteral("nr_matricula"), Abertura::SeFechada);
}

QStringList CarregaCategoriasTelefone()
{
    return colunaComoLista(DMBUSCA->CdsCategoriaTelefone, QStringLiteral("Categoria_telefone"), Abertura::SeFechada);
}

QStringList CarregaCidades()
{
    return colunaComoLista(DMBUSCA->CdsListaCidade, QStringLiteral("Cidade"), Abertura::SeFechada);
}

QStringList CarregaRuasBairros()
{
    return colunaComoLista(DMBUSCA->CdsListaRuabairro, QStringLiteral("RuaBairro"), Abertura::SeFechada);
}

QStringList CarregaBairros()
{
    return colunaComoLista(DMBUSCA->CdsListaBairro, QStringLiteral("bairro"), Abertura::SeFechada);
}

QStringList CarregaTrajetos()
{
    return colunaComoLista(DMBUSCA->CdsListaTrajeto, QStringLiteral("Trajeto"), Abertura::SeFechada);
}

QStringList CarregaPainelRadios()
{
    return colunaComoLista(DMBUSCA->CdsListaRadioMoto, QStringLiteral("RadioMoto"), Abertura::Nova);
}
