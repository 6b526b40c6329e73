-- procedure: prs_usuarios
-- params:
-- The user registry's list: every user, active or not, by name, without
-- anything of their passwords but whether they have one.
SELECT id_usuario      AS ID_USUARIO,
       nm_usuario      AS NM_USUARIO,
       coalesce(login, '') AS LOGIN,
       perfil          AS PERFIL,
       fl_ativo        AS FL_ATIVO,
       CASE WHEN senha_hash IS NULL THEN 0 ELSE 1 END AS TEM_SENHA,
       fl_trocar_senha AS FL_TROCAR_SENHA
  FROM usuario
 ORDER BY nm_usuario, id_usuario;
