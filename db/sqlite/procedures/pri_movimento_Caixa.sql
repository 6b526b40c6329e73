-- procedure: pri_movimento_Caixa
-- params: @aidcaixa integer, @atipoLancamento integer, @aValor float, @aMatricula integer, @aUsuario integer
-- Writes an entry into a cash book (the rental windows: book 15, type 1,
-- money received from a courier). @aMatricula 0: no courier.
SELECT raise_error('Caixa não cadastrado')
 WHERE NOT EXISTS (SELECT 1 FROM tb_caixa WHERE id_caixa = CAST(@aidcaixa AS INTEGER));
SELECT raise_error('Tipo de lançamento não cadastrado')
 WHERE NOT EXISTS (SELECT 1 FROM tb_tipo_lancamento WHERE id_tipo_lancamento = CAST(@atipoLancamento AS INTEGER));
SELECT raise_error('Motoqueiro não cadastrado')
 WHERE coalesce(CAST(@aMatricula AS INTEGER), 0) <> 0
   AND NOT EXISTS (SELECT 1 FROM tb_motoqueiro WHERE nr_matricula = CAST(@aMatricula AS INTEGER));
INSERT INTO tb_lancamento_caixa (id_caixa, id_tipo_lancamento, vl_lancamento, nr_matricula,
                                 dt_lancamento, id_usuario)
VALUES (CAST(@aidcaixa AS INTEGER),
        CAST(@atipoLancamento AS INTEGER),
        round(coalesce(CAST(@aValor AS REAL), 0), 2),
        nullif(CAST(@aMatricula AS INTEGER), 0),
        datetime('now', 'localtime'),
        nullif(CAST(@aUsuario AS INTEGER), 0));
