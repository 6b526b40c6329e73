-- procedure: prs_estatistica_motoqueiros
-- params: @dt_inicio text, @dt_fim text
-- The ten couriers with most orders over a period: CHAVE the registration
-- number as typed on the order, ROTULO with the courier's name.
SELECT c.CHAVE AS CHAVE,
       c.CHAVE || CASE WHEN m.nome IS NOT NULL THEN ' ' || m.nome ELSE '' END AS ROTULO,
       c.QUANTIDADE AS QUANTIDADE,
       c.VALOR AS VALOR
  FROM (SELECT p.id_motoqueiro AS CHAVE, count(*) AS QUANTIDADE, round(sum(p.valor), 2) AS VALOR
          FROM (
-- include: fn_pedidos_periodo
               ) p
         WHERE coalesce(p.id_motoqueiro, '') <> ''
         GROUP BY p.id_motoqueiro
         ORDER BY QUANTIDADE DESC, p.id_motoqueiro
         LIMIT 10) c
  LEFT JOIN tb_motoqueiro m ON m.nr_matricula = CAST(c.CHAVE AS INTEGER) AND c.CHAVE NOT GLOB '*[^0-9]*'
 ORDER BY c.QUANTIDADE DESC, c.CHAVE;
