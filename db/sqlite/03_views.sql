-- Views of the embedded database (SQLite). The same objects, with the same
-- columns, as db/mssql/03_views.sql. Column names are matched by the program
-- without regard to case.

-- Routes with their fares, for "select * from trajeto ".
CREATE VIEW IF NOT EXISTS trajeto AS
SELECT t.id_trajeto          AS id_Trajeto,
       t.trajeto             AS Trajeto,
       cv.valorDia           AS valorDia,
       cv.valorNoite         AS valorNoite,
       t.id_categoria_valor  AS id_categoria_valor
  FROM trajeto2009 t
  JOIN categoria_valor cv ON cv.id_categoria_valor = t.id_categoria_valor;

-- Route table search ("... where trajeto like :aTrajeto").
CREATE VIEW IF NOT EXISTS VW_TRAJETO AS
SELECT t.id_trajeto          AS id_trajeto,
       t.trajeto             AS TRAJETO,
       cv.valorDia           AS VALORDIA,
       cv.valorNoite         AS VALORNOITE,
       cv.descricao          AS DESCRICAO,
       t.id_categoria_valor  AS id_categoria_valor
  FROM trajeto2009 t
  JOIN categoria_valor cv ON cv.id_categoria_valor = t.id_categoria_valor;

-- A client with the whole address, looked up by phone (fone) or by name.
-- CHAMADAS is the number of orders registered for the phone (cliente.chamadas).
CREATE VIEW IF NOT EXISTS VW_CONSULTA_CLIENTE_TEL AS
SELECT c.id_cliente          AS id_cliente,
       c.telefone            AS fone,
       c.telefone            AS TELEFONE,
       c.nome                AS nome,
       l.logradouro          AS logradouro,
       l.nome_logradouro     AS nome_logradouro,
       c.numero              AS numero,
       c.complemento         AS complemento,
       c.antiga              AS antiga,
       b.bairro              AS bairro,
       ci.cidade             AS cidade,
       c.cep                 AS cep,
       coalesce(nullif(c.uf, ''), ci.uf) AS uf,
       ct.categoria_telefone AS categoria_telefone,
       b.ponto               AS PONTO,
       c.chamadas            AS CHAMADAS,
       coalesce(nullif(c.referencia, ''), l.referencia) AS ponto_Referencia,
       c.id_logradouro       AS id_logradouro,
       c.id_bairro           AS id_bairro,
       c.id_cidade           AS id_cidade,
       c.id_categoria        AS id_categoria,
       c.endereco            AS endereco,
       u.nm_usuario          AS USUARIO,
       c.datacad             AS DATACAD,
       c.versao              AS versao
  FROM cliente c
  LEFT JOIN logradouro l          ON l.id_logradouro = c.id_logradouro
  LEFT JOIN bairro b              ON b.id_bairro = c.id_bairro
  LEFT JOIN cidade ci             ON ci.id_cidade = c.id_cidade
  LEFT JOIN categoria_telefone ct ON ct.id_categoria = c.id_categoria
  LEFT JOIN usuario u             ON u.id_usuario = c.id_usuario;

-- The client file: endereco is street type, name and number (cliente.endereco,
-- kept by the triggers of the client and street tables).
CREATE VIEW IF NOT EXISTS vw_cliente_2008 AS
SELECT c.telefone            AS TELEFONE,
       c.nome                AS NOME,
       c.endereco            AS endereco,
       c.antiga              AS ANTIGA,
       b.bairro              AS BAIRRO,
       ci.cidade             AS CIDADE,
       c.cep                 AS CEP,
       ct.categoria_telefone AS CATEGORIA_TELEFONE,
       u.nm_usuario          AS USUARIO,
       c.datacad             AS DATACAD,
       c.referencia          AS REFERENCIA,
       c.id_cliente          AS ID_CLIENTE
  FROM cliente c
  LEFT JOIN logradouro l          ON l.id_logradouro = c.id_logradouro
  LEFT JOIN bairro b              ON b.id_bairro = c.id_bairro
  LEFT JOIN cidade ci             ON ci.id_cidade = c.id_cidade
  LEFT JOIN categoria_telefone ct ON ct.id_categoria = c.id_categoria
  LEFT JOIN usuario u             ON u.id_usuario = c.id_usuario;

