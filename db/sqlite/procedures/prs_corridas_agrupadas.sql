-- procedure: prs_corridas_agrupadas
-- params: @dt_inicio text, @dt_fim text, @id_logradouro integer, @id_bairro integer, @motoqueiro text, @id_usuario integer, @agrupamento integer
-- The orders of prs_corridas_periodo counted and summed per group:
-- @agrupamento 1 day, 2 pickup street, 3 pickup neighbourhood, 4 sector (the
-- neighbourhood's courier stand), 5 courier, 6 operator. ORDEM sorts the
-- groups: days in calendar order, the others busiest first.
SELECT GRUPO, ORDEM, count(*) AS CORRIDAS, round(sum(VALOR), 2) AS VALOR
  FROM (SELECT CASE @agrupamento
                   WHEN 1 THEN strftime('%d/%m/%Y', c.data)
                   WHEN 2 THEN coalesce(c.rua, '(não informada)')
                   WHEN 3 THEN coalesce(c.bairro, '(não informado)')
                   WHEN 4 THEN coalesce(nullif(c.setor, ''), '(sem setor)')
                   WHEN 5 THEN coalesce(nullif(c.id_motoqueiro, ''), '(sem motoqueiro)')
                   ELSE coalesce(c.operador, '(não informado)')
               END AS GRUPO,
               CASE WHEN @agrupamento = 1 THEN substr(c.data, 1, 10) ELSE '' END AS ORDEM,
               c.valor AS VALOR
          FROM (
-- include: fn_corridas_filtradas
               ) c)
 GROUP BY GRUPO, ORDEM
 ORDER BY ORDEM, CORRIDAS DESC, GRUPO;
