-- procedure: proc_Total_locacao_motoqueiro
-- params: @aMoto integer
-- Number of rentals of a courier, ever.
SELECT count(*) AS total
  FROM tb_locacao_radio
 WHERE nr_matricula = CAST(@aMoto AS INTEGER);
