/*
 * Supplies the fixed rows that scenario tests start from and turns what a test leaves behind into
 * comparable text. Table contents go through the fixture's snapshot, so taking retrato before and
 * after an action shows whether it changed those tables; message boxes become a prefix for their
 * kind followed by their text.
 */
#include "tests/support/cenario.h"

namespace cenario {

// The rows depend on one another, so a change to one has to be carried through. An order's value
// is the day fare of its route's category: order 3 takes route 202, category 2, hence 12.25. The
// open rental is spread over three tables: radio 103 has id_status 2, rental 1 ties it to courier
// 1004 at 15.20, and the courier movement repeats that rental and amount. User 1 is referred to
// but not inserted here. The rental's dates use SQLite's datetime('now'), so their text differs
// from run to run, unlike that of the orders.
QString dados()
{
    return QStringLiteral(R"SQL(
INSERT INTO cidade (id_cidade, cidade, uf) VALUES (1, 'CURITIBA', 'PR');
INSERT INTO bairro (id_bairro, bairro, id_cidade, ponto) VALUES
    (11, 'CENTRO', 1, 'P1'), (12, 'BATEL', 1, 'P2'), (13, 'ÁGUA VERDE', 1, NULL);
INSERT INTO categoria_telefone (id_categoria, categoria_telefone) VALUES
    (1, 'RESIDENCIAL'), (2, 'COMERCIAL'), (3, 'CELULAR');
INSERT INTO logradouro (id_logradouro, logradouro, nome_logradouro, id_bairro, id_cidade, cep, referencia) VALUES
    (100, 'RUA', 'DAS FLORES', 11, 1, '80010-000', 'PERTO DA PRAÇA'),
    (101, 'RUA', 'XV DE NOVEMBRO', 12, 1, '80020-000', NULL);
INSERT INTO cliente (id_cliente, telefone, nome, id_logradouro, numero, complemento, antiga, id_bairro,
                     id_cidade, uf, cep, id_categoria, referencia, id_usuario) VALUES
    (1, 32221111, 'MARIA SOUZA', 100, '120', 'AP 3', '45', 11, 1, 'PR', '80010-000', 1, 'PORTÃO AZUL', 1);
INSERT INTO categoria_valor (id_categoria_valor, descricao, valorDia, valorNoite) VALUES
    (1, 'CURTA', 7.5, 9), (2, 'LONGA', 12.25, 15.5);
INSERT INTO trajeto2009 (id_trajeto, trajeto, id_bairro_origem, id_bairro_destino, id_categoria_valor) VALUES
    (200, 'CENTRO/BATEL', 11, 12, 1), (201, 'BATEL/CENTRO', 12, 11, 1), (202, 'CENTRO/ÁGUA VERDE', 11, 13, 2);
INSERT INTO pedido (id_pedido, telefone, solicitante, id_logradouro, numero, id_bairro, id_destino, id_trajeto,
                    valor, id_motoqueiro, id_categoria, id_usuario, obs, data) VALUES
    (1, 32221111, 'MARIA', 100, '120', 11, 12, 200, 7.5, '1001', 1, 1, '', '2024-05-02 08:00:00'),
    (2, 32221111, 'MARIA', 100, '120', 11, 12, 200, 7.5, '1002', 1, 1, '', '2024-05-02 09:00:00'),
    (3, 32221111, 'JOSÉ', 100, '120', 11, 13, 202, 12.25, '1001', 1, 1, 'PORTÃO', '2024-05-02 10:00:00');
INSERT INTO tb_categoria_diaria (id_categoria_diaria, ds_categoria_diaria, vl_categoria) VALUES
    (1, 'DIARIA COMUM', 15.20), (2, 'ISENTO', 0);
INSERT INTO tb_motoqueiro (nr_matricula, nome, id_categoria_diaria, vl_limite_debito) VALUES
    (1001, 'JOÃO DA SILVA', 1, 20), (1002, 'MARIA SOUZA', 2, 10), (1004, 'CARLOS COM RADIO', 1, 50);
INSERT INTO tb_radio (cd_radio, nr_serial, id_status) VALUES
    (101, 'SN-0101', 1), (102, 'SN-0102', 1), (103, 'SN-0103', 2);
INSERT INTO tb_locacao_radio (id_locacao, nr_matricula, cd_radio, id_tipo_locacao, id_categoria_diaria,
                              vl_locacao, vl_pagamento, dt_locacao, id_usuario, id_status) VALUES
    (1, 1004, 103, 1, 1, 15.20, 0, datetime('now', 'localtime'), 1, 2);
INSERT INTO tb_movimento_motoqueiro (nr_matricula, id_locacao, fl_credito, vl_movimento,
                                     id_tipo_movimento, dt_lancamento, id_usuario) VALUES
    (1004, 1, 0, 15.20, 3, datetime('now', 'localtime'), 1);
)SQL");
}

QString retrato(testsupport::AppFixture &fixture)
{
    // The queries are appended to a list returned by value, so other users of tabelasDaLocacao are
    // unaffected. Each sorts by its key, which keeps a mere change in row order from looking like
    // a change in the data.
    return fixture.snapshot(testsupport::tabelasDaLocacao()
                            << QStringLiteral("select * from pedido order by id_pedido")
                            << QStringLiteral("select * from cliente order by id_cliente")
                            << QStringLiteral("select * from trajeto2009 order by id_trajeto"));
}

QString descreve(const ui::BoxRecord &box)
{
    // An Error box with the text "x" becomes "erro: x". Information leaves the switch for the last
    // return, which also serves as the result for a kind the switch does not name.
    switch (box.kind) {
    case ui::BoxRecord::Kind::Error:
        return QStringLiteral("erro: ") + box.text;
    case ui::BoxRecord::Kind::Confirmation:
        return QStringLiteral("pergunta: ") + box.text;
    case ui::BoxRecord::Kind::Information:
        break;
    }
    return QStringLiteral("info: ") + box.text;
}

// Keeps the order of boxes(), so an expected list checks the sequence as well as the texts; with
// no boxes it is empty.
QStringList descreve(const ui::ScriptedMessages &boxes)
{
    QStringList out;
    for (const ui::BoxRecord &b : boxes.boxes())
        out << descreve(b);
    return out;
}

} // namespace cenario
