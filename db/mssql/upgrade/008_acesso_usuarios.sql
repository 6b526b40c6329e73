-- Sign-in and the audit trail: each user gets a password hash (none yet),
-- a role (every user already there is an operator; the first manager is made
-- at the next start) and the flag that asks for a new password; the audit
-- trail starts empty. The procedures that use them are in 04_procedures.sql
-- and the program's role in 06_permissoes.sql: run both again after the steps.
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
GO

IF COL_LENGTH(N'dbo.usuario', N'senha_hash') IS NULL
    ALTER TABLE dbo.usuario ADD senha_hash nvarchar(200) NULL;
GO
IF COL_LENGTH(N'dbo.usuario', N'perfil') IS NULL
    ALTER TABLE dbo.usuario ADD perfil nvarchar(10) NOT NULL CONSTRAINT df_usuario_perfil DEFAULT N'OPERADOR'
        CONSTRAINT ck_usuario_perfil CHECK (perfil IN (N'OPERADOR', N'GERENTE'));
GO
IF COL_LENGTH(N'dbo.usuario', N'fl_trocar_senha') IS NULL
    ALTER TABLE dbo.usuario ADD fl_trocar_senha bit NOT NULL CONSTRAINT df_usuario_trocar_senha DEFAULT 0;
GO

IF OBJECT_ID(N'dbo.tb_auditoria', N'U') IS NULL
CREATE TABLE dbo.tb_auditoria (
    id_auditoria    int IDENTITY(1,1) NOT NULL CONSTRAINT pk_tb_auditoria PRIMARY KEY,
    dt_evento       datetime NOT NULL CONSTRAINT df_auditoria_data DEFAULT GETDATE(),
    id_usuario      int NULL CONSTRAINT fk_auditoria_usuario REFERENCES dbo.usuario (id_usuario),
    ds_acao         nvarchar(50) NOT NULL,
    ds_tabela       nvarchar(50) NOT NULL CONSTRAINT df_auditoria_tabela DEFAULT N'',
    id_registro     int NULL,
    ds_valor_antigo nvarchar(1000) NOT NULL CONSTRAINT df_auditoria_antigo DEFAULT N'',
    ds_valor_novo   nvarchar(1000) NOT NULL CONSTRAINT df_auditoria_novo DEFAULT N''
);
GO

IF NOT EXISTS (SELECT 1 FROM dbo.tb_versao_esquema WHERE versao = 8)
    INSERT INTO tb_versao_esquema (versao, descricao, aplicado_em) VALUES (8, N'acesso dos usuários e auditoria', GETDATE());
GO
