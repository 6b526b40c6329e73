-- procedure: pri_pedido_ins
-- params: @PTELEFONE integer, @pSOLICITANTE text, @pID_LOGRADOURO integer, @pNUMERO text, @pCOMPLEMENTO text, @pANTIGA text, @pID_BAIRRO integer, @pID_DESTINO integer, @pID_TRAJETO integer, @pVALOR float, @pID_MOTOQUEIRO text, @pID_CATEGORIA integer, @pID_USUARIO integer, @pOBS text
-- Registers an order from the console. An id 0 means "not informed" and is
-- stored as null; an id that names nothing is refused. Returns ID_PEDIDO.
-- @pVALOR is a decimal(9,2) on SQL Server: a fare that does not fit is
-- refused here as the server refuses it.
SELECT raise_error('Arithmetic overflow error converting float to data type numeric.')
 WHERE abs(round(coalesce(CAST(@pVALOR AS REAL), 0), 2)) >= 10000000;
SELECT raise_error('Logradouro não cadastrado')
 WHERE coalesce(CAST(@pID_LOGRADOURO AS INTEGER), 0) <> 0
   AND NOT EXISTS (SELECT 1 FROM logradouro WHERE id_logradouro = CAST(@pID_LOGRADOURO AS INTEGER));
SELECT raise_error('Bairro não cadastrado')
 WHERE coalesce(CAST(@pID_BAIRRO AS INTEGER), 0) <> 0
   AND NOT EXISTS (SELECT 1 FROM bairro WHERE id_bairro = CAST(@pID_BAIRRO AS INTEGER));
SELECT raise_error('Bairro de destino não cadastrado')
 WHERE coalesce(CAST(@pID_DESTINO AS INTEGER), 0) <> 0
   AND NOT EXISTS (SELECT 1 FROM bairro WHERE id_bairro = CAST(@pID_DESTINO AS INTEGER));
SELECT raise_error('Trajeto não cadastrado')
 WHERE coalesce(CAST(@pID_TRAJETO AS INTEGER), 0) <> 0
   AND NOT EXISTS (SELECT 1 FROM trajeto2009 WHERE id_trajeto = CAST(@pID_TRAJETO AS INTEGER));
SELECT raise_error('Categoria de telefone não cadastrada')
 WHERE coalesce(CAST(@pID_CATEGORIA AS INTEGER), 0) <> 0
   AND NOT EXISTS (SELECT 1 FROM categoria_telefone WHERE id_categoria = CAST(@pID_CATEGORIA AS INTEGER));
INSERT INTO pedido (telefone, solicitante, id_logradouro, numero, complemento, antiga,
                    id_bairro, id_destino, id_trajeto, valor, id_motoqueiro,
                    id_categoria, id_usuario, obs, data)
VALUES (CAST(@PTELEFONE AS INTEGER),
        coalesce(@pSOLICITANTE, ''),
        nullif(CAST(@pID_LOGRADOURO AS INTEGER), 0),
        coalesce(@pNUMERO, ''),
        coalesce(@pCOMPLEMENTO, ''),
        coalesce(@pANTIGA, ''),
        nullif(CAST(@pID_BAIRRO AS INTEGER), 0),
        nullif(CAST(@pID_DESTINO AS INTEGER), 0),
        nullif(CAST(@pID_TRAJETO AS INTEGER), 0),
        round(coalesce(CAST(@pVALOR AS REAL), 0), 2),
        trim(coalesce(@pID_MOTOQUEIRO, '')),
        nullif(CAST(@pID_CATEGORIA AS INTEGER), 0),
        nullif(CAST(@pID_USUARIO AS INTEGER), 0),
        coalesce(@pOBS, ''),
        datetime('now', 'localtime'));
SELECT last_insert_rowid() AS ID_PEDIDO;
