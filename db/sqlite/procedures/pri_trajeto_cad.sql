-- procedure: pri_trajeto_cad
-- params: @aIdOrigem integer, @aIdDestino integer, @aIdCategoriaValor integer, @aUsuario integer
-- Registers a route between two neighbourhoods with a fare category; its
-- name is "ORIGEM/DESTINO" after the two neighbourhoods. A pair (or a name)
-- already registered is refused. Returns ID_TRAJETO and TRAJETO.
SELECT raise_error('Informe o bairro de origem')
 WHERE coalesce(CAST(@aIdOrigem AS INTEGER), 0) = 0;
SELECT raise_error('Informe o bairro de destino')
 WHERE coalesce(CAST(@aIdDestino AS INTEGER), 0) = 0;
SELECT raise_error('Informe a categoria de valor')
 WHERE coalesce(CAST(@aIdCategoriaValor AS INTEGER), 0) = 0;
SELECT raise_error('Bairro de origem não cadastrado')
 WHERE NOT EXISTS (SELECT 1 FROM bairro WHERE id_bairro = CAST(@aIdOrigem AS INTEGER));
SELECT raise_error('Bairro de destino não cadastrado')
 WHERE NOT EXISTS (SELECT 1 FROM bairro WHERE id_bairro = CAST(@aIdDestino AS INTEGER));
SELECT raise_error('Categoria de valor não cadastrada')
 WHERE NOT EXISTS (SELECT 1 FROM categoria_valor WHERE id_categoria_valor = CAST(@aIdCategoriaValor AS INTEGER));
SELECT raise_error('O trajeto ' || o.bairro || '/' || d.bairro || ' já está cadastrado')
  FROM bairro o, bairro d
 WHERE o.id_bairro = CAST(@aIdOrigem AS INTEGER)
   AND d.id_bairro = CAST(@aIdDestino AS INTEGER)
   AND EXISTS (SELECT 1 FROM trajeto2009 t
                WHERE (t.id_bairro_origem = o.id_bairro AND t.id_bairro_destino = d.id_bairro)
                   OR fold_accents(t.trajeto) = fold_accents(o.bairro || '/' || d.bairro));
SELECT raise_error('O nome do trajeto aceita no máximo 200 caracteres')
  FROM bairro o, bairro d
 WHERE o.id_bairro = CAST(@aIdOrigem AS INTEGER)
   AND d.id_bairro = CAST(@aIdDestino AS INTEGER)
   AND length(o.bairro || '/' || d.bairro) > 200;
INSERT INTO trajeto2009 (trajeto, id_bairro_origem, id_bairro_destino, id_categoria_valor, id_usuario, datacad)
SELECT o.bairro || '/' || d.bairro, o.id_bairro, d.id_bairro, CAST(@aIdCategoriaValor AS INTEGER),
       nullif(CAST(@aUsuario AS INTEGER), 0), datetime('now', 'localtime')
  FROM bairro o, bairro d
 WHERE o.id_bairro = CAST(@aIdOrigem AS INTEGER)
   AND d.id_bairro = CAST(@aIdDestino AS INTEGER);
SELECT id_trajeto AS ID_TRAJETO, trajeto AS TRAJETO
  FROM trajeto2009
 WHERE id_trajeto = last_insert_rowid();
