-- A client's last orders show where each order went: VW_PEDIDO_NEW gains
-- the destination neighbourhood (DESTINO) and the route (TRAJETO).
DROP VIEW IF EXISTS VW_PEDIDO_NEW;

CREATE VIEW VW_PEDIDO_NEW AS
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
