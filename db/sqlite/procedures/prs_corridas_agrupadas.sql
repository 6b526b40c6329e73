-- procedure: prs_corridas_agrupadas
-- params: @dt_inicio text, @dt_fim text, @id_logradouro integer, @id_bairro integer, @motoqueiro text, @id_usuario integer, @agrupamento integer
-- The orders of prs_corridas_periodo counted and summed per group:
-- @agrupamento 1 day, 2 pickup street, 3 pickup neighbourhood, 4 sector (the
-- neighbourhood's courier stand), 5 courier, 6 operator. ORDEM sorts the
-- groups: days in calendar order, the others busiest first.
SELECT GRUPO, ORDEM, count(*) AS CORRIDAS, round(sum(VALOR), 2) AS VALOR
  FROM (SELECT CASE @agrupamento
                   WHEN 1 THEN strftime('%d/%m/%Y', p.data)
                   WHEN 2 THEN coalesce(l.logradouro || ' ' || l.nome_logradouro, '(não informada)')
                   WHEN 3 THEN coalesce(b.bairro, '(não informado)')
                   WHEN 4 THEN coalesce(nullif(b.ponto, ''), '(sem setor)')
                   WHEN 5 THEN coalesce(nullif(p.id_motoqueiro, ''), '(sem motoqueiro)')
                   ELSE coalesce(u.nm_usuario, '(não informado)')
               END AS GRUPO,
               CASE WHEN @agrupamento = 1 THEN substr(p.data, 1, 10) ELSE '' END AS ORDEM,
               p.valor AS VALOR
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
   AND (@id_usuario = 0 OR p.id_usuario = @id_usuario))
 GROUP BY GRUPO, ORDEM
 ORDER BY ORDEM, CORRIDAS DESC, GRUPO;
