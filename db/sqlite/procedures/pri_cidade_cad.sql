-- procedure: pri_cidade_cad
-- params: @aCidade text, @aUf text, @aUsuario integer
-- Registers a city with its state code. A name already registered in the
-- same state, spelt with other accents or capitals, is refused. Returns
-- ID_CIDADE.
SELECT raise_error('Informe o nome da cidade')
 WHERE trim(coalesce(@aCidade, '')) = '';
SELECT raise_error('O nome da cidade aceita no máximo 50 caracteres')
 WHERE length(trim(@aCidade)) > 50;
SELECT raise_error('Informe a UF com duas letras')
 WHERE length(trim(coalesce(@aUf, ''))) <> 2;
SELECT raise_error('A cidade ' || upper(trim(@aCidade)) || '/' || upper(trim(@aUf)) || ' já está cadastrada')
 WHERE EXISTS (SELECT 1 FROM cidade
                WHERE fold_accents(cidade) = fold_accents(trim(@aCidade))
                  AND fold_accents(uf) = fold_accents(trim(@aUf)));
INSERT INTO cidade (cidade, uf)
VALUES (upper(trim(@aCidade)), upper(trim(@aUf)));
SELECT last_insert_rowid() AS ID_CIDADE;
