-- The client's row version: cliente.versao, 1 for every client already
-- there. The phone lookup's view (03_views.sql) shows it and PROC_CAD_CLIENTE
-- (04_procedures.sql) checks it: run both again after the steps.
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
GO

IF COL_LENGTH(N'dbo.cliente', N'versao') IS NULL
    ALTER TABLE dbo.cliente ADD versao int NOT NULL CONSTRAINT df_cliente_versao DEFAULT 1;
GO

IF NOT EXISTS (SELECT 1 FROM dbo.tb_versao_esquema WHERE versao = 5)
    INSERT INTO tb_versao_esquema (versao, descricao, aplicado_em) VALUES (5, N'versão da linha do cliente', GETDATE());
GO
