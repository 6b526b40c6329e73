-- procedure: PRC_SALDO_MOTOQUEIRO
-- params: @aSaldo integer
-- A courier's balance: credits minus debits of the courier account. Always
-- one row (0 for a courier without movements).
SELECT CAST(@aSaldo AS INTEGER) AS nr_matricula,
       round(coalesce(sum(CASE WHEN fl_credito = 1 THEN vl_movimento ELSE -vl_movimento END), 0), 2) AS Vl_Saldo
  FROM tb_movimento_motoqueiro
 WHERE nr_matricula = CAST(@aSaldo AS INTEGER);
