-- Indexes of the embedded database (SQLite), one for every lookup the program
-- makes. The same as db/mssql/02_indexes.sql.

-- Client by phone; by name prefix (collation CI of the column); by street.
CREATE INDEX IF NOT EXISTS ix_cliente_telefone ON cliente (telefone);
CREATE INDEX IF NOT EXISTS ix_cliente_nome ON cliente (nome);
CREATE INDEX IF NOT EXISTS ix_cliente_logradouro ON cliente (id_logradouro);
-- Client by address prefix (the kept cliente.endereco, collation CI).
CREATE INDEX IF NOT EXISTS ix_cliente_endereco ON cliente (endereco);

-- Streets by name prefix and by neighbourhood.
CREATE INDEX IF NOT EXISTS ix_logradouro_nome ON logradouro (nome_logradouro, logradouro);
CREATE INDEX IF NOT EXISTS ix_logradouro_bairro ON logradouro (id_bairro);

CREATE INDEX IF NOT EXISTS ix_bairro_nome ON bairro (bairro);
CREATE INDEX IF NOT EXISTS ix_bairro_cidade ON bairro (id_cidade);

-- Routes by name prefix and by category.
CREATE INDEX IF NOT EXISTS ix_trajeto2009_trajeto ON trajeto2009 (trajeto);
CREATE INDEX IF NOT EXISTS ix_trajeto2009_categoria ON trajeto2009 (id_categoria_valor);

-- A phone's orders, newest first (last orders, calls counted per phone).
CREATE INDEX IF NOT EXISTS ix_pedido_telefone ON pedido (telefone, id_pedido);
-- A phone's last orders through VW_PEDIDO_NEW: its text form, newest first.
CREATE INDEX IF NOT EXISTS ix_pedido_telefone_texto ON pedido (telefone_texto, id_pedido);
CREATE INDEX IF NOT EXISTS ix_pedido_data ON pedido (data);

-- Active couriers.
CREATE INDEX IF NOT EXISTS ix_motoqueiro_saida ON tb_motoqueiro (dt_saida);

-- At most one open rental per radio and per courier.
CREATE UNIQUE INDEX IF NOT EXISTS ux_locacao_radio_aberta
    ON tb_locacao_radio (cd_radio) WHERE dt_devolucao IS NULL;
CREATE UNIQUE INDEX IF NOT EXISTS ux_locacao_motoqueiro_aberta
    ON tb_locacao_radio (nr_matricula) WHERE dt_devolucao IS NULL;
-- A courier's rentals (counts, last rental) and rentals by date.
CREATE INDEX IF NOT EXISTS ix_locacao_motoqueiro ON tb_locacao_radio (nr_matricula, dt_locacao);
CREATE INDEX IF NOT EXISTS ix_locacao_radio ON tb_locacao_radio (cd_radio);

-- Courier account: balance and statement by courier and date.
CREATE INDEX IF NOT EXISTS ix_movimento_motoqueiro ON tb_movimento_motoqueiro (nr_matricula, dt_lancamento);
CREATE INDEX IF NOT EXISTS ix_movimento_locacao ON tb_movimento_motoqueiro (id_locacao);

-- Cash book by date.
CREATE INDEX IF NOT EXISTS ix_lancamento_caixa_data ON tb_lancamento_caixa (dt_lancamento);
