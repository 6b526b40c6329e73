-- procedure: prs_estatistica_dia_semana
-- params: @dt_inicio text, @dt_fim text
-- Calls per weekday over a period: CHAVE 0 (Sunday) to 6 (Saturday).
SELECT CAST(strftime('%w', p.data) AS INTEGER) AS CHAVE,
       count(*) AS QUANTIDADE,
       round(sum(p.valor), 2) AS VALOR
  FROM pedido p
 WHERE p.data >= replace(@dt_inicio, '/', '-')
   AND p.data < datetime(replace(@dt_fim, '/', '-'), '+1 second')
 GROUP BY 1
 ORDER BY 1;
