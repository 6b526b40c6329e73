#pragma once

#include <QString>

namespace db {
class Connection;
}

// Who is at the console: the signed-in user, the two roles, the password
// hashes and the sign-in itself. Every write of the program carries
// IdUsuarioAtual(); the windows ask PodeGerenciar() before the actions only a
// manager may take, and the procedures check the user they receive again.
namespace acesso {

enum class Perfil { Operador, Gerente };

struct Usuario {
    qint32 id = 0;
    QString nome;
    QString login;
    Perfil perfil = Perfil::Operador;
};

// The session of this program.
bool HaUsuario();
const Usuario &UsuarioAtual();
// The signed-in user's id, bound as @ID_USUARIO (and its variants) by every
// write; 0 when nobody is signed in, which the procedures store as null.
qint32 IdUsuarioAtual();
bool PodeGerenciar();
void DefineUsuario(const Usuario &usuario);
void EncerraSessao();
// Throws core::Refusal ("Somente um gerente pode <acao>.") unless a manager
// is signed in: the window's check, made before anything is sent.
void ExigeGerente(const QString &acao);

QString TextoPerfil(Perfil perfil);           // "OPERADOR", "GERENTE"
Perfil PerfilDoTexto(const QString &texto);   // anything but "GERENTE" is an operator

// Argon2id (libsodium's crypto_pwhash_str, interactive limits). The password
// itself is never stored, logged or sent: only this string.
QString GeraHash(const QString &senha);
bool ConfereSenha(const QString &hash, const QString &senha);
// The rule for a new password: null when it is acceptable, else the message.
QString ProblemaDaSenha(const QString &senha, const QString &confirmacao);

// Consecutive failures of this program's sign-in; at LimiteFalhas the
// sign-in pauses for SegundosPausa seconds (the window keeps the timer).
constexpr int LimiteFalhas = 5;
constexpr int SegundosPausa = 30;
int FalhasSeguidas();
bool EntradaPausada();
void TerminaPausa();

// Managers who can sign in; 0 on a new database (its first start makes one).
int GerentesAtivos(db::Connection &conexao);

enum class Resultado { Entrou, TrocarSenha, Recusado, Pausado };
// Checks user and password. Entrou: the user is signed in. TrocarSenha: the
// password was right but a new one is due (call DefineNovaSenha, which signs
// in); *pendente holds the user. Recusado: wrong user or password, inactive
// user or one without a password (the same answer for all), written to the
// audit trail. Pausado: too many failures, nothing checked.
Resultado Entra(db::Connection &conexao, const QString &login, const QString &senha, Usuario *pendente = nullptr);
// The user's new password (after Entra gave TrocarSenha); signs the user in.
void DefineNovaSenha(db::Connection &conexao, const Usuario &usuario, const QString &novaSenha);
// The first manager of a database without one; signs them in.
Usuario CriaPrimeiroGerente(db::Connection &conexao, const QString &nome, const QString &login,
                            const QString &senha);

// For tests: forgets the failures and the pause.
void ZeraFalhas();

} // namespace acesso
