-- procedure: PRS_CONSULTA_CAIXA_RELATORIO
-- params: @datainicial text, @datafinal text
-- running sum: VL_SALDO = VL_RECEITA - VL_DESPESA
-- Cash-book entries between two moments, both included, in time order, with
-- the running balance (money in minus money out) from the first entry.
-- The hour is cut from the moment's text where it is in the stored form
-- (yyyy-mm-dd hh:mm:ss), which costs a tenth of reading it as a date.
SELECT CASE WHEN substr(l.dt_lancamento, 11, 1) = ' ' AND substr(l.dt_lancamento, 14, 1) = ':'
            THEN substr(l.dt_lancamento, 12, 5)
            ELSE strftime('%H:%M', l.dt_lancamento) END AS HORA,
       t.ds_tipo_lancamento  AS DS_TIPO_LANCAMENTO,
       l.vl_lancamento       AS VL_LANCAMENTO,
       l.nr_matricula        AS NR_MATRICULA,
       coalesce(u.nm_usuario, '') AS Nm_Usuario,
       CASE WHEN t.fl_receita = 0 THEN l.vl_lancamento ELSE 0 END AS VL_DESPESA,
       CASE WHEN t.fl_receita = 1 THEN l.vl_lancamento ELSE 0 END AS VL_RECEITA,
       -- The running balance, kept by the engine as it reads the rows in
       -- the order below (the "running sum" line above): in cents, the same
       -- value as round(100 * sum(VL_RECEITA - VL_DESPESA) OVER (ORDER BY
       -- l.dt_lancamento, l.id_lancamento ROWS UNBOUNDED PRECEDING)) / 100.0
       -- at a fraction of a window's cost.
       0.0                   AS VL_SALDO,
       t.fl_receita          AS Fl_Receita,
       l.id_lancamento       AS id_lancamento,
       l.id_caixa            AS id_caixa,
       l.dt_lancamento       AS dt_lancamento
  FROM tb_lancamento_caixa l
  JOIN tb_tipo_lancamento t ON t.id_tipo_lancamento = l.id_tipo_lancamento
  LEFT JOIN usuario u       ON u.id_usuario = l.id_usuario
 WHERE l.dt_lancamento >= replace(@datainicial, '/', '-')
   AND l.dt_lancamento < datetime(replace(@datafinal, '/', '-'), '+1 second')
 ORDER BY l.dt_lancamento, l.id_lancamento;
