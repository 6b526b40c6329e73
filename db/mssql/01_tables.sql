-- Tables of the server database (SQL Server 2016 SP1 or later: CREATE OR
-- ALTER). The same objects as db/sqlite/01_tables.sql. Run the files of this
-- folder in name order with sqlcmd (sqlcmd -S host -d db_Teste -U sa -I
-- -f 65001 -i 01_tables.sql ...); each can be run again without harm. The
-- files are UTF-8 without a byte-order mark: without -f 65001 sqlcmd reads
-- them in the console's code page and the accented texts of the procedures'
-- messages and of the reference rows arrive garbled.
--
--   * Names people type and search carry a case-insensitive collation, so
--     that "joão" finds "JOÃO" whatever the server's default.
--   * Dates are datetime; the program sends them as 'yyyy/mm/dd hh:mm:ss'
--     and the procedures convert them.
--   * An id 0 sent by the program means "not informed" and is stored as NULL.
--   * The fixed reference rows are inserted by 05_reference.sql.
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
GO

IF OBJECT_ID(N'dbo.usuario', N'U') IS NULL
CREATE TABLE dbo.usuario (
    id_usuario      int IDENTITY(1,1) NOT NULL CONSTRAINT pk_usuario PRIMARY KEY,
    nm_usuario      nvarchar(50) COLLATE Latin1_General_CI_AS NOT NULL,
    login           nvarchar(30) COLLATE Latin1_General_CI_AS NULL,
    fl_ativo        bit NOT NULL CONSTRAINT df_usuario_ativo DEFAULT 1,
    dt_cadastro     datetime NOT NULL CONSTRAINT df_usuario_cadastro DEFAULT GETDATE(),
    -- Argon2id hash (libsodium string form), never the password; null: no sign-in.
    senha_hash      nvarchar(200) NULL,
    perfil          nvarchar(10) NOT NULL CONSTRAINT df_usuario_perfil DEFAULT N'OPERADOR'
                        CONSTRAINT ck_usuario_perfil CHECK (perfil IN (N'OPERADOR', N'GERENTE')),
    fl_trocar_senha bit NOT NULL CONSTRAINT df_usuario_trocar_senha DEFAULT 0
);
GO

IF OBJECT_ID(N'dbo.cidade', N'U') IS NULL
CREATE TABLE dbo.cidade (
    id_cidade       int IDENTITY(1,1) NOT NULL CONSTRAINT pk_cidade PRIMARY KEY,
    cidade          nvarchar(50) COLLATE Latin1_General_CI_AS NOT NULL,
    uf              nvarchar(2) COLLATE Latin1_General_CI_AS NOT NULL CONSTRAINT df_cidade_uf DEFAULT N''
);
GO

-- A neighbourhood; ponto is the courier stand that serves it.
IF OBJECT_ID(N'dbo.bairro', N'U') IS NULL
CREATE TABLE dbo.bairro (
    id_bairro       int IDENTITY(1,1) NOT NULL CONSTRAINT pk_bairro PRIMARY KEY,
    bairro          nvarchar(50) COLLATE Latin1_General_CI_AS NOT NULL,
    id_cidade       int NULL CONSTRAINT fk_bairro_cidade REFERENCES dbo.cidade (id_cidade),
    ponto           nvarchar(50) COLLATE Latin1_General_CI_AS NULL
);
GO

IF OBJECT_ID(N'dbo.categoria_telefone', N'U') IS NULL
CREATE TABLE dbo.categoria_telefone (
    id_categoria        int IDENTITY(1,1) NOT NULL CONSTRAINT pk_categoria_telefone PRIMARY KEY,
    categoria_telefone  nvarchar(30) COLLATE Latin1_General_CI_AS NOT NULL
);
GO

