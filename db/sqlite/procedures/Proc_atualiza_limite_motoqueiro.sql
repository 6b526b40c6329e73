-- procedure: Proc_atualiza_limite_motoqueiro
-- params: @aMotoqueiro integer
-- The courier's next debit limit. Rule: a courier earns R$ 20,00 of limit to
-- start with and R$ 5,00 more for every 10 rentals returned, up to R$ 100,00;
-- a limit already above that (set by hand) is kept, never lowered.
--   vl_limite_debito           the present limit
--   vl_atualiza_limite_debito  what the rule adds to it (0 when nothing)
--   novo_limite                the limit after the rule
-- No row for a registration number that names no courier.
SELECT nr_matricula,
       vl_limite_debito,
       round(novo_limite - vl_limite_debito, 2) AS vl_atualiza_limite_debito,
       novo_limite
  FROM (SELECT m.nr_matricula,
               m.vl_limite_debito,
               round(max(m.vl_limite_debito,
                         min(100.0, 20.0 + 5.0 * ((SELECT count(*) FROM tb_locacao_radio r
                                                    WHERE r.nr_matricula = m.nr_matricula
                                                      AND r.dt_devolucao IS NOT NULL) / 10))), 2) AS novo_limite
          FROM tb_motoqueiro m
         WHERE m.nr_matricula = CAST(@aMotoqueiro AS INTEGER));
