-- procedure: pri_categoria_valor_cad
-- params: @aDescricao text, @aValorDia float, @aValorNoite float, @aUsuario integer
-- Registers a fare category of routes: a description, the day fare and the
-- night fare. A description already registered is refused. Returns
-- ID_CATEGORIA_VALOR.
SELECT raise_error('Informe a descrição da categoria')
 WHERE trim(coalesce(@aDescricao, '')) = '';
SELECT raise_error('A descrição da categoria aceita no máximo 100 caracteres')
 WHERE length(trim(@aDescricao)) > 100;
SELECT raise_error('Os valores da categoria devem ser maiores que zero e menores que 10.000.000')
 WHERE coalesce(CAST(@aValorDia AS REAL), 0) <= 0 OR coalesce(CAST(@aValorNoite AS REAL), 0) <= 0
    OR CAST(@aValorDia AS REAL) >= 10000000 OR CAST(@aValorNoite AS REAL) >= 10000000;
SELECT raise_error('A categoria ' || upper(trim(@aDescricao)) || ' já está cadastrada')
 WHERE EXISTS (SELECT 1 FROM categoria_valor
                WHERE fold_accents(descricao) = fold_accents(trim(@aDescricao)));
INSERT INTO categoria_valor (descricao, valorDia, valorNoite)
VALUES (upper(trim(@aDescricao)), round(CAST(@aValorDia AS REAL), 2), round(CAST(@aValorNoite AS REAL), 2));
SELECT last_insert_rowid() AS ID_CATEGORIA_VALOR;
