-- procedure: prs_corridas_periodo
-- params: @dt_inicio text, @dt_fim text, @id_logradouro integer, @id_bairro integer, @motoqueiro text, @id_usuario integer
-- The orders between two moments, both included, newest first, optionally of
-- one pickup street, one pickup neighbourhood, one courier, one operator (0
-- or '' for any). SETOR is the courier stand of the pickup neighbourhood.
SELECT c.id_pedido AS ID_PEDIDO,
       c.data AS DATA,
       c.telefone AS TELEFONE,
       coalesce(c.solicitante, '') AS SOLICITANTE,
       coalesce(c.rua, '')
           || CASE WHEN coalesce(c.numero, '') <> '' THEN ', ' || c.numero ELSE '' END AS ENDERECO,
       coalesce(c.bairro, '') AS BAIRRO,
       coalesce(c.setor, '') AS SETOR,
       coalesce(c.destino, '') AS DESTINO,
       c.valor AS VALOR,
       coalesce(c.id_motoqueiro, '') AS MOTOQUEIRO,
       coalesce(c.operador, '') AS OPERADOR
  FROM (
-- include: fn_corridas_filtradas
       ) c
 ORDER BY c.data DESC, c.id_pedido DESC;
