-- procedure: prs_estatistica_hora
-- params: @dt_inicio text, @dt_fim text
-- Calls (orders) per hour of the day over a period: CHAVE 0 to 23; hours
-- without a call are absent.
SELECT CAST(strftime('%H', p.data) AS INTEGER) AS CHAVE,
       count(*) AS QUANTIDADE,
       round(sum(p.valor), 2) AS VALOR
  FROM pedido p
 WHERE p.data >= replace(@dt_inicio, '/', '-')
   AND p.data < datetime(replace(@dt_fim, '/', '-'), '+1 second')
 GROUP BY 1
 ORDER BY 1;
