-- procedure: pri_motoqueiro_movimento
-- params: @aMatricula integer, @aidlocacao integer, @atipocredito integer, @aVlMovimento float, @atipomovimento integer, @aUsuario integer
-- Posts a movement to the courier account: @atipocredito 1 credits the
-- value (a payment), 0 debits it (a rental). @aidlocacao 0 ties it to no
-- rental; a rental of another courier is refused. Returns ID_MOVIMENTACAO
-- and the courier's balance after it (Vl_Saldo).
SELECT raise_error('Motoqueiro não cadastrado')
 WHERE NOT EXISTS (SELECT 1 FROM tb_motoqueiro WHERE nr_matricula = CAST(@aMatricula AS INTEGER));
SELECT raise_error('Tipo de crédito inválido')
 WHERE CAST(@atipocredito AS INTEGER) NOT IN (0, 1) OR @atipocredito IS NULL;
SELECT raise_error('A locação informada não é deste motoqueiro')
 WHERE coalesce(CAST(@aidlocacao AS INTEGER), 0) <> 0
   AND NOT EXISTS (SELECT 1 FROM tb_locacao_radio
                    WHERE id_locacao = CAST(@aidlocacao AS INTEGER)
                      AND nr_matricula = CAST(@aMatricula AS INTEGER));
SELECT raise_error('Tipo de movimento não cadastrado')
 WHERE coalesce(CAST(@atipomovimento AS INTEGER), 0) <> 0
   AND NOT EXISTS (SELECT 1 FROM tb_tipo_movimento WHERE id_tipo_movimento = CAST(@atipomovimento AS INTEGER));
INSERT INTO tb_movimento_motoqueiro (nr_matricula, id_locacao, fl_credito, vl_movimento,
                                     id_tipo_movimento, dt_lancamento, id_usuario)
VALUES (CAST(@aMatricula AS INTEGER),
        nullif(CAST(@aidlocacao AS INTEGER), 0),
        CAST(@atipocredito AS INTEGER),
        round(coalesce(CAST(@aVlMovimento AS REAL), 0), 2),
        nullif(CAST(@atipomovimento AS INTEGER), 0),
        datetime('now', 'localtime'),
        nullif(CAST(@aUsuario AS INTEGER), 0));
SELECT last_insert_rowid() AS ID_MOVIMENTACAO,
       (SELECT round(vl_saldo, 2) FROM tb_motoqueiro
         WHERE nr_matricula = CAST(@aMatricula AS INTEGER)) AS Vl_Saldo;
