-- procedure: prs_verifica_radio_locado
-- params: @Motoqueiro integer
-- The courier's open rentals (none when the courier holds no radio).
SELECT r.id_locacao   AS id_locacao,
       r.nr_matricula AS nr_matricula,
       r.cd_radio     AS cd_radio,
       r.dt_locacao   AS dt_locacao
  FROM tb_locacao_radio r
 WHERE r.nr_matricula = CAST(@Motoqueiro AS INTEGER)
   AND r.dt_devolucao IS NULL;