-- A street: its type (logradouro: "Rua", "Avenida"...), its name, the
-- neighbourhoods where it starts and ends, the city.
IF OBJECT_ID(N'dbo.logradouro', N'U') IS NULL
CREATE TABLE dbo.logradouro (
    id_logradouro   int IDENTITY(1,1) NOT NULL CONSTRAINT pk_logradouro PRIMARY KEY,
    logradouro      nvarchar(20) COLLATE Latin1_General_CI_AS NOT NULL CONSTRAINT df_logradouro_tipo DEFAULT N'',
    nome_logradouro nvarchar(100) COLLATE Latin1_General_CI_AS NOT NULL,
    id_bairro       int NULL CONSTRAINT fk_logradouro_bairro REFERENCES dbo.bairro (id_bairro),
    id_bairro_fim   int NULL CONSTRAINT fk_logradouro_bairro_fim REFERENCES dbo.bairro (id_bairro),
    id_cidade       int NULL CONSTRAINT fk_logradouro_cidade REFERENCES dbo.cidade (id_cidade),
    cep             nvarchar(20) COLLATE Latin1_General_CI_AS NULL,
    antiga          nvarchar(30) COLLATE Latin1_General_CI_AS NULL,
    referencia      nvarchar(200) COLLATE Latin1_General_CI_AS NULL,
    id_usuario      int NULL CONSTRAINT fk_logradouro_usuario REFERENCES dbo.usuario (id_usuario),
    datacad         datetime NOT NULL CONSTRAINT df_logradouro_datacad DEFAULT GETDATE()
);
GO

-- A client is a telephone number with a name and an address.
IF OBJECT_ID(N'dbo.cliente', N'U') IS NULL
CREATE TABLE dbo.cliente (
    id_cliente      int IDENTITY(1,1) NOT NULL CONSTRAINT pk_cliente PRIMARY KEY,
    telefone        int NOT NULL,
    nome            nvarchar(80) COLLATE Latin1_General_CI_AS NOT NULL CONSTRAINT df_cliente_nome DEFAULT N'',
    id_logradouro   int NULL CONSTRAINT fk_cliente_logradouro REFERENCES dbo.logradouro (id_logradouro),
    numero          nvarchar(10) COLLATE Latin1_General_CI_AS NULL,
    complemento     nvarchar(60) COLLATE Latin1_General_CI_AS NULL,
    antiga          nvarchar(50) COLLATE Latin1_General_CI_AS NULL,
    id_bairro       int NULL CONSTRAINT fk_cliente_bairro REFERENCES dbo.bairro (id_bairro),
    id_cidade       int NULL CONSTRAINT fk_cliente_cidade REFERENCES dbo.cidade (id_cidade),
    uf              nvarchar(2) COLLATE Latin1_General_CI_AS NULL,
    cep             nvarchar(20) COLLATE Latin1_General_CI_AS NULL,
    id_categoria    int NULL CONSTRAINT fk_cliente_categoria REFERENCES dbo.categoria_telefone (id_categoria),
    referencia      nvarchar(300) COLLATE Latin1_General_CI_AS NULL,
    id_usuario      int NULL CONSTRAINT fk_cliente_usuario REFERENCES dbo.usuario (id_usuario),
    datacad         datetime NOT NULL CONSTRAINT df_cliente_datacad DEFAULT GETDATE(),
    -- The orders registered for this phone (CHAMADAS of the phone lookup),
    -- kept up to date by the triggers below the orders table.
    chamadas        int NOT NULL CONSTRAINT df_cliente_chamadas DEFAULT 0,
    -- The row's version: 1 when made, one more at every save through
    -- PROC_CAD_CLIENTE, which refuses a save made over a version other than
    -- the one the saving window showed (another station saved in between).
    versao          int NOT NULL CONSTRAINT df_cliente_versao DEFAULT 1,
    -- The address as the client file shows it (vw_cliente_2008.endereco:
    -- street type, name and number), kept by the triggers below so that the
    -- address search reads ix_cliente_endereco instead of every client.
    endereco        nvarchar(400) COLLATE Latin1_General_CI_AS NOT NULL CONSTRAINT df_cliente_endereco DEFAULT N''
);
GO

-- cliente.endereco follows the client's street and number, and the street's
-- type and name.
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
-- Databases made before the calls were kept with the client.
IF COL_LENGTH(N'dbo.cliente', N'chamadas') IS NULL
BEGIN
    ALTER TABLE dbo.cliente ADD chamadas int NOT NULL CONSTRAINT df_cliente_chamadas DEFAULT 0;
END
GO

-- Fare categories: a day and a night fare.
IF OBJECT_ID(N'dbo.categoria_valor', N'U') IS NULL
CREATE TABLE dbo.categoria_valor (
    id_categoria_valor  int IDENTITY(1,1) NOT NULL CONSTRAINT pk_categoria_valor PRIMARY KEY,
    descricao           nvarchar(100) COLLATE Latin1_General_CI_AS NOT NULL CONSTRAINT df_categoria_valor_descricao DEFAULT N'',
    valorDia            decimal(9,2) NOT NULL CONSTRAINT df_categoria_valor_dia DEFAULT 0,
    valorNoite          decimal(9,2) NULL
);
GO

