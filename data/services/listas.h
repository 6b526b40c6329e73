#pragma once

#include <QStringList>

// List builders: each returns a new list of strings (the caller copies it into
// a control). Duplicates kept, server order kept, null read as "".
// CarregaPainelRadios and CarregaMotoqueirosPlantao query afresh on every
// call; the others read their cached query as it is when it is open.
QStringList CarregaMotoqueirosPlantao();   // DMMotoqueiro->CdsListaMotoPlantao, nr_matricula
QStringList CarregaMotoqueirosAtivos();    // DMMotoqueiro->CdsListaMotoqueiro, nr_matricula
QStringList CarregaCategoriasTelefone();   // DMBUSCA->CdsCategoriaTelefone, Categoria_telefone
QStringList CarregaCidades();              // DMBUSCA->CdsListaCidade, Cidade
QStringList CarregaRuasBairros();          // DMBUSCA->CdsListaRuabairro, RuaBairro
QStringList CarregaBairros();              // DMBUSCA->CdsListaBairro, bairro
QStringList CarregaTrajetos();             // DMBUSCA->CdsListaTrajeto, Trajeto
QStringList CarregaPainelRadios();         // DMBUSCA->CdsListaRadioMoto, RadioMoto
