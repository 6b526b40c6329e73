/*
 * Defines the ids once, so the registry windows share the same variables.
 */
#include "registry/estado.h"

qint32 IdLogradouroCadCliente = 0;
qint32 IdBairroCadCliente = 0;
qint32 IdCidadeCadCliente = 0;
qint32 IdCategoriaCadCliente = 0;

qint32 IdBairroInicioLogradouro = 0;
qint32 IdBairroFimLogradouro = 0;
qint32 IdCidadeLogradouro = 0;
