#include "app/inicio.h"

#include "app/ufrmPrincipal.h"
#include "data/datamodules.h"
#include "platform/core/errors.h"
#include "platform/ui/messages.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

std::unique_ptr<TfrmPrincipal> IniciaPrograma(const db::ConnectionSettings &settings)
{
    try {
        CriaDataModules(settings);
    } catch (const core::Error &e) {
        ui::error(e.message());
        return nullptr;
    } catch (const std::exception &e) {
        ui::error(QString::fromLocal8Bit(e.what()));
        return nullptr;
    }
    auto console = std::make_unique<TfrmPrincipal>();
    frmPrincipal = console.get();
    return console;
}

void EncerraPrograma(std::unique_ptr<TfrmPrincipal> console)
{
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
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    *senha = edtSenha->text();
    *guardar = chkGuardar->isChecked();
    return true;
}
