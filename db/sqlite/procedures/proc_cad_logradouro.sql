-- procedure: proc_cad_logradouro
-- params: @LOGRADOURO text, @NOME_LOGRADOURO text, @IDBAIRRO integer, @REFERENCIA text, @CEP text, @ANTIGA text, @idcidade integer, @idusuario integer, @idbairrof integer
-- Registers a street. The same street type and name starting in the same
-- neighbourhood of the same city is one street: registering it again brings
-- its postal code, former name, reference and end neighbourhood up to date
-- instead of making a second entry in the street list. A street without a
-- starting neighbourhood is never taken for another one: each registration
-- of it is a street of its own. A city not informed (0) is the starting
-- neighbourhood's; a street's city is compared the same way (its own, or its
-- starting neighbourhood's). Returns ID_LOGRADOURO.
SELECT raise_error('Informe o nome do logradouro')
 WHERE trim(coalesce(@NOME_LOGRADOURO, '')) = '';
SELECT raise_error('Bairro inicial não cadastrado')
 WHERE coalesce(CAST(@IDBAIRRO AS INTEGER), 0) <> 0
   AND NOT EXISTS (SELECT 1 FROM bairro WHERE id_bairro = CAST(@IDBAIRRO AS INTEGER));
SELECT raise_error('Bairro final não cadastrado')
 WHERE coalesce(CAST(@idbairrof AS INTEGER), 0) <> 0
   AND NOT EXISTS (SELECT 1 FROM bairro WHERE id_bairro = CAST(@idbairrof AS INTEGER));
SELECT raise_error('Cidade não cadastrada')
 WHERE coalesce(CAST(@idcidade AS INTEGER), 0) <> 0
   AND NOT EXISTS (SELECT 1 FROM cidade WHERE id_cidade = CAST(@idcidade AS INTEGER));
UPDATE logradouro
   SET id_bairro_fim = nullif(CAST(@idbairrof AS INTEGER), 0),
       id_cidade     = coalesce(nullif(CAST(@idcidade AS INTEGER), 0),
                                (SELECT id_cidade FROM bairro WHERE id_bairro = CAST(@IDBAIRRO AS INTEGER))),
       cep           = coalesce(@CEP, ''),
       antiga        = coalesce(@ANTIGA, ''),
       referencia    = coalesce(@REFERENCIA, ''),
       id_usuario    = nullif(CAST(@idusuario AS INTEGER), 0)
 WHERE id_logradouro = (
-- include: logradouro_cadastrado
       );
INSERT INTO logradouro (logradouro, nome_logradouro, id_bairro, id_bairro_fim, id_cidade,
                        cep, antiga, referencia, id_usuario, datacad)
SELECT trim(coalesce(@LOGRADOURO, '')),
       trim(@NOME_LOGRADOURO),
       nullif(CAST(@IDBAIRRO AS INTEGER), 0),
       nullif(CAST(@idbairrof AS INTEGER), 0),
       coalesce(nullif(CAST(@idcidade AS INTEGER), 0),
                (SELECT id_cidade FROM bairro WHERE id_bairro = CAST(@IDBAIRRO AS INTEGER))),
       coalesce(@CEP, ''),
       coalesce(@ANTIGA, ''),
       coalesce(@REFERENCIA, ''),
       nullif(CAST(@idusuario AS INTEGER), 0),
       datetime('now', 'localtime')
 WHERE (
-- include: logradouro_cadastrado
       ) IS NULL;
-- The street brought up to date, or the one just made.
SELECT coalesce((
-- include: logradouro_cadastrado
       ), last_insert_rowid()) AS ID_LOGRADOURO;
