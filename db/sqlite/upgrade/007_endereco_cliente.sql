-- The client's address kept with the client: cliente.endereco, the text the
-- client file shows (street type, name and number), filled for every client
-- and then kept by four triggers of the client and street tables; its index
-- drives the address search. The two client views read it.
ALTER TABLE cliente ADD COLUMN endereco TEXT COLLATE CI NOT NULL DEFAULT '';

UPDATE cliente
   SET endereco = coalesce((SELECT trim(trim(l.logradouro) || ' ' || l.nome_logradouro)
                              FROM logradouro l WHERE l.id_logradouro = cliente.id_logradouro)
                           || CASE WHEN coalesce(cliente.numero, '') <> '' THEN ', ' || cliente.numero ELSE '' END,
                           coalesce(cliente.numero, ''));

CREATE TRIGGER tg_cliente_endereco_ins AFTER INSERT ON cliente
BEGIN
    UPDATE cliente
       SET endereco = coalesce((SELECT trim(trim(l.logradouro) || ' ' || l.nome_logradouro)
                                  FROM logradouro l WHERE l.id_logradouro = cliente.id_logradouro)
                               || CASE WHEN coalesce(cliente.numero, '') <> '' THEN ', ' || cliente.numero ELSE '' END,
                               coalesce(cliente.numero, ''))
     WHERE id_cliente = NEW.id_cliente;
END;

CREATE TRIGGER tg_cliente_endereco_upd AFTER UPDATE OF id_logradouro, numero ON cliente
BEGIN
    UPDATE cliente
       SET endereco = coalesce((SELECT trim(trim(l.logradouro) || ' ' || l.nome_logradouro)
                                  FROM logradouro l WHERE l.id_logradouro = cliente.id_logradouro)
                               || CASE WHEN coalesce(cliente.numero, '') <> '' THEN ', ' || cliente.numero ELSE '' END,
                               coalesce(cliente.numero, ''))
     WHERE id_cliente = NEW.id_cliente;
END;

CREATE TRIGGER tg_logradouro_endereco_ins AFTER INSERT ON logradouro
BEGIN
    UPDATE cliente
       SET endereco = trim(trim(NEW.logradouro) || ' ' || NEW.nome_logradouro)
                      || CASE WHEN coalesce(numero, '') <> '' THEN ', ' || numero ELSE '' END
     WHERE id_logradouro = NEW.id_logradouro;
END;

CREATE TRIGGER tg_logradouro_endereco_upd AFTER UPDATE OF logradouro, nome_logradouro ON logradouro
BEGIN
    UPDATE cliente
       SET endereco = trim(trim(NEW.logradouro) || ' ' || NEW.nome_logradouro)
                      || CASE WHEN coalesce(numero, '') <> '' THEN ', ' || numero ELSE '' END
     WHERE id_logradouro = NEW.id_logradouro;
END;

CREATE INDEX ix_cliente_endereco ON cliente (endereco);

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

DROP VIEW vw_cliente_2008;
CREATE VIEW vw_cliente_2008 AS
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
