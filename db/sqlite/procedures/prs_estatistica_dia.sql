-- procedure: prs_estatistica_dia
-- params: @dt_inicio text, @dt_fim text
-- Calls and fares per day over a period: CHAVE the day as yyyy-mm-dd.
SELECT substr(p.data, 1, 10) AS CHAVE,
       count(*) AS QUANTIDADE,
       round(sum(p.valor), 2) AS VALOR
  FROM (
-- include: fn_pedidos_periodo
       ) p
 GROUP BY 1
 ORDER BY 1;
