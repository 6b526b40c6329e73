-- procedure: pri_usuario_senha
-- params: @ID_USUARIO integer, @SENHA_HASH text
-- The user's own new password, chosen at sign-in once the old one was
-- checked: stores the hash, clears the request for a new password and
-- writes the change to the audit trail (without any password or hash).
SELECT raise_error('Usuário não cadastrado ou desativado.')
 WHERE NOT EXISTS (SELECT 1 FROM usuario WHERE id_usuario = CAST(@ID_USUARIO AS INTEGER) AND fl_ativo = 1);
SELECT raise_error('Senha inválida.')
 WHERE coalesce(@SENHA_HASH, '') NOT LIKE '$argon2id$%';
UPDATE usuario
   SET senha_hash = @SENHA_HASH, fl_trocar_senha = 0
 WHERE id_usuario = CAST(@ID_USUARIO AS INTEGER);
INSERT INTO tb_auditoria (id_usuario, ds_acao, ds_tabela, id_registro)
VALUES (CAST(@ID_USUARIO AS INTEGER), 'TROCA DE SENHA', 'usuario', CAST(@ID_USUARIO AS INTEGER));
