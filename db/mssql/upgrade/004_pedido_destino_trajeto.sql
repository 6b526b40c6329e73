-- A client's last orders show where each order went: VW_PEDIDO_NEW gains
-- the destination neighbourhood (DESTINO) and the route (TRAJETO). The view
-- itself comes with 03_views.sql, run after the steps; this step records the
-- version. Safe to run twice.
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
GO

IF NOT EXISTS (SELECT 1 FROM dbo.tb_versao_esquema WHERE versao = 4)
    INSERT INTO dbo.tb_versao_esquema (versao, descricao, aplicado_em)
    VALUES (4, N'destino e trajeto nos últimos pedidos', GETDATE());
GO
