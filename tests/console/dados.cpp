/*
 * Gives the console tests their starting rows as one string of SQL. The statements run from
 * parents to children, so a row's city, neighbourhood, street or category is there before the row
 * that points at it. The last statement ends in a semicolon too, which lets a test append its own
 * inserts to the string. The ids are fixed because tests name them directly.
 */
#include "tests/console/dados.h"

QString dadosConsole()
{
    // Orders take ids 1 to 8, so the next one registered is 9, a number tests count on. Order 8
    // belongs to another phone, and order 7 alone has a destination, a route and a note. Courier
    // 1003 and radio 30 are left without a rental, and route 202 has no destination neighbourhood.
    return QStringLiteral(
        "INSERT INTO cidade (id_cidade, cidade, uf) VALUES (1, 'CURITIBA', 'PR');"
        // CENTRO CIVICO comes before CENTRO, whose name begins it.
        "INSERT INTO bairro (id_bairro, bairro, id_cidade, ponto) VALUES"
        " (10, 'CENTRO CIVICO', 1, 'P1'), (11, 'CENTRO', 1, 'P2'), (12, 'BATEL', 1, 'P3'), (13, 'ÁGUA VERDE', 1, NULL);"
        "INSERT INTO categoria_telefone (id_categoria, categoria_telefone) VALUES (1, 'RESIDENCIAL'), (2, 'COMERCIAL');"
        "INSERT INTO logradouro (id_logradouro, logradouro, nome_logradouro, id_bairro, id_cidade) VALUES"
        " (100, 'RUA', 'DAS FLORES', 11, 1), (101, 'RUA', 'XV DE NOVEMBRO', 12, 1), (102, 'AVENIDA', 'SETE DE SETEMBRO', 12, 1);"
        "INSERT INTO cliente (id_cliente, telefone, nome, id_logradouro, numero, complemento, antiga, id_bairro,"
        " id_cidade, uf, cep, id_categoria, referencia) VALUES"
        " (1, 32221111, 'MARIA SOUZA', 100, '120', 'AP 3', '45', 11, 1, 'PR', '80010-000', 1, 'PERTO DA PRAÇA');"
        "INSERT INTO categoria_valor (id_categoria_valor, descricao, valorDia, valorNoite) VALUES"
        " (1, 'CURTA', 7.5, 9), (2, 'LONGA', 12.25, 15.5);"
        "INSERT INTO trajeto2009 (id_trajeto, trajeto, id_bairro_origem, id_bairro_destino, id_categoria_valor) VALUES"
        " (200, 'CENTRO/BATEL', 11, 12, 1), (201, 'BATEL/CENTRO', 12, 11, 1),"
        " (202, 'CENTRO/BARIGUI', 11, NULL, 2), (203, 'CENTRO/CENTRO CIVICO', 11, 10, 2);"
        "INSERT INTO pedido (id_pedido, telefone, solicitante, valor, id_motoqueiro, id_usuario, obs) VALUES"
        " (1, 32221111, 'S1', 7.5, '1001', 1, ''), (2, 32221111, 'S2', 7.5, '1001', 1, ''),"
        " (3, 32221111, 'S3', 7.5, '1002', 1, ''), (4, 32221111, 'S4', 7.5, '1002', 1, ''),"
        " (5, 32221111, 'S5', 7.5, '1001', 1, ''), (6, 32221111, 'S6', 7.5, '1001', 1, ''),"
        " (7, 32221111, 'S7', 12.25, '1002', 1, 'PORTAO AZUL'), (8, 32229999, 'OUTRO', 7.5, '1001', 1, '');"
        "UPDATE pedido SET id_destino = 12, id_trajeto = 200 WHERE id_pedido = 7;"
        "INSERT INTO tb_motoqueiro (nr_matricula, nome) VALUES (1001, 'JOAO'), (1002, 'PEDRO'), (1003, 'ANA');"
        "INSERT INTO tb_radio (cd_radio, nr_serial) VALUES (12, 'SN12'), (7, 'SN7'), (30, 'SN30');"
        "INSERT INTO tb_locacao_radio (nr_matricula, cd_radio) VALUES (1001, 12), (1002, 7);");
}
