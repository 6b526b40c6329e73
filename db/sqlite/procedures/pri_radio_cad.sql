-- procedure: pri_radio_cad
-- params: @aRadio integer, @aSerial text, @aModelo text, @aIdStatus integer, @aNovo integer, @aUsuario integer
-- Registers a radio (@aNovo 1: the number must be free) or brings a
-- registered one up to date (@aNovo 0). @aIdStatus: 1 available, 3 in
-- repair, 4 lost. A radio out with a courier keeps its rented status and
-- cannot go to repair or be lost until it is returned. Returns CD_RADIO.
SELECT raise_error('O número do rádio deve ter três dígitos, de 001 a 999')
 WHERE coalesce(CAST(@aRadio AS INTEGER), 0) NOT BETWEEN 1 AND 999;
SELECT raise_error('Informe o número de série do rádio')
 WHERE trim(coalesce(@aSerial, '')) = '';
SELECT raise_error('O número de série aceita no máximo 30 caracteres')
 WHERE length(trim(@aSerial)) > 30;
SELECT raise_error('O modelo aceita no máximo 50 caracteres')
 WHERE length(trim(coalesce(@aModelo, ''))) > 50;
SELECT raise_error('Situação do rádio inválida')
 WHERE coalesce(CAST(@aIdStatus AS INTEGER), 0) NOT IN (1, 3, 4);
SELECT raise_error('Já existe um rádio com o número ' || printf('%03d', CAST(@aRadio AS INTEGER)))
 WHERE CAST(@aNovo AS INTEGER) = 1
   AND EXISTS (SELECT 1 FROM tb_radio WHERE cd_radio = CAST(@aRadio AS INTEGER));
SELECT raise_error('Rádio ' || printf('%03d', CAST(@aRadio AS INTEGER)) || ' não cadastrado')
 WHERE coalesce(CAST(@aNovo AS INTEGER), 0) <> 1
   AND NOT EXISTS (SELECT 1 FROM tb_radio WHERE cd_radio = CAST(@aRadio AS INTEGER));
SELECT raise_error('O rádio está locado: só depois de devolvido pode ir para manutenção ou ser dado como extraviado')
 WHERE CAST(@aIdStatus AS INTEGER) IN (3, 4)
   AND EXISTS (SELECT 1 FROM tb_locacao_radio
                WHERE cd_radio = CAST(@aRadio AS INTEGER) AND dt_devolucao IS NULL);
INSERT INTO tb_radio (cd_radio, nr_serial, ds_modelo, id_status, dt_cadastro)
SELECT CAST(@aRadio AS INTEGER), upper(trim(@aSerial)), upper(trim(coalesce(@aModelo, ''))),
       CAST(@aIdStatus AS INTEGER), datetime('now', 'localtime')
 WHERE CAST(@aNovo AS INTEGER) = 1;
UPDATE tb_radio
   SET nr_serial = upper(trim(@aSerial)),
       ds_modelo = upper(trim(coalesce(@aModelo, ''))),
       id_status = CASE WHEN EXISTS (SELECT 1 FROM tb_locacao_radio r
                                      WHERE r.cd_radio = tb_radio.cd_radio AND r.dt_devolucao IS NULL)
                        THEN id_status
                        ELSE CAST(@aIdStatus AS INTEGER) END
 WHERE cd_radio = CAST(@aRadio AS INTEGER)
   AND coalesce(CAST(@aNovo AS INTEGER), 0) <> 1;
SELECT CAST(@aRadio AS INTEGER) AS CD_RADIO;
