/*
 * Builds the SQL script of sample rows that the screenshot program passes to its capture helper;
 * it only returns text and runs nothing itself.
 */
#include "tests/registry/apoio.h"

namespace apoio {

// Parents come before the rows that name their ids: city, neighbourhood, street, client. Keep that
// order and the fixed ids, since client 32345678 points at street 100, neighbourhood 10 and city
// 1.
QString dadosCadastro()
{
    // Inside the raw string only the doubled quote in d''arc is an escape, and it is SQL's. Street
    // 101 has a NULL referencia while 103 has an empty one, so both forms occur.
    return QStringLiteral(R"SQL(
INSERT INTO cidade (id_cidade, cidade, uf) VALUES (1, 'SÃO PAULO', 'SP'), (2, 'GUARULHOS', 'SP');
INSERT INTO bairro (id_bairro, bairro, id_cidade, ponto) VALUES
    (10, 'CENTRO', 1, 'P1'), (11, 'VILA NOVA ESPERANÇA', 1, 'P2'),
    (12, 'VILA NOVA', 1, 'P3'), (13, 'ÁGUA BRANCA', 2, 'P4');
INSERT INTO categoria_telefone (id_categoria, categoria_telefone) VALUES
    (1, 'RESIDENCIAL'), (2, 'COMERCIAL'), (3, 'CELULAR');
INSERT INTO logradouro (id_logradouro, logradouro, nome_logradouro, id_bairro, id_cidade, cep, referencia) VALUES
    (100, 'Rua', 'DAS FLORES', 10, 1, '01000-000', 'PERTO DA PRAÇA'),
    (101, 'Avenida', 'BRASIL', 11, 1, '02000-000', NULL),
    (102, 'Rua', 'DAS FLORES', 12, 1, '03000-000', NULL),
    (103, 'Travessa', 'SEM BAIRRO', NULL, 1, '', ''),
    (104, 'Alameda', 'DOS ANJOS', 13, 2, '07000-000', '');
INSERT INTO cliente (telefone, nome, id_logradouro, numero, complemento, antiga, id_bairro, id_cidade,
                     uf, cep, id_categoria, referencia, id_usuario, datacad) VALUES
    (32345678, 'JOÃO DA SILVA', 100, '12', 'APTO 3', '45', 10, 1, 'SP', '01000-000', 1, 'PORTÃO AZUL', 1, '2024-01-10 10:00:00'),
    (33334444, 'joana d''arc', 101, '500', '', '', 11, 1, 'SP', '02000-000', 2, '', 1, '2024-02-01 09:00:00'),
    (35556666, 'Érico Veríssimo', 102, '7', '', '', 12, 1, 'SP', '03000-000', 3, '', 1, '2024-03-01 08:00:00'),
    (36667777, 'JOSÉ 50% [A]*', 100, '1', '', '', 10, 1, 'SP', '', 1, '', 1, '2024-03-02 08:00:00');
)SQL");
}

} // namespace apoio
