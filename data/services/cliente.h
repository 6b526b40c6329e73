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
};

// Lookup state of the last client found (by either window): 0 at start,
// written only by BuscaClienteTelefone, never reset.
extern qint32 IdLogradouroCliente;
extern qint32 IdBairroCliente;
extern qint32 IdCategoriaCliente;

// Looks the phone up in VW_CONSULTA_CLIENTE_TEL through
// DMBUSCA->QryConsultaCliente, which stays open: its result is empty when no
// client has that phone.
TCliente BuscaClienteTelefone(const QString &telefone);
