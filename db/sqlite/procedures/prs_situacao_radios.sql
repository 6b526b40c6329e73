-- procedure: prs_situacao_radios
-- params:
-- The radios out with couriers now, by radio number, with since when.
SELECT r.cd_radio AS CD_RADIO,
       coalesce(t.nr_serial, '') AS NR_SERIAL,
       r.nr_matricula AS NR_MATRICULA,
       m.nome AS NOME,
       r.dt_locacao AS DT_LOCACAO
  FROM tb_locacao_radio r
  JOIN tb_motoqueiro m ON m.nr_matricula = r.nr_matricula
  LEFT JOIN tb_radio t ON t.cd_radio = r.cd_radio
 WHERE r.dt_devolucao IS NULL
 ORDER BY r.cd_radio;
