#include "tests/support/versoes.h"

#include "db/embedded.h"
#include "platform/core/errors.h"
#include "platform/backend/errors.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace testsupport {

namespace {

QString pastaV1()
{
    const QString fontes = qEnvironmentVariable("DESPACHO_SOURCE_DIR");
    if (fontes.isEmpty())
        throw core::Error(QStringLiteral("DESPACHO_SOURCE_DIR is not set: the frozen schema of version 1 cannot be found"));
    return QDir(fontes).filePath(QStringLiteral("tests/schema/versoes/v1"));
}

// Returns the query placed before its first row, so callers start with next(). An SQL error throws
// with the statement attached.
QSqlQuery consulta(db::Connection &connection, const QString &sql)
{
    QSqlQuery q(connection.database());
    // Rows are read once, from first to last, so Qt need not cache them.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw db::DbError(q.lastError().text(), sql);
    return q;
}

// SQLite gives a null pointer for a column declared without a type; "-" stands for it in the
// facts.
QString texto(const char *c)
{
    return c ? QString::fromUtf8(c) : QStringLiteral("-");
}

} // namespace

std::unique_ptr<db::Connection> criaBancoNaVersao(const QString &path, int versao)
{
    db::ConnectionSettings settings;
    settings.embeddedPath = path;
    settings.procedureDir = QString::fromLatin1(dbscripts::procedureDir());
    auto connection = std::make_unique<db::Connection>(settings);
    connection->open();

    const QDir v1(pastaV1());
    const QStringList arquivos = v1.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    // entryList() is empty for a folder that does not exist as well as for one without scripts, so
    // a wrong source path stops here.
    if (arquivos.isEmpty())
        throw core::Error(QStringLiteral("no schema files in %1").arg(v1.path()));
    {
        // The commit is reached only after every script has run. The block ends the transaction
        // object before the upgrade steps start on the same connection.
        db::Transaction t(*connection);
        for (const QString &nome : arquivos) {
            QFile f(v1.filePath(nome));
            if (!f.open(QIODevice::ReadOnly))
                throw core::Error(QStringLiteral("cannot read %1").arg(f.fileName()));
            connection->runScript(QString::fromUtf8(f.readAll()));
        }
        t.commit();
    }
    // Version 1 is what the scripts above leave, so it needs no step.
    if (versao > 1)
        dbscripts::AtualizaBancoEmbutido(*connection, versao);
    return connection;
}

QStringList descreveEsquema(db::Connection &connection)
{
    QStringList fatos;
    const QVariant handle = connection.database().driver()->handle();
    // The variant holds a sqlite3 pointer, so its data is a pointer to that pointer and is
    // dereferenced once more. The handle belongs to the driver and is not closed here.
    sqlite3 *banco = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
    if (!banco)
        throw core::Error(QStringLiteral("not an embedded database"));

    // Names beginning with sqlite_ belong to SQLite itself, such as sqlite_sequence and the
    // automatic indexes of UNIQUE constraints.
    QSqlQuery objetos = consulta(connection, QStringLiteral(
        "SELECT type, name, tbl_name FROM sqlite_master "
        "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"));
    while (objetos.next()) {
        const QString tipo = objetos.value(0).toString();
        const QString nome = objetos.value(1).toString();
        const QString tabela = objetos.value(2).toString();
        if (tipo == QLatin1String("table")) {
            // table_xinfo also lists generated and hidden columns, which table_info leaves out.
            QSqlQuery colunas = consulta(connection, QStringLiteral("PRAGMA table_xinfo(\"%1\")").arg(nome));
            while (colunas.next()) {
                const QString coluna = colunas.value(1).toString();
                const char *tipoDeclarado = nullptr;
                const char *colacao = nullptr;
                int naoNulo = 0, chave = 0, autoinc = 0;
                sqlite3_table_column_metadata(banco, "main", nome.toUtf8().constData(),
                                              coluna.toUtf8().constData(), &tipoDeclarado, &colacao,
                                              &naoNulo, &chave, &autoinc);
                // pk is the column's place in the primary key, not a flag: in a key (a, b) column
                // b gives pk=2, and a column outside the key gives pk=0.
                fatos << QStringLiteral("table %1 column %2 type=%3 collate=%4 notnull=%5 default=%6 pk=%7 autoincrement=%8")
                             .arg(nome.toLower(), coluna.toLower(), texto(tipoDeclarado).toUpper(),
                                  texto(colacao).toUpper())
                             .arg(naoNulo)
                             .arg(colunas.value(4).isNull() ? QStringLiteral("-") : colunas.value(4).toString())
                             .arg(colunas.value(5).toInt())
                             .arg(autoinc);
            }
            // A reference that names no target column has a null there and is written with empty
            // parentheses.
            QSqlQuery chaves = consulta(connection, QStringLiteral("PRAGMA foreign_key_list(\"%1\")").arg(nome));
            while (chaves.next())
                fatos << QStringLiteral("table %1 foreign key %2 -> %3(%4) on delete %5")
                             .arg(nome.toLower(), chaves.value(3).toString().toLower(),
                                  chaves.value(2).toString().toLower(), chaves.value(4).toString().toLower(),
                                  chaves.value(6).toString());
        } else if (tipo == QLatin1String("index")) {
            // Uniqueness and the partial flag are listed per table, so the index is looked up by
            // name among those of its table. "?" remains if it is not found.
            QSqlQuery lista = consulta(connection, QStringLiteral("PRAGMA index_list(\"%1\")").arg(tabela));
            QString unico = QStringLiteral("?"), parcial = QStringLiteral("?");
            while (lista.next()) {
                if (lista.value(1).toString() == nome) {
                    unico = lista.value(2).toString();
                    parcial = lista.value(4).toString();
                }
            }
            QStringList partes;
            QSqlQuery colunas = consulta(connection, QStringLiteral("PRAGMA index_xinfo(\"%1\")").arg(nome));
            while (colunas.next()) {
                if (colunas.value(5).toInt() == 0)
                    continue;   // the row id every index carries
                // Parts keep the order of the index, which is part of its meaning. An expression
                // has no column name and appears as <expr>.
                partes << QStringLiteral("%1 %2 %3")
                              .arg(colunas.value(2).isNull() ? QStringLiteral("<expr>") : colunas.value(2).toString().toLower(),
                                   colunas.value(3).toInt() ? QStringLiteral("desc") : QStringLiteral("asc"),
                                   colunas.value(4).toString().toUpper());
            }
            fatos << QStringLiteral("index %1 on %2 unique=%3 partial=%4 (%5)")
                         .arg(nome.toLower(), tabela.toLower(), unico, parcial, partes.join(QStringLiteral(", ")));
        } else if (tipo == QLatin1String("view")) {
            QStringList colunas;
            QSqlQuery q = consulta(connection, QStringLiteral("PRAGMA table_info(\"%1\")").arg(nome));
            while (q.next())
                colunas << q.value(1).toString();
            fatos << QStringLiteral("view %1 (%2)").arg(nome.toLower(), colunas.join(QStringLiteral(", ")));
        } else if (tipo == QLatin1String("trigger")) {
            fatos << QStringLiteral("trigger %1 on %2").arg(nome.toLower(), tabela.toLower());
        }
    }
    // The query orders by the names as they were written, while the lines use small letters;
    // sorting the finished lines removes that difference. It also hides the order of a table's
    // columns, while the columns inside an index or view line keep theirs.
    fatos.sort();
    return fatos;
}

} // namespace testsupport
