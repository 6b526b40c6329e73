-- procedure: prs_estatistica_destinos
-- params: @dt_inicio text, @dt_fim text
-- The ten destinations (neighbourhoods) with most orders over a period.
SELECT c.CHAVE AS CHAVE,
       coalesce(b.bairro, '') AS ROTULO,
       c.QUANTIDADE AS QUANTIDADE,
       c.VALOR AS VALOR
  FROM (SELECT p.id_destino AS CHAVE, count(*) AS QUANTIDADE, round(sum(p.valor), 2) AS VALOR
          FROM (
-- include: fn_pedidos_periodo
               ) p
         WHERE p.id_destino IS NOT NULL
         GROUP BY p.id_destino
         ORDER BY QUANTIDADE DESC, p.id_destino
         LIMIT 10) c
  JOIN bairro b ON b.id_bairro = c.CHAVE
 ORDER BY c.QUANTIDADE DESC, b.bairro;
