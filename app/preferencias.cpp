#include "app/preferencias.h"

#include <QSettings>

PreferenciasConsole carregaPreferenciasConsole()
{
    QString arquivo = qEnvironmentVariable("DESPACHO_CONFIG");
    if (arquivo.isEmpty())
        arquivo = QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Despacho"),
                            QStringLiteral("despacho"))
                      .fileName();
    const QSettings s(arquivo, QSettings::IniFormat);
    PreferenciasConsole p;
    p.mostraCaixasDeId = s.value(QStringLiteral("console/showIdBoxes"), p.mostraCaixasDeId).toBool();
    return p;
}