-- Routes, named "ORIGEM/DESTINO" after two neighbourhoods. The fares come
-- from the route's category (views trajeto and VW_TRAJETO).
IF OBJECT_ID(N'dbo.trajeto2009', N'U') IS NULL
CREATE TABLE dbo.trajeto2009 (
    id_trajeto          int IDENTITY(1,1) NOT NULL CONSTRAINT pk_trajeto2009 PRIMARY KEY,
    trajeto             nvarchar(200) COLLATE Latin1_General_CI_AS NOT NULL,
    id_bairro_origem    int NULL CONSTRAINT fk_trajeto_origem REFERENCES dbo.bairro (id_bairro),
    id_bairro_destino   int NULL CONSTRAINT fk_trajeto_destino REFERENCES dbo.bairro (id_bairro),
    id_categoria_valor  int NOT NULL CONSTRAINT fk_trajeto_categoria REFERENCES dbo.categoria_valor (id_categoria_valor),
    id_usuario          int NULL CONSTRAINT fk_trajeto_usuario REFERENCES dbo.usuario (id_usuario),
    datacad             datetime NOT NULL CONSTRAINT df_trajeto_datacad DEFAULT GETDATE()
);
GO

-- An order registered at the console. id_motoqueiro is the courier code as
-- the operator typed it (up to four characters), not a key.
IF OBJECT_ID(N'dbo.pedido', N'U') IS NULL
CREATE TABLE dbo.pedido (
    id_pedido       int IDENTITY(1,1) NOT NULL CONSTRAINT pk_pedido PRIMARY KEY,
    telefone        int NOT NULL,
    solicitante     nvarchar(100) COLLATE Latin1_General_CI_AS NULL,
    id_logradouro   int NULL CONSTRAINT fk_pedido_logradouro REFERENCES dbo.logradouro (id_logradouro),
    numero          nvarchar(20) COLLATE Latin1_General_CI_AS NULL,
    complemento     nvarchar(30) COLLATE Latin1_General_CI_AS NULL,
    antiga          nvarchar(20) COLLATE Latin1_General_CI_AS NULL,
    id_bairro       int NULL CONSTRAINT fk_pedido_bairro REFERENCES dbo.bairro (id_bairro),
    id_destino      int NULL CONSTRAINT fk_pedido_destino REFERENCES dbo.bairro (id_bairro),
    id_trajeto      int NULL CONSTRAINT fk_pedido_trajeto REFERENCES dbo.trajeto2009 (id_trajeto),
    valor           decimal(9,2) NOT NULL CONSTRAINT df_pedido_valor DEFAULT 0,
    id_motoqueiro   nvarchar(4) COLLATE Latin1_General_CI_AS NULL,
    id_categoria    int NULL CONSTRAINT fk_pedido_categoria REFERENCES dbo.categoria_telefone (id_categoria),
    id_usuario      int NULL CONSTRAINT fk_pedido_usuario REFERENCES dbo.usuario (id_usuario),
    obs             nvarchar(200) COLLATE Latin1_General_CI_AS NULL,
    data            datetime NOT NULL CONSTRAINT df_pedido_data DEFAULT GETDATE(),
    -- The phone as text, for VW_PEDIDO_NEW ("telefone like @p", see there).
    telefone_texto  AS CONVERT(nvarchar(11), telefone) COLLATE Latin1_General_CI_AS PERSISTED
);
GO
-- Databases made before the phone's text form.
IF COL_LENGTH(N'dbo.pedido', N'telefone_texto') IS NULL
    ALTER TABLE dbo.pedido ADD telefone_texto
        AS CONVERT(nvarchar(11), telefone) COLLATE Latin1_General_CI_AS PERSISTED;
GO

-- A client's calls are its phone's orders: counted when the client is made
-- and kept as orders come and go, so the phone lookup and the name search
-- read one column instead of counting orders for every client shown.
CREATE OR ALTER TRIGGER dbo.tg_cliente_chamadas ON dbo.cliente
AFTER INSERT, UPDATE
AS
BEGIN
    SET NOCOUNT ON;
    IF NOT (UPDATE(telefone)) RETURN;
    UPDATE c
       SET chamadas = (SELECT COUNT(*) FROM dbo.pedido p WHERE p.telefone = c.telefone)
      FROM dbo.cliente c
      JOIN inserted i ON i.id_cliente = c.id_cliente;
