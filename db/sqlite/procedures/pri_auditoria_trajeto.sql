-- procedure: pri_auditoria_trajeto
-- params: @ID_USUARIO integer, @ID_TRAJETO integer, @ID_CATEGORIA_VALOR integer
-- Called in the transaction that moves a route to another fare category,
-- before the route is changed: refuses a user who is not an active manager,
-- and writes the change to the audit trail with the category (and its
-- fares) before and after.
SELECT raise_error('Somente um gerente pode mudar a categoria de valor de um trajeto.')
 WHERE NOT EXISTS (SELECT 1 FROM usuario
                    WHERE id_usuario = CAST(@ID_USUARIO AS INTEGER) AND fl_ativo = 1 AND perfil = 'GERENTE');
INSERT INTO tb_auditoria (id_usuario, ds_acao, ds_tabela, id_registro, ds_valor_antigo, ds_valor_novo)
SELECT CAST(@ID_USUARIO AS INTEGER), 'CATEGORIA DO TRAJETO', 'trajeto2009', t.id_trajeto,
       'categoria=' || coalesce(a.id_categoria_valor, '') || ' ' || coalesce(a.descricao, '')
           || '; dia=' || printf('%.2f', coalesce(a.valorDia, 0)) || '; noite=' || printf('%.2f', coalesce(a.valorNoite, 0)),
       'categoria=' || coalesce(n.id_categoria_valor, CAST(@ID_CATEGORIA_VALOR AS INTEGER)) || ' ' || coalesce(n.descricao, '')
           || '; dia=' || printf('%.2f', coalesce(n.valorDia, 0)) || '; noite=' || printf('%.2f', coalesce(n.valorNoite, 0))
  FROM trajeto2009 t
  LEFT JOIN categoria_valor a ON a.id_categoria_valor = t.id_categoria_valor
  LEFT JOIN categoria_valor n ON n.id_categoria_valor = CAST(@ID_CATEGORIA_VALOR AS INTEGER)
 WHERE t.id_trajeto = CAST(@ID_TRAJETO AS INTEGER);
