/*
 * Composes the text of the "Sobre" box from the program's version and the state of a connection;
 * MostraSobre shows it for the connection of the global DM, which must exist by then.
 */
#include "app/sobre.h"

#include "data/UDM.h"
#include "db/embedded.h"
#include "platform/db/connection.h"
#include "platform/ui/messages.h"

#include <QDir>

QString VersaoPrograma()
{
    // DESPACHO_VERSAO must expand to a string literal, as QStringLiteral takes nothing else.
    return QStringLiteral(DESPACHO_VERSAO);
}

QString TextoSobre(db::Connection &connection)
{
    const db::ConnectionSettings &s = connection.settings();
    const QString banco = connection.backend() == db::Connection::Backend::Embedded
        ? QStringLiteral("embutido, %1").arg(QDir::toNativeSeparators(s.embeddedPath))
        : QStringLiteral("SQL Server %1:%2, banco %3").arg(s.host).arg(s.port).arg(s.database);
    // The schema versions of the database and of the program stand side by side, so a difference
    // between them shows.
    return QStringLiteral("Despacho — central de atendimento\n"
                          "Versão %1\n\n"
                          "Banco de dados: %2\n"
                          "Versão do esquema do banco: %3 (este programa: %4)")
        .arg(VersaoPrograma(), banco)
        .arg(dbscripts::VersaoEsquemaBanco(connection))
        .arg(dbscripts::VersaoEsquemaPrograma());
}

void MostraSobre()
{
    ui::information(TextoSobre(DM->SQLConnection()), QStringLiteral("Sobre"));
}
