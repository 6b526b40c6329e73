-- procedure: prs_estatistica_dia_semana
-- params: @dt_inicio text, @dt_fim text
-- Calls per weekday over a period: CHAVE 0 (Sunday) to 6 (Saturday).
SELECT CAST(strftime('%w', p.data) AS INTEGER) AS CHAVE,
       count(*) AS QUANTIDADE,
       round(sum(p.valor), 2) AS VALOR
  FROM (
-- include: fn_pedidos_periodo
       ) p
 GROUP BY 1
 ORDER BY 1;
