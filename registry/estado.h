#pragma once

#include <QtGlobal>

// Registration state of the client and street registry windows: program-wide
// ids, 0 at program start, overwritten by the combo exits of the windows (and
// by a registration that resolves a combo it finds unresolved), never reset.
// They outlive the windows and carry over to the next opening.

// Client registry (TfrmCliente): the street row and phone category chosen.
extern qint32 IdLogradouroCadCliente;   // sent as @ID_LOGRADOURO
extern qint32 IdBairroCadCliente;       // sent as @ID_BAIRRO
extern qint32 IdCidadeCadCliente;       // sent as @ID_CIDADE
extern qint32 IdCategoriaCadCliente;    // sent as @ID_CATEGORIA

// Street registry (TfrmCadLogradouro): start and end neighbourhoods, city.
extern qint32 IdBairroInicioLogradouro; // sent as @IDBAIRRO
extern qint32 IdBairroFimLogradouro;    // sent as @idbairrof
extern qint32 IdCidadeLogradouro;       // sent as @idcidade
