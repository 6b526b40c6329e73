-- shared: fn_pedidos_periodo
-- params: @dt_inicio text, @dt_fim text
-- The orders between two moments ('yyyy/mm/dd hh:mm:ss'), both included:
-- the period of the rides' history and of the statistics. Taken in as a
-- subquery, which SQLite flattens into the query that reads it, so the
-- order date's index serves as if that query named pedido itself.
SELECT p.id_pedido, p.data, p.telefone, p.solicitante, p.id_logradouro, p.numero,
       p.id_bairro, p.id_destino, p.valor, p.id_motoqueiro, p.id_usuario
  FROM pedido p
 WHERE p.data >= replace(@dt_inicio, '/', '-')
   AND p.data < datetime(replace(@dt_fim, '/', '-'), '+1 second')
