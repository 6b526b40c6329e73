-- procedure: pri_locacao
-- params: @aRadio integer, @aMatricula integer, @aUsuario integer, @aCategoria integer, @aPagamento float, @aValor float, @aStatus integer
-- Rents a radio to a courier and returns the new rental's ID_LOCACAO.
--   @aCategoria  rental kind (1: daily); @aValor price; @aPagamento paid now;
--   @aStatus     the radio's status from now on (2: rented).
-- Refuses a radio that does not exist, is in repair or lost, or is out with a
-- courier, and a courier who is not active, would go beyond the debit limit
-- or already holds a radio. A call
-- runs in one immediate transaction (the write lock is taken before the
-- checks), so a second workstation renting at the same moment waits and is
-- then refused; the partial unique indexes guard every other writer.
-- When the rental has a price, the console posts the debit of the price as a
-- movement of its own, and the payment made now is credited here (type 2);
-- a rental without price has its payment posted by the console instead.
SELECT raise_error('Rádio não cadastrado')
 WHERE NOT EXISTS (SELECT 1 FROM tb_radio WHERE cd_radio = CAST(@aRadio AS INTEGER));
SELECT raise_error('Motoqueiro não cadastrado ou desligado')
 WHERE NOT EXISTS (SELECT 1 FROM tb_motoqueiro
                    WHERE nr_matricula = CAST(@aMatricula AS INTEGER) AND dt_saida IS NULL);
SELECT raise_error('O rádio selecionado não está disponível')
 WHERE EXISTS (SELECT 1 FROM tb_radio
                WHERE cd_radio = CAST(@aRadio AS INTEGER) AND id_status IN (3, 4))
    OR EXISTS (SELECT 1 FROM tb_locacao_radio
                WHERE cd_radio = CAST(@aRadio AS INTEGER) AND dt_devolucao IS NULL);
-- The debit limit, as the rental window checks it, once more inside the
-- writing transaction: the balance after this rental, S + P - V (S the kept
-- balance PRC_SALDO_MOTOQUEIRO reads), may go down to minus the courier's
-- limit and no further. A second workstation renting to the same courier
-- waits for the first one's write lock and then sees its rental.
SELECT raise_error('Limite do motoqueiro insuficiente para uma nova locação !')
  FROM tb_motoqueiro m
 WHERE m.nr_matricula = CAST(@aMatricula AS INTEGER)
   AND -round(m.vl_saldo + coalesce(CAST(@aPagamento AS REAL), 0) - coalesce(CAST(@aValor AS REAL), 0), 2)
       > round(m.vl_limite_debito, 2);
SELECT raise_error('O motoqueiro já tem um rádio locado')
 WHERE EXISTS (SELECT 1 FROM tb_locacao_radio
                WHERE nr_matricula = CAST(@aMatricula AS INTEGER) AND dt_devolucao IS NULL);
INSERT INTO tb_locacao_radio (nr_matricula, cd_radio, id_tipo_locacao, id_categoria_diaria,
                              vl_locacao, vl_pagamento, dt_locacao, id_usuario, id_status)
SELECT m.nr_matricula,
       CAST(@aRadio AS INTEGER),
       coalesce(nullif(CAST(@aCategoria AS INTEGER), 0), 1),
       m.id_categoria_diaria,
       round(coalesce(CAST(@aValor AS REAL), 0), 2),
       round(coalesce(CAST(@aPagamento AS REAL), 0), 2),
       datetime('now', 'localtime'),
       nullif(CAST(@aUsuario AS INTEGER), 0),
       coalesce(nullif(CAST(@aStatus AS INTEGER), 0), 2)
  FROM tb_motoqueiro m
 WHERE m.nr_matricula = CAST(@aMatricula AS INTEGER);
UPDATE tb_radio
   SET id_status = coalesce(nullif(CAST(@aStatus AS INTEGER), 0), 2)
 WHERE cd_radio = CAST(@aRadio AS INTEGER);
INSERT INTO tb_movimento_motoqueiro (nr_matricula, id_locacao, fl_credito, vl_movimento,
                                     id_tipo_movimento, dt_lancamento, id_usuario)
SELECT r.nr_matricula, r.id_locacao, 1, r.vl_pagamento, 2, r.dt_locacao, r.id_usuario
  FROM tb_locacao_radio r
 WHERE r.nr_matricula = CAST(@aMatricula AS INTEGER)
   AND r.dt_devolucao IS NULL
   AND r.vl_locacao > 0
   AND r.vl_pagamento > 0;
SELECT id_locacao AS ID_LOCACAO
  FROM tb_locacao_radio
 WHERE nr_matricula = CAST(@aMatricula AS INTEGER)
   AND dt_devolucao IS NULL;
