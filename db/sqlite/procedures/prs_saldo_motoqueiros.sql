-- procedure: prs_saldo_motoqueiros
-- params:
-- Every courier's account: debit limit and balance (negative: owes), the
-- working ones first, by registration number.
SELECT m.nr_matricula AS NR_MATRICULA,
       m.nome AS NOME,
       m.vl_limite_debito AS VL_LIMITE_DEBITO,
       m.vl_saldo AS VL_SALDO,
       CASE WHEN m.dt_saida IS NULL THEN 'ATIVO' ELSE 'DESLIGADO' END AS SITUACAO
  FROM tb_motoqueiro m
 ORDER BY CASE WHEN m.dt_saida IS NULL THEN 0 ELSE 1 END, m.nr_matricula;
