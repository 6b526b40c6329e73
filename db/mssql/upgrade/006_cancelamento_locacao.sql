-- A rental made by mistake can be cancelled: the rental keeps when, why and
-- by whom (dt_cancelamento, ds_motivo_cancelamento, id_usuario_cancelamento);
-- the status of a cancelled rental (6), and the counter-entries of its
-- movements (movement type 5) and of its payment (cash entry type 5). The
-- procedures that use them come with 04_procedures.sql, run after the
-- steps. Safe to run twice.
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
GO

IF COL_LENGTH(N'dbo.tb_locacao_radio', N'dt_cancelamento') IS NULL
    ALTER TABLE dbo.tb_locacao_radio ADD dt_cancelamento datetime NULL;
GO
IF COL_LENGTH(N'dbo.tb_locacao_radio', N'ds_motivo_cancelamento') IS NULL
    ALTER TABLE dbo.tb_locacao_radio ADD ds_motivo_cancelamento nvarchar(200) COLLATE Latin1_General_CI_AS NULL;
GO
IF COL_LENGTH(N'dbo.tb_locacao_radio', N'id_usuario_cancelamento') IS NULL
    ALTER TABLE dbo.tb_locacao_radio ADD id_usuario_cancelamento int NULL
        CONSTRAINT fk_locacao_usuario_cancelamento REFERENCES dbo.usuario (id_usuario);
GO

IF NOT EXISTS (SELECT 1 FROM dbo.tb_status_radio WHERE id_status = 6)
    INSERT INTO dbo.tb_status_radio (id_status, ds_status) VALUES (6, N'CANCELADO');
GO
IF NOT EXISTS (SELECT 1 FROM dbo.tb_tipo_movimento WHERE id_tipo_movimento = 5)
    INSERT INTO dbo.tb_tipo_movimento (id_tipo_movimento, ds_tipo_movimento)
    VALUES (5, N'ESTORNO DE LOCAÇÃO CANCELADA');
GO
IF NOT EXISTS (SELECT 1 FROM dbo.tb_tipo_lancamento WHERE id_tipo_lancamento = 5)
    INSERT INTO dbo.tb_tipo_lancamento (id_tipo_lancamento, ds_tipo_lancamento, fl_receita)
    VALUES (5, N'ESTORNO DE LOCAÇÃO CANCELADA', 1);
GO

IF NOT EXISTS (SELECT 1 FROM dbo.tb_versao_esquema WHERE versao = 6)
    INSERT INTO dbo.tb_versao_esquema (versao, descricao, aplicado_em)
    VALUES (6, N'cancelamento de locação', GETDATE());
GO
