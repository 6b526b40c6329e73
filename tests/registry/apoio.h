#pragma once

#include <QString>

// The rows the registry tests stand on.
namespace apoio {

// Cities, neighbourhoods (server order 10 CENTRO, 11 VILA NOVA ESPERANÇA,
// 12 VILA NOVA, 13 ÁGUA BRANCA), phone categories 1 RESIDENCIAL,
// 2 COMERCIAL, 3 CELULAR, streets and clients:
//   100 Rua DAS FLORES, CENTRO          101 Avenida BRASIL, VILA NOVA ESPERANÇA
//   102 Rua DAS FLORES, VILA NOVA       103 Travessa SEM BAIRRO (no neighbourhood)
//   104 Alameda DOS ANJOS, ÁGUA BRANCA (no client)
//   32345678 JOÃO DA SILVA    33334444 joana d'arc
//   35556666 Érico Veríssimo  36667777 JOSÉ 50% [A]*
QString dadosCadastro();

} // namespace apoio
