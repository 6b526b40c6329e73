-- procedure: pri_motoqueiro_recebimento
-- params: @aMatricula integer, @aValor float, @aUsuario integer
-- A courier pays part or all of the debt without returning a radio: one
-- credit of the courier account (type 1) and one entry of cash book 15
-- (type 1), together. A value beyond the debt is refused. Returns
-- ID_MOVIMENTACAO and the balance after it (Vl_Saldo).
SELECT raise_error('Motoqueiro não cadastrado')
 WHERE NOT EXISTS (SELECT 1 FROM tb_motoqueiro WHERE nr_matricula = CAST(@aMatricula AS INTEGER));
SELECT raise_error('Informe um valor maior que zero')
 WHERE coalesce(round(CAST(@aValor AS REAL), 2), 0) <= 0;
SELECT raise_error('O valor recebido é maior que a dívida do motoqueiro')
 WHERE round(CAST(@aValor AS REAL), 2) >
       (SELECT -vl_saldo FROM tb_motoqueiro WHERE nr_matricula = CAST(@aMatricula AS INTEGER));
INSERT INTO tb_movimento_motoqueiro (nr_matricula, id_locacao, fl_credito, vl_movimento,
                                     id_tipo_movimento, dt_lancamento, id_usuario)
VALUES (CAST(@aMatricula AS INTEGER), NULL, 1, round(CAST(@aValor AS REAL), 2), 1,
        datetime('now', 'localtime'), nullif(CAST(@aUsuario AS INTEGER), 0));
INSERT INTO tb_lancamento_caixa (id_caixa, id_tipo_lancamento, vl_lancamento, nr_matricula,
                                 dt_lancamento, id_usuario)
VALUES (15, 1, round(CAST(@aValor AS REAL), 2), CAST(@aMatricula AS INTEGER),
        datetime('now', 'localtime'), nullif(CAST(@aUsuario AS INTEGER), 0));
SELECT (SELECT max(id_movimentacao) FROM tb_movimento_motoqueiro
         WHERE nr_matricula = CAST(@aMatricula AS INTEGER)) AS ID_MOVIMENTACAO,
       (SELECT vl_saldo FROM tb_motoqueiro WHERE nr_matricula = CAST(@aMatricula AS INTEGER)) AS Vl_Saldo;
