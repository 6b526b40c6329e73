-- procedure: prs_estatistica_hora
-- params: @dt_inicio text, @dt_fim text
-- Calls (orders) per hour of the day over a period: CHAVE 0 to 23; hours
-- without a call are absent.
SELECT CAST(strftime('%H', p.data) AS INTEGER) AS CHAVE,
       count(*) AS QUANTIDADE,
       round(sum(p.valor), 2) AS VALOR
  FROM (
-- include: fn_pedidos_periodo
       ) p
 GROUP BY 1
 ORDER BY 1;