-- A client's last orders, by phone. The program asks "where telefone like
-- :pTelefone" with the phone bound as an integer. telefone is the text form
-- of the phone, as on SQL Server (see db/mssql/03_views.sql); the embedded
-- data-access layer adds "telefone IN (the number, its digits)" before the
-- LIKE (platform/sqlite/sqlitedialect.h), which seeks the index
-- pedido(telefone_texto, id_pedido). The joins after it are by key, one
-- row each, and do not change that.
CREATE VIEW IF NOT EXISTS VW_PEDIDO_NEW AS
SELECT p.id_pedido           AS id_pedido,
       p.telefone_texto      AS telefone,
       p.id_motoqueiro       AS ID_MOTOQUEIRO,
       p.solicitante         AS SOLICITANTE,
       p.valor               AS VALOR,
       u.nm_usuario          AS USUARIO,
       p.data                AS Data,
       p.obs                 AS OBS,
       d.bairro              AS DESTINO,
       t.trajeto             AS TRAJETO
  FROM pedido p
  LEFT JOIN usuario u ON u.id_usuario = p.id_usuario
  LEFT JOIN bairro d ON d.id_bairro = p.id_destino
  LEFT JOIN trajeto2009 t ON t.id_trajeto = p.id_trajeto;

-- The ride movement: every order with its pickup address, neighbourhood
-- (of the pickup street, else the one sent with the order) and route.
CREATE VIEW IF NOT EXISTS VW_Consulta_Pedido AS
SELECT p.id_pedido           AS ID_PEDIDO,
       p.telefone            AS TELEFONE,
       p.solicitante         AS SOLICITANTE,
       CASE WHEN l.id_logradouro IS NULL THEN coalesce(p.numero, '')
            ELSE trim(trim(l.logradouro) || ' ' || l.nome_logradouro)
                 || CASE WHEN coalesce(p.numero, '') <> '' THEN ', ' || p.numero ELSE '' END
       END
                             AS Endereco,
       p.antiga              AS ANTIGA,
       coalesce(bl.bairro, bp.bairro) AS BAIRRO,
       t.trajeto             AS TRAJETO,
       p.valor               AS VALOR,
       ct.categoria_telefone AS CATEGORIA_TELEFONE,
       u.nm_usuario          AS USUARIO,
       p.data                AS Data,
       p.obs                 AS OBS,
       p.id_motoqueiro       AS ID_MOTOQUEIRO
  FROM pedido p
  LEFT JOIN logradouro l          ON l.id_logradouro = p.id_logradouro
  LEFT JOIN bairro bl             ON bl.id_bairro = l.id_bairro
  LEFT JOIN bairro bp             ON bp.id_bairro = p.id_bairro
  LEFT JOIN trajeto2009 t         ON t.id_trajeto = p.id_trajeto
  LEFT JOIN categoria_telefone ct ON ct.id_categoria = p.id_categoria
  LEFT JOIN usuario u             ON u.id_usuario = p.id_usuario;

-- Couriers with their daily-fare category (Diaria) and its value, the price
-- of one rental (Vl_Categoria).
CREATE VIEW IF NOT EXISTS VW_CAD_MOTOQUEIRO AS
SELECT m.nr_matricula        AS matricula,
       m.nome                AS nome,
       cd.ds_categoria_diaria AS Diaria,
       cd.vl_categoria       AS Vl_Categoria,
       m.vl_limite_debito    AS LIMITE_DEBITO,
       m.id_categoria_diaria AS id_categoria_diaria,
       m.dt_entrada          AS dt_entrada,
       m.dt_saida            AS dt_saida
  FROM tb_motoqueiro m
  LEFT JOIN tb_categoria_diaria cd ON cd.id_categoria_diaria = m.id_categoria_diaria;

-- The couriers whose kept balance (tb_motoqueiro.vl_saldo) differs from the
-- sum of their movements: empty while the triggers of the movements table
-- keep it.
CREATE VIEW IF NOT EXISTS VW_SALDO_MOTOQUEIRO_DIVERGENTE AS
SELECT m.nr_matricula        AS nr_matricula,
       m.vl_saldo            AS vl_saldo,
       coalesce(x.saldo, 0)  AS vl_saldo_movimentos
  FROM tb_motoqueiro m
  LEFT JOIN (SELECT nr_matricula,
                    round(sum(CASE WHEN fl_credito = 1 THEN vl_movimento ELSE -vl_movimento END), 2) AS saldo
               FROM tb_movimento_motoqueiro
              GROUP BY nr_matricula) x ON x.nr_matricula = m.nr_matricula
 WHERE round(m.vl_saldo, 2) <> round(coalesce(x.saldo, 0), 2);
