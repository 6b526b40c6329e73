-- The courier's balance kept with the courier: tb_motoqueiro.vl_saldo, the
-- sum of the courier's movements so far, then kept by the trigger
-- tg_movimento_saldo on tb_movimento_motoqueiro. The view that lists the
-- couriers where the two differ, VW_SALDO_MOTOQUEIRO_DIVERGENTE, and the
-- procedures that read the column come with 03_views.sql and
-- 04_procedures.sql, run after the steps. Safe to run twice.
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
GO

-- A database of version 1 has no version table yet.
IF OBJECT_ID(N'dbo.tb_versao_esquema', N'U') IS NULL
CREATE TABLE dbo.tb_versao_esquema (
    versao          int NOT NULL CONSTRAINT pk_tb_versao_esquema PRIMARY KEY,
    descricao       nvarchar(200) NOT NULL,
    aplicado_em     datetime NOT NULL CONSTRAINT df_versao_esquema_aplicado DEFAULT GETDATE()
);
GO
IF NOT EXISTS (SELECT 1 FROM dbo.tb_versao_esquema WHERE versao = 1)
    INSERT INTO dbo.tb_versao_esquema (versao, descricao, aplicado_em) VALUES (1, N'esquema inicial', GETDATE());
GO

IF COL_LENGTH(N'dbo.tb_motoqueiro', N'vl_saldo') IS NULL
    ALTER TABLE dbo.tb_motoqueiro ADD vl_saldo decimal(14,2) NOT NULL CONSTRAINT df_motoqueiro_saldo DEFAULT 0;
GO

-- The balance of the history, once: before the trigger exists and before
-- this version is recorded (run again, the trigger already keeps it).
IF NOT EXISTS (SELECT 1 FROM dbo.tb_versao_esquema WHERE versao = 2)
   AND OBJECT_ID(N'dbo.tg_movimento_saldo', N'TR') IS NULL
    UPDATE m
       SET vl_saldo = ISNULL((SELECT SUM(CASE WHEN x.fl_credito = 1 THEN x.vl_movimento ELSE -x.vl_movimento END)
                                FROM dbo.tb_movimento_motoqueiro x
                               WHERE x.nr_matricula = m.nr_matricula), 0)
      FROM dbo.tb_motoqueiro m;
GO

CREATE OR ALTER TRIGGER dbo.tg_movimento_saldo ON dbo.tb_movimento_motoqueiro
AFTER INSERT, UPDATE, DELETE
AS
BEGIN
    SET NOCOUNT ON;
    WITH mudanca AS (
        SELECT nr_matricula, CASE WHEN fl_credito = 1 THEN vl_movimento ELSE -vl_movimento END AS valor FROM inserted
        UNION ALL
        SELECT nr_matricula, CASE WHEN fl_credito = 1 THEN -vl_movimento ELSE vl_movimento END FROM deleted
    ), total AS (
        SELECT nr_matricula, SUM(valor) AS valor FROM mudanca GROUP BY nr_matricula
    )
    UPDATE m
       SET vl_saldo = m.vl_saldo + t.valor
      FROM dbo.tb_motoqueiro m
      JOIN total t ON t.nr_matricula = m.nr_matricula
     WHERE t.valor <> 0;
END;
GO

IF NOT EXISTS (SELECT 1 FROM dbo.tb_versao_esquema WHERE versao = 2)
    INSERT INTO dbo.tb_versao_esquema (versao, descricao, aplicado_em)
    VALUES (2, N'saldo do motoqueiro guardado', GETDATE());
GO
