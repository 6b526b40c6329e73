#pragma once

#include <QString>

// The client record of the phone lookup.
struct TCliente {
    QString Nome;
    QString Logradouro;
    QString NomeLogradouro;
    QString Numero;
    QString Complemento;
    QString Antiga;
    QString Bairro;
    QString Cidade;
    QString Cep;
    QString UF;
    QString CategoriaTelefone;
    QString Ponto;
    qint32 Chamadas = 0;
    QString PontoReferencia;
    // The ids of this client's row (0 where the column is null). A window
    // that keeps an order of its own takes them from here, so a lookup made
    // by another window never changes what that order carries.
    qint32 IdLogradouro = 0;
    qint32 IdBairro = 0;
    qint32 IdCategoria = 0;
};

// Lookup state of the last client found (by any window): 0 at start,
// written only by BuscaClienteTelefone, never reset. The console's order
// does not read it: it keeps the ids of its own lookup (TCliente::Id...).
extern qint32 IdLogradouroCliente;
extern qint32 IdBairroCliente;
extern qint32 IdCategoriaCliente;

// Looks the phone up in VW_CONSULTA_CLIENTE_TEL through
// DMBUSCA->QryConsultaCliente, which stays open: its result is empty when no
// client has that phone.
TCliente BuscaClienteTelefone(const QString &telefone);
