-- Views of the server database. The same objects, with the same columns, as
-- db/sqlite/03_views.sql. Column names are matched by the program without
-- regard to case.
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
GO

-- Routes with their fares, for "select * from trajeto ".
CREATE OR ALTER VIEW dbo.trajeto AS
SELECT t.id_trajeto          AS id_Trajeto,
       t.trajeto             AS Trajeto,
       cv.valorDia           AS valorDia,
       cv.valorNoite         AS valorNoite,
       t.id_categoria_valor  AS id_categoria_valor
  FROM dbo.trajeto2009 t
  JOIN dbo.categoria_valor cv ON cv.id_categoria_valor = t.id_categoria_valor;
GO

-- Route table search ("... where trajeto like :aTrajeto").
CREATE OR ALTER VIEW dbo.VW_TRAJETO AS
SELECT t.id_trajeto          AS id_trajeto,
       t.trajeto             AS TRAJETO,
       cv.valorDia           AS VALORDIA,
       cv.valorNoite         AS VALORNOITE,
       cv.descricao          AS DESCRICAO,
       t.id_categoria_valor  AS id_categoria_valor
  FROM dbo.trajeto2009 t
  JOIN dbo.categoria_valor cv ON cv.id_categoria_valor = t.id_categoria_valor;
GO

-- A client with the whole address, looked up by phone (fone) or by name.
-- CHAMADAS is the number of orders registered for the phone (cliente.chamadas).
CREATE OR ALTER VIEW dbo.VW_CONSULTA_CLIENTE_TEL AS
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
       COALESCE(NULLIF(c.uf, N''), ci.uf) AS uf,
       ct.categoria_telefone AS categoria_telefone,
       b.ponto               AS PONTO,
       c.chamadas            AS CHAMADAS,
       COALESCE(NULLIF(c.referencia, N''), l.referencia) AS ponto_Referencia,
       c.id_logradouro       AS id_logradouro,
       c.id_bairro           AS id_bairro,
       c.id_cidade           AS id_cidade,
       c.id_categoria        AS id_categoria,
       c.endereco            AS endereco,
       u.nm_usuario          AS USUARIO,
       c.datacad             AS DATACAD,
       c.versao              AS versao
  FROM dbo.cliente c
  LEFT JOIN dbo.logradouro l          ON l.id_logradouro = c.id_logradouro
  LEFT JOIN dbo.bairro b              ON b.id_bairro = c.id_bairro
  LEFT JOIN dbo.cidade ci             ON ci.id_cidade = c.id_cidade
  LEFT JOIN dbo.categoria_telefone ct ON ct.id_categoria = c.id_categoria
  LEFT JOIN dbo.usuario u             ON u.id_usuario = c.id_usuario;
GO

-- The client file: endereco is street type, name and number (cliente.endereco,
-- kept by the triggers of the client and street tables).
CREATE OR ALTER VIEW dbo.vw_cliente_2008 AS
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
  FROM dbo.cliente c
  LEFT JOIN dbo.logradouro l          ON l.id_logradouro = c.id_logradouro
  LEFT JOIN dbo.bairro b              ON b.id_bairro = c.id_bairro
  LEFT JOIN dbo.cidade ci             ON ci.id_cidade = c.id_cidade
  LEFT JOIN dbo.categoria_telefone ct ON ct.id_categoria = c.id_categoria
  LEFT JOIN dbo.usuario u             ON u.id_usuario = c.id_usuario;
GO

-- A client's last orders, by phone. The program asks "where telefone like
-- :pTelefone" with the phone bound as an integer. LIKE compares strings: over
-- the int column every row would be converted and the table scanned. Here
-- telefone is the persisted, indexed text form of the phone (nvarchar, so
-- that an int, varchar or nvarchar value converts to it, never the column to
-- the value): "LIKE @p" seeks ix_pedido_telefone_texto (telefone_texto,
-- id_pedido), newest first. The embedded database has the same column and
-- index; there the data-access layer adds the condition that seeks it.
CREATE OR ALTER VIEW dbo.VW_PEDIDO_NEW AS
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
  FROM dbo.pedido p
  LEFT JOIN dbo.usuario u ON u.id_usuario = p.id_usuario
  LEFT JOIN dbo.bairro d ON d.id_bairro = p.id_destino
  LEFT JOIN dbo.trajeto2009 t ON t.id_trajeto = p.id_trajeto;
