-- The client's address kept with the client: cliente.endereco, the text the
-- client file shows (street type, name and number), filled for every client
-- and then kept by the triggers tg_cliente_endereco and tg_logradouro_endereco;
-- its index drives the address search. The two client views that read it come
-- with 03_views.sql, run after the steps. Safe to run twice.
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
GO

IF COL_LENGTH(N'dbo.cliente', N'endereco') IS NULL
    ALTER TABLE dbo.cliente ADD endereco nvarchar(400) COLLATE Latin1_General_CI_AS NOT NULL
        CONSTRAINT df_cliente_endereco DEFAULT N'';
GO

-- The addresses of the clients already there, once (run again, the
-- triggers already keep them).
IF NOT EXISTS (SELECT 1 FROM dbo.tb_versao_esquema WHERE versao = 7)
    UPDATE c
       SET endereco = CASE WHEN l.id_logradouro IS NULL THEN ISNULL(c.numero, N'')
                           ELSE LTRIM(RTRIM(LTRIM(RTRIM(l.logradouro)) + N' ' + l.nome_logradouro))
                                + CASE WHEN ISNULL(c.numero, N'') <> N'' THEN N', ' + c.numero ELSE N'' END
                      END
      FROM dbo.cliente c
      LEFT JOIN dbo.logradouro l ON l.id_logradouro = c.id_logradouro;
GO

CREATE OR ALTER TRIGGER dbo.tg_cliente_endereco ON dbo.cliente
AFTER INSERT, UPDATE
AS
BEGIN
    SET NOCOUNT ON;
    IF NOT (UPDATE(id_logradouro) OR UPDATE(numero)) RETURN;
    UPDATE c
       SET endereco = CASE WHEN l.id_logradouro IS NULL THEN ISNULL(c.numero, N'')
                           ELSE LTRIM(RTRIM(LTRIM(RTRIM(l.logradouro)) + N' ' + l.nome_logradouro))
                                + CASE WHEN ISNULL(c.numero, N'') <> N'' THEN N', ' + c.numero ELSE N'' END
                      END
      FROM dbo.cliente c
      JOIN inserted i ON i.id_cliente = c.id_cliente
      LEFT JOIN dbo.logradouro l ON l.id_logradouro = c.id_logradouro;
END;
GO

CREATE OR ALTER TRIGGER dbo.tg_logradouro_endereco ON dbo.logradouro
AFTER INSERT, UPDATE
AS
BEGIN
    SET NOCOUNT ON;
    IF NOT (UPDATE(logradouro) OR UPDATE(nome_logradouro)) RETURN;
    UPDATE c
       SET endereco = LTRIM(RTRIM(LTRIM(RTRIM(i.logradouro)) + N' ' + i.nome_logradouro))
                      + CASE WHEN ISNULL(c.numero, N'') <> N'' THEN N', ' + c.numero ELSE N'' END
      FROM dbo.cliente c
      JOIN inserted i ON i.id_logradouro = c.id_logradouro;
END;
GO

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_cliente_endereco' AND object_id = OBJECT_ID(N'dbo.cliente'))
    CREATE NONCLUSTERED INDEX ix_cliente_endereco ON dbo.cliente (endereco);
GO

IF NOT EXISTS (SELECT 1 FROM dbo.tb_versao_esquema WHERE versao = 7)
    INSERT INTO dbo.tb_versao_esquema (versao, descricao, aplicado_em) VALUES (7, N'endereço do cliente guardado', GETDATE());
GO
