-- procedure: Proc_ConsultaLogradouro
-- params:
-- The street list: RuaBairro ("Rua das Flores - Centro") is the pick-list
-- text; sorted by it, so that a text that begins another is found first.
SELECT trim(trim(l.logradouro) || ' ' || l.nome_logradouro) || ' - ' || coalesce(b.bairro, '') AS RuaBairro,
       l.nome_logradouro AS Nome_logradouro,
       l.logradouro      AS LOGRADOURO,
       l.id_logradouro   AS id_logradouro,
       l.id_bairro       AS id_bairro,
       coalesce(l.id_cidade, b.id_cidade) AS id_cidade,
       b.bairro          AS bairro,
       ci.cidade         AS Cidade,
       l.cep             AS cep,
       ci.uf             AS uf,
       l.referencia      AS referencia,
       l.antiga          AS antiga,
       l.id_bairro_fim   AS id_bairro_fim,
       bf.bairro         AS bairro_fim
  FROM logradouro l
  LEFT JOIN bairro b  ON b.id_bairro = l.id_bairro
  LEFT JOIN bairro bf ON bf.id_bairro = l.id_bairro_fim
  LEFT JOIN cidade ci ON ci.id_cidade = coalesce(l.id_cidade, b.id_cidade)
 ORDER BY 1 COLLATE CI, l.id_logradouro;
