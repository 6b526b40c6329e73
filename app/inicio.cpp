/*
 * Brings the program up and takes it down. Inicia loads the connection settings, obtains a
 * password when a server host is set, has the database checked and calls IniciaPrograma, which
 * builds the data modules and then the console. A step that fails ends the start with null, so the
 * caller has one thing to test. The returned unique_ptr owns the console, while the global
 * frmPrincipal only points at it; EncerraPrograma takes that ownership back to end the run.
 */
#include "app/inicio.h"

#include "app/nomes.h"
#include "app/ufrmPrincipal.h"
#include "data/datamodules.h"
#include "platform/core/errors.h"
#include "platform/core/secret.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "utilities/utilitarios.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

std::unique_ptr<TfrmPrincipal> IniciaPrograma(const db::ConnectionSettings &settings, bool *senhaRecusada)
{
    if (senhaRecusada)
        *senhaRecusada = false;
    try {
        CriaDataModules(settings);
    } catch (const db::DbError &e) {
        // Only a DbError can tell a refused login from other failures, so it has its own handler
        // ahead of the general ones, which leave the flag false.
        if (senhaRecusada)
            *senhaRecusada = e.isLoginRefused();
        ui::error(e.message());
        return nullptr;
    } catch (const core::Error &e) {
        ui::error(e.message());
        return nullptr;
    } catch (const std::exception &e) {
        ui::error(QString::fromLocal8Bit(e.what()));
        return nullptr;
    }
    auto console = std::make_unique<TfrmPrincipal>();
    // A plain pointer without ownership: moving the unique_ptr leaves the object where it is, so
    // the address holds until the owner destroys it.
    frmPrincipal = console.get();
    return console;
}

std::unique_ptr<TfrmPrincipal> Inicia(const PedidoDeSenha &pedeSenha)
{
    DeclaraNomesDoPrograma();
    db::ConnectionSettings settings;
    try {
        settings = db::loadConnectionSettings();
    } catch (const core::Error &e) {
        ui::error(e.message());
        return nullptr;
    }
    const bool servidor = !settings.host.isEmpty();
    if (servidor) {
        bool cancelado = false;
        // cancelado starts false because the question may not be asked at all; it turns true only
        // when the callback ran and gave no password. An empty pedeSenha counts as a cancel.
        settings.password = db::obtainPassword(settings, [&](QString *senha, bool *guardar) {
            const bool ok = pedeSenha && pedeSenha(settings, senha, guardar);
            cancelado = !ok;
            return ok;
        });
        if (cancelado)
            return nullptr;
        settings.passwordSource = db::passwordSource(settings);
    }
    // A damaged embedded file is never opened silently: the operator is
    // offered the newest good copy, or the program ends.
    if (!VerificaBancoNoInicio(settings))
        return nullptr;
    bool recusada = false;
    std::unique_ptr<TfrmPrincipal> console = IniciaPrograma(settings, &recusada);
    // Done whether or not the console came back, and before the two calls below, which get the
    // settings after the wipe.
    core::wipe(settings.password);
    if (servidor) {
        if (console)
            db::passwordAccepted(settings);
        else if (recusada)
            db::passwordRefused(settings);
    }
    return console;
}

void EncerraPrograma(std::unique_ptr<TfrmPrincipal> console)
{
    // Explicit, because the parameter would otherwise be destroyed only on return, after the data
    // modules had gone.
    console.reset();
    DestroiDataModules();
}

bool PedeSenha(QWidget *parent, const db::ConnectionSettings &settings, QString *senha, bool *guardar)
{
    QDialog dialogo(parent);
    dialogo.setObjectName(QStringLiteral("dlgSenha"));
    dialogo.setWindowTitle(QStringLiteral("Conexão"));
    auto *layout = new QFormLayout(&dialogo);
    layout->addRow(new QLabel(QStringLiteral("Servidor %1, banco %2").arg(settings.host, settings.database)));
    auto *edtSenha = new QLineEdit(&dialogo);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSenha->setAccessibleName(QStringLiteral("Senha de %1").arg(settings.user));
    layout->addRow(QStringLiteral("Senha de %1").arg(settings.user), edtSenha);
    auto *chkGuardar = new QCheckBox(QStringLiteral("Guardar a senha"), &dialogo);
    chkGuardar->setObjectName(QStringLiteral("chkGuardar"));
    layout->addRow(chkGuardar);
    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    layout->addRow(botoes);
    const bool aceito = dialogo.exec() == QDialog::Accepted;
    // The box's own text is overwritten where it lies; the caller gets a
    // copy of its own.
    QString digitada = edtSenha->text();
    // On a cancel *senha and *guardar keep what the caller had put in them; on OK both pointers
    // must be valid.
    if (aceito) {
        *senha = core::deepCopy(digitada);
        *guardar = chkGuardar->isChecked();
    }
    core::wipe(digitada);
    edtSenha->clear();
    return aceito;
}
