// A whole call, driven through the real windows: an unknown phone typed in
// the console, Yes to the registration question, the client registered in
// the client window, back in the console the order completed and
// registered, the order at the top of the ride list, corrected through the
// correction dialog, and the correction visible in the list and in the
// database.
#include "platform/core/convert.h"
#include "tests/support/cenario.h"

#include "platform/ui/messages.h"
#include "registry/ufrmCliente.h"
#include "rides/ufrmAtualizaPedido.h"
#include "rides/ufrmMovimentoCorridas.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace cenario;
using namespace testsupport;
using ui::Answer;
using Kind = db::CommandEvent::Kind;

class TstChamada : public QObject {
    Q_OBJECT

private slots:
    void chamadaInteira();
};

void TstChamada::chamadaInteira()
{
    Console c(dados());
    testsupport::CommandLog log;
    // The registration question, then Registra's confirmation.
    c.caixas().answers({Answer::Yes, Answer::Yes});

    // 1. An unknown phone: the question, Yes, the client window.
    QString foneNaJanela;
    QString classe;
    const auto cadastro = dentroDoModal([&](QDialog *j) {
        classe = QString::fromLatin1(j->metaObject()->className());
        foneNaJanela = filho<QLineEdit>(j, "edtTelefone")->text();
        focaEDigita(filho<QLineEdit>(j, "edtCliente"), QStringLiteral("Ana Beatriz"));
        auto *endereco = filho<QComboBox>(j, "cbbEndereco");
        focaEDigita(endereco, QStringLiteral("rua xv"));        // completes to the street of BATEL
        tab();                                                  // leaving resolves the street
        focaEDigita(filho<QLineEdit>(j, "edtNumero"), QStringLiteral("77"));
        focaEDigita(filho<QComboBox>(j, "cbbCategoriaTelefone"), QStringLiteral("cel"));
        tab();
        filho<QPushButton>(j, "btnCadastrar")->click();
    });
    c.chama(QStringLiteral("33445566"));

    QVERIFY(*cadastro);
    QCOMPARE(classe, QStringLiteral("TfrmCliente"));
    QCOMPARE(foneNaJanela, QStringLiteral("33445566"));
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(c.fixture().rows(QStringLiteral("select nome, id_logradouro, numero, id_bairro, id_cidade, id_categoria, "
                                             "id_usuario from cliente where telefone = 33445566")),
             (QVector<QVector<QVariant>>{{QStringLiteral("Ana Beatriz"), 101, QStringLiteral("77"), 12, 1, 3, 1}}));

    // The console found the new client and opened the order panel.
    QCOMPARE(c.get<QLineEdit>("edtTelefone")->text(), QStringLiteral("33445566"));
    QCOMPARE(c.get<QLineEdit>("edtNome")->text(), QStringLiteral("Ana Beatriz"));
    QCOMPARE(c.get<QLineEdit>("edtNome_logradouro")->text(), QStringLiteral("XV DE NOVEMBRO"));
    QCOMPARE(c.get<QLineEdit>("edtBairro")->text(), QStringLiteral("BATEL"));
    QCOMPARE(c.get<QLineEdit>("edtCategoriaTelefone")->text(), QStringLiteral("CELULAR"));
    QVERIFY(c.get("pnPedido")->isVisible());
    QVERIFY(c.get("grdPedido")->isVisible());
    QCOMPARE(c.get<QTableView>("grdPedido")->model()->rowCount(), 0);
    QVERIFY(ativa(&c.janela()));
    QCOMPARE(QApplication::focusWidget(), c.get("edtSolicitante"));

    // 2. The order, box after box with Enter as the operator moves on.
    digita(QApplication::focusWidget(), QStringLiteral("dona ana"));
    enter();                                          // requester -> pickup address
    enter();                                          // empty pickup address: the client's
    QCOMPARE(c.get<QComboBox>("cbbEnderecopD")->currentText(), QStringLiteral("XV DE NOVEMBRO"));
    QCOMPARE(c.get<QLineEdit>("edtnumeropd")->text(), QStringLiteral("77"));
    enter();
    enter();
    enter();                                          // number, complement, former numbering
    QCOMPARE(QApplication::focusWidget(), c.get("cbbDestino"));
    digita(QApplication::focusWidget(), QStringLiteral("cen"));
    enter();                                          // destination CENTRO: the route BATEL/CENTRO
    QCOMPARE(c.get<QLineEdit>("edtTrajeto")->text(), QStringLiteral("BATEL/CENTRO"));
    enter();                                          // leaving the route: its id and fares
    QCOMPARE(c.get<QLineEdit>("edtValorDia")->text(), QStringLiteral("7,5"));
    QCOMPARE(c.get<QLineEdit>("edtValornoite")->text(), QStringLiteral("9"));
    enter();
    enter();                                          // day and night fares
    digita(QApplication::focusWidget(), QStringLiteral("1001"));
    enter();
    digita(QApplication::focusWidget(), QStringLiteral("portão azul"));
    enter();                                          // -> Registra
    QCOMPARE(QApplication::focusWidget(), c.get("btnRegistraPD"));
    enter();                                          // Enter presses the focused button

    QCOMPARE(descreve(c.caixas()),
             (QStringList{
                 "pergunta: Cliente não cadastrado ,gostaria de cadastra-lo agora ?",
                 "info: id do logradouro é 101",
                 "info: id_cidade1",
                 "info: var k 3",
                 "info: Pedido do cliente cadastrado com sucesso",
                 "info: Id_logradouro do cliente 101",
                 "info: id do bairro 11",
                 "info: id trajeto201",
                 "pergunta: Todos os dados necessários estão corretos você gostaria de fechar o pedido agora?",
                 "info: Pedido do cliente cadastrado com sucesso!",
             }));
    QCOMPARE(c.caixas().unansweredConfirmations(), 0);
    QCOMPARE(enviados(log, QStringLiteral("proc_CadCliente"), Kind::ProcedureExec).size(), 1);
    QCOMPARE(enviados(log, QStringLiteral("proc_Cadpedido"), Kind::ProcedureExec).size(), 1);
    const QVariant idPedido = c.fixture().scalar(QStringLiteral("select max(id_pedido) from pedido"));
    QCOMPARE(idPedido.toInt(), 4);
    QCOMPARE(c.fixture().rows(QStringLiteral(
                 "select telefone, solicitante, id_logradouro, numero, id_bairro, id_destino, id_trajeto, valor, "
                 "id_motoqueiro, id_categoria, id_usuario, obs from pedido where id_pedido = 4")),
             (QVector<QVector<QVariant>>{{33445566, QStringLiteral("DONA ANA"), 101, QStringLiteral("77"), 12, 11, 201,
                                          7.5, QStringLiteral("1001"), 3, 1, QStringLiteral("PORTÃO AZUL")}}));
    // Registered and answered Yes: the console is back at its start.
    QVERIFY(c.get<QLineEdit>("edtTelefone")->text().isEmpty());
    QVERIFY(!c.get("pnPedido")->isVisible());

    // 3. The ride list (F2) shows the order first; the correction dialog
    // changes it; the list shows the correction.
    c.caixas().clear();
    QStringList antes, depois;
    QString protocolo, motoNaAbertura;
    bool fechouSozinho = false;
    const auto movimento = dentroDoModal([&](QDialog *lista) {
        auto *grade = filho<QTableView>(lista, "grdMovimento");
        antes = QStringList{celula(grade, 0, "RecNo"), celula(grade, 0, "Telefone"), celula(grade, 0, "Solicitante"),
                            celula(grade, 0, "Endereco"), celula(grade, 0, "BAIRRO"), celula(grade, 0, "R$"),
                            celula(grade, 0, "Moto"), celula(grade, 0, "OBS")};
        const QPoint primeira = grade->visualRect(grade->model()->index(0, 3)).center();
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, primeira);
        const auto correcao = dentroDoModal([&](QDialog *d) {
            protocolo = filho<QLineEdit>(d, "DBidpedido")->text();
            auto *solicitante = filho<QLineEdit>(d, "DBEsolicitante");
            solicitante->setFocus();
            apaga(solicitante);
            digita(solicitante, QStringLiteral("dona ana maria"));
            auto *valor = filho<QLineEdit>(d, "DBEvalor");
            valor->setFocus();
            apaga(valor);
            digita(valor, QStringLiteral("9"));
            auto *obs = filho<QLineEdit>(d, "DBEobs");
            obs->setFocus();
            apaga(obs);
            digita(obs, QStringLiteral("troco para 50"));
            auto *moto = filho<QComboBox>(d, "cbbMotoqueiro");
            motoNaAbertura = moto->currentText();
            moto->setFocus();
            apaga(moto->lineEdit());
            focaEDigita(moto, QStringLiteral("1002"));
            filho<QPushButton>(d, "btnAtualiza")->click();
            fechouSozinho = !d->isVisible();
        });
        QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, primeira);
        QVERIFY(*correcao);
        depois = QStringList{celula(grade, 0, "Solicitante"), celula(grade, 0, "R$"), celula(grade, 0, "Moto"),
                             celula(grade, 0, "OBS")};
        QTest::keyClick(lista, Qt::Key_Escape);
    });
    QTest::keyClick(&c.janela(), Qt::Key_F2);

    QVERIFY(*movimento);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(antes, (QStringList{"1", "33445566", "DONA ANA", "RUA XV DE NOVEMBRO, 77", "BATEL",
                                 core::formatMoney(7.5), "1001", "PORTÃO AZUL"}));
    QCOMPARE(protocolo, QStringLiteral("4"));
    QCOMPARE(motoNaAbertura, QStringLiteral("1001"));   // the order's courier
    QVERIFY(fechouSozinho);                             // a correction closes the dialog
    QCOMPARE(depois, (QStringList{"DONA ANA MARIA", core::formatMoney(9), "1002", "TROCO PARA 50"}));
    QCOMPARE(descreve(c.caixas()), (QStringList{"info: Pedido do cliente atualizado com sucesso!"}));
    QCOMPARE(c.fixture().rows(QStringLiteral("select solicitante, valor, obs, id_motoqueiro from pedido where id_pedido = 4")),
             (QVector<QVector<QVariant>>{{QStringLiteral("DONA ANA MARIA"), 9, QStringLiteral("TROCO PARA 50"),
                                          QStringLiteral("1002")}}));
    // The other orders were not touched.
    QCOMPARE(c.fixture().scalar(QStringLiteral("select count(*) from pedido where solicitante = 'MARIA'")).toInt(), 2);
}

QTEST_MAIN(TstChamada)
#include "tst_chamada.moc"
