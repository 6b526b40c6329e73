-- Indexes of the server database, one for every lookup the program makes.
-- The same as db/sqlite/02_indexes.sql. Filtered indexes need
-- QUOTED_IDENTIFIER and ANSI_NULLS on (sqlcmd: -I).
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
GO

-- Client by phone; by name prefix; by street.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_cliente_telefone' AND object_id = OBJECT_ID(N'dbo.cliente'))
    CREATE NONCLUSTERED INDEX ix_cliente_telefone ON dbo.cliente (telefone);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_cliente_nome' AND object_id = OBJECT_ID(N'dbo.cliente'))
    CREATE NONCLUSTERED INDEX ix_cliente_nome ON dbo.cliente (nome);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_cliente_logradouro' AND object_id = OBJECT_ID(N'dbo.cliente'))
    CREATE NONCLUSTERED INDEX ix_cliente_logradouro ON dbo.cliente (id_logradouro);
-- Client by address prefix (the kept cliente.endereco).
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_cliente_endereco' AND object_id = OBJECT_ID(N'dbo.cliente'))
    CREATE NONCLUSTERED INDEX ix_cliente_endereco ON dbo.cliente (endereco);
GO
-- Streets by name prefix and by neighbourhood.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_logradouro_nome' AND object_id = OBJECT_ID(N'dbo.logradouro'))
    CREATE NONCLUSTERED INDEX ix_logradouro_nome ON dbo.logradouro (nome_logradouro, logradouro);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_logradouro_bairro' AND object_id = OBJECT_ID(N'dbo.logradouro'))
    CREATE NONCLUSTERED INDEX ix_logradouro_bairro ON dbo.logradouro (id_bairro);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_bairro_nome' AND object_id = OBJECT_ID(N'dbo.bairro'))
    CREATE NONCLUSTERED INDEX ix_bairro_nome ON dbo.bairro (bairro);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_bairro_cidade' AND object_id = OBJECT_ID(N'dbo.bairro'))
    CREATE NONCLUSTERED INDEX ix_bairro_cidade ON dbo.bairro (id_cidade);
GO
-- Routes by name prefix and by category.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_trajeto2009_trajeto' AND object_id = OBJECT_ID(N'dbo.trajeto2009'))
    CREATE NONCLUSTERED INDEX ix_trajeto2009_trajeto ON dbo.trajeto2009 (trajeto);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_trajeto2009_categoria' AND object_id = OBJECT_ID(N'dbo.trajeto2009'))
    CREATE NONCLUSTERED INDEX ix_trajeto2009_categoria ON dbo.trajeto2009 (id_categoria_valor);
GO
-- A phone's orders, newest first (last orders, calls counted per phone).
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_pedido_telefone' AND object_id = OBJECT_ID(N'dbo.pedido'))
    CREATE NONCLUSTERED INDEX ix_pedido_telefone ON dbo.pedido (telefone, id_pedido);
GO
-- A phone's last orders through VW_PEDIDO_NEW ("telefone like @p"): a seek
-- on the phone's text form, newest first. An index on a computed column
-- needs ARITHABORT on as well.
SET ARITHABORT ON;
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_pedido_telefone_texto' AND object_id = OBJECT_ID(N'dbo.pedido'))
    CREATE NONCLUSTERED INDEX ix_pedido_telefone_texto ON dbo.pedido (telefone_texto, id_pedido);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_pedido_data' AND object_id = OBJECT_ID(N'dbo.pedido'))
    CREATE NONCLUSTERED INDEX ix_pedido_data ON dbo.pedido (data);
GO
-- Active couriers.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_motoqueiro_saida' AND object_id = OBJECT_ID(N'dbo.tb_motoqueiro'))
    CREATE NONCLUSTERED INDEX ix_motoqueiro_saida ON dbo.tb_motoqueiro (dt_saida);
GO
-- At most one open rental per radio and per courier.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ux_locacao_radio_aberta' AND object_id = OBJECT_ID(N'dbo.tb_locacao_radio'))
    CREATE UNIQUE NONCLUSTERED INDEX ux_locacao_radio_aberta ON dbo.tb_locacao_radio (cd_radio) WHERE dt_devolucao IS NULL;
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ux_locacao_motoqueiro_aberta' AND object_id = OBJECT_ID(N'dbo.tb_locacao_radio'))
    CREATE UNIQUE NONCLUSTERED INDEX ux_locacao_motoqueiro_aberta ON dbo.tb_locacao_radio (nr_matricula) WHERE dt_devolucao IS NULL;
GO
-- A courier's rentals (counts, last rental) and rentals by date.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_locacao_motoqueiro' AND object_id = OBJECT_ID(N'dbo.tb_locacao_radio'))
    CREATE NONCLUSTERED INDEX ix_locacao_motoqueiro ON dbo.tb_locacao_radio (nr_matricula, dt_locacao);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_locacao_radio' AND object_id = OBJECT_ID(N'dbo.tb_locacao_radio'))
    CREATE NONCLUSTERED INDEX ix_locacao_radio ON dbo.tb_locacao_radio (cd_radio);
GO
-- Courier account: balance and statement by courier and date.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_movimento_motoqueiro' AND object_id = OBJECT_ID(N'dbo.tb_movimento_motoqueiro'))
    CREATE NONCLUSTERED INDEX ix_movimento_motoqueiro ON dbo.tb_movimento_motoqueiro (nr_matricula, dt_lancamento);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_movimento_locacao' AND object_id = OBJECT_ID(N'dbo.tb_movimento_motoqueiro'))
    CREATE NONCLUSTERED INDEX ix_movimento_locacao ON dbo.tb_movimento_motoqueiro (id_locacao);
GO
-- Cash book by date.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_lancamento_caixa_data' AND object_id = OBJECT_ID(N'dbo.tb_lancamento_caixa'))
    CREATE NONCLUSTERED INDEX ix_lancamento_caixa_data ON dbo.tb_lancamento_caixa (dt_lancamento);
GO
