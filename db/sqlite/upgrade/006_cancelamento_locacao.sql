-- A rental made by mistake can be cancelled: the rental keeps when, why and
-- by whom (dt_cancelamento, ds_motivo_cancelamento, id_usuario_cancelamento);
-- the status of a cancelled rental (6), and the counter-entries of its
-- movements (movement type 5) and of its payment (cash entry type 5).
ALTER TABLE tb_locacao_radio ADD COLUMN dt_cancelamento DATETIME;
ALTER TABLE tb_locacao_radio ADD COLUMN ds_motivo_cancelamento TEXT;
ALTER TABLE tb_locacao_radio ADD COLUMN id_usuario_cancelamento INTEGER REFERENCES usuario (id_usuario);

INSERT OR IGNORE INTO tb_status_radio (id_status, ds_status) VALUES (6, 'CANCELADO');
INSERT OR IGNORE INTO tb_tipo_movimento (id_tipo_movimento, ds_tipo_movimento)
VALUES (5, 'ESTORNO DE LOCAÇÃO CANCELADA');
INSERT OR IGNORE INTO tb_tipo_lancamento (id_tipo_lancamento, ds_tipo_lancamento, fl_receita)
VALUES (5, 'ESTORNO DE LOCAÇÃO CANCELADA', 1);
