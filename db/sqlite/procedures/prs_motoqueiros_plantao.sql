-- procedure: prs_motoqueiros_plantao
-- params:
-- The couriers on shift now (holding a radio), with the radio, since when
-- and the balance of their account.
SELECT m.nr_matricula AS NR_MATRICULA,
       m.nome AS NOME,
       r.cd_radio AS CD_RADIO,
       r.dt_locacao AS DT_LOCACAO,
       m.vl_saldo AS VL_SALDO
  FROM tb_locacao_radio r
  JOIN tb_motoqueiro m ON m.nr_matricula = r.nr_matricula
 WHERE r.dt_devolucao IS NULL
 ORDER BY m.nr_matricula;
