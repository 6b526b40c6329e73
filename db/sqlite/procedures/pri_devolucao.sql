-- procedure: pri_devolucao
-- params: @aIdLocacao integer, @aUsuario integer, @aVlpagamento integer, @aIdstatusRadio integer
-- Closes an open rental: the return time, the payment made now and the
-- user; the rental and the radio take the status sent (5: returned), which
-- leaves the radio free for the next rental. Refuses a rental that does not
-- exist or was already returned.
SELECT raise_error('Locação não encontrada')
 WHERE NOT EXISTS (SELECT 1 FROM tb_locacao_radio WHERE id_locacao = CAST(@aIdLocacao AS INTEGER));
SELECT raise_error('Este rádio já foi devolvido')
 WHERE EXISTS (SELECT 1 FROM tb_locacao_radio
                WHERE id_locacao = CAST(@aIdLocacao AS INTEGER) AND dt_devolucao IS NOT NULL);
UPDATE tb_radio
   SET id_status = coalesce(nullif(CAST(@aIdstatusRadio AS INTEGER), 0), 5)
 WHERE cd_radio = (SELECT cd_radio FROM tb_locacao_radio WHERE id_locacao = CAST(@aIdLocacao AS INTEGER))
   AND id_status NOT IN (3, 4);
UPDATE tb_locacao_radio
   SET dt_devolucao           = datetime('now', 'localtime'),
       vl_pagamento_devolucao = round(coalesce(CAST(@aVlpagamento AS REAL), 0), 2),
       id_usuario_devolucao   = nullif(CAST(@aUsuario AS INTEGER), 0),
       id_status              = coalesce(nullif(CAST(@aIdstatusRadio AS INTEGER), 0), 5)
 WHERE id_locacao = CAST(@aIdLocacao AS INTEGER)
   AND dt_devolucao IS NULL;
