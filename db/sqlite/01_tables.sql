-- Tables of the embedded database (SQLite). The same objects as
-- db/mssql/01_tables.sql.
--
-- Conventions:
--   * Date-time columns are declared DATETIME and hold ISO text
--     'yyyy-mm-dd hh:mm:ss' (local time). The program sends dates as
--     'yyyy/mm/dd hh:mm:ss'; procedures normalise them with replace(x,'/','-').
--   * Names people type and search (clients, streets, neighbourhoods, couriers)
--     use the collation CI, registered by the data-access layer on every
--     connection: Unicode case-insensitive ("joão" = "JOÃO").
--   * Money is DECIMAL(p,2); sums are rounded to two places where they are read.
--   * An id 0 sent by the program means "not informed" and is stored as NULL.
--   * Ids the database makes (IDENTITY on SQL Server) are AUTOINCREMENT here:
--     an id once given is never given again, even after its row is deleted.
--   * Fixed reference rows (user 1, cash book 15, status and entry types) are
--     inserted by 04_reference.sql.

-- Operators. Every write of the program carries the signed-in user.
-- senha_hash is an Argon2id hash in libsodium's string form, never the
-- password; null means the user cannot sign in. perfil is 'OPERADOR' or
-- 'GERENTE'. fl_trocar_senha: the user must choose a new password at the
-- next sign-in (set when a manager gives a temporary one).
CREATE TABLE IF NOT EXISTS usuario (
    id_usuario      INTEGER PRIMARY KEY AUTOINCREMENT,
    nm_usuario      TEXT COLLATE CI NOT NULL,
    login           TEXT COLLATE CI,
    fl_ativo        INTEGER NOT NULL DEFAULT 1,
    dt_cadastro     DATETIME NOT NULL DEFAULT (datetime('now','localtime')),
    senha_hash      TEXT,
    perfil          TEXT NOT NULL DEFAULT 'OPERADOR' CHECK (perfil IN ('OPERADOR', 'GERENTE')),
    fl_trocar_senha INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS cidade (
    id_cidade       INTEGER PRIMARY KEY AUTOINCREMENT,
    cidade          TEXT COLLATE CI NOT NULL,
    uf              TEXT COLLATE CI NOT NULL DEFAULT ''
);

-- A neighbourhood; `ponto` is the courier stand that serves it.
CREATE TABLE IF NOT EXISTS bairro (
    id_bairro       INTEGER PRIMARY KEY AUTOINCREMENT,
    bairro          TEXT COLLATE CI NOT NULL,
    id_cidade       INTEGER REFERENCES cidade (id_cidade),
    ponto           TEXT COLLATE CI
);

CREATE TABLE IF NOT EXISTS categoria_telefone (
    id_categoria        INTEGER PRIMARY KEY AUTOINCREMENT,
    categoria_telefone  TEXT COLLATE CI NOT NULL
);

-- A street: its type (logradouro: "Rua", "Avenida"...), its name, the
-- neighbourhoods where it starts and ends, the city.
CREATE TABLE IF NOT EXISTS logradouro (
    id_logradouro   INTEGER PRIMARY KEY AUTOINCREMENT,
    logradouro      TEXT COLLATE CI NOT NULL DEFAULT '',
    nome_logradouro TEXT COLLATE CI NOT NULL,
    id_bairro       INTEGER REFERENCES bairro (id_bairro),
    id_bairro_fim   INTEGER REFERENCES bairro (id_bairro),
    id_cidade       INTEGER REFERENCES cidade (id_cidade),
    cep             TEXT,
    antiga          TEXT,
    referencia      TEXT,
    id_usuario      INTEGER REFERENCES usuario (id_usuario),
    datacad         DATETIME NOT NULL DEFAULT (datetime('now','localtime'))
);

-- A client is a telephone number with a name and an address.
CREATE TABLE IF NOT EXISTS cliente (
    id_cliente      INTEGER PRIMARY KEY AUTOINCREMENT,
    telefone        INTEGER NOT NULL,
    nome            TEXT COLLATE CI NOT NULL DEFAULT '',
    id_logradouro   INTEGER REFERENCES logradouro (id_logradouro),
    numero          TEXT,
    complemento     TEXT,
    antiga          TEXT,
    id_bairro       INTEGER REFERENCES bairro (id_bairro),
    id_cidade       INTEGER REFERENCES cidade (id_cidade),
    uf              TEXT,
    cep             TEXT,
    id_categoria    INTEGER REFERENCES categoria_telefone (id_categoria),
    referencia      TEXT,
    id_usuario      INTEGER REFERENCES usuario (id_usuario),
    datacad         DATETIME NOT NULL DEFAULT (datetime('now','localtime')),
    -- The orders registered for this phone (CHAMADAS of the phone lookup),
    -- kept up to date by the triggers below the orders table.
    chamadas        INTEGER NOT NULL DEFAULT 0,
    -- The row's version: 1 when made, one more at every save through
    -- PROC_CAD_CLIENTE, which refuses a save made over a version other than
    -- the one the saving window showed (another station saved in between).
    versao          INTEGER NOT NULL DEFAULT 1,
    -- The address as the client file shows it (vw_cliente_2008.endereco:
    -- street type, name and number), kept by the triggers below so that the
    -- address search reads ix_cliente_endereco instead of every client.
    endereco        TEXT COLLATE CI NOT NULL DEFAULT ''
);

-- cliente.endereco follows the client's street and number, and the street's
-- type and name.
CREATE TRIGGER IF NOT EXISTS tg_cliente_endereco_ins AFTER INSERT ON cliente
BEGIN
    UPDATE cliente
       SET endereco = coalesce((SELECT trim(trim(l.logradouro) || ' ' || l.nome_logradouro)
                                  FROM logradouro l WHERE l.id_logradouro = cliente.id_logradouro)
                               || CASE WHEN coalesce(cliente.numero, '') <> '' THEN ', ' || cliente.numero ELSE '' END,
                               coalesce(cliente.numero, ''))
     WHERE id_cliente = NEW.id_cliente;
END;

CREATE TRIGGER IF NOT EXISTS tg_cliente_endereco_upd AFTER UPDATE OF id_logradouro, numero ON cliente
BEGIN
    UPDATE cliente
       SET endereco = coalesce((SELECT trim(trim(l.logradouro) || ' ' || l.nome_logradouro)
                                  FROM logradouro l WHERE l.id_logradouro = cliente.id_logradouro)
                               || CASE WHEN coalesce(cliente.numero, '') <> '' THEN ', ' || cliente.numero ELSE '' END,
                               coalesce(cliente.numero, ''))
     WHERE id_cliente = NEW.id_cliente;
END;

CREATE TRIGGER IF NOT EXISTS tg_logradouro_endereco_ins AFTER INSERT ON logradouro
BEGIN
    UPDATE cliente
       SET endereco = trim(trim(NEW.logradouro) || ' ' || NEW.nome_logradouro)
                      || CASE WHEN coalesce(numero, '') <> '' THEN ', ' || numero ELSE '' END
     WHERE id_logradouro = NEW.id_logradouro;
END;

CREATE TRIGGER IF NOT EXISTS tg_logradouro_endereco_upd AFTER UPDATE OF logradouro, nome_logradouro ON logradouro
BEGIN
    UPDATE cliente
       SET endereco = trim(trim(NEW.logradouro) || ' ' || NEW.nome_logradouro)
                      || CASE WHEN coalesce(numero, '') <> '' THEN ', ' || numero ELSE '' END
     WHERE id_logradouro = NEW.id_logradouro;
END;

-- Fare categories: a day and a night fare.
CREATE TABLE IF NOT EXISTS categoria_valor (
    id_categoria_valor  INTEGER PRIMARY KEY AUTOINCREMENT,
    descricao           TEXT COLLATE CI NOT NULL DEFAULT '',
    valorDia            DECIMAL(9,2) NOT NULL DEFAULT 0,
    valorNoite          DECIMAL(9,2)
);

-- Routes, named "ORIGEM/DESTINO" after two neighbourhoods. The fares come
-- from the route's category (views trajeto and VW_TRAJETO).
CREATE TABLE IF NOT EXISTS trajeto2009 (
    id_trajeto          INTEGER PRIMARY KEY AUTOINCREMENT,
    trajeto             TEXT COLLATE CI NOT NULL,
    id_bairro_origem    INTEGER REFERENCES bairro (id_bairro),
    id_bairro_destino   INTEGER REFERENCES bairro (id_bairro),
    id_categoria_valor  INTEGER NOT NULL REFERENCES categoria_valor (id_categoria_valor),
    id_usuario          INTEGER REFERENCES usuario (id_usuario),
    datacad             DATETIME NOT NULL DEFAULT (datetime('now','localtime'))
);

-- An order registered at the console. id_motoqueiro is the courier code as
-- the operator typed it (up to four characters), not a key.
CREATE TABLE IF NOT EXISTS pedido (
    id_pedido       INTEGER PRIMARY KEY AUTOINCREMENT,
    telefone        INTEGER NOT NULL,
    solicitante     TEXT COLLATE CI,
    id_logradouro   INTEGER REFERENCES logradouro (id_logradouro),
    numero          TEXT,
    complemento     TEXT,
    antiga          TEXT,
    id_bairro       INTEGER REFERENCES bairro (id_bairro),
    id_destino      INTEGER REFERENCES bairro (id_bairro),
    id_trajeto      INTEGER REFERENCES trajeto2009 (id_trajeto),
    valor           DECIMAL(9,2) NOT NULL DEFAULT 0,
    id_motoqueiro   TEXT COLLATE CI,
    id_categoria    INTEGER REFERENCES categoria_telefone (id_categoria),
    id_usuario      INTEGER REFERENCES usuario (id_usuario),
    obs             TEXT,
    data            DATETIME NOT NULL DEFAULT (datetime('now','localtime')),
    -- The phone as text, for VW_PEDIDO_NEW ("telefone like :p", see there).
    telefone_texto  TEXT GENERATED ALWAYS AS (CAST(telefone AS TEXT)) VIRTUAL
);

-- A client's calls are its phone's orders. Counted when the client is made
-- and kept as orders come and go, so the phone lookup and the name search
-- read one column instead of counting orders for every client shown.
CREATE TRIGGER IF NOT EXISTS tg_cliente_chamadas_ins AFTER INSERT ON cliente
BEGIN
    UPDATE cliente SET chamadas = (SELECT count(*) FROM pedido WHERE telefone = NEW.telefone)
     WHERE id_cliente = NEW.id_cliente;
END;

CREATE TRIGGER IF NOT EXISTS tg_cliente_chamadas_upd AFTER UPDATE OF telefone ON cliente
BEGIN
    UPDATE cliente SET chamadas = (SELECT count(*) FROM pedido WHERE telefone = NEW.telefone)
     WHERE id_cliente = NEW.id_cliente;
END;

CREATE TRIGGER IF NOT EXISTS tg_pedido_chamadas_ins AFTER INSERT ON pedido
BEGIN
    UPDATE cliente SET chamadas = chamadas + 1 WHERE telefone = NEW.telefone;
END;

CREATE TRIGGER IF NOT EXISTS tg_pedido_chamadas_del AFTER DELETE ON pedido
BEGIN
    UPDATE cliente SET chamadas = chamadas - 1 WHERE telefone = OLD.telefone;
END;

CREATE TRIGGER IF NOT EXISTS tg_pedido_chamadas_upd AFTER UPDATE OF telefone ON pedido
BEGIN
    UPDATE cliente SET chamadas = chamadas - 1 WHERE telefone = OLD.telefone;
    UPDATE cliente SET chamadas = chamadas + 1 WHERE telefone = NEW.telefone;
END;

-- valor is decimal(9,2): SQL Server refuses a larger fare in the ride
-- correction's update, and so does the embedded database.
CREATE TRIGGER IF NOT EXISTS tg_pedido_valor_upd BEFORE UPDATE OF valor ON pedido
WHEN abs(NEW.valor) >= 10000000
BEGIN
    SELECT RAISE(ABORT, 'Arithmetic overflow error converting int to data type numeric.');
END;

-- Daily-fare categories of couriers: vl_categoria is the price of one rental.
CREATE TABLE IF NOT EXISTS tb_categoria_diaria (
    id_categoria_diaria INTEGER PRIMARY KEY,
    ds_categoria_diaria TEXT COLLATE CI NOT NULL,
    vl_categoria        DECIMAL(12,2) NOT NULL DEFAULT 0
);

-- Couriers. dt_saida is null while the courier works for the company.
-- vl_limite_debito: how far below zero the balance may go.
CREATE TABLE IF NOT EXISTS tb_motoqueiro (
    nr_matricula        INTEGER PRIMARY KEY CHECK (nr_matricula BETWEEN 0 AND 9999),
    nome                TEXT COLLATE CI NOT NULL,
    telefone            TEXT,
    id_categoria_diaria INTEGER REFERENCES tb_categoria_diaria (id_categoria_diaria),
    vl_limite_debito    DECIMAL(12,2) NOT NULL DEFAULT 0,
    dt_entrada          DATETIME NOT NULL DEFAULT (datetime('now','localtime')),
    dt_saida            DATETIME,
    id_usuario          INTEGER REFERENCES usuario (id_usuario),
    -- The balance of the courier account: credits minus debits of
    -- tb_movimento_motoqueiro, kept by the triggers below that table in the
    -- same transaction as every movement written, changed or deleted.
    vl_saldo            DECIMAL(14,2) NOT NULL DEFAULT 0
);

-- Status of a radio and of a rental: 1 available, 2 rented, 3 in repair,
-- 4 lost, 5 returned, 6 cancelled (a rental only). Radios in status 3 or 4
-- cannot be rented.
CREATE TABLE IF NOT EXISTS tb_status_radio (
    id_status       INTEGER PRIMARY KEY,
    ds_status       TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS tb_radio (
    cd_radio        INTEGER PRIMARY KEY CHECK (cd_radio BETWEEN 0 AND 999),
    nr_serial       TEXT NOT NULL,
    ds_modelo       TEXT,
    id_status       INTEGER NOT NULL DEFAULT 1 REFERENCES tb_status_radio (id_status),
    dt_cadastro     DATETIME NOT NULL DEFAULT (datetime('now','localtime'))
);

-- Rentals of radios to couriers; open while dt_devolucao is null. A radio and
-- a courier have at most one open rental each: pri_locacao refuses a second
-- one and the partial unique indexes of 02_indexes.sql guard every writer.
--   id_tipo_locacao       rental kind as sent by the rental window (1: daily)
--   id_categoria_diaria   the courier's daily-fare category when rented
--   vl_locacao            price of the rental
--   vl_pagamento          paid when rented
--   vl_pagamento_devolucao paid when returned
--   dt_cancelamento       set when a rental made by mistake was cancelled
--                         (pri_locacao_cancela); it is then closed too
--                         (dt_devolucao) with status 6, and its movements and
--                         cash entry have counter-entries
CREATE TABLE IF NOT EXISTS tb_locacao_radio (
    id_locacao              INTEGER PRIMARY KEY AUTOINCREMENT,
    nr_matricula            INTEGER NOT NULL REFERENCES tb_motoqueiro (nr_matricula),
    cd_radio                INTEGER NOT NULL REFERENCES tb_radio (cd_radio),
    id_tipo_locacao         INTEGER NOT NULL DEFAULT 1,
    id_categoria_diaria     INTEGER REFERENCES tb_categoria_diaria (id_categoria_diaria),
    vl_locacao              DECIMAL(12,2) NOT NULL DEFAULT 0,
    vl_pagamento            DECIMAL(12,2) NOT NULL DEFAULT 0,
    dt_locacao              DATETIME NOT NULL DEFAULT (datetime('now','localtime')),
    id_usuario              INTEGER REFERENCES usuario (id_usuario),
    id_status               INTEGER REFERENCES tb_status_radio (id_status),
    dt_devolucao            DATETIME,
    vl_pagamento_devolucao  DECIMAL(12,2),
    id_usuario_devolucao    INTEGER REFERENCES usuario (id_usuario),
    dt_cancelamento         DATETIME,
    ds_motivo_cancelamento  TEXT,
    id_usuario_cancelamento INTEGER REFERENCES usuario (id_usuario)
);

-- Movement types of the courier account: 1 payment, 2 payment at rental,
-- 3 rental debit, 4 adjustment, 5 counter-entry of a cancelled rental.
CREATE TABLE IF NOT EXISTS tb_tipo_movimento (
    id_tipo_movimento   INTEGER PRIMARY KEY,
    ds_tipo_movimento   TEXT NOT NULL
);

-- The courier account: credits (fl_credito 1) add to the balance, debits (0)
-- subtract from it.
CREATE TABLE IF NOT EXISTS tb_movimento_motoqueiro (
    id_movimentacao     INTEGER PRIMARY KEY AUTOINCREMENT,
    nr_matricula        INTEGER NOT NULL REFERENCES tb_motoqueiro (nr_matricula),
    id_locacao          INTEGER REFERENCES tb_locacao_radio (id_locacao),
    fl_credito          INTEGER NOT NULL CHECK (fl_credito IN (0, 1)),
    vl_movimento        DECIMAL(12,2) NOT NULL DEFAULT 0,
    id_tipo_movimento   INTEGER REFERENCES tb_tipo_movimento (id_tipo_movimento),
    dt_lancamento       DATETIME NOT NULL DEFAULT (datetime('now','localtime')),
    id_usuario          INTEGER REFERENCES usuario (id_usuario)
);

-- The courier's balance (tb_motoqueiro.vl_saldo) follows every movement, so
-- the rental windows read one row instead of summing the courier's history.
-- VW_SALDO_MOTOQUEIRO_DIVERGENTE lists the couriers where it does not.
CREATE TRIGGER IF NOT EXISTS tg_movimento_saldo_ins AFTER INSERT ON tb_movimento_motoqueiro
BEGIN
    UPDATE tb_motoqueiro
       SET vl_saldo = round(vl_saldo + CASE WHEN NEW.fl_credito = 1 THEN NEW.vl_movimento ELSE -NEW.vl_movimento END, 2)
     WHERE nr_matricula = NEW.nr_matricula;
END;

CREATE TRIGGER IF NOT EXISTS tg_movimento_saldo_del AFTER DELETE ON tb_movimento_motoqueiro
BEGIN
    UPDATE tb_motoqueiro
       SET vl_saldo = round(vl_saldo - CASE WHEN OLD.fl_credito = 1 THEN OLD.vl_movimento ELSE -OLD.vl_movimento END, 2)
     WHERE nr_matricula = OLD.nr_matricula;
END;

CREATE TRIGGER IF NOT EXISTS tg_movimento_saldo_upd
AFTER UPDATE OF nr_matricula, fl_credito, vl_movimento ON tb_movimento_motoqueiro
BEGIN
    UPDATE tb_motoqueiro
       SET vl_saldo = round(vl_saldo - CASE WHEN OLD.fl_credito = 1 THEN OLD.vl_movimento ELSE -OLD.vl_movimento END, 2)
     WHERE nr_matricula = OLD.nr_matricula;
    UPDATE tb_motoqueiro
       SET vl_saldo = round(vl_saldo + CASE WHEN NEW.fl_credito = 1 THEN NEW.vl_movimento ELSE -NEW.vl_movimento END, 2)
     WHERE nr_matricula = NEW.nr_matricula;
END;

-- Cash books (the rental windows post into book 15).
CREATE TABLE IF NOT EXISTS tb_caixa (
    id_caixa        INTEGER PRIMARY KEY,
    ds_caixa        TEXT NOT NULL,
    fl_ativo        INTEGER NOT NULL DEFAULT 1
);

-- Entry types of the cash book; fl_receita 1 for money in, 0 for money out.
-- Type 5 takes back the payment of a cancelled rental: money in, negative.
CREATE TABLE IF NOT EXISTS tb_tipo_lancamento (
    id_tipo_lancamento  INTEGER PRIMARY KEY,
    ds_tipo_lancamento  TEXT NOT NULL,
    fl_receita          INTEGER NOT NULL DEFAULT 1 CHECK (fl_receita IN (0, 1))
);

CREATE TABLE IF NOT EXISTS tb_lancamento_caixa (
    id_lancamento       INTEGER PRIMARY KEY AUTOINCREMENT,
    id_caixa            INTEGER NOT NULL REFERENCES tb_caixa (id_caixa),
    id_tipo_lancamento  INTEGER NOT NULL REFERENCES tb_tipo_lancamento (id_tipo_lancamento),
    vl_lancamento       DECIMAL(12,2) NOT NULL DEFAULT 0,
    nr_matricula        INTEGER REFERENCES tb_motoqueiro (nr_matricula),
    dt_lancamento       DATETIME NOT NULL DEFAULT (datetime('now','localtime')),
    id_usuario          INTEGER REFERENCES usuario (id_usuario)
);

-- The schema's version: one row per version the database has reached. A new
-- database records every version the program knows; an older file is brought
-- up to date at start-up by the steps of db/sqlite/upgrade. A database
-- without this table is at version 1.
CREATE TABLE IF NOT EXISTS tb_versao_esquema (
    versao          INTEGER PRIMARY KEY,
    descricao       TEXT NOT NULL,
    aplicado_em     DATETIME NOT NULL DEFAULT (datetime('now','localtime'))
);

-- The audit trail: who did what, when, to which record, with the values
-- before and after. Written in the same transaction as the change it tells
-- of. id_usuario is the signed-in user (for a failed sign-in, the user whose
-- login was typed, null when the login names nobody); never a password.
CREATE TABLE IF NOT EXISTS tb_auditoria (
    id_auditoria    INTEGER PRIMARY KEY AUTOINCREMENT,
    dt_evento       DATETIME NOT NULL DEFAULT (datetime('now','localtime')),
    id_usuario      INTEGER REFERENCES usuario (id_usuario),
    ds_acao         TEXT NOT NULL,
    ds_tabela       TEXT NOT NULL DEFAULT '',
    id_registro     INTEGER,
    ds_valor_antigo TEXT NOT NULL DEFAULT '',
    ds_valor_novo   TEXT NOT NULL DEFAULT ''
);
