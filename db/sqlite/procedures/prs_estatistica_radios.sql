-- procedure: prs_estatistica_radios
-- params: @dt_inicio text, @dt_fim text
-- Per day over a period: the radio rentals made (QUANTIDADE) and the money
-- received in the cash book (VALOR, entries whose type is money in). A
-- rental cancelled as made by mistake is no rental; its payment and the
-- payment's counter-entry cancel each other in VALOR.
WITH locacoes AS (
    SELECT substr(dt_locacao, 1, 10) AS dia, count(*) AS n
      FROM tb_locacao_radio
     WHERE dt_locacao >= replace(@dt_inicio, '/', '-')
       AND dt_locacao < datetime(replace(@dt_fim, '/', '-'), '+1 second')
       AND dt_cancelamento IS NULL
     GROUP BY 1),
recebimentos AS (
    SELECT substr(c.dt_lancamento, 1, 10) AS dia, round(sum(c.vl_lancamento), 2) AS v
      FROM tb_lancamento_caixa c
      JOIN tb_tipo_lancamento t ON t.id_tipo_lancamento = c.id_tipo_lancamento
     WHERE t.fl_receita = 1
       AND c.dt_lancamento >= replace(@dt_inicio, '/', '-')
       AND c.dt_lancamento < datetime(replace(@dt_fim, '/', '-'), '+1 second')
     GROUP BY 1),
dias AS (SELECT dia FROM locacoes UNION SELECT dia FROM recebimentos)
SELECT dias.dia AS CHAVE,
       coalesce(locacoes.n, 0) AS QUANTIDADE,
       coalesce(recebimentos.v, 0) AS VALOR
  FROM dias
  LEFT JOIN locacoes ON locacoes.dia = dias.dia
  LEFT JOIN recebimentos ON recebimentos.dia = dias.dia
 ORDER BY dias.dia;
