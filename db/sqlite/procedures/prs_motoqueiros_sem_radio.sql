-- procedure: prs_motoqueiros_sem_radio
-- params: @dia text
-- The working couriers (not left) who hold no radio now and took none on the
-- day @dia ('yyyy/mm/dd ...'): the ones not working that day. A rental
-- cancelled as made by mistake is no radio taken.
SELECT m.nr_matricula AS NR_MATRICULA,
       m.nome AS NOME,
       coalesce(m.telefone, '') AS TELEFONE,
       (SELECT max(x.dt_locacao) FROM tb_locacao_radio x
    WHERE x.nr_matricula = m.nr_matricula AND x.dt_cancelamento IS NULL) AS ULTIMA_LOCACAO
  FROM tb_motoqueiro m
 WHERE m.dt_saida IS NULL
   AND NOT EXISTS (SELECT 1 FROM tb_locacao_radio a
                    WHERE a.nr_matricula = m.nr_matricula
                      AND a.dt_cancelamento IS NULL
                      AND (a.dt_devolucao IS NULL
                           OR (a.dt_locacao >= substr(replace(@dia, '/', '-'), 1, 10)
                               AND a.dt_locacao < date(substr(replace(@dia, '/', '-'), 1, 10), '+1 day'))))
 ORDER BY m.nr_matricula;
