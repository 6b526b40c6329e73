-- procedure: pri_usuario_cad
-- params: @ID_GERENTE integer, @ID_USUARIO integer, @NOME text, @LOGIN text, @PERFIL text, @FL_ATIVO integer, @SENHA_HASH text
-- The user registry, for managers only (@ID_GERENTE, the signed-in user):
-- @ID_USUARIO 0 adds a user, who needs a temporary password (@SENHA_HASH);
-- another id changes name, login, role and whether active, and with a hash
-- gives a temporary password. A temporary password must be changed at the
-- next sign-in. Users are never deleted (old orders keep their name), and
-- the last active manager who can sign in cannot be demoted or deactivated.
-- Every change goes to the audit trail with the values before and after
-- (never a password or hash). An empty @SENHA_HASH is none. Returns ID_USUARIO.
SELECT raise_error('Somente um gerente pode alterar o cadastro de usuários.')
 WHERE NOT EXISTS (SELECT 1 FROM usuario
                    WHERE id_usuario = CAST(@ID_GERENTE AS INTEGER) AND fl_ativo = 1 AND perfil = 'GERENTE');
SELECT raise_error('Informe o nome e o login do usuário.')
 WHERE trim(coalesce(@NOME, '')) = '' OR trim(coalesce(@LOGIN, '')) = '';
SELECT raise_error('O nome aceita no máximo 50 caracteres e o login 30.')
 WHERE length(trim(@NOME)) > 50 OR length(trim(@LOGIN)) > 30;
SELECT raise_error('O perfil deve ser OPERADOR ou GERENTE.')
 WHERE coalesce(@PERFIL, '') NOT IN ('OPERADOR', 'GERENTE');
SELECT raise_error('Usuário não cadastrado.')
 WHERE coalesce(CAST(@ID_USUARIO AS INTEGER), 0) <> 0
   AND NOT EXISTS (SELECT 1 FROM usuario WHERE id_usuario = CAST(@ID_USUARIO AS INTEGER));
SELECT raise_error('Já existe um usuário com este login.')
 WHERE EXISTS (SELECT 1 FROM usuario
                WHERE login = trim(@LOGIN) AND id_usuario <> coalesce(CAST(@ID_USUARIO AS INTEGER), 0));
SELECT raise_error('Um usuário novo precisa de uma senha provisória.')
 WHERE coalesce(CAST(@ID_USUARIO AS INTEGER), 0) = 0 AND nullif(@SENHA_HASH, '') IS NULL;
SELECT raise_error('Senha inválida.')
 WHERE nullif(@SENHA_HASH, '') IS NOT NULL AND nullif(@SENHA_HASH, '') NOT LIKE '$argon2id$%';
SELECT raise_error('Este é o último gerente ativo: cadastre outro gerente antes de mudá-lo.')
 WHERE coalesce(CAST(@ID_USUARIO AS INTEGER), 0) <> 0
   AND (@PERFIL <> 'GERENTE' OR coalesce(CAST(@FL_ATIVO AS INTEGER), 0) = 0)
   AND EXISTS (SELECT 1 FROM usuario WHERE id_usuario = CAST(@ID_USUARIO AS INTEGER)
                  AND perfil = 'GERENTE' AND fl_ativo = 1 AND senha_hash IS NOT NULL)
   AND NOT EXISTS (SELECT 1 FROM usuario WHERE id_usuario <> CAST(@ID_USUARIO AS INTEGER)
                      AND perfil = 'GERENTE' AND fl_ativo = 1 AND senha_hash IS NOT NULL);
INSERT INTO tb_auditoria (id_usuario, ds_acao, ds_tabela, id_registro, ds_valor_antigo, ds_valor_novo)
SELECT CAST(@ID_GERENTE AS INTEGER), 'ALTERAÇÃO DE USUÁRIO', 'usuario', u.id_usuario,
       'nome=' || u.nm_usuario || '; login=' || coalesce(u.login, '') || '; perfil=' || u.perfil
           || '; ativo=' || u.fl_ativo,
       'nome=' || upper(trim(@NOME)) || '; login=' || trim(@LOGIN) || '; perfil=' || @PERFIL
           || '; ativo=' || CASE WHEN coalesce(CAST(@FL_ATIVO AS INTEGER), 0) <> 0 THEN 1 ELSE 0 END
           || CASE WHEN nullif(@SENHA_HASH, '') IS NOT NULL THEN '; senha provisória' ELSE '' END
  FROM usuario u
 WHERE u.id_usuario = CAST(@ID_USUARIO AS INTEGER);
UPDATE usuario
   SET nm_usuario = upper(trim(@NOME)),
       login = trim(@LOGIN),
       perfil = @PERFIL,
       fl_ativo = CASE WHEN coalesce(CAST(@FL_ATIVO AS INTEGER), 0) <> 0 THEN 1 ELSE 0 END,
       senha_hash = coalesce(nullif(@SENHA_HASH, ''), senha_hash),
       fl_trocar_senha = CASE WHEN nullif(@SENHA_HASH, '') IS NOT NULL THEN 1 ELSE fl_trocar_senha END
 WHERE id_usuario = CAST(@ID_USUARIO AS INTEGER);
INSERT INTO usuario (nm_usuario, login, fl_ativo, senha_hash, perfil, fl_trocar_senha)
SELECT upper(trim(@NOME)), trim(@LOGIN),
       CASE WHEN coalesce(CAST(@FL_ATIVO AS INTEGER), 0) <> 0 THEN 1 ELSE 0 END,
       nullif(@SENHA_HASH, ''), @PERFIL, 1
 WHERE coalesce(CAST(@ID_USUARIO AS INTEGER), 0) = 0;
INSERT INTO tb_auditoria (id_usuario, ds_acao, ds_tabela, id_registro, ds_valor_novo)
SELECT CAST(@ID_GERENTE AS INTEGER), 'CADASTRO DE USUÁRIO', 'usuario', last_insert_rowid(),
       'nome=' || upper(trim(@NOME)) || '; login=' || trim(@LOGIN) || '; perfil=' || @PERFIL
           || '; ativo=' || CASE WHEN coalesce(CAST(@FL_ATIVO AS INTEGER), 0) <> 0 THEN 1 ELSE 0 END
 WHERE coalesce(CAST(@ID_USUARIO AS INTEGER), 0) = 0;
SELECT CASE WHEN coalesce(CAST(@ID_USUARIO AS INTEGER), 0) = 0
            THEN (SELECT max(id_usuario) FROM usuario)
            ELSE CAST(@ID_USUARIO AS INTEGER) END AS ID_USUARIO;
