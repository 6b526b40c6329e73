/*
 * Keeps the session of the console and runs the sign-in through stored procedures. Entra reads the
 * user's row with leCadastro, checks the password against the stored hash, and then opens the
 * session, asks for a new password or records a failure. DefineNovaSenha and CriaPrimeiroGerente
 * end in the same DefineUsuario call, so a session is opened in one place. The user, the failure
 * count and the pause are shared by the whole process, and a pause lasts until a caller ends it,
 * since no clock is read here.
 */
#include "data/services/acesso.h"

#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/db/directstatement.h"

#include <sodium.h>

namespace acesso {

namespace {

Usuario g_usuario;
bool g_haUsuario = false;
int g_falhas = 0;
bool g_pausado = false;

void iniciaSodium()
{
    // The static local runs sodium_init once, on first use. The library returns 1 when it was
    // already initialised, so only a negative result counts as failure.
    static const bool pronto = sodium_init() >= 0;
    if (!pronto)
        throw core::Error(QStringLiteral("A biblioteca de senhas não pôde ser iniciada."));
}

QVariant valor(const db::DirectStatement &qry, const char *coluna)
{
    // Without a row the callers convert a null QVariant, which gives 0 or an empty text. An empty
    // result thus reads as no user and no managers.
    if (qry.isEmpty())
        return QVariant();
    return qry.field(QString::fromLatin1(coluna)).value();
}

struct Cadastro {
    bool existe = false;
    Usuario usuario;
    QString hash;
    bool trocar = false;
    bool ativo = false;
    int gerentes = 0;
};

Cadastro leCadastro(db::Connection &conexao, const QString &login)
{
    db::DirectStatement qry(conexao, QStringLiteral("qryAcesso"));
    qry.setText(QStringLiteral("exec prs_usuario_acesso :LOGIN"));
    qry.setString(QStringLiteral("LOGIN"), login);
    qry.open();
    Cadastro c;
    // Read outside the user check below, because GerentesAtivos needs this count even when no user
    // was found.
    c.gerentes = valor(qry, "GERENTES").toInt();
    const QVariant id = valor(qry, "ID_USUARIO");
    // A row may come back with a null id; it then counts as no user and the other fields keep
    // their defaults.
    c.existe = !id.isNull() && id.toInt() > 0;
    if (c.existe) {
        c.usuario.id = id.toInt();
        c.usuario.nome = valor(qry, "NM_USUARIO").toString().trimmed();
        c.usuario.login = valor(qry, "LOGIN").toString().trimmed();
        c.usuario.perfil = PerfilDoTexto(valor(qry, "PERFIL").toString());
        c.hash = valor(qry, "SENHA_HASH").toString();
        c.trocar = valor(qry, "FL_TROCAR_SENHA").toInt() != 0;
        c.ativo = valor(qry, "FL_ATIVO").toInt() != 0;
    }
    qry.close();
    return c;
}

void registraFalha(db::Connection &conexao, const QString &login)
{
    // Count and pause are updated before the database call, so an attempt counts even if writing
    // the failure throws. With LimiteFalhas at 5, the fifth failure in a row starts the pause.
    ++g_falhas;
    if (g_falhas >= LimiteFalhas)
        g_pausado = true;
    db::DirectStatement qry(conexao, QStringLiteral("qryAcessoFalha"));
    qry.setText(QStringLiteral("exec pri_acesso_falha :LOGIN"));
    qry.setString(QStringLiteral("LOGIN"), login);
    qry.exec();
}

} // namespace

bool HaUsuario()
{
    return g_haUsuario;
}

const Usuario &UsuarioAtual()
{
    return g_usuario;
}

qint32 IdUsuarioAtual()
{
    return g_haUsuario ? g_usuario.id : 0;
}

bool PodeGerenciar()
{
    return g_haUsuario && g_usuario.perfil == Perfil::Gerente;
}

void DefineUsuario(const Usuario &usuario)
{
    g_usuario = usuario;
    // A user whose id is 0 or less leaves nobody signed in, so IdUsuarioAtual keeps answering 0.
    g_haUsuario = usuario.id > 0;
}

void EncerraSessao()
{
    g_usuario = Usuario();
    g_haUsuario = false;
}

void ExigeGerente(const QString &acao)
{
    if (!PodeGerenciar())
        throw core::Refusal(QStringLiteral("Somente um gerente pode %1.").arg(acao));
}

QString TextoPerfil(Perfil perfil)
{
    return perfil == Perfil::Gerente ? QStringLiteral("GERENTE") : QStringLiteral("OPERADOR");
}

Perfil PerfilDoTexto(const QString &texto)
{
    return texto.trimmed().compare(QLatin1String("GERENTE"), Qt::CaseInsensitive) == 0 ? Perfil::Gerente
                                                                                         : Perfil::Operador;
}

QString GeraHash(const QString &senha)
{
    iniciaSodium();
    QByteArray claro = senha.toUtf8();
    // The buffer receives zero-terminated text that also carries the salt and the cost settings,
    // so ConfereSenha needs nothing but this string and the password.
    char hash[crypto_pwhash_STRBYTES];
    const int r = crypto_pwhash_str(hash, claro.constData(), quint64(claro.size()),
                                    crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // Wipes the UTF-8 copy before the result is looked at, so that it is erased when hashing fails
    // too.
    sodium_memzero(claro.data(), size_t(claro.size()));
    if (r != 0)
        throw core::Error(QStringLiteral("Não há memória para proteger a senha."));
    return QString::fromLatin1(hash);
}

bool ConfereSenha(const QString &hash, const QString &senha)
{
    iniciaSodium();
    const QByteArray h = hash.toLatin1();
    // The verify function takes zero-terminated text of at most crypto_pwhash_STRBYTES, terminator
    // included. An empty or longer hash is answered like a wrong password, without an error.
    if (hash.isEmpty() || h.size() >= crypto_pwhash_STRBYTES)
        return false;
    QByteArray claro = senha.toUtf8();
    const bool ok = crypto_pwhash_str_verify(h.constData(), claro.constData(), quint64(claro.size())) == 0;
    sodium_memzero(claro.data(), size_t(claro.size()));
    return ok;
}

QString ProblemaDaSenha(const QString &senha, const QString &confirmacao)
{
    // Length is tested first: a short password typed twice alike still gets the length message.
    // Blanks count as characters.
    if (senha.size() < 6)
        return QStringLiteral("A senha precisa ter pelo menos 6 caracteres.");
    if (senha != confirmacao)
        return QStringLiteral("A senha e a confirmação não são iguais.");
    return QString();
}

int FalhasSeguidas()
{
    return g_falhas;
}

bool EntradaPausada()
{
    return g_pausado;
}

void TerminaPausa()
{
    // The count must go back to 0 along with the pause; left at 5, the next single failure would
    // make it 6 and pause the sign-in again at once.
    g_pausado = false;
    g_falhas = 0;
}

void ZeraFalhas()
{
    TerminaPausa();
}

int GerentesAtivos(db::Connection &conexao)
{
    return leCadastro(conexao, QString()).gerentes;
}

Resultado Entra(db::Connection &conexao, const QString &login, const QString &senha, Usuario *pendente)
{
    if (g_pausado)
        return Resultado::Pausado;
    const Cadastro c = leCadastro(conexao, login.trimmed());
    // A missing user still costs a hash check, so that the time taken does
    // not tell which logins exist.
    static const QString hashFalso = GeraHash(QStringLiteral("usuario inexistente"));
    // A user without a stored hash is checked against hashFalso as well. The condition below tests
    // the hash again, so matching hashFalso never signs anyone in.
    const bool senhaCerta = ConfereSenha(c.existe && !c.hash.isEmpty() ? c.hash : hashFalso, senha);
    if (!c.existe || !c.ativo || c.hash.isEmpty() || !senhaCerta) {
        registraFalha(conexao, login.trimmed());
        return Resultado::Recusado;
    }
    // A right password ends the run of failures even when a new one is still due. In that case no
    // session is opened here; DefineNovaSenha does it.
    g_falhas = 0;
    if (c.trocar) {
        if (pendente)
            *pendente = c.usuario;
        return Resultado::TrocarSenha;
    }
    DefineUsuario(c.usuario);
    return Resultado::Entrou;
}

void DefineNovaSenha(db::Connection &conexao, const Usuario &usuario, const QString &novaSenha)
{
    db::DirectStatement qry(conexao, QStringLiteral("qrySenhaUsuario"));
    qry.setText(QStringLiteral("exec pri_usuario_senha :ID_USUARIO,:SENHA_HASH"));
    qry.setInteger(QStringLiteral("ID_USUARIO"), usuario.id);
    qry.setString(QStringLiteral("SENHA_HASH"), GeraHash(novaSenha));
    qry.exec();
    // Comes last, so an exception from the hashing or the statement leaves the session as it was.
    DefineUsuario(usuario);
}

Usuario CriaPrimeiroGerente(db::Connection &conexao, const QString &nome, const QString &login, const QString &senha)
{
    db::DirectStatement qry(conexao, QStringLiteral("qryPrimeiroGerente"));
    qry.setText(QStringLiteral("exec pri_usuario_primeiro :NOME,:LOGIN,:SENHA_HASH"));
    qry.setString(QStringLiteral("NOME"), nome.trimmed());
    qry.setString(QStringLiteral("LOGIN"), login.trimmed());
    qry.setString(QStringLiteral("SENHA_HASH"), GeraHash(senha));
    // Opened rather than executed, because the procedure answers with a row that holds the new id.
    qry.openWrite();
    Usuario u;
    u.id = valor(qry, "ID_USUARIO").toInt();
    u.nome = nome.trimmed().toUpper();
    u.login = login.trimmed();
    u.perfil = Perfil::Gerente;
    qry.close();
    // A missing row or a null id reads as 0 and stops here, before any session is opened.
    if (u.id <= 0)
        throw core::Error(QStringLiteral("O gerente não foi cadastrado."));
    DefineUsuario(u);
    return u;
}

} // namespace acesso
