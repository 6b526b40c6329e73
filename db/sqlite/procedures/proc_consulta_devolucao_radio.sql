-- procedure: proc_consulta_devolucao_radio
-- params: @aMatricula integer
-- The courier's open rental, for the return window.
SELECT m.nome                AS nm_motoqueiro,
       r.cd_radio            AS cd_radio,
       rd.nr_serial          AS NR_SERIAL,
       coalesce(cd.ds_categoria_diaria, '') AS Categoria_diaria,
       m.vl_limite_debito    AS vl_limite_debito,
       r.vl_locacao          AS valor_locacao,
       r.id_locacao          AS id_locacao,
       r.nr_matricula        AS nr_matricula,
       r.dt_locacao          AS dt_locacao
  FROM tb_locacao_radio r
  JOIN tb_motoqueiro m ON m.nr_matricula = r.nr_matricula
  JOIN tb_radio rd     ON rd.cd_radio = r.cd_radio
  LEFT JOIN tb_categoria_diaria cd ON cd.id_categoria_diaria = r.id_categoria_diaria
 WHERE r.nr_matricula = CAST(@aMatricula AS INTEGER)
   AND r.dt_devolucao IS NULL
 ORDER BY r.id_locacao DESC;