END;
GO

CREATE OR ALTER TRIGGER dbo.tg_pedido_chamadas ON dbo.pedido
AFTER INSERT, UPDATE, DELETE
AS
BEGIN
    SET NOCOUNT ON;
    IF EXISTS (SELECT 1 FROM deleted) AND NOT (UPDATE(telefone)) AND EXISTS (SELECT 1 FROM inserted) RETURN;
    WITH mudanca AS (
        SELECT telefone, COUNT(*) AS n FROM inserted GROUP BY telefone
        UNION ALL
        SELECT telefone, -COUNT(*) FROM deleted GROUP BY telefone
    ), total AS (
        SELECT telefone, SUM(n) AS n FROM mudanca GROUP BY telefone
    )
    UPDATE c
       SET chamadas = c.chamadas + t.n
      FROM dbo.cliente c
      JOIN total t ON t.telefone = c.telefone
     WHERE t.n <> 0;
END;
GO

-- Counts of databases made before the calls were kept with the client.
UPDATE c
   SET chamadas = (SELECT COUNT(*) FROM dbo.pedido p WHERE p.telefone = c.telefone)
  FROM dbo.cliente c
 WHERE c.chamadas = 0
   AND EXISTS (SELECT 1 FROM dbo.pedido p WHERE p.telefone = c.telefone);
GO

-- Daily-fare categories of couriers: vl_categoria is the price of one rental.
IF OBJECT_ID(N'dbo.tb_categoria_diaria', N'U') IS NULL
CREATE TABLE dbo.tb_categoria_diaria (
    id_categoria_diaria int NOT NULL CONSTRAINT pk_tb_categoria_diaria PRIMARY KEY,
    ds_categoria_diaria nvarchar(50) COLLATE Latin1_General_CI_AS NOT NULL,
    vl_categoria        decimal(12,2) NOT NULL CONSTRAINT df_categoria_diaria_valor DEFAULT 0
);
GO

-- Couriers. dt_saida is null while the courier works for the company.
-- vl_limite_debito: how far below zero the balance may go.
IF OBJECT_ID(N'dbo.tb_motoqueiro', N'U') IS NULL
CREATE TABLE dbo.tb_motoqueiro (
    nr_matricula        int NOT NULL CONSTRAINT pk_tb_motoqueiro PRIMARY KEY
                        CONSTRAINT ck_motoqueiro_matricula CHECK (nr_matricula BETWEEN 0 AND 9999),
    nome                nvarchar(80) COLLATE Latin1_General_CI_AS NOT NULL,
    telefone            nvarchar(20) COLLATE Latin1_General_CI_AS NULL,
    id_categoria_diaria int NULL CONSTRAINT fk_motoqueiro_categoria REFERENCES dbo.tb_categoria_diaria (id_categoria_diaria),
    vl_limite_debito    decimal(12,2) NOT NULL CONSTRAINT df_motoqueiro_limite DEFAULT 0,
    dt_entrada          datetime NOT NULL CONSTRAINT df_motoqueiro_entrada DEFAULT GETDATE(),
    dt_saida            datetime NULL,
    id_usuario          int NULL CONSTRAINT fk_motoqueiro_usuario REFERENCES dbo.usuario (id_usuario),
    -- The balance of the courier account: credits minus debits of
    -- tb_movimento_motoqueiro, kept by the trigger below that table in the
    -- same transaction as every movement written, changed or deleted.
    vl_saldo            decimal(14,2) NOT NULL CONSTRAINT df_motoqueiro_saldo DEFAULT 0
);
GO

-- Status of a radio and of a rental: 1 available, 2 rented, 3 in repair,
-- 4 lost, 5 returned, 6 cancelled (a rental only). Radios in status 3 or 4
-- cannot be rented.
IF OBJECT_ID(N'dbo.tb_status_radio', N'U') IS NULL
CREATE TABLE dbo.tb_status_radio (
    id_status       int NOT NULL CONSTRAINT pk_tb_status_radio PRIMARY KEY,
    ds_status       nvarchar(30) COLLATE Latin1_General_CI_AS NOT NULL
);
GO

