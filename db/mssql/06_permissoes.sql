-- The program's own database role, so that the consoles need not connect as
-- sa: EXECUTE on every procedure of dbo, SELECT on every view, and only what
-- the windows read or change by statement beyond that: SELECT on the tables
-- they read directly (of usuario, never the password hash) and UPDATE on the
-- three columns sets they correct (an order, a route's fare category, a
-- courier's debit limit). Run after 01..05 and again after every upgrade
-- (it grants to the objects that exist when it runs). Making a login with it:
--   CREATE LOGIN despacho_console WITH PASSWORD = '...';
--   CREATE USER despacho_console FOR LOGIN despacho_console;
--   ALTER ROLE despacho_programa ADD MEMBER despacho_console;
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
SET NOCOUNT ON;
GO

IF DATABASE_PRINCIPAL_ID(N'despacho_programa') IS NULL
    CREATE ROLE despacho_programa;
GO

DECLARE @comando nvarchar(max) = N'';
SELECT @comando = @comando + N'GRANT EXECUTE ON ' + QUOTENAME(SCHEMA_NAME(schema_id)) + N'.' + QUOTENAME(name)
                  + N' TO despacho_programa;' + NCHAR(10)
  FROM sys.procedures
 WHERE schema_id = SCHEMA_ID(N'dbo');
SELECT @comando = @comando + N'GRANT SELECT ON ' + QUOTENAME(SCHEMA_NAME(schema_id)) + N'.' + QUOTENAME(name)
                  + N' TO despacho_programa;' + NCHAR(10)
  FROM sys.views
 WHERE schema_id = SCHEMA_ID(N'dbo');
EXEC sys.sp_executesql @comando;
GO

GRANT SELECT ON dbo.bairro TO despacho_programa;
GRANT SELECT ON dbo.cidade TO despacho_programa;
GRANT SELECT ON dbo.categoria_telefone TO despacho_programa;
GRANT SELECT ON dbo.categoria_valor TO despacho_programa;
GRANT SELECT ON dbo.pedido TO despacho_programa;
GRANT SELECT ON dbo.tb_categoria_diaria TO despacho_programa;
GRANT SELECT ON dbo.tb_lancamento_caixa TO despacho_programa;
GRANT SELECT ON dbo.tb_locacao_radio TO despacho_programa;
GRANT SELECT ON dbo.tb_motoqueiro TO despacho_programa;
GRANT SELECT ON dbo.trajeto2009 TO despacho_programa;
-- Of usuario every column but senha_hash.
GRANT SELECT (id_usuario, nm_usuario, login, fl_ativo, dt_cadastro, perfil) ON dbo.usuario TO despacho_programa;
-- The column updates, as text: the T-SQL grammar the tests check the scripts
-- with does not know GRANT UPDATE.
EXEC (N'GRANT UPDATE (solicitante, valor, obs, id_motoqueiro) ON dbo.pedido TO despacho_programa;');
EXEC (N'GRANT UPDATE (id_categoria_valor) ON dbo.trajeto2009 TO despacho_programa;');
EXEC (N'GRANT UPDATE (vl_limite_debito) ON dbo.tb_motoqueiro TO despacho_programa;');
GO
