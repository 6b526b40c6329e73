-- Ids are never reused. On SQL Server the tables already make their ids with
-- IDENTITY, which never gives an id twice: this step only records the
-- version, so that the database and the embedded one count the same steps.
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
GO

IF NOT EXISTS (SELECT 1 FROM dbo.tb_versao_esquema WHERE versao = 3)
    INSERT INTO tb_versao_esquema (versao, descricao, aplicado_em) VALUES (3, N'ids nunca reaproveitados', GETDATE());
GO
