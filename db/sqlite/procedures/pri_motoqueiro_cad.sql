-- procedure: pri_motoqueiro_cad
-- params: @aMatricula integer, @aNome text, @aTelefone text, @aIdCategoriaDiaria integer, @aLimiteDebito float, @aDtSaida text, @aNovo integer, @aUsuario integer
-- Registers a courier (@aNovo 1: the registration number must be free) or
-- brings a registered one up to date (@aNovo 0). @aDtSaida 'yyyy/mm/dd
-- hh:mm:ss' is the day the courier left, empty while the courier works; a
-- courier who holds a radio cannot leave. Returns NR_MATRICULA.
SELECT raise_error('A matrícula deve ter quatro dígitos, de 0001 a 9999')
 WHERE coalesce(CAST(@aMatricula AS INTEGER), 0) NOT BETWEEN 1 AND 9999;
SELECT raise_error('Informe o nome do motoqueiro')
 WHERE trim(coalesce(@aNome, '')) = '';
SELECT raise_error('O nome do motoqueiro aceita no máximo 80 caracteres')
 WHERE length(trim(@aNome)) > 80;
SELECT raise_error('O telefone aceita no máximo 20 caracteres')
 WHERE length(trim(coalesce(@aTelefone, ''))) > 20;
SELECT raise_error('Informe a categoria diária do motoqueiro')
 WHERE coalesce(CAST(@aIdCategoriaDiaria AS INTEGER), 0) = 0;
SELECT raise_error('Categoria diária não cadastrada')
 WHERE NOT EXISTS (SELECT 1 FROM tb_categoria_diaria
                    WHERE id_categoria_diaria = CAST(@aIdCategoriaDiaria AS INTEGER));
SELECT raise_error('O limite de débito não pode ser negativo nem passar de 9.999.999.999,99')
 WHERE @aLimiteDebito IS NULL OR CAST(@aLimiteDebito AS REAL) < 0
    OR CAST(@aLimiteDebito AS REAL) >= 10000000000;
SELECT raise_error('Data de saída inválida')
 WHERE trim(coalesce(@aDtSaida, '')) <> ''
   AND datetime(replace(trim(@aDtSaida), '/', '-')) IS NULL;
SELECT raise_error('Já existe um motoqueiro com a matrícula ' || printf('%04d', CAST(@aMatricula AS INTEGER)))
 WHERE CAST(@aNovo AS INTEGER) = 1
   AND EXISTS (SELECT 1 FROM tb_motoqueiro WHERE nr_matricula = CAST(@aMatricula AS INTEGER));
SELECT raise_error('Motoqueiro ' || printf('%04d', CAST(@aMatricula AS INTEGER)) || ' não cadastrado')
 WHERE coalesce(CAST(@aNovo AS INTEGER), 0) <> 1
   AND NOT EXISTS (SELECT 1 FROM tb_motoqueiro WHERE nr_matricula = CAST(@aMatricula AS INTEGER));
SELECT raise_error('O motoqueiro está com um rádio locado: devolva o rádio antes de registrar a saída')
 WHERE trim(coalesce(@aDtSaida, '')) <> ''
   AND EXISTS (SELECT 1 FROM tb_locacao_radio
                WHERE nr_matricula = CAST(@aMatricula AS INTEGER) AND dt_devolucao IS NULL);
INSERT INTO tb_motoqueiro (nr_matricula, nome, telefone, id_categoria_diaria, vl_limite_debito,
                           dt_entrada, dt_saida, id_usuario)
SELECT CAST(@aMatricula AS INTEGER), upper(trim(@aNome)), trim(coalesce(@aTelefone, '')),
       CAST(@aIdCategoriaDiaria AS INTEGER), round(CAST(@aLimiteDebito AS REAL), 2),
       datetime('now', 'localtime'),
       datetime(nullif(replace(trim(coalesce(@aDtSaida, '')), '/', '-'), '')),
       nullif(CAST(@aUsuario AS INTEGER), 0)
 WHERE CAST(@aNovo AS INTEGER) = 1;
UPDATE tb_motoqueiro
   SET nome                = upper(trim(@aNome)),
       telefone            = trim(coalesce(@aTelefone, '')),
       id_categoria_diaria = CAST(@aIdCategoriaDiaria AS INTEGER),
       vl_limite_debito    = round(CAST(@aLimiteDebito AS REAL), 2),
       dt_saida            = datetime(nullif(replace(trim(coalesce(@aDtSaida, '')), '/', '-'), '')),
       id_usuario          = nullif(CAST(@aUsuario AS INTEGER), 0)
 WHERE nr_matricula = CAST(@aMatricula AS INTEGER)
   AND coalesce(CAST(@aNovo AS INTEGER), 0) <> 1;
SELECT CAST(@aMatricula AS INTEGER) AS NR_MATRICULA;
