-- procedure: pri_locacao_cancela
-- params: @aIdLocacao integer, @aMotivo text, @aUsuario integer
-- Cancels a rental made by mistake, on the day it was made and while the
-- radio is still out: every movement of the courier account tied to the
-- rental gets its counter-entry (type 5), the payment received at the rental
-- gets a counter-entry in cash book 15 (type 5, the amount negative), the
-- rental is closed as cancelled (status 6) with the reason, and the radio is
-- free again. Nothing is deleted. Returns ID_LOCACAO and the courier's
-- balance after it (Vl_Saldo). Only an active manager (@aUsuario) may.
SELECT raise_error('Somente um gerente pode cancelar uma locação.')
 WHERE NOT EXISTS (SELECT 1 FROM usuario
                    WHERE id_usuario = CAST(@aUsuario AS INTEGER) AND fl_ativo = 1 AND perfil = 'GERENTE');
SELECT raise_error('Locação não encontrada')
 WHERE NOT EXISTS (SELECT 1 FROM tb_locacao_radio WHERE id_locacao = CAST(@aIdLocacao AS INTEGER));
SELECT raise_error('Esta locação já foi cancelada')
 WHERE EXISTS (SELECT 1 FROM tb_locacao_radio
                WHERE id_locacao = CAST(@aIdLocacao AS INTEGER) AND dt_cancelamento IS NOT NULL);
SELECT raise_error('Este rádio já foi devolvido: só uma locação em aberto pode ser cancelada')
 WHERE EXISTS (SELECT 1 FROM tb_locacao_radio
                WHERE id_locacao = CAST(@aIdLocacao AS INTEGER) AND dt_devolucao IS NOT NULL);
SELECT raise_error('Só uma locação feita hoje pode ser cancelada')
 WHERE EXISTS (SELECT 1 FROM tb_locacao_radio
                WHERE id_locacao = CAST(@aIdLocacao AS INTEGER)
                  AND date(dt_locacao) <> date('now', 'localtime'));
SELECT raise_error('Informe o motivo do cancelamento')
 WHERE trim(coalesce(@aMotivo, '')) = '';
SELECT raise_error('O motivo aceita no máximo 200 caracteres')
 WHERE length(trim(@aMotivo)) > 200;
INSERT INTO tb_movimento_motoqueiro (nr_matricula, id_locacao, fl_credito, vl_movimento,
                                     id_tipo_movimento, dt_lancamento, id_usuario)
SELECT nr_matricula, id_locacao, 1 - fl_credito, vl_movimento, 5,
       datetime('now', 'localtime'), nullif(CAST(@aUsuario AS INTEGER), 0)
  FROM tb_movimento_motoqueiro
 WHERE id_locacao = CAST(@aIdLocacao AS INTEGER)
   AND vl_movimento <> 0
 ORDER BY id_movimentacao;
INSERT INTO tb_lancamento_caixa (id_caixa, id_tipo_lancamento, vl_lancamento, nr_matricula,
                                 dt_lancamento, id_usuario)
SELECT 15, 5, -vl_pagamento, nr_matricula, datetime('now', 'localtime'),
       nullif(CAST(@aUsuario AS INTEGER), 0)
  FROM tb_locacao_radio
 WHERE id_locacao = CAST(@aIdLocacao AS INTEGER)
   AND vl_pagamento > 0;
UPDATE tb_radio
   SET id_status = 1
 WHERE cd_radio = (SELECT cd_radio FROM tb_locacao_radio WHERE id_locacao = CAST(@aIdLocacao AS INTEGER))
   AND id_status NOT IN (3, 4);
UPDATE tb_locacao_radio
   SET dt_devolucao            = datetime('now', 'localtime'),
       id_status               = 6,
       dt_cancelamento         = datetime('now', 'localtime'),
       ds_motivo_cancelamento  = trim(@aMotivo),
       id_usuario_cancelamento = nullif(CAST(@aUsuario AS INTEGER), 0)
 WHERE id_locacao = CAST(@aIdLocacao AS INTEGER);
SELECT r.id_locacao AS ID_LOCACAO,
       (SELECT m.vl_saldo FROM tb_motoqueiro m WHERE m.nr_matricula = r.nr_matricula) AS Vl_Saldo
  FROM tb_locacao_radio r
 WHERE r.id_locacao = CAST(@aIdLocacao AS INTEGER);
