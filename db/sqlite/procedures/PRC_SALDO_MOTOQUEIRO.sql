-- procedure: PRC_SALDO_MOTOQUEIRO
-- params: @aSaldo integer
-- A courier's balance: credits minus debits of the courier account, as the
-- movements' triggers keep it in tb_motoqueiro.vl_saldo. Always one row (0
-- for a registration number that names no courier).
SELECT CAST(@aSaldo AS INTEGER) AS nr_matricula,
       round(coalesce((SELECT vl_saldo FROM tb_motoqueiro
                        WHERE nr_matricula = CAST(@aSaldo AS INTEGER)), 0), 2) AS Vl_Saldo;
