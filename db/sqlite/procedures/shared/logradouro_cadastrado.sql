-- shared: logradouro_cadastrado
-- params: @LOGRADOURO text, @NOME_LOGRADOURO text, @IDBAIRRO integer, @idcidade integer
-- The registered street proc_cad_logradouro's arguments name, null when
-- none: the same street type and name starting in the same neighbourhood of
-- the same city (a street's own city, or its starting neighbourhood's; a
-- city not informed is the starting neighbourhood's). A street without a
-- starting neighbourhood is never another one. The newest of several.
-- (The server's procedure looks it up once, under lock, and keeps the id.)
SELECT max(l.id_logradouro)
  FROM logradouro l LEFT JOIN bairro b ON b.id_bairro = l.id_bairro
 WHERE l.logradouro = trim(coalesce(@LOGRADOURO, ''))
   AND l.nome_logradouro = trim(@NOME_LOGRADOURO)
   AND l.id_bairro = nullif(CAST(@IDBAIRRO AS INTEGER), 0)
   AND coalesce(l.id_cidade, b.id_cidade)
       IS coalesce(nullif(CAST(@idcidade AS INTEGER), 0),
                   (SELECT id_cidade FROM bairro WHERE id_bairro = CAST(@IDBAIRRO AS INTEGER)))
