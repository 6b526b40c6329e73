-- shared: fn_corridas_filtradas
-- params: @dt_inicio text, @dt_fim text, @id_logradouro integer, @id_bairro integer, @motoqueiro text, @id_usuario integer
-- The rides' history filter: the orders of the period, optionally of one
-- pickup street, one pickup neighbourhood, one courier, one operator (0 or
-- '' for any), with the names the history shows: rua (type and name of the
-- pickup street, null without one), bairro and setor (the pickup
-- neighbourhood and its courier stand), destino, operador.
SELECT p.id_pedido, p.data, p.telefone, p.solicitante, p.numero, p.valor, p.id_motoqueiro,
       l.logradouro || ' ' || l.nome_logradouro AS rua,
       b.bairro AS bairro,
       b.ponto AS setor,
       d.bairro AS destino,
       u.nm_usuario AS operador
  FROM (
-- include: fn_pedidos_periodo
       ) p
  LEFT JOIN logradouro l ON l.id_logradouro = p.id_logradouro
  LEFT JOIN bairro b     ON b.id_bairro = p.id_bairro
  LEFT JOIN bairro d     ON d.id_bairro = p.id_destino
  LEFT JOIN usuario u    ON u.id_usuario = p.id_usuario
 WHERE (@id_logradouro = 0 OR p.id_logradouro = @id_logradouro)
   AND (@id_bairro = 0 OR p.id_bairro = @id_bairro)
   AND (@motoqueiro = '' OR p.id_motoqueiro = @motoqueiro)
   AND (@id_usuario = 0 OR p.id_usuario = @id_usuario)
