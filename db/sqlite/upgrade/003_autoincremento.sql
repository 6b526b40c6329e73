-- Ids are never reused: the tables whose ids SQL Server makes with IDENTITY
-- take AUTOINCREMENT, so the id of a row deleted last is not given to the
-- next row. Each table is made anew with the flag and its rows copied with
-- their ids (which also starts its counter at the highest id); its indexes
-- are made again.

CREATE TABLE usuario_nova (
    id_usuario      INTEGER PRIMARY KEY AUTOINCREMENT,
    nm_usuario      TEXT COLLATE CI NOT NULL,
    login           TEXT COLLATE CI,
    fl_ativo        INTEGER NOT NULL DEFAULT 1,
    dt_cadastro     DATETIME NOT NULL DEFAULT (datetime('now','localtime'))
);
INSERT INTO usuario_nova (id_usuario, nm_usuario, login, fl_ativo, dt_cadastro)
SELECT id_usuario, nm_usuario, login, fl_ativo, dt_cadastro FROM usuario;
DROP TABLE usuario;
ALTER TABLE usuario_nova RENAME TO usuario;

CREATE TABLE cidade_nova (
    id_cidade       INTEGER PRIMARY KEY AUTOINCREMENT,
    cidade          TEXT COLLATE CI NOT NULL,
    uf              TEXT COLLATE CI NOT NULL DEFAULT ''
);
INSERT INTO cidade_nova (id_cidade, cidade, uf)
SELECT id_cidade, cidade, uf FROM cidade;
DROP TABLE cidade;
ALTER TABLE cidade_nova RENAME TO cidade;

CREATE TABLE bairro_nova (
    id_bairro       INTEGER PRIMARY KEY AUTOINCREMENT,
    bairro          TEXT COLLATE CI NOT NULL,
    id_cidade       INTEGER REFERENCES cidade (id_cidade),
    ponto           TEXT COLLATE CI
);
INSERT INTO bairro_nova (id_bairro, bairro, id_cidade, ponto)
SELECT id_bairro, bairro, id_cidade, ponto FROM bairro;
DROP TABLE bairro;
ALTER TABLE bairro_nova RENAME TO bairro;
CREATE INDEX ix_bairro_nome ON bairro (bairro);
CREATE INDEX ix_bairro_cidade ON bairro (id_cidade);

CREATE TABLE categoria_telefone_nova (
    id_categoria        INTEGER PRIMARY KEY AUTOINCREMENT,
    categoria_telefone  TEXT COLLATE CI NOT NULL
);
INSERT INTO categoria_telefone_nova (id_categoria, categoria_telefone)
SELECT id_categoria, categoria_telefone FROM categoria_telefone;
DROP TABLE categoria_telefone;
ALTER TABLE categoria_telefone_nova RENAME TO categoria_telefone;

CREATE TABLE logradouro_nova (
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
INSERT INTO logradouro_nova (id_logradouro, logradouro, nome_logradouro, id_bairro, id_bairro_fim, id_cidade, cep, antiga, referencia, id_usuario, datacad)
SELECT id_logradouro, logradouro, nome_logradouro, id_bairro, id_bairro_fim, id_cidade, cep, antiga, referencia, id_usuario, datacad FROM logradouro;
DROP TABLE logradouro;
ALTER TABLE logradouro_nova RENAME TO logradouro;
CREATE INDEX ix_logradouro_nome ON logradouro (nome_logradouro, logradouro);
CREATE INDEX ix_logradouro_bairro ON logradouro (id_bairro);

CREATE TABLE categoria_valor_nova (
    id_categoria_valor  INTEGER PRIMARY KEY AUTOINCREMENT,
    descricao           TEXT COLLATE CI NOT NULL DEFAULT '',
    valorDia            DECIMAL(9,2) NOT NULL DEFAULT 0,
    valorNoite          DECIMAL(9,2)
);
INSERT INTO categoria_valor_nova (id_categoria_valor, descricao, valorDia, valorNoite)
SELECT id_categoria_valor, descricao, valorDia, valorNoite FROM categoria_valor;
DROP TABLE categoria_valor;
ALTER TABLE categoria_valor_nova RENAME TO categoria_valor;

CREATE TABLE trajeto2009_nova (
    id_trajeto          INTEGER PRIMARY KEY AUTOINCREMENT,
    trajeto             TEXT COLLATE CI NOT NULL,
    id_bairro_origem    INTEGER REFERENCES bairro (id_bairro),
    id_bairro_destino   INTEGER REFERENCES bairro (id_bairro),
    id_categoria_valor  INTEGER NOT NULL REFERENCES categoria_valor (id_categoria_valor),
    id_usuario          INTEGER REFERENCES usuario (id_usuario),
    datacad             DATETIME NOT NULL DEFAULT (datetime('now','localtime'))
);
INSERT INTO trajeto2009_nova (id_trajeto, trajeto, id_bairro_origem, id_bairro_destino, id_categoria_valor, id_usuario, datacad)
SELECT id_trajeto, trajeto, id_bairro_origem, id_bairro_destino, id_categoria_valor, id_usuario, datacad FROM trajeto2009;
DROP TABLE trajeto2009;
ALTER TABLE trajeto2009_nova RENAME TO trajeto2009;
CREATE INDEX ix_trajeto2009_trajeto ON trajeto2009 (trajeto);
CREATE INDEX ix_trajeto2009_categoria ON trajeto2009 (id_categoria_valor);
