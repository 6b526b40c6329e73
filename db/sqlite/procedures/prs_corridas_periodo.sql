-- procedure: prs_corridas_periodo
-- params: @dt_inicio text, @dt_fim text, @id_logradouro integer, @id_bairro integer, @motoqueiro text, @id_usuario integer
-- The orders between two moments, both included, newest first, optionally of
-- one pickup street, one pickup neighbourhood, one courier, one operator (0
-- or '' for any). SETOR is the courier stand of the pickup neighbourhood.
SELECT p.id_pedido AS ID_PEDIDO,
       p.data AS DATA,
       p.telefone AS TELEFONE,
       coalesce(p.solicitante, '') AS SOLICITANTE,
       coalesce(l.logradouro || ' ' || l.nome_logradouro, '')
           || CASE WHEN coalesce(p.numero, '') <> '' THEN ', ' || p.numero ELSE '' END AS ENDERECO,
       coalesce(b.bairro, '') AS BAIRRO,
       coalesce(b.ponto, '') AS SETOR,
       coalesce(d.bairro, '') AS DESTINO,
       p.valor AS VALOR,
       coalesce(p.id_motoqueiro, '') AS MOTOQUEIRO,
       coalesce(u.nm_usuario, '') AS OPERADOR
  FROM pedido p
  LEFT JOIN logradouro l ON l.id_logradouro = p.id_logradouro
  LEFT JOIN bairro b     ON b.id_bairro = p.id_bairro
  LEFT JOIN bairro d     ON d.id_bairro = p.id_destino
  LEFT JOIN usuario u    ON u.id_usuario = p.id_usuario
 WHERE p.data >= replace(@dt_inicio, '/', '-')
   AND p.data < datetime(replace(@dt_fim, '/', '-'), '+1 second')
   AND (@id_logradouro = 0 OR p.id_logradouro = @id_logradouro)
   AND (@id_bairro = 0 OR p.id_bairro = @id_bairro)
   AND (@motoqueiro = '' OR p.id_motoqueiro = @motoqueiro)
   AND (@id_usuario = 0 OR p.id_usuario = @id_usuario)
 ORDER BY p.data DESC, p.id_pedido DESC;
