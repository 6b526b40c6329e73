#include "db/embedded.h"

#include "platform/core/errors.h"
#include "platform/db/connection.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <mutex>

// Q_INIT_RESOURCE declares a function of the global namespace, so it is
// called from here. The resources are linked as object files into every
// executable that links db_scripts; the call makes sure they are registered
// before the first use from any of them.
static void iniciaRecursosBanco()
{
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(db_scripts); });
}

namespace dbscripts {

namespace {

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

} // namespace

const char *procedureDir()
{
    iniciaRecursosBanco();
    return ":/db/sqlite/procedures";
}

void CriaBancoEmbutido(db::Connection &connection, bool demo)
{
    iniciaRecursosBanco();
    const QStringList schema = arquivosSql(QStringLiteral(":/db/sqlite"));
    if (schema.isEmpty())
        throw core::Error(QStringLiteral("Os scripts do banco de dados não foram encontrados"));

    db::Transaction transacao(connection);
    executaScripts(connection, schema);
    if (demo)
        executaScripts(connection, arquivosSql(QStringLiteral(":/db/demo")));
    transacao.commit();
}

} // namespace dbscripts
