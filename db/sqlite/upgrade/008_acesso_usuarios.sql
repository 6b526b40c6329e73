-- Sign-in and the audit trail: each user gets a password hash (none yet, so
-- nobody already registered can sign in until a manager gives a password),
-- a role (every user already there is an operator; the first manager is made
-- at the next start) and the flag that asks for a new password; the audit
-- trail starts empty.
ALTER TABLE usuario ADD COLUMN senha_hash TEXT;
ALTER TABLE usuario ADD COLUMN perfil TEXT NOT NULL DEFAULT 'OPERADOR' CHECK (perfil IN ('OPERADOR', 'GERENTE'));
ALTER TABLE usuario ADD COLUMN fl_trocar_senha INTEGER NOT NULL DEFAULT 0;

CREATE TABLE tb_auditoria (
    id_auditoria    INTEGER PRIMARY KEY AUTOINCREMENT,
    dt_evento       DATETIME NOT NULL DEFAULT (datetime('now','localtime')),
    id_usuario      INTEGER REFERENCES usuario (id_usuario),
    ds_acao         TEXT NOT NULL,
    ds_tabela       TEXT NOT NULL DEFAULT '',
    id_registro     INTEGER,
    ds_valor_antigo TEXT NOT NULL DEFAULT '',
    ds_valor_novo   TEXT NOT NULL DEFAULT ''
);
