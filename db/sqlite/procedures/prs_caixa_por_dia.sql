-- procedure: prs_caixa_por_dia
-- params: @dt_inicio text, @dt_fim text
-- The cash book per day over a period: money in, money out, the day's
-- balance and the balance accumulated from the first day of the period.
SELECT DIA, RECEITAS, DESPESAS,
       round(RECEITAS - DESPESAS, 2) AS SALDO_DIA,
       round(sum(RECEITAS - DESPESAS) OVER (ORDER BY ORDEM ROWS UNBOUNDED PRECEDING), 2) AS SALDO
  FROM (SELECT strftime('%d/%m/%Y', c.dt_lancamento) AS DIA,
               substr(c.dt_lancamento, 1, 10) AS ORDEM,
               round(sum(CASE WHEN t.fl_receita = 1 THEN c.vl_lancamento ELSE 0 END), 2) AS RECEITAS,
               round(sum(CASE WHEN t.fl_receita = 0 THEN c.vl_lancamento ELSE 0 END), 2) AS DESPESAS
          FROM tb_lancamento_caixa c
          JOIN tb_tipo_lancamento t ON t.id_tipo_lancamento = c.id_tipo_lancamento
         WHERE c.dt_lancamento >= replace(@dt_inicio, '/', '-')
           AND c.dt_lancamento < datetime(replace(@dt_fim, '/', '-'), '+1 second')
         GROUP BY 1, 2)
 ORDER BY ORDEM;
