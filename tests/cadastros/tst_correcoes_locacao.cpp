// Radio › Cancelar and Radio › Receber: a rental made by mistake undone by
// counter-entries, and a courier's payment without a return, each written in
// one transaction; every refusal and a failure half-way write nothing.
#include "tests/cadastros/apoio.h"

#include "data/services/locacao.h"
#include "platform/core/convert.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace cadastros;
using ui::Answer;

namespace {

// Expected amounts go through the program's own formatter, so the tests do not fix the look of a
// money text.
QString dinheiro(double v)
{
    return core::formatMoney(v);
}

} // namespace

// The two success tests follow the amounts through balance, movements and cash. The two refusal
// tests run rows of bad input or forced failures and compare the tables before and after.
class TstCorrecoesLocacao : public QObject {
    Q_OBJECT

private slots:
    void cancelamentoDesfazTudo();
    void cancelamentoRecusado_data();
    void cancelamentoRecusado();
    void recebimentoParcial();
    void recebimentoRecusado_data();
    void recebimentoRecusado();
};

// Rents, cancels, then checks that the reversal is made of added rows: the originals stay and the
// sums return to zero.
void TstCorrecoesLocacao::cancelamentoDesfazTudo()
{
    Console c(dados());
    const QString caixaAntes = valor("select count(*) from tb_lancamento_caixa").toString();
    QCOMPARE(saldo("1001"), 0.0);
    // Pays 10 on a rental of 15,2, so the balance goes from 0 to -5,2 and the cash holds 10.
    loca(c, "1001", "101", "10");
    c.caixas().clear();
    QCOMPARE(saldo("1001"), -5.2);
    QCOMPARE(valor("select sum(vl_lancamento) from tb_lancamento_caixa").toDouble(), 10.0);

    // One answer is enough: the second attempt is refused before any question is asked.
    c.caixas().answers({Answer::Yes});
    QStringList mostrado;
    naJanela(c, "ac_rdCancelar", [&](QDialog *j) {
        preenche(j, {"edtMatricula=1001"});
        // Read before the cancellation, since the same boxes are filled again for the second
        // attempt.
        mostrado = QStringList{texto(j, "edtMotoqueiro"), texto(j, "edtRadio"), texto(j, "edtSerialradio"),
                               texto(j, "edtvalorlocacao"), texto(j, "edtvalorpagamento")};
        preenche(j, {"edtMotivo=locado para o motoqueiro errado"});
        filho<QPushButton>(j, "btnCancelarLocacao")->click();
        // A second cancellation finds nothing open.
        preenche(j, {"edtMatricula=1001", "edtMotivo=DE NOVO"});
        QCOMPARE(texto(j, "edtMotoqueiro"), QStringLiteral("NENHUMA LOCAÇÃO EM ABERTO"));
        filho<QPushButton>(j, "btnCancelarLocacao")->click();
    });
    QCOMPARE(mostrado, (QStringList{"JOÃO DA SILVA", "101", "SN-0101", dinheiro(15.2), dinheiro(10)}));
    QCOMPARE(descreve(c.caixas()),
             (QStringList{"pergunta: Deseja cancelar a locação do rádio 101 do motoqueiro 1001 JOÃO DA SILVA ?",
                          "info: Locação cancelada com sucesso! Saldo do motoqueiro: " + dinheiro(0),
                          "erro: O motoqueiro 1001 não tem locação em aberto."}));

    // The balance and the day's cash read as before the rental; nothing deleted.
    QCOMPARE(saldo("1001"), 0.0);
    QCOMPARE(valor("select count(*) from VW_SALDO_MOTOQUEIRO_DIVERGENTE").toInt(), 0);
    // The first two rows are the rental's credit of 10 and debit of 15,2. The last two, of type 5,
    // mirror them with the sign flag turned round: 10 - 15,2 - 10 + 15,2 = 0.
    QCOMPARE(linhas("select fl_credito, vl_movimento, id_tipo_movimento from tb_movimento_motoqueiro "
                    "where nr_matricula = 1001 order by id_movimentacao"),
             (QStringList{"1|10|2", "0|15,2|3", "0|10|5", "1|15,2|5"}));
    // The cash is reversed by a negative entry in the same id_caixa, so 10 and -10 cancel out.
    QCOMPARE(linhas("select id_caixa, id_tipo_lancamento, vl_lancamento, nr_matricula from tb_lancamento_caixa "
                    "where nr_matricula = 1001 order by id_lancamento"),
             (QStringList{"15|1|10|1001", "15|5|-10|1001"}));
    // Two more rows than before the rental: the payment and its reversal.
    QCOMPARE(valor("select count(*) from tb_lancamento_caixa").toInt(), caixaAntes.toInt() + 2);
    QCOMPARE(valor("select sum(vl_lancamento) from tb_lancamento_caixa").toDouble(), 0.0);
    // The cancelled rental keeps its row, with status 6, the reason in capitals, and both the
    // cancellation and the return dates set.
    QCOMPARE(linhas("select id_status, ds_motivo_cancelamento, dt_cancelamento is not null, dt_devolucao is not null "
                    "from tb_locacao_radio where nr_matricula = 1001"),
             QStringList{"6|LOCADO PARA O MOTOQUEIRO ERRADO|1|1"});
    // The radio is free, off the board; the rental counts for nothing.
    QCOMPARE(VerificaRadioDisponivel(QStringLiteral("101")).Serial, QStringLiteral("SN-0101"));
    // Runs the console's periodic refresh so that the board is read again; 103, rented to 1004 in
    // the starting data, is what remains.
    c.tick();
    QCOMPARE(linhas(c.get<QListWidget>("lstMotoqueiroRadio")), QStringList{"103 - 1004 CARLOS COM RADIO"});
    QCOMPARE(BuscaTotalLocacoes(QStringLiteral("1001")).Total, QStringLiteral("0"));
    const QString hoje = core::dayStart(QDate::currentDate()), fim = core::dayEnd(QDate::currentDate());
    // The statement covers the whole of today, yet the cancelled rental must not appear in it.
    QCOMPARE(linhas(QStringLiteral("exec proc_extrato_diaria 1001, '%1', '%2'").arg(hoje, fim)), QStringList{});
}

