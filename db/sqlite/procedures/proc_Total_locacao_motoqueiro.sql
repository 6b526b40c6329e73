-- procedure: proc_Total_locacao_motoqueiro
-- params: @aMoto integer
-- Number of rentals of a courier, ever; a cancelled rental does not count.
SELECT count(*) AS total
  FROM tb_locacao_radio
 WHERE nr_matricula = CAST(@aMoto AS INTEGER)
   AND dt_cancelamento IS NULL;
