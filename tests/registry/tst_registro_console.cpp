// Registration from the console's prompt for an unregistered phone: the
// client window opens with the console's phone, registers the client, writes
// the phone back, and the console ends up showing the new client with its
// order panel.
#include "tests/registry/apoio.h"
#include "tests/support/comandos.h"
#include "tests/support/console.h"

#include "registry/ufrmCliente.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using Kind = db::CommandEvent::Kind;

// The whole path is one test slot because each stage depends on the state left by the one before
// it.
class TstRegistroConsole : public QObject {
    Q_OBJECT

private slots:
    // Set-up order matters: the answer is queued and the timer armed before a digit is typed,
    // because typing the phone does not return until the client window has closed.
    void cadastroPeloConsole()
    {
        testsupport::Console c(apoio::dadosCadastro());
        testsupport::AppFixture &fixture = c.fixture();
        ui::ScriptedMessages &mensagens = c.caixas();
        mensagens.answer(ui::Answer::Yes);   // "Cliente não cadastrado ..." -> register now
        TfrmPrincipal &console = c.janela();
        // Started once the console exists, so the commands counted below are those of the
        // registration.
        testsupport::CommandLog log;

        // Filled in by the callback and checked after it. A failed QCOMPARE inside the lambda
        // would leave only the lambda, and the test would carry on.
        QString telefoneNaJanela;
        bool eraCliente = false;
        // Runs inside the modal loop of the client window.
        QTimer::singleShot(0, this, [&] {
            // The cast gives null both when no modal window is open and when the open one is of
            // another type.
            auto *janela = qobject_cast<TfrmCliente *>(QApplication::activeModalWidget());
            eraCliente = janela != nullptr;
            if (!janela)
                return;
            // Read before anything is typed here, so it can only hold what the console handed
            // over.
            telefoneNaJanela = janela->findChild<QLineEdit *>(QStringLiteral("edtTelefone"))->text();
            QTest::keyClicks(janela->findChild<QLineEdit *>(QStringLiteral("edtCliente")), QStringLiteral("Maria Clara"));
            auto *endereco = janela->findChild<QComboBox *>(QStringLiteral("cbbEndereco"));
            endereco->setFocus();
            // The text stops at the first letter of the district. The console must later show VILA
            // NOVA, so the rest has to come from the matching entry of the list; CEL likewise ends
            // up as CELULAR.
            QTest::keyClicks(endereco, QStringLiteral("Rua DAS FLORES - V"));
            QTest::keyClicks(janela->findChild<QLineEdit *>(QStringLiteral("edtNumero")), QStringLiteral("15"));
            auto *categoria = janela->findChild<QComboBox *>(QStringLiteral("cbbCategoriaTelefone"));
            QTest::keyClicks(categoria, QStringLiteral("CEL"));
            janela->findChild<QPushButton *>(QStringLiteral("btnCadastrar"))->click();
        });

        auto *telefone = console.findChild<QLineEdit *>(QStringLiteral("edtTelefone"));
        telefone->setFocus();
        QTest::keyClicks(telefone, QStringLiteral("39999999"));

        // Checked first: without a client window the phone compared next would be empty and hide
        // the real cause.
        QVERIFY(eraCliente);
        QCOMPARE(telefoneNaJanela, QStringLiteral("39999999"));
        QVERIFY2(mensagens.errors().isEmpty(), qPrintable(mensagens.errors().join('|')));
        // The full list is compared, so an extra box, or the two in the other order, fails too.
        QCOMPARE(mensagens.texts(), (QStringList{"Cliente não cadastrado ,gostaria de cadastra-lo agora ?",
                                                 "Pedido do cliente cadastrado com sucesso"}));
        QCOMPARE(mensagens.unansweredConfirmations(), 0);
        QCOMPARE(testsupport::enviados(log, "proc_CadCliente", Kind::ProcedureExec).size(), 1);
        // Looks at the stored row, since a window could show the name without it having been
        // saved.
        QCOMPARE(fixture.scalar(QStringLiteral("select nome from cliente where telefone = 39999999")).toString(),
                 QStringLiteral("Maria Clara"));

        // The client window is gone; the console shows the new client.
        QVERIFY(!QApplication::activeModalWidget());
        // A closed but undestroyed window would still be found among the console's children.
        QVERIFY(console.findChildren<TfrmCliente *>().isEmpty());
        QCOMPARE(telefone->text(), QStringLiteral("39999999"));
        QCOMPARE(console.findChild<QLineEdit *>(QStringLiteral("edtNome"))->text(), QStringLiteral("Maria Clara"));
        QCOMPARE(console.findChild<QLineEdit *>(QStringLiteral("edtNome_logradouro"))->text(), QStringLiteral("DAS FLORES"));
        QCOMPARE(console.findChild<QLineEdit *>(QStringLiteral("edtBairro"))->text(), QStringLiteral("VILA NOVA"));
        QCOMPARE(console.findChild<QLineEdit *>(QStringLiteral("edtNumero"))->text(), QStringLiteral("15"));
        QCOMPARE(console.findChild<QLineEdit *>(QStringLiteral("edtCategoriaTelefone"))->text(), QStringLiteral("CELULAR"));
        // True only if the panel's parents are visible as well.
        QVERIFY(console.findChild<QWidget *>(QStringLiteral("pnPedido"))->isVisible());
        QCOMPARE(console.focusWidget(), console.findChild<QWidget *>(QStringLiteral("edtSolicitante")));
    }
};

QTEST_MAIN(TstRegistroConsole)
#include "tst_registro_console.moc"