void TstCorrecoesLocacao::cancelamentoRecusado_data()
{
    QTest::addColumn<QString>("preparo");    // SQL run before, on the fixture's rental 1 of 1004
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<QString>("falha");     // a write the server refuses, half-way
    QTest::addColumn<bool>("sim");
    QTest::addColumn<QStringList>("caixas");
    const QString pergunta = "pergunta: Deseja cancelar a locação do rádio 103 do motoqueiro 1004 CARLOS COM RADIO ?";
    // The reason is checked before the question, so no "pergunta" is expected and the prepared Yes
    // goes unused.
    QTest::newRow("sem motivo") << "" << "" << "" << true << QStringList{"erro: Informe o motivo do cancelamento."};
    QTest::newRow("resposta Não")
        << "" << "ENGANO" << "" << false
        << QStringList{"pergunta: Deseja cancelar a locação do rádio 103 do motoqueiro 1004 CARLOS COM RADIO ?"};
    // Moves the rental back one day. The refusal comes after the Yes, so the date is checked when
    // the cancellation is carried out, not when the window asks.
    QTest::newRow("locação de ontem")
        << "update tb_locacao_radio set dt_locacao = datetime('now', 'localtime', '-1 day') where id_locacao = 1"
        << "ENGANO" << "" << true << QStringList{pergunta, "erro: Só uma locação feita hoje pode ser cancelada"};
    // The counter-entries are written before the rental is closed.
    QTest::newRow("locação recusa o fechamento")
        << "" << "ENGANO" << "UPDATE ON tb_locacao_radio" << true << QStringList{pergunta, "erro: disco cheio"};
}

// Prepares the case, tries the cancellation, and expects the given boxes and unchanged tables.
void TstCorrecoesLocacao::cancelamentoRecusado()
{
    QFETCH(QString, preparo);
    QFETCH(QString, motivo);
    QFETCH(QString, falha);
    QFETCH(bool, sim);
    QFETCH(QStringList, caixas);
    Console c(dados());
    if (!preparo.isEmpty())
        c.fixture().exec(preparo);
    // For the row that fails on the rental's update, the counter-entries are already written by
    // then; equal snapshots show that they were rolled back.
    if (!falha.isEmpty())
        c.fixture().refuseWrites(falha, QStringLiteral("disco cheio"));
    // Taken after the preparation, so the moved date is part of both snapshots.
    const QString antes = retrato(c.fixture());
    c.caixas().answers({sim ? Answer::Yes : Answer::No});
    naJanela(c, "ac_rdCancelar", [&](QDialog *j) {
        preenche(j, {"edtMatricula=1004"});
        // With no reason in the row the box is not touched at all.
        if (!motivo.isEmpty())
            preenche(j, {"edtMotivo=" + motivo});
        filho<QPushButton>(j, "btnCancelarLocacao")->click();
    });
    QCOMPARE(descreve(c.caixas()), caixas);
    QCOMPARE(retrato(c.fixture()), antes);
}

