-- procedure: pri_bairro_cad
-- params: @aBairro text, @aIdCidade integer, @aUsuario integer
-- Registers a neighbourhood of a city. A name already registered in that
-- city, spelt with other accents or capitals, is refused. Returns ID_BAIRRO.
SELECT raise_error('Informe o nome do bairro')
 WHERE trim(coalesce(@aBairro, '')) = '';
SELECT raise_error('O nome do bairro aceita no máximo 50 caracteres')
 WHERE length(trim(@aBairro)) > 50;
SELECT raise_error('Informe a cidade do bairro')
 WHERE coalesce(CAST(@aIdCidade AS INTEGER), 0) = 0;
SELECT raise_error('Cidade não cadastrada')
 WHERE NOT EXISTS (SELECT 1 FROM cidade WHERE id_cidade = CAST(@aIdCidade AS INTEGER));
SELECT raise_error('O bairro ' || upper(trim(@aBairro)) || ' já está cadastrado nesta cidade')
 WHERE EXISTS (SELECT 1 FROM bairro
                WHERE id_cidade = CAST(@aIdCidade AS INTEGER)
                  AND fold_accents(bairro) = fold_accents(trim(@aBairro)));
INSERT INTO bairro (bairro, id_cidade)
VALUES (upper(trim(@aBairro)), CAST(@aIdCidade AS INTEGER));
SELECT last_insert_rowid() AS ID_BAIRRO;
