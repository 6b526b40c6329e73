#include "app/inicio.h"
#include "app/opcoes.h"
#include "app/sobre.h"
#include "app/ufrmPrincipal.h"
#include "data/UDM.h"
#include "platform/core/convert.h"
#include "platform/db/settings.h"
#include "platform/ui/messages.h"
#include "utilities/utilitarios.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

void identificaPrograma()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Despacho"));
    QCoreApplication::setApplicationName(QStringLiteral("despacho"));
    QCoreApplication::setApplicationVersion(VersaoPrograma());
}

} // namespace

int main(int argc, char *argv[])
{
    // The command line is read before any window system is reached, so
    // --help and --version answer on a machine without a display.
    OpcoesPrograma opcoes;
    {
        QCoreApplication leitura(argc, argv);
        identificaPrograma();
        ui::installTranslations();
        opcoes = LeOpcoes(QCoreApplication::arguments());
    }
    if (opcoes.encerrar)
        return opcoes.codigoSaida;
    AplicaOpcoes(opcoes);

    QApplication app(argc, argv);
    identificaPrograma();
    QGuiApplication::setDesktopFileName(QStringLiteral("br.com.despacho.Despacho"));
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

    // A damaged embedded file is never opened silently: the operator is
    // offered the newest good copy, or the program ends.
    if (!VerificaBancoNoInicio(settings))
        return 1;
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
    IniciaCopiasAutomaticas(console.get(), settings);
    if (opcoes.verificar) {
        // Once the console has been shown, say what was opened and end.
        QTimer::singleShot(0, console.get(), [] {
            std::fputs(qUtf8Printable(QStringLiteral("Console aberto. %1\n")
                                          .arg(TextoSobre(DM->SQLConnection()).replace(QLatin1Char('\n'), QLatin1Char(' ')))),
                       stdout);
            std::fflush(stdout);
            QApplication::quit();
        });
    }
    const int resultado = QApplication::exec();
    EncerraPrograma(std::move(console));
    return resultado;
}
