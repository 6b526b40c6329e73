-- The client's row version: cliente.versao, 1 for every client already
-- there, and the phone lookup's view shows it, so that a save over another
-- station's save is found out (PROC_CAD_CLIENTE).
ALTER TABLE cliente ADD COLUMN versao INTEGER NOT NULL DEFAULT 1;

DROP VIEW VW_CONSULTA_CLIENTE_TEL;
CREATE VIEW VW_CONSULTA_CLIENTE_TEL AS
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
       CASE WHEN l.id_logradouro IS NULL THEN coalesce(c.numero, '')
            ELSE trim(trim(l.logradouro) || ' ' || l.nome_logradouro)
                 || CASE WHEN coalesce(c.numero, '') <> '' THEN ', ' || c.numero ELSE '' END
       END
                             AS endereco,
       u.nm_usuario          AS USUARIO,
       c.datacad             AS DATACAD,
       c.versao              AS versao
  FROM cliente c
  LEFT JOIN logradouro l          ON l.id_logradouro = c.id_logradouro
  LEFT JOIN bairro b              ON b.id_bairro = c.id_bairro
  LEFT JOIN cidade ci             ON ci.id_cidade = c.id_cidade
  LEFT JOIN categoria_telefone ct ON ct.id_categoria = c.id_categoria
  LEFT JOIN usuario u             ON u.id_usuario = c.id_usuario;