GO

-- The ride movement: every order with its pickup address, neighbourhood
-- (of the pickup street, else the one sent with the order) and route.
CREATE OR ALTER VIEW dbo.VW_Consulta_Pedido AS
SELECT p.id_pedido           AS ID_PEDIDO,
       p.telefone            AS TELEFONE,
       p.solicitante         AS SOLICITANTE,
       CASE WHEN l.id_logradouro IS NULL THEN ISNULL(p.numero, N'')
            ELSE LTRIM(RTRIM(LTRIM(RTRIM(l.logradouro)) + N' ' + l.nome_logradouro))
                 + CASE WHEN ISNULL(p.numero, N'') <> N'' THEN N', ' + p.numero ELSE N'' END
       END                   AS Endereco,
       p.antiga              AS ANTIGA,
       COALESCE(bl.bairro, bp.bairro) AS BAIRRO,
       t.trajeto             AS TRAJETO,
       p.valor               AS VALOR,
       ct.categoria_telefone AS CATEGORIA_TELEFONE,
       u.nm_usuario          AS USUARIO,
       p.data                AS Data,
       p.obs                 AS OBS,
       p.id_motoqueiro       AS ID_MOTOQUEIRO
  FROM dbo.pedido p
  LEFT JOIN dbo.logradouro l          ON l.id_logradouro = p.id_logradouro
  LEFT JOIN dbo.bairro bl             ON bl.id_bairro = l.id_bairro
  LEFT JOIN dbo.bairro bp             ON bp.id_bairro = p.id_bairro
  LEFT JOIN dbo.trajeto2009 t         ON t.id_trajeto = p.id_trajeto
  LEFT JOIN dbo.categoria_telefone ct ON ct.id_categoria = p.id_categoria
  LEFT JOIN dbo.usuario u             ON u.id_usuario = p.id_usuario;
GO

-- Couriers with their daily-fare category (Diaria) and its value, the price
-- of one rental (Vl_Categoria).
CREATE OR ALTER VIEW dbo.VW_CAD_MOTOQUEIRO AS
SELECT m.nr_matricula        AS matricula,
       m.nome                AS nome,
       cd.ds_categoria_diaria AS Diaria,
       cd.vl_categoria       AS Vl_Categoria,
       m.vl_limite_debito    AS LIMITE_DEBITO,
       m.id_categoria_diaria AS id_categoria_diaria,
       m.dt_entrada          AS dt_entrada,
       m.dt_saida            AS dt_saida
  FROM dbo.tb_motoqueiro m
  LEFT JOIN dbo.tb_categoria_diaria cd ON cd.id_categoria_diaria = m.id_categoria_diaria;
GO

-- The couriers whose kept balance (tb_motoqueiro.vl_saldo) differs from the
-- sum of their movements: empty while the trigger of the movements table
-- keeps it.
CREATE OR ALTER VIEW dbo.VW_SALDO_MOTOQUEIRO_DIVERGENTE AS
SELECT m.nr_matricula        AS nr_matricula,
       m.vl_saldo            AS vl_saldo,
       ISNULL(x.saldo, 0)    AS vl_saldo_movimentos
  FROM dbo.tb_motoqueiro m
  LEFT JOIN (SELECT nr_matricula,
                    SUM(CASE WHEN fl_credito = 1 THEN vl_movimento ELSE -vl_movimento END) AS saldo
               FROM dbo.tb_movimento_motoqueiro
              GROUP BY nr_matricula) x ON x.nr_matricula = m.nr_matricula
 WHERE m.vl_saldo <> ISNULL(x.saldo, 0);
GO
