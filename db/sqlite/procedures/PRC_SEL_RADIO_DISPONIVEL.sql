-- procedure: PRC_SEL_RADIO_DISPONIVEL
-- params: @aRadio integer
-- The radio's serial number when the radio exists, is not in repair or lost
-- (status 3, 4) and is not out with a courier; no row otherwise.
SELECT rd.cd_radio  AS cd_radio,
       rd.nr_serial AS NR_SERIAL
  FROM tb_radio rd
 WHERE rd.cd_radio = CAST(@aRadio AS INTEGER)
   AND rd.id_status NOT IN (3, 4)
   AND NOT EXISTS (SELECT 1 FROM tb_locacao_radio r
                    WHERE r.cd_radio = rd.cd_radio AND r.dt_devolucao IS NULL);
