-- procedure: prs_usuario_acesso
-- params: @LOGIN text
-- What the sign-in needs of the user whose login is @LOGIN (case ignored):
-- id, name, role, the password hash (checked by the program, never sent
-- back anywhere else), whether a new password is due, whether active. No row
-- when the login names nobody. GERENTES counts the active managers who can
-- sign in: 0 on a new database, whose first start makes the first manager.
SELECT u.id_usuario      AS ID_USUARIO,
       u.nm_usuario      AS NM_USUARIO,
       u.login           AS LOGIN,
       u.perfil          AS PERFIL,
       u.senha_hash      AS SENHA_HASH,
       u.fl_trocar_senha AS FL_TROCAR_SENHA,
       u.fl_ativo        AS FL_ATIVO,
       (SELECT count(*) FROM usuario g
         WHERE g.perfil = 'GERENTE' AND g.fl_ativo = 1 AND g.senha_hash IS NOT NULL) AS GERENTES
  FROM (SELECT 1) AS um
  LEFT JOIN usuario u ON u.login = trim(coalesce(@LOGIN, '')) AND trim(coalesce(@LOGIN, '')) <> ''
 ORDER BY u.id_usuario
 LIMIT 1;
