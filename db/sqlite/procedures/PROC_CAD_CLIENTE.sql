-- procedure: PROC_CAD_CLIENTE
-- params: @TELEFONE integer, @NOME text, @ID_LOGRADOURO integer, @NUMERO text, @COMPLEMENTO text, @ANTIGA text, @ID_BAIRRO integer, @ID_CIDADE integer, @UF text, @CEP text, @ID_CATEGORIA integer, @ID_USUARIO integer, @Referencia text, @VERSAO integer
-- Registers a client. A phone that is already registered is one client: its
-- newest record is brought up to date instead of a second one being made, so
-- the lookup by phone shows what was saved last. Neighbourhood and city not
-- informed (0) are taken from the street. Returns ID_CLIENTE.
-- @VERSAO is the client's version (cliente.versao) the caller showed, 0 when
-- it showed no client for the phone: when the phone's client is at another
-- version (another station saved it, or registered the phone, in between)
-- nothing is written and the call is refused with the message below, which
-- the client window recognises. A caller that sends no version (null) is not
-- checked. Every save adds one to the version.
SELECT raise_error('O cliente deste telefone foi gravado em outra estação depois de ser mostrado.')
 WHERE @VERSAO IS NOT NULL
   AND EXISTS (SELECT 1 FROM cliente
                WHERE id_cliente = (SELECT max(id_cliente) FROM cliente
                                     WHERE telefone = CAST(@TELEFONE AS INTEGER))
                  AND versao <> CAST(@VERSAO AS INTEGER));
SELECT raise_error('Logradouro não cadastrado')
 WHERE coalesce(CAST(@ID_LOGRADOURO AS INTEGER), 0) <> 0
   AND NOT EXISTS (SELECT 1 FROM logradouro WHERE id_logradouro = CAST(@ID_LOGRADOURO AS INTEGER));
SELECT raise_error('Bairro não cadastrado')
 WHERE coalesce(CAST(@ID_BAIRRO AS INTEGER), 0) <> 0
   AND NOT EXISTS (SELECT 1 FROM bairro WHERE id_bairro = CAST(@ID_BAIRRO AS INTEGER));
SELECT raise_error('Cidade não cadastrada')
 WHERE coalesce(CAST(@ID_CIDADE AS INTEGER), 0) <> 0
   AND NOT EXISTS (SELECT 1 FROM cidade WHERE id_cidade = CAST(@ID_CIDADE AS INTEGER));
SELECT raise_error('Categoria de telefone não cadastrada')
 WHERE coalesce(CAST(@ID_CATEGORIA AS INTEGER), 0) <> 0
   AND NOT EXISTS (SELECT 1 FROM categoria_telefone WHERE id_categoria = CAST(@ID_CATEGORIA AS INTEGER));
UPDATE cliente
   SET nome          = coalesce(@NOME, ''),
       id_logradouro = nullif(CAST(@ID_LOGRADOURO AS INTEGER), 0),
       numero        = coalesce(@NUMERO, ''),
       complemento   = coalesce(@COMPLEMENTO, ''),
       antiga        = coalesce(@ANTIGA, ''),
       id_bairro     = coalesce(nullif(CAST(@ID_BAIRRO AS INTEGER), 0),
                                (SELECT id_bairro FROM logradouro
                                  WHERE id_logradouro = CAST(@ID_LOGRADOURO AS INTEGER))),
       id_cidade     = coalesce(nullif(CAST(@ID_CIDADE AS INTEGER), 0),
                                (SELECT coalesce(l.id_cidade, b.id_cidade)
                                   FROM logradouro l LEFT JOIN bairro b ON b.id_bairro = l.id_bairro
                                  WHERE l.id_logradouro = CAST(@ID_LOGRADOURO AS INTEGER))),
       uf            = coalesce(@UF, ''),
       cep           = coalesce(@CEP, ''),
       id_categoria  = nullif(CAST(@ID_CATEGORIA AS INTEGER), 0),
       referencia    = coalesce(@Referencia, ''),
       id_usuario    = nullif(CAST(@ID_USUARIO AS INTEGER), 0),
       versao        = versao + 1
 WHERE id_cliente = (SELECT max(id_cliente) FROM cliente WHERE telefone = CAST(@TELEFONE AS INTEGER));
INSERT INTO cliente (telefone, nome, id_logradouro, numero, complemento, antiga,
                     id_bairro, id_cidade, uf, cep, id_categoria, referencia,
                     id_usuario, datacad)
SELECT CAST(@TELEFONE AS INTEGER),
       coalesce(@NOME, ''),
       nullif(CAST(@ID_LOGRADOURO AS INTEGER), 0),
       coalesce(@NUMERO, ''),
       coalesce(@COMPLEMENTO, ''),
       coalesce(@ANTIGA, ''),
       coalesce(nullif(CAST(@ID_BAIRRO AS INTEGER), 0),
                (SELECT id_bairro FROM logradouro
                  WHERE id_logradouro = CAST(@ID_LOGRADOURO AS INTEGER))),
       coalesce(nullif(CAST(@ID_CIDADE AS INTEGER), 0),
                (SELECT coalesce(l.id_cidade, b.id_cidade)
                   FROM logradouro l LEFT JOIN bairro b ON b.id_bairro = l.id_bairro
                  WHERE l.id_logradouro = CAST(@ID_LOGRADOURO AS INTEGER))),
       coalesce(@UF, ''),
       coalesce(@CEP, ''),
       nullif(CAST(@ID_CATEGORIA AS INTEGER), 0),
       coalesce(@Referencia, ''),
       nullif(CAST(@ID_USUARIO AS INTEGER), 0),
       datetime('now', 'localtime')
 WHERE NOT EXISTS (SELECT 1 FROM cliente WHERE telefone = CAST(@TELEFONE AS INTEGER));
SELECT max(id_cliente) AS ID_CLIENTE FROM cliente WHERE telefone = CAST(@TELEFONE AS INTEGER);
