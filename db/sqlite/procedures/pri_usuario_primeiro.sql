-- procedure: pri_usuario_primeiro
-- params: @NOME text, @LOGIN text, @SENHA_HASH text
-- The first manager of a database that has none who can sign in: made once,
-- by whoever starts the program first. Refused as soon as an active manager
-- with a password exists, so it cannot make a second one. Returns ID_USUARIO.
SELECT raise_error('Já existe um gerente cadastrado.')
 WHERE EXISTS (SELECT 1 FROM usuario
                WHERE perfil = 'GERENTE' AND fl_ativo = 1 AND senha_hash IS NOT NULL);
SELECT raise_error('Informe o nome, o usuário e a senha.')
 WHERE trim(coalesce(@NOME, '')) = '' OR trim(coalesce(@LOGIN, '')) = ''
    OR coalesce(@SENHA_HASH, '') NOT LIKE '$argon2id$%';
SELECT raise_error('Já existe um usuário com este login.')
 WHERE EXISTS (SELECT 1 FROM usuario WHERE login = trim(@LOGIN));
INSERT INTO usuario (nm_usuario, login, fl_ativo, senha_hash, perfil, fl_trocar_senha)
VALUES (upper(trim(@NOME)), trim(@LOGIN), 1, @SENHA_HASH, 'GERENTE', 0);
INSERT INTO tb_auditoria (id_usuario, ds_acao, ds_tabela, id_registro, ds_valor_novo)
VALUES (last_insert_rowid(), 'PRIMEIRO GERENTE', 'usuario', last_insert_rowid(),
        'nome=' || upper(trim(@NOME)) || '; login=' || trim(@LOGIN) || '; perfil=GERENTE');
SELECT max(id_usuario) AS ID_USUARIO FROM usuario;
