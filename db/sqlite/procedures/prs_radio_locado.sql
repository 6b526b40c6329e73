-- procedure: prs_radio_locado
-- params:
-- Radios out with couriers (open rentals), by radio number. RadioMoto is the
-- radio board's line: "012 - 1001 JOAO DA SILVA".
SELECT printf('%03d - %04d %s', r.cd_radio, r.nr_matricula, m.nome) AS RadioMoto,
       r.nr_matricula AS nr_matricula,
       r.cd_radio     AS cd_radio,
       r.id_locacao   AS id_locacao,
       r.dt_locacao   AS dt_locacao
  FROM tb_locacao_radio r
  JOIN tb_motoqueiro m ON m.nr_matricula = r.nr_matricula
 WHERE r.dt_devolucao IS NULL
 ORDER BY r.cd_radio;