IF OBJECT_ID(N'dbo.tb_radio', N'U') IS NULL
CREATE TABLE dbo.tb_radio (
    cd_radio        int NOT NULL CONSTRAINT pk_tb_radio PRIMARY KEY
                    CONSTRAINT ck_radio_numero CHECK (cd_radio BETWEEN 0 AND 999),
    nr_serial       nvarchar(30) COLLATE Latin1_General_CI_AS NOT NULL,
    ds_modelo       nvarchar(50) COLLATE Latin1_General_CI_AS NULL,
    id_status       int NOT NULL CONSTRAINT df_radio_status DEFAULT 1
                    CONSTRAINT fk_radio_status REFERENCES dbo.tb_status_radio (id_status),
    dt_cadastro     datetime NOT NULL CONSTRAINT df_radio_cadastro DEFAULT GETDATE()
);
GO

-- Rentals of radios to couriers; open while dt_devolucao is null. A radio and
-- a courier have at most one open rental each: pri_locacao refuses a second
-- one and the filtered unique indexes of 02_indexes.sql guard every writer.
--   id_tipo_locacao        rental kind as sent by the rental window (1: daily)
--   id_categoria_diaria    the courier's daily-fare category when rented
--   vl_locacao             price of the rental
--   vl_pagamento           paid when rented
--   vl_pagamento_devolucao paid when returned
--   dt_cancelamento       set when a rental made by mistake was cancelled
--                         (pri_locacao_cancela); it is then closed too
--                         (dt_devolucao) with status 6, and its movements and
--                         cash entry have counter-entries
IF OBJECT_ID(N'dbo.tb_locacao_radio', N'U') IS NULL
CREATE TABLE dbo.tb_locacao_radio (
    id_locacao              int IDENTITY(1,1) NOT NULL CONSTRAINT pk_tb_locacao_radio PRIMARY KEY,
    nr_matricula            int NOT NULL CONSTRAINT fk_locacao_motoqueiro REFERENCES dbo.tb_motoqueiro (nr_matricula),
    cd_radio                int NOT NULL CONSTRAINT fk_locacao_radio REFERENCES dbo.tb_radio (cd_radio),
    id_tipo_locacao         int NOT NULL CONSTRAINT df_locacao_tipo DEFAULT 1,
    id_categoria_diaria     int NULL CONSTRAINT fk_locacao_categoria REFERENCES dbo.tb_categoria_diaria (id_categoria_diaria),
    vl_locacao              decimal(12,2) NOT NULL CONSTRAINT df_locacao_valor DEFAULT 0,
    vl_pagamento            decimal(12,2) NOT NULL CONSTRAINT df_locacao_pagamento DEFAULT 0,
    dt_locacao              datetime NOT NULL CONSTRAINT df_locacao_data DEFAULT GETDATE(),
    id_usuario              int NULL CONSTRAINT fk_locacao_usuario REFERENCES dbo.usuario (id_usuario),
    id_status               int NULL CONSTRAINT fk_locacao_status REFERENCES dbo.tb_status_radio (id_status),
    dt_devolucao            datetime NULL,
    vl_pagamento_devolucao  decimal(12,2) NULL,
    id_usuario_devolucao    int NULL CONSTRAINT fk_locacao_usuario_devolucao REFERENCES dbo.usuario (id_usuario),
    dt_cancelamento         datetime NULL,
    ds_motivo_cancelamento  nvarchar(200) COLLATE Latin1_General_CI_AS NULL,
    id_usuario_cancelamento int NULL CONSTRAINT fk_locacao_usuario_cancelamento REFERENCES dbo.usuario (id_usuario)
);
GO

-- Movement types of the courier account: 1 payment, 2 payment at rental,
-- 3 rental debit, 4 adjustment, 5 counter-entry of a cancelled rental.
IF OBJECT_ID(N'dbo.tb_tipo_movimento', N'U') IS NULL
CREATE TABLE dbo.tb_tipo_movimento (
    id_tipo_movimento   int NOT NULL CONSTRAINT pk_tb_tipo_movimento PRIMARY KEY,
    ds_tipo_movimento   nvarchar(50) COLLATE Latin1_General_CI_AS NOT NULL
);
GO

