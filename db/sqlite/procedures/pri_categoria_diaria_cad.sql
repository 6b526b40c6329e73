-- procedure: pri_categoria_diaria_cad
-- params: @aDescricao text, @aValor float, @aUsuario integer
-- Registers a daily-fare category of couriers: its name and the price of one
-- rental (0 for a courier who rents without paying a fare). A name already
-- registered is refused. Returns ID_CATEGORIA_DIARIA.
SELECT raise_error('Informe a descrição da categoria diária')
 WHERE trim(coalesce(@aDescricao, '')) = '';
SELECT raise_error('A descrição da categoria diária aceita no máximo 50 caracteres')
 WHERE length(trim(@aDescricao)) > 50;
SELECT raise_error('O valor da diária não pode ser negativo nem passar de 9.999.999.999,99')
 WHERE @aValor IS NULL OR CAST(@aValor AS REAL) < 0 OR CAST(@aValor AS REAL) >= 10000000000;
SELECT raise_error('A categoria diária ' || upper(trim(@aDescricao)) || ' já está cadastrada')
 WHERE EXISTS (SELECT 1 FROM tb_categoria_diaria
                WHERE fold_accents(ds_categoria_diaria) = fold_accents(trim(@aDescricao)));
INSERT INTO tb_categoria_diaria (id_categoria_diaria, ds_categoria_diaria, vl_categoria)
SELECT coalesce(max(id_categoria_diaria), 0) + 1, upper(trim(@aDescricao)), round(CAST(@aValor AS REAL), 2)
  FROM tb_categoria_diaria;
SELECT max(id_categoria_diaria) AS ID_CATEGORIA_DIARIA FROM tb_categoria_diaria;
