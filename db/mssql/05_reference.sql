-- Fixed rows every database needs: user 1 (every write of the program carries
-- it), the cash book 15 the rental windows post into, the status of radios and
-- rentals, and the types of courier movements and cash entries. The same rows
-- as db/sqlite/04_reference.sql.
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
SET NOCOUNT ON;
GO

IF NOT EXISTS (SELECT 1 FROM dbo.usuario WHERE id_usuario = 1)
BEGIN
    SET IDENTITY_INSERT dbo.usuario ON;
    INSERT INTO dbo.usuario (id_usuario, nm_usuario, login) VALUES (1, N'CENTRAL', N'central');
    SET IDENTITY_INSERT dbo.usuario OFF;
END;
GO

IF NOT EXISTS (SELECT 1 FROM dbo.tb_caixa WHERE id_caixa = 15)
    INSERT INTO dbo.tb_caixa (id_caixa, ds_caixa) VALUES (15, N'CAIXA CENTRAL');
GO

MERGE dbo.tb_status_radio AS alvo
USING (VALUES (1, N'DISPONÍVEL'),
              (2, N'LOCADO'),
              (3, N'EM MANUTENÇÃO'),
              (4, N'EXTRAVIADO'),
              (5, N'DEVOLVIDO'),
              (6, N'CANCELADO')) AS origem (id_status, ds_status)
   ON alvo.id_status = origem.id_status
 WHEN NOT MATCHED THEN INSERT (id_status, ds_status) VALUES (origem.id_status, origem.ds_status);
GO

MERGE dbo.tb_tipo_movimento AS alvo
USING (VALUES (1, N'PAGAMENTO'),
              (2, N'PAGAMENTO NA LOCAÇÃO'),
              (3, N'DÉBITO DE LOCAÇÃO'),
              (4, N'AJUSTE'),
              (5, N'ESTORNO DE LOCAÇÃO CANCELADA')) AS origem (id_tipo_movimento, ds_tipo_movimento)
   ON alvo.id_tipo_movimento = origem.id_tipo_movimento
 WHEN NOT MATCHED THEN INSERT (id_tipo_movimento, ds_tipo_movimento)
                       VALUES (origem.id_tipo_movimento, origem.ds_tipo_movimento);
GO

MERGE dbo.tb_tipo_lancamento AS alvo
USING (VALUES (1, N'RECEBIMENTO DE LOCAÇÃO DE RÁDIO', 1),
              (2, N'DESPESA', 0),
              (3, N'SUPRIMENTO DE CAIXA', 1),
              (4, N'SANGRIA DE CAIXA', 0),
              (5, N'ESTORNO DE LOCAÇÃO CANCELADA', 1)) AS origem (id_tipo_lancamento, ds_tipo_lancamento, fl_receita)
   ON alvo.id_tipo_lancamento = origem.id_tipo_lancamento
 WHEN NOT MATCHED THEN INSERT (id_tipo_lancamento, ds_tipo_lancamento, fl_receita)
                       VALUES (origem.id_tipo_lancamento, origem.ds_tipo_lancamento, origem.fl_receita);
GO

-- Every version of the schema these scripts create. A step of db/mssql/upgrade
-- adds its row here as well as recording it when it runs on an older database.
MERGE dbo.tb_versao_esquema AS alvo
USING (VALUES (1, N'esquema inicial'),
              (2, N'saldo do motoqueiro guardado'),
              (3, N'ids nunca reaproveitados'),
              (4, N'destino e trajeto nos últimos pedidos'),
              (5, N'versão da linha do cliente'),
              (6, N'cancelamento de locação'),
              (7, N'endereço do cliente guardado'),
              (8, N'acesso dos usuários e auditoria')) AS origem (versao, descricao)
   ON alvo.versao = origem.versao
 WHEN NOT MATCHED THEN INSERT (versao, descricao) VALUES (origem.versao, origem.descricao);
GO