-- The courier account: credits (fl_credito 1) add to the balance, debits (0)
-- subtract from it.
IF OBJECT_ID(N'dbo.tb_movimento_motoqueiro', N'U') IS NULL
CREATE TABLE dbo.tb_movimento_motoqueiro (
    id_movimentacao     int IDENTITY(1,1) NOT NULL CONSTRAINT pk_tb_movimento_motoqueiro PRIMARY KEY,
    nr_matricula        int NOT NULL CONSTRAINT fk_movimento_motoqueiro REFERENCES dbo.tb_motoqueiro (nr_matricula),
    id_locacao          int NULL CONSTRAINT fk_movimento_locacao REFERENCES dbo.tb_locacao_radio (id_locacao),
    fl_credito          int NOT NULL CONSTRAINT ck_movimento_credito CHECK (fl_credito IN (0, 1)),
    vl_movimento        decimal(12,2) NOT NULL CONSTRAINT df_movimento_valor DEFAULT 0,
    id_tipo_movimento   int NULL CONSTRAINT fk_movimento_tipo REFERENCES dbo.tb_tipo_movimento (id_tipo_movimento),
    dt_lancamento       datetime NOT NULL CONSTRAINT df_movimento_data DEFAULT GETDATE(),
    id_usuario          int NULL CONSTRAINT fk_movimento_usuario REFERENCES dbo.usuario (id_usuario)
);
GO

-- The courier's balance (tb_motoqueiro.vl_saldo) follows every movement, so
-- the rental windows read one row instead of summing the courier's history.
-- VW_SALDO_MOTOQUEIRO_DIVERGENTE lists the couriers where it does not.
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

-- Cash books (the rental windows post into book 15).
IF OBJECT_ID(N'dbo.tb_caixa', N'U') IS NULL
CREATE TABLE dbo.tb_caixa (
    id_caixa        int NOT NULL CONSTRAINT pk_tb_caixa PRIMARY KEY,
    ds_caixa        nvarchar(50) COLLATE Latin1_General_CI_AS NOT NULL,
    fl_ativo        bit NOT NULL CONSTRAINT df_caixa_ativo DEFAULT 1
);
GO

-- Entry types of the cash book; fl_receita 1 for money in, 0 for money out.
-- Type 5 takes back the payment of a cancelled rental: money in, negative.
IF OBJECT_ID(N'dbo.tb_tipo_lancamento', N'U') IS NULL
CREATE TABLE dbo.tb_tipo_lancamento (
    id_tipo_lancamento  int NOT NULL CONSTRAINT pk_tb_tipo_lancamento PRIMARY KEY,
    ds_tipo_lancamento  nvarchar(100) COLLATE Latin1_General_CI_AS NOT NULL,
    fl_receita          bit NOT NULL CONSTRAINT df_tipo_lancamento_receita DEFAULT 1
);
GO

IF OBJECT_ID(N'dbo.tb_lancamento_caixa', N'U') IS NULL
CREATE TABLE dbo.tb_lancamento_caixa (
    id_lancamento       int IDENTITY(1,1) NOT NULL CONSTRAINT pk_tb_lancamento_caixa PRIMARY KEY,
    id_caixa            int NOT NULL CONSTRAINT fk_lancamento_caixa REFERENCES dbo.tb_caixa (id_caixa),
    id_tipo_lancamento  int NOT NULL CONSTRAINT fk_lancamento_tipo REFERENCES dbo.tb_tipo_lancamento (id_tipo_lancamento),
    vl_lancamento       decimal(12,2) NOT NULL CONSTRAINT df_lancamento_valor DEFAULT 0,
    nr_matricula        int NULL CONSTRAINT fk_lancamento_motoqueiro REFERENCES dbo.tb_motoqueiro (nr_matricula),
    dt_lancamento       datetime NOT NULL CONSTRAINT df_lancamento_data DEFAULT GETDATE(),
    id_usuario          int NULL CONSTRAINT fk_lancamento_usuario REFERENCES dbo.usuario (id_usuario)
);
GO

-- The schema's version: one row per version the database has reached. A new
-- database records every version (05_reference.sql); an older one is brought
-- up to date by the steps of db/mssql/upgrade, each of which records its own
-- row. A database without this table is at version 1.
IF OBJECT_ID(N'dbo.tb_versao_esquema', N'U') IS NULL
CREATE TABLE dbo.tb_versao_esquema (
    versao          int NOT NULL CONSTRAINT pk_tb_versao_esquema PRIMARY KEY,
    descricao       nvarchar(200) NOT NULL,
    aplicado_em     datetime NOT NULL CONSTRAINT df_versao_esquema_aplicado DEFAULT GETDATE()
);
GO

-- The audit trail: who, when, which record, the values before and after;
-- written in the same transaction as the change. Never a password.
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
