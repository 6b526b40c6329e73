-- The courier's balance kept with the courier: tb_motoqueiro.vl_saldo, the
-- sum of the courier's movements so far, then kept by three triggers on
-- tb_movimento_motoqueiro; and the view that lists the couriers where the two
-- differ.
ALTER TABLE tb_motoqueiro ADD COLUMN vl_saldo DECIMAL(14,2) NOT NULL DEFAULT 0;

UPDATE tb_motoqueiro
   SET vl_saldo = coalesce((SELECT round(sum(CASE WHEN m.fl_credito = 1 THEN m.vl_movimento ELSE -m.vl_movimento END), 2)
                              FROM tb_movimento_motoqueiro m
                             WHERE m.nr_matricula = tb_motoqueiro.nr_matricula), 0);

CREATE TRIGGER tg_movimento_saldo_ins AFTER INSERT ON tb_movimento_motoqueiro
BEGIN
    UPDATE tb_motoqueiro
       SET vl_saldo = round(vl_saldo + CASE WHEN NEW.fl_credito = 1 THEN NEW.vl_movimento ELSE -NEW.vl_movimento END, 2)
     WHERE nr_matricula = NEW.nr_matricula;
END;

CREATE TRIGGER tg_movimento_saldo_del AFTER DELETE ON tb_movimento_motoqueiro
BEGIN
    UPDATE tb_motoqueiro
       SET vl_saldo = round(vl_saldo - CASE WHEN OLD.fl_credito = 1 THEN OLD.vl_movimento ELSE -OLD.vl_movimento END, 2)
     WHERE nr_matricula = OLD.nr_matricula;
END;

CREATE TRIGGER tg_movimento_saldo_upd
AFTER UPDATE OF nr_matricula, fl_credito, vl_movimento ON tb_movimento_motoqueiro
BEGIN
    UPDATE tb_motoqueiro
       SET vl_saldo = round(vl_saldo - CASE WHEN OLD.fl_credito = 1 THEN OLD.vl_movimento ELSE -OLD.vl_movimento END, 2)
     WHERE nr_matricula = OLD.nr_matricula;
    UPDATE tb_motoqueiro
       SET vl_saldo = round(vl_saldo + CASE WHEN NEW.fl_credito = 1 THEN NEW.vl_movimento ELSE -NEW.vl_movimento END, 2)
     WHERE nr_matricula = NEW.nr_matricula;
END;

CREATE VIEW VW_SALDO_MOTOQUEIRO_DIVERGENTE AS
SELECT m.nr_matricula        AS nr_matricula,
       m.vl_saldo            AS vl_saldo,
       coalesce(x.saldo, 0)  AS vl_saldo_movimentos
  FROM tb_motoqueiro m
  LEFT JOIN (SELECT nr_matricula,
                    round(sum(CASE WHEN fl_credito = 1 THEN vl_movimento ELSE -vl_movimento END), 2) AS saldo
               FROM tb_movimento_motoqueiro
              GROUP BY nr_matricula) x ON x.nr_matricula = m.nr_matricula
 WHERE round(m.vl_saldo, 2) <> round(coalesce(x.saldo, 0), 2);
