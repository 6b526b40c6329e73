-- procedure: prs_auditoria
-- params: @ID_GERENTE integer, @INICIO text, @FIM text, @ID_USUARIO integer
-- The audit trail between @INICIO and @FIM ('yyyy/mm/dd hh:mm:ss', both
-- included), of one user (@ID_USUARIO, 0: everybody), oldest first; read by
-- managers only (@ID_GERENTE, the signed-in user).
SELECT raise_error('Somente um gerente pode consultar a auditoria.')
 WHERE NOT EXISTS (SELECT 1 FROM usuario
                    WHERE id_usuario = CAST(@ID_GERENTE AS INTEGER) AND fl_ativo = 1 AND perfil = 'GERENTE');
SELECT a.id_auditoria            AS ID_AUDITORIA,
       a.dt_evento               AS DATA,
       coalesce(u.nm_usuario, '') AS USUARIO,
       a.ds_acao                 AS ACAO,
       a.ds_tabela               AS TABELA,
       a.id_registro             AS REGISTRO,
       a.ds_valor_antigo         AS ANTES,
       a.ds_valor_novo           AS DEPOIS
  FROM tb_auditoria a
  LEFT JOIN usuario u ON u.id_usuario = a.id_usuario
 WHERE a.dt_evento >= replace(@INICIO, '/', '-')
   AND a.dt_evento <= replace(@FIM, '/', '-')
   AND (coalesce(CAST(@ID_USUARIO AS INTEGER), 0) = 0 OR a.id_usuario = CAST(@ID_USUARIO AS INTEGER))
 ORDER BY a.id_auditoria;
