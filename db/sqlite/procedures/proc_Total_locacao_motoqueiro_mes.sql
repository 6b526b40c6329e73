-- procedure: proc_Total_locacao_motoqueiro_mes
-- params: @moto integer, @DataI text, @dataF text
-- Number of rentals of a courier between two moments, both included
-- ('yyyy/mm/dd hh:mm:ss'); a cancelled rental does not count.
SELECT count(*) AS total
  FROM tb_locacao_radio
 WHERE nr_matricula = CAST(@moto AS INTEGER)
   AND dt_locacao >= replace(@DataI, '/', '-')
   AND dt_locacao < datetime(replace(@dataF, '/', '-'), '+1 second')
   AND dt_cancelamento IS NULL;
