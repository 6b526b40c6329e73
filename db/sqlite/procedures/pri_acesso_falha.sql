-- procedure: pri_acesso_falha
-- params: @LOGIN text
-- A failed sign-in in the audit trail: the user whose login was typed, or
-- none when the login names nobody. The typed text itself is never kept (it
-- may be a password typed in the wrong box).
INSERT INTO tb_auditoria (id_usuario, ds_acao, ds_tabela, id_registro)
SELECT (SELECT min(id_usuario) FROM usuario WHERE login = trim(coalesce(@LOGIN, '')) AND trim(coalesce(@LOGIN, '')) <> ''),
       'FALHA DE ACESSO', 'usuario',
       (SELECT min(id_usuario) FROM usuario WHERE login = trim(coalesce(@LOGIN, '')) AND trim(coalesce(@LOGIN, '')) <> '');