// Pays part of the debt of 1004: -15,2 + 10,2 = -5, checked in the window, the question, the
// balance and the tables.
void TstCorrecoesLocacao::recebimentoParcial()
{
    Console c(dados());
    QCOMPARE(saldo("1004"), -15.2);
    c.caixas().answers({Answer::Yes});
    QStringList mostrado;
    naJanela(c, "ac_rdReceber", [&](QDialog *j) {
        preenche(j, {"edtMatricula=1004"});
        mostrado << texto(j, "edtMotoqueiro") << texto(j, "edtsaldoatual");
        // Moves on with Enter and types into whichever widget has the focus, so the step also
        // proves that Enter leads to the payment box.
        enter();   // -> payment
        digita(QApplication::focusWidget(), QStringLiteral("10,20"));
        // Read before the button is pressed: the new balance has to follow the typing.
        mostrado << texto(j, "edtNovoSaldo");
        filho<QPushButton>(j, "btnReceber")->click();
        // An empty number box shows that the window was cleared after the payment was recorded.
        mostrado << texto(j, "edtMatricula");
    });
    QCOMPARE(mostrado, (QStringList{"CARLOS COM RADIO", dinheiro(-15.2), dinheiro(-5), ""}));
    QCOMPARE(descreve(c.caixas()),
             (QStringList{"pergunta: Saldo atual: " + dinheiro(-15.2) + "\nValor recebido: " + dinheiro(10.2)
                              + "\nNovo saldo: " + dinheiro(-5) + "\n\nConfirma o recebimento ?",
                          "info: Recebimento registrado com sucesso! Novo saldo: " + dinheiro(-5)}));
    QCOMPARE(saldo("1004"), -5.0);
    QCOMPARE(valor("select count(*) from VW_SALDO_MOTOQUEIRO_DIVERGENTE").toInt(), 0);
    // The last column is 0 for the rental's debit and 1 for the payment, which belongs to no
    // rental.
    QCOMPARE(linhas("select fl_credito, vl_movimento, id_tipo_movimento, id_locacao is null from tb_movimento_motoqueiro "
                    "where nr_matricula = 1004 order by id_movimentacao"),
             (QStringList{"0|15,2|3|0", "1|10,2|1|1"}));
    QCOMPARE(linhas("select id_caixa, id_tipo_lancamento, vl_lancamento, nr_matricula from tb_lancamento_caixa"),
             QStringList{"15|1|10,2|1004"});
    // The rental stays open: the payment is no return.
    QCOMPARE(valor("select count(*) from tb_locacao_radio where dt_devolucao is null").toInt(), 1);
}

void TstCorrecoesLocacao::recebimentoRecusado_data()
{
    QTest::addColumn<QString>("matricula");
    QTest::addColumn<QString>("pagamento");
    QTest::addColumn<QString>("falha");   // a write the server refuses, half-way
    QTest::addColumn<bool>("sim");
    QTest::addColumn<QStringList>("caixas");
    // A payment of 5 on a debt of 15,2 leaves -10,2; the rows that get as far as the question
    // share this text.
    const QString pergunta = "pergunta: Saldo atual: " + dinheiro(-15.2) + "\nValor recebido: " + dinheiro(5)
                             + "\nNovo saldo: " + dinheiro(-10.2) + "\n\nConfirma o recebimento ?";
    // 20 against a debt of 15,2: a payment may not turn the balance into a credit, and the refusal
    // comes before the question.
    QTest::newRow("maior que a dívida")
        << "1004" << "20" << "" << true
        << QStringList{"erro: O valor recebido (" + dinheiro(20) + ") é maior que a dívida do motoqueiro ("
                       + dinheiro(15.2) + ")."};
    QTest::newRow("zero") << "1004" << "0" << "" << true
                          << QStringList{"erro: O campo Valor Pagamento deve ser maior que zero."};
    QTest::newRow("três decimais") << "1004" << "1,234" << "" << true
                                   << QStringList{"erro: O campo Valor Pagamento não tem um valor válido: \"1,234\"."};
    // 1001 starts with a balance of 0, so any amount would be too much; the message speaks of the
    // missing debt.
    QTest::newRow("sem dívida") << "1001" << "5" << "" << true
                                << QStringList{"erro: O motoqueiro 1001 não tem dívida a pagar."};
    QTest::newRow("matrícula sem motoqueiro") << "9999" << "5" << "" << true
                                              << QStringList{"erro: Motoqueiro 9999 não cadastrado."};
    QTest::newRow("resposta Não") << "1004" << "5" << "" << false << QStringList{pergunta};
    // The failure strikes after the Yes, while the payment is being written, so the movement must
    // not survive without its cash entry.
    QTest::newRow("caixa recusa o lançamento")
        << "1004" << "5" << "INSERT ON tb_lancamento_caixa" << true << QStringList{pergunta, "erro: disco cheio"};
}

void TstCorrecoesLocacao::recebimentoRecusado()
{
    QFETCH(QString, matricula);
    QFETCH(QString, pagamento);
    QFETCH(QString, falha);
    QFETCH(bool, sim);
    QFETCH(QStringList, caixas);
    Console c(dados());
    if (!falha.isEmpty())
        c.fixture().refuseWrites(falha, QStringLiteral("disco cheio"));
    const QString antes = retrato(c.fixture());
    c.caixas().answers({sim ? Answer::Yes : Answer::No});
    naJanela(c, "ac_rdReceber", [&](QDialog *j) {
        // The number goes first so that the courier is loaded by the time the payment is typed.
        preenche(j, {"edtMatricula=" + matricula, "edtvalorpagamento=" + pagamento});
        filho<QPushButton>(j, "btnReceber")->click();
    });
    QCOMPARE(descreve(c.caixas()), caixas);
    // Holds for the answer No and for the refused cash entry as well as for the input errors.
    QCOMPARE(retrato(c.fixture()), antes);
}

QTEST_MAIN(TstCorrecoesLocacao)
#include "tst_correcoes_locacao.moc"
