// Screenshots of the registry windows for the README: run under a display
// (e.g. xvfb-run) with the folder to write to; "demo" uses the demo data.
//   registry_capturas docs [demo]
#include "tests/registry/apoio.h"

#include "app/ufrmPrincipal.h"
#include "platform/ui/messages.h"
#include "registry/ufrmCliente.h"
#include "registry/ufrmcadLogradouro.h"
#include "tests/support/capturas.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    testsupport::Capturas capturas(app.arguments(), apoio::dadosCadastro());

    QString telefone = QStringLiteral("32345678");
    if (capturas.demo())
        telefone = capturas.fixture().scalar(QStringLiteral("select telefone from cliente order by id_cliente limit 1")).toString();

    // The console the windows open from, holding the caller's phone.
    TfrmPrincipal console;
    auto *fone = console.findChild<QLineEdit *>(QStringLiteral("edtTelefone"));
    fone->blockSignals(true);
    fone->setText(telefone);
    fone->blockSignals(false);
    console.show();

    {
        TfrmCliente cliente(&console);
        cliente.resize(1100, 560);
        cliente.show();
        cliente.activateWindow();
        capturas.salva(&cliente, QStringLiteral("cliente.png"));
        cliente.findChild<QAction *>(QStringLiteral("ac_Filtra"))->trigger();
        cliente.findChild<QComboBox *>(QStringLiteral("cbbCriterio"))->setEditText(QStringLiteral("NOME"));
        cliente.findChild<QLineEdit *>(QStringLiteral("edtvalor"))->setText(QStringLiteral("J"));
        cliente.findChild<QPushButton *>(QStringLiteral("btnConsulta"))->click();
        capturas.salva(&cliente, QStringLiteral("cliente_filtra.png"));
    }
    {
        TfrmCadLogradouro logradouro(&console);
        logradouro.show();
        logradouro.activateWindow();
        capturas.salva(&logradouro, QStringLiteral("logradouro.png"));
    }
    return 0;
}
