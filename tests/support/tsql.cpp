/*
 * Runs a Node script as a child process and returns the JSON object it prints. The commands travel
 * in a temporary file, the options and file names as arguments. Each failure, from a missing Node
 * to unreadable output, returns early with an empty json and the reason in erro, so callers test
 * erro first. The source and module folders are fixed at compile time by macros.
 */
#include "tests/support/tsql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace testsupport {

QString fontesDoProjeto()
{
    return QStringLiteral(DESPACHO_FONTES);
}

QStringList scriptsSqlServer()
{
    QStringList out;
    const QDir base(fontesDoProjeto() + QStringLiteral("/db/mssql"));
    for (const QString &f : base.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        out << base.filePath(f);
    const QDir steps(base.filePath(QStringLiteral("upgrade")));
    for (const QString &f : steps.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        out << steps.filePath(f);
    return out;
}

ResultadoTsql verificaTsql(const QStringList &arquivos, const QJsonArray &comandos, bool casos)
{
    QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        node = QStandardPaths::findExecutable(QStringLiteral("nodejs"));
    if (node.isEmpty())
        return {{}, QStringLiteral("Node.js is not installed (Debian packages nodejs and npm; tools/setup installs them)")};
    // Deleted with its contents on return, so it has to outlive the child process that reads from
    // it.
    QTemporaryDir tmp;
    QStringList args{fontesDoProjeto() + QStringLiteral("/tests/schema/verifica_tsql.js")};
    if (!comandos.isEmpty()) {
        QFile f(tmp.filePath(QStringLiteral("comandos.json")));
        if (!f.open(QIODevice::WriteOnly))
            return {{}, QStringLiteral("cannot write %1").arg(f.fileName())};
        // The file is flushed and closed when f leaves this block, before Node starts.
        f.write(QJsonDocument(comandos).toJson());
        args << QStringLiteral("--comandos") << f.fileName();
    }
    if (casos)
        args << QStringLiteral("--casos");
    args << arquivos;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets Node's require() find modules outside the script's own folder; the rest of the
    // environment is inherited.
    env.insert(QStringLiteral("NODE_PATH"), QStringLiteral(DESPACHO_TSQL_MODULES));
    p.setProcessEnvironment(env);
    p.start(node, args);
    // Waits up to four minutes. The result is also false when the process could not start, and
    // errorString() tells the two apart.
    if (!p.waitForFinished(240000))
        return {{}, QStringLiteral("the checker did not finish: %1").arg(p.errorString())};
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // The exit code has a meaning only after a normal exit, so a crash is tested first.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {{}, QStringLiteral("the checker failed (exit %1): %2\nInstall the grammar with tools/setup, or: "
                                   "npm install --prefix %3 antlr4ts-sql@1.1.0 antlr4ts@0.5.0-alpha.4")
                        .arg(p.exitCode()).arg(err, QFileInfo(QStringLiteral(DESPACHO_TSQL_MODULES)).path())};
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &pe);
    if (!doc.isObject())
        return {{}, QStringLiteral("the checker printed no result: %1 %2").arg(pe.errorString(), err)};
    return {doc.object(), {}};
}

} // namespace testsupport
