-- Fixed rows every database needs: user 1 (every write of the program carries
-- it), the cash book 15 the rental windows post into, the status of radios and
-- rentals, and the types of courier movements and cash entries. The same rows
-- as db/mssql/05_reference.sql.

INSERT OR IGNORE INTO usuario (id_usuario, nm_usuario, login) VALUES (1, 'CENTRAL', 'central');

INSERT OR IGNORE INTO tb_caixa (id_caixa, ds_caixa) VALUES (15, 'CAIXA CENTRAL');

INSERT OR IGNORE INTO tb_status_radio (id_status, ds_status) VALUES
    (1, 'DISPONÍVEL'),
    (2, 'LOCADO'),
    (3, 'EM MANUTENÇÃO'),
    (4, 'EXTRAVIADO'),
    (5, 'DEVOLVIDO'),
    (6, 'CANCELADO');

INSERT OR IGNORE INTO tb_tipo_movimento (id_tipo_movimento, ds_tipo_movimento) VALUES
    (1, 'PAGAMENTO'),
    (2, 'PAGAMENTO NA LOCAÇÃO'),
    (3, 'DÉBITO DE LOCAÇÃO'),
    (4, 'AJUSTE'),
    (5, 'ESTORNO DE LOCAÇÃO CANCELADA');

INSERT OR IGNORE INTO tb_tipo_lancamento (id_tipo_lancamento, ds_tipo_lancamento, fl_receita) VALUES
    (1, 'RECEBIMENTO DE LOCAÇÃO DE RÁDIO', 1),
    (2, 'DESPESA', 0),
    (3, 'SUPRIMENTO DE CAIXA', 1),
    (4, 'SANGRIA DE CAIXA', 0),
    (5, 'ESTORNO DE LOCAÇÃO CANCELADA', 1);

-- Version 1, the schema these scripts started from. The program records the
-- versions of its upgrade steps (db/sqlite/upgrade) when it creates a database.
INSERT OR IGNORE INTO tb_versao_esquema (versao, descricao) VALUES (1, 'esquema inicial');
