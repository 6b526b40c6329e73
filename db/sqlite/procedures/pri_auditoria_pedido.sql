-- procedure: pri_auditoria_pedido
-- params: @ID_USUARIO integer, @ID_PEDIDO integer, @SOLICITANTE text, @VALOR float, @OBS text, @MOTO text
-- Called in the transaction of an order's correction, before the order is
-- changed: refuses a user who is not an active manager, and writes the
-- correction to the audit trail with the order's values before and the
-- values about to be written.
SELECT raise_error('Somente um gerente pode corrigir pedidos.')
 WHERE NOT EXISTS (SELECT 1 FROM usuario
                    WHERE id_usuario = CAST(@ID_USUARIO AS INTEGER) AND fl_ativo = 1 AND perfil = 'GERENTE');
INSERT INTO tb_auditoria (id_usuario, ds_acao, ds_tabela, id_registro, ds_valor_antigo, ds_valor_novo)
SELECT CAST(@ID_USUARIO AS INTEGER), 'CORREÇÃO DE PEDIDO', 'pedido', p.id_pedido,
       'solicitante=' || coalesce(p.solicitante, '') || '; valor=' || printf('%.2f', coalesce(p.valor, 0))
           || '; obs=' || coalesce(p.obs, '') || '; motoqueiro=' || coalesce(p.id_motoqueiro, ''),
       'solicitante=' || coalesce(@SOLICITANTE, '') || '; valor=' || printf('%.2f', coalesce(CAST(@VALOR AS REAL), 0))
           || '; obs=' || coalesce(@OBS, '') || '; motoqueiro=' || trim(coalesce(@MOTO, ''))
  FROM pedido p
 WHERE p.id_pedido = CAST(@ID_PEDIDO AS INTEGER);
