#include "app/inicio.h"
#include "app/ufrmPrincipal.h"
#include "platform/core/convert.h"
#include "platform/db/settings.h"
#include "platform/ui/messages.h"

#include <QApplication>
#include <QLocale>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Despacho"));
    QApplication::setApplicationName(QStringLiteral("despacho"));
    // Portuguese for Qt's own buttons and dialogs ("Sim", "Não", the preview).
    ui::installTranslations();
    QLocale::setDefault(core::programLocale());
    db::ConnectionSettings settings = db::loadConnectionSettings();
    if (!settings.host.isEmpty()) {
        bool cancelado = false;
        settings.password = db::obtainPassword(settings, [&](QString *senha, bool *guardar) {
            const bool ok = PedeSenha(nullptr, settings, senha, guardar);
            cancelado = !ok;
            return ok;
        });
        if (cancelado)
            return 1;
    }

    std::unique_ptr<TfrmPrincipal> console = IniciaPrograma(settings);
    if (!settings.host.isEmpty()) {
        if (console)
            db::passwordAccepted(settings);
        else
            db::passwordRefused(settings);
    }
    if (!console)
        return 1;
    // Where no window manager maximises, the screen's free area is the size.
    if (QScreen *screen = console->screen())
        console->setGeometry(screen->availableGeometry());
    console->showMaximized();
    const int resultado = QApplication::exec();
    EncerraPrograma(std::move(console));
    return resultado;
}
