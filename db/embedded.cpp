/*
 * Creates the embedded database from compiled-in scripts and brings older ones forward, one
 * numbered step at a time. The tb_versao_esquema table ties the two paths together: creation
 * records every known step as done, while an upgrade compares the table's highest version with the
 * step list and runs what is above it. An upgrade goes in a fixed order: refuse a newer database,
 * make the version table, copy the file, relax the checks, then run, check and record each step in
 * its own transaction. For SQL Server the code only reads the version and names the pending
 * scripts.
 */
#include "db/embedded.h"

#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/backend/resultset.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <mutex>

// Q_INIT_RESOURCE declares a function of the global namespace, so it is
// called from here. The resources are linked as object files into every
// executable that links db_scripts; the call makes sure they are registered
// before the first use from any of them.
static void iniciaRecursosBanco()
{
    // Each public entry that reads resources comes through here, possibly from several threads;
    // the flag lets one call register them while the others wait for it.
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(db_scripts); });
}

namespace dbscripts {

namespace {

// The listing does not descend into subfolders, so asking for :/db/sqlite gives the schema scripts
// without those of procedures or upgrade. Name order is the order of execution, so a script must
// sort after the ones it depends on. A missing folder gives an empty list.
QStringList arquivosSql(const QString &pasta)
{
    QDir dir(pasta);
    const QStringList nomes = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    QStringList caminhos;
    for (const QString &nome : nomes)
        caminhos << dir.filePath(nome);
    return caminhos;
}

QString leArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw core::Error(QStringLiteral("Não foi possível ler o script %1").arg(caminho));
    return QString::fromUtf8(f.readAll());
}

void executaScripts(db::Connection &connection, const QStringList &arquivos)
{
    for (const QString &arquivo : arquivos)
        connection.runScript(leArquivo(arquivo));
}

// Statements of the upgrade machinery itself run on the driver directly:
// pragmas and the version rows are not commands of the program's windows.
QSqlQuery executa(db::Connection &connection, const QString &sql,
                  const QVariantList &valores = {})
{
    QSqlQuery q(connection.database());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw db::DbError(q.lastError().text(), sql);
    // Values fill the ? marks in list order, so the list must follow the order of the columns in
    // the SQL.
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw db::DbError(q.lastError().text(), sql);
    return q;
}

bool temTabelaVersao(db::Connection &connection)
{
    QSqlQuery tem = executa(connection, QStringLiteral(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'tb_versao_esquema'"));
    return tem.next() && tem.value(0).toInt() > 0;
}

// A missing table means version 1, the schema from before versions were recorded. max() over an
// empty table still returns one row, holding NULL, so the null test is what turns that case into 1
// too.
int versaoEmbutida(db::Connection &connection)
{
    if (!temTabelaVersao(connection))
        return 1;
    QSqlQuery q = executa(connection, QStringLiteral("SELECT max(versao) FROM tb_versao_esquema"));
    if (!q.next() || q.value(0).isNull())
        return 1;
    return q.value(0).toInt();
}

// Can be called repeatedly: IF NOT EXISTS keeps a table that is there and OR IGNORE keeps an
// existing row 1. The upgrade relies on this, calling it before the copy and again inside each
// step's transaction.
void criaTabelaVersao(db::Connection &connection)
{
    executa(connection, QStringLiteral(
        "CREATE TABLE IF NOT EXISTS tb_versao_esquema ("
        " versao INTEGER PRIMARY KEY,"
        " descricao TEXT NOT NULL,"
        " aplicado_em DATETIME NOT NULL DEFAULT (datetime('now','localtime')))"));
    executa(connection, QStringLiteral(
        "INSERT OR IGNORE INTO tb_versao_esquema (versao, descricao) VALUES (1, 'esquema inicial')"));
}

// Unlike row 1 above, this is a plain INSERT: versao is the primary key, so recording a version
// twice fails instead of passing unnoticed. The table must already exist.
void registraVersao(db::Connection &connection, const PassoEsquema &passo)
{
    executa(connection,
            QStringLiteral("INSERT INTO tb_versao_esquema (versao, descricao) VALUES (?, ?)"),
            {passo.versao, passo.nome});
}

QString caminhoDaCopia(const QString &arquivo, int versao)
{
    const QFileInfo info(arquivo);
    const QString carimbo = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString base = info.completeBaseName();
    // A file named just ".db" has an empty complete base name; the whole file name then stands in,
    // so the copy's name does not begin with "-v".
    if (base.isEmpty())
        base = info.fileName();
    QString caminho = info.dir().filePath(
        QStringLiteral("%1-v%2-%3.db").arg(base).arg(versao).arg(carimbo));
    // Two starts within one second (or a clock turned back) never overwrite
    // an earlier copy.
    for (int n = 2; QFileInfo::exists(caminho); ++n)
        caminho = info.dir().filePath(
            QStringLiteral("%1-v%2-%3-%4.db").arg(base).arg(versao).arg(carimbo).arg(n));
    return caminho;
}

// An online copy of the whole database, consistent even while another
// workstation writes (VACUUM INTO reads one snapshot).
QString copiaAntesDeAtualizar(db::Connection &connection, int versao)
{
    const QString arquivo = connection.settings().embeddedPath;
    const QString copia = caminhoDaCopia(arquivo, versao);
    // SQLite refuses VACUUM inside a transaction, so this must run before the first step opens
    // one. It also refuses a target file that already has content, which is why the path has to be
    // a free one.
    QSqlQuery q(connection.database());
    if (!q.prepare(QStringLiteral("VACUUM INTO ?")))
        throw core::Error(QStringLiteral("Não foi possível copiar o banco de dados %1 antes de atualizá-lo: %2")
                              .arg(arquivo, q.lastError().text()));
    q.addBindValue(copia);
    if (!q.exec()) {
        const QString erro = q.lastError().text();
        // The error text is taken first, then whatever part of the copy was written is removed, so
        // that a partial file is not mistaken for a usable backup.
        QFile::remove(copia);
        throw core::Error(QStringLiteral("Não foi possível copiar o banco de dados %1 antes de "
                                         "atualizá-lo para a versão atual; nada foi alterado.\n%2")
                              .arg(arquivo, erro));
    }
    return copia;
}

// Foreign keys and the modern ALTER TABLE checks are switched off while the
// steps run (a table rebuilt by a step is briefly absent), and back on after,
// whatever happens.
class ModoAtualizacao {
public:
    // SQLite ignores a change of foreign_keys while a transaction is open, so this object must be
    // built before the first step's transaction and outlive the last one.
    explicit ModoAtualizacao(db::Connection &connection) : m_connection(connection)
    {
        executa(m_connection, QStringLiteral("PRAGMA foreign_keys = OFF"));
        executa(m_connection, QStringLiteral("PRAGMA legacy_alter_table = ON"));
    }
    ~ModoAtualizacao()
    {
        QSqlQuery q(m_connection.database());
        q.exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    ModoAtualizacao(const ModoAtualizacao &) = delete;
    ModoAtualizacao &operator=(const ModoAtualizacao &) = delete;

private:
    db::Connection &m_connection;
};

void verificaChavesEstrangeiras(db::Connection &connection, const PassoEsquema &passo)
{
    QSqlQuery q = executa(connection, QStringLiteral("PRAGMA foreign_key_check"));
    if (q.next())
        throw core::Error(QStringLiteral("O passo %1 da atualização do banco de dados deixaria "
                                         "referências quebradas (tabela %2, linha %3); nada foi alterado por ele.")
                              .arg(passo.nome, q.value(0).toString(), q.value(1).toString()));
}

} // namespace

const char *procedureDir()
{
    iniciaRecursosBanco();
    return ":/db/sqlite/procedures";
}

QList<PassoEsquema> PassosEsquema()
{
    iniciaRecursosBanco();
    // The three digits are the version: "002_autoincremento" gives 2. The match is on the base
    // name, without .sql.
    static const QRegularExpression nome(QStringLiteral("^(\\d{3})_[A-Za-z0-9_]+$"));
    QList<PassoEsquema> passos;
    for (const QString &arquivo : arquivosSql(QStringLiteral(":/db/sqlite/upgrade"))) {
        const QString base = QFileInfo(arquivo).completeBaseName();
        const QRegularExpressionMatch m = nome.match(base);
        if (!m.hasMatch())
            throw core::Error(QStringLiteral("Passo de atualização do banco com nome inválido: %1").arg(arquivo));
        PassoEsquema passo;
        passo.versao = m.captured(1).toInt();
        passo.nome = base;
        passo.sql = leArquivo(arquivo);
        // Version 1 is the base schema and has no step, so the first file must be 2 and each later
        // one exactly one higher. With 002, 003 and 005 the last is refused because 4 was
        // expected; a second 003 is refused the same way.
        const int esperado = passos.isEmpty() ? 2 : passos.last().versao + 1;
        if (passo.versao != esperado)
            throw core::Error(QStringLiteral("Passo de atualização do banco fora de ordem: %1 (esperada a versão %2)")
                                  .arg(base).arg(esperado));
        passos << passo;
    }
    return passos;
}

int VersaoEsquemaPrograma()
{
    const QList<PassoEsquema> passos = PassosEsquema();
    return passos.isEmpty() ? 1 : passos.last().versao;
}

int VersaoEsquemaBanco(db::Connection &connection)
{
    if (connection.backend() == db::Connection::Backend::Embedded)
        return versaoEmbutida(connection);
    // OBJECT_ID gives NULL for a table that does not exist. Asking it first keeps the MAX query
    // from failing on a server database that has no version table.
    const auto tabela = connection.query(db::CommandEvent::Kind::DirectOpen, QStringLiteral("versao_esquema"),
                                         QStringLiteral("SELECT OBJECT_ID(N'dbo.tb_versao_esquema')"), {}, false);
    if (!tabela || tabela->rowCount() == 0 || tabela->value(0, 0).isNull())
        return 1;
    const auto maior = connection.query(db::CommandEvent::Kind::DirectOpen, QStringLiteral("versao_esquema"),
                                        QStringLiteral("SELECT MAX(versao) FROM dbo.tb_versao_esquema"), {}, false);
    if (!maior || maior->rowCount() == 0 || maior->value(0, 0).isNull())
        return 1;
    return maior->value(0, 0).toInt();
}

void CriaBancoEmbutido(db::Connection &connection, bool demo)
{
    iniciaRecursosBanco();
    const QStringList schema = arquivosSql(QStringLiteral(":/db/sqlite"));
    if (schema.isEmpty())
        throw core::Error(QStringLiteral("Os scripts do banco de dados não foram encontrados"));
    // The steps are read before the transaction begins, so a badly named or misnumbered file stops
    // the creation before anything is written.
    const QList<PassoEsquema> passos = PassosEsquema();

    db::Transaction transacao(connection);
    // The schema scripts go first because the version rows need tb_versao_esquema and the demo
    // data needs its tables.
    executaScripts(connection, schema);
    // The scripts describe the newest schema: every step is already in them.
    for (const PassoEsquema &passo : passos)
        registraVersao(connection, passo);
    if (demo)
        executaScripts(connection, arquivosSql(QStringLiteral(":/db/demo")));
    transacao.commit();
}

AtualizacaoEsquema AtualizaBancoEmbutido(db::Connection &connection, int ateVersao)
{
    return AtualizaBancoEmbutido(connection, PassosEsquema(), ateVersao);
}

AtualizacaoEsquema AtualizaBancoEmbutido(db::Connection &connection,
                                         const QList<PassoEsquema> &passos, int ateVersao)
{
    const int programa = passos.isEmpty() ? 1 : passos.last().versao;
    // With a database at 1, steps 2 to 4 and ateVersao 3, steps 2 and 3 run and 4 is left. With
    // ateVersao 0 the target is 4.
    const int alvo = ateVersao > 0 ? ateVersao : programa;
    AtualizacaoEsquema r;
    r.versaoAnterior = r.versaoNova = versaoEmbutida(connection);
    // The comparison is with the newest known version, not the target: a database at 4 asked to
    // reach 3 is returned unchanged as long as the program knows version 4. It comes before any
    // write, which is what lets the message say that nothing was altered.
    if (r.versaoAnterior > programa)
        throw core::Error(QStringLiteral("O banco de dados %1 está na versão %2 do esquema, mais nova que a "
                                         "versão %3 que este programa conhece. Instale a versão mais "
                                         "nova do programa; nada foi alterado.")
                              .arg(connection.settings().embeddedPath)
                              .arg(r.versaoAnterior)
                              .arg(programa));
    if (!temTabelaVersao(connection)) {
        // A file made before versions were recorded learns that it is at
        // version 1; nothing else of it changes, so no copy is needed.
        db::Transaction transacao(connection);
        criaTabelaVersao(connection);
        transacao.commit();
    }
    if (r.versaoAnterior >= alvo)
        return r;

    r.copia = copiaAntesDeAtualizar(connection, r.versaoAnterior);
    ModoAtualizacao modo(connection);
    for (const PassoEsquema &passo : passos) {
        if (passo.versao > alvo)
            break;
        db::Transaction transacao(connection);
        // Read again under the write lock: another workstation may have run
        // this step while this one waited.
        if (versaoEmbutida(connection) >= passo.versao)
            continue;
        criaTabelaVersao(connection);
        try {
            connection.runScript(passo.sql);
        } catch (const core::Error &e) {
            // Steps are consecutive, so when step 3 fails the database stands at 2. Steps
            // committed earlier in this loop stay; the copy still holds the state from before all
            // of them.
            throw core::Error(QStringLiteral("O passo %1 da atualização do banco de dados falhou; o banco "
                                             "ficou na versão %2 (cópia de antes em %3).\n%4")
                                  .arg(passo.nome)
                                  .arg(passo.versao - 1)
                                  .arg(r.copia, e.message()));
        }
        // The check and the version row both come before the commit, so a step's changes and its
        // record become permanent together or not at all.
        verificaChavesEstrangeiras(connection, passo);
        registraVersao(connection, passo);
        transacao.commit();
        r.passos << passo.nome;
        r.versaoNova = passo.versao;
    }
    return r;
}

QStringList PassosPendentesServidor(db::Connection &connection)
{
    const int versao = VersaoEsquemaBanco(connection);
    QStringList pendentes;
    for (const PassoEsquema &passo : PassosEsquema()) {
        // For a server at version 2 with steps 2, 3 and 4 known, this lists the scripts of 3 and
        // 4.
        if (passo.versao > versao)
            pendentes << QStringLiteral("db/mssql/upgrade/%1.sql").arg(passo.nome);
    }
    return pendentes;
}

} // namespace dbscripts
