// One console's first start, reduced to the connection module: waits until
// the file named by its second argument appears (so that several such
// processes start at the same instant), builds TDM on the embedded file
// named by the first, and prints "ok <clients>" or "erro: <message>".
#include "data/UDM.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    QElapsedTimer espera;
    espera.start();
    while (!QFileInfo::exists(args.at(2)) && espera.elapsed() < 20000)
        QThread::usleep(200);
    db::ConnectionSettings s;
    s.embeddedPath = args.at(1);
    try {
        TDM dm(s);
        QSqlQuery q(dm.SQLConnection().database());
        if (!q.exec(QStringLiteral("select count(*) from cliente")) || !q.next())
            throw core::Error(QStringLiteral("the client table cannot be read"));
        std::printf("ok %d\n", q.value(0).toInt());
        return 0;
    } catch (const core::Error &e) {
        std::printf("erro: %s\n", qUtf8Printable(e.message()));
        return 1;
    }
}
