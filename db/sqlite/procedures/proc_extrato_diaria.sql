-- procedure: proc_extrato_diaria
-- params: @aMoto integer, @aDataI text, @aDataF text
-- The courier's payments between two moments, both included: the credits of
-- the courier account with a value, in time order. The movements of a
-- cancelled rental and their counter-entries are left out: together they
-- come to nothing.
SELECT m.id_movimentacao AS ID_MOVIMENTACAO,
       m.dt_lancamento   AS DT_LANCAMENTO,
       m.vl_movimento    AS VL_LANCAMENTO,
       m.nr_matricula    AS NR_MATRICULA,
       u.nm_usuario      AS NM_FUNCIONARIO
  FROM tb_movimento_motoqueiro m
  LEFT JOIN usuario u ON u.id_usuario = m.id_usuario
 WHERE m.nr_matricula = CAST(@aMoto AS INTEGER)
   AND m.fl_credito = 1
   AND m.vl_movimento > 0
   AND m.dt_lancamento >= replace(@aDataI, '/', '-')
   AND m.dt_lancamento < datetime(replace(@aDataF, '/', '-'), '+1 second')
   AND NOT EXISTS (SELECT 1 FROM tb_locacao_radio r
                    WHERE r.id_locacao = m.id_locacao AND r.dt_cancelamento IS NOT NULL)
 ORDER BY m.dt_lancamento, m.id_movimentacao;
