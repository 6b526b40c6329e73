// Two workstations on one embedded database: this test's console and a
// second process (the estacao program) with its own connection and data
// modules, each driving the real windows.
#include "tests/support/cenario.h"

#include "platform/ui/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace cenario;
using namespace testsupport;
using ui::Answer;

namespace {

// A line as the helper wrote it; the texts' own trailing blanks stay.
QString semFimDeLinha(QString linha)
{
    while (linha.endsWith(QLatin1Char('\n')) || linha.endsWith(QLatin1Char('\r')))
        linha.chop(1);
    return linha;
}

// The second workstation. Waits are guards against a hung helper, generous
// on purpose; nothing here measures time.
class Estacao {
public:
    Estacao(const QString &banco, const QStringList &args)
    {
        m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processo.start(QStringLiteral(ESTACAO_EXE), QStringList{banco} + args);
    }
    ~Estacao()
    {
        if (m_processo.state() != QProcess::NotRunning) {
            m_processo.kill();
            m_processo.waitForFinished();
        }
    }
    // Reads until `linha` arrives; false when the helper ends first.
    bool espera(const QString &linha)
    {
        while (!m_linhas.contains(linha)) {
            if (!m_processo.canReadLine() && !m_processo.waitForReadyRead(60000))
                return false;
            while (m_processo.canReadLine())
                m_linhas << semFimDeLinha(QString::fromUtf8(m_processo.readLine()));
        }
        return true;
    }
    void continua() { m_processo.write("segue\n"); m_processo.waitForBytesWritten(); }
    // Lets it finish; its message boxes, in order.
    QStringList termina()
    {
        m_processo.closeWriteChannel();
        m_processo.waitForFinished(120000);
        for (const QString &l : QString::fromUtf8(m_processo.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            m_linhas << semFimDeLinha(l);
        QStringList caixas;
        for (const QString &l : std::as_const(m_linhas))
            if (l.startsWith(QLatin1String("caixa ")))
                caixas << l.mid(6);
        return caixas;
    }
    bool terminouBem() const
    {
        return m_processo.exitStatus() == QProcess::NormalExit && m_processo.exitCode() == 0
            && m_linhas.contains(QStringLiteral("FIM"));
    }
    QString saida() const { return m_linhas.join(QLatin1Char('\n')); }

private:
    QProcess m_processo;
    QStringList m_linhas;
};

const QStringList locacaoGravada{"pergunta: Deseja concluir a locação ?", "info: locacão realizada com sucesso !",
                                 "info: LANCEI COMO  DEBITO para esse camarada falo !!!! "};
const QStringList locacaoIsenta{"pergunta: Deseja concluir a locação ?", "info: locacão realizada com sucesso !",
                                "info: lancamento normal "};
// pri_locacao's own refusal: the check that runs in the writing transaction.
const QString recusaDoServidor = QStringLiteral("erro: O rádio selecionado não está disponível");
const QString recusaDoLimite = QStringLiteral("erro: Limite do motoqueiro insuficiente para uma nova locação !");

// The two orders of a race: which station writes first.
void quemGravaPrimeiro()
{
    QTest::addColumn<bool>("outraGravaPrimeiro");
    QTest::newRow("the other station writes first") << true;
    QTest::newRow("this console writes first") << false;
}

// Two stations rent at once. The other rents `outraAluga` (registration,
// radio) and stops at its confirmation: its checks have passed. This console
// rents `estaAluga` (registration, radio, payment) through its rental window
// up to its own confirmation; then the station the row names writes first
// and the other one after it. `antes` runs in the window before "&Locar",
// `depois` after the rental's boxes. Returns the other station's boxes (the
// test has failed when it did not end well).
QStringList corrida(Console &c, bool outraGravaPrimeiro, const QStringList &outraAluga, const QStringList &estaAluga,
                    const std::function<void(QDialog *)> &antes, const std::function<void(QDialog *)> &depois)
{
    Estacao outra(c.fixture().databasePath(), QStringList{"locar"} + outraAluga + QStringList{"0", "espera"});
    if (!outra.espera(QStringLiteral("AGUARDANDO"))) {
        QTest::qFail(qPrintable(outra.saida()), __FILE__, __LINE__);
        return {};
    }
    c.caixas().answers({Answer::Yes});
    QStringList caixasDaOutra;
    c.caixas().onBox = [&](const ui::BoxRecord &box) {
        // This console is at its confirmation too: its checks have passed.
        if (box.kind == ui::BoxRecord::Kind::Confirmation && outraGravaPrimeiro) {
            outra.continua();
            caixasDaOutra = outra.termina();
        }
    };
    const auto locar = dentroDoModal([&](QDialog *j) {
        filho<QTimer>(j, "Timer1")->stop();
        focaEDigita(filho<QLineEdit>(j, "edtMatricula"), estaAluga.at(0));
        focaEDigita(filho<QLineEdit>(j, "edtRadio"), estaAluga.at(1));
        focaEDigita(filho<QLineEdit>(j, "edtvalorpagamento"), estaAluga.at(2));
        antes(j);
        filho<QPushButton>(j, "btnLocar")->click();
        depois(j);
        j->reject();
    });
    c.menu("ac_rdLocar");
    c.caixas().onBox = {};
    if (!*locar)
        QTest::qFail("the rental window did not open", __FILE__, __LINE__);
    if (!outraGravaPrimeiro) {
        outra.continua();
        caixasDaOutra = outra.termina();
    }
    if (!outra.terminouBem())
        QTest::qFail(qPrintable(outra.saida()), __FILE__, __LINE__);
    return caixasDaOutra;
}

} // namespace

class TstEstacoes : public QObject {
    Q_OBJECT

private slots:
    void locacaoApareceNoPainelDoOutro();
    void mesmaRadioAoMesmoTempo_data() { quemGravaPrimeiro(); }
    void mesmaRadioAoMesmoTempo();
    void mesmoMotoqueiroAlemDoLimite_data() { quemGravaPrimeiro(); }
    void mesmoMotoqueiroAlemDoLimite();
    void pedidoApareceNaListaDoOutroComF2();
};

void TstEstacoes::locacaoApareceNoPainelDoOutro()
{
    Console c(dados());
    auto *painel = c.get<QListWidget>("lstMotoqueiroRadio");
    auto *motos = c.get<QComboBox>("cbbMotoqueiro");
    c.tick();
    QCOMPARE(linhas(painel), (QStringList{"103 - 1004 CARLOS COM RADIO"}));

    Estacao outra(c.fixture().databasePath(), {"locar", "1002", "102", "0"});
    const QStringList caixas = outra.termina();
    QVERIFY2(outra.terminouBem(), qPrintable(outra.saida()));
    QCOMPARE(caixas, locacaoIsenta);

    // Until the next tick the board shows what it had.
    QCOMPARE(linhas(painel), (QStringList{"103 - 1004 CARLOS COM RADIO"}));
    c.tick();
    QCOMPARE(linhas(painel), (QStringList{"102 - 1002 MARIA SOUZA", "103 - 1004 CARLOS COM RADIO"}));
    QCOMPARE(itens(motos), (QStringList{"1002", "1004"}));
    QVERIFY(c.caixas().boxes().isEmpty());
}

// Both stations type the same free radio and pass every check of the rental
// window; then both write. Exactly one rental is kept, and the second writer
// is told plainly that the radio is not free.
void TstEstacoes::mesmaRadioAoMesmoTempo()
{
    QFETCH(bool, outraGravaPrimeiro);
    Console c(dados());
    const QString antes = retrato(c.fixture());

    // The other station rents radio 101 to 1002, this console to 1001.
    QString serial;
    QStringList boxesDepois;
    const QStringList caixasDaOutra = corrida(
        c, outraGravaPrimeiro, {"1002", "101"}, {"1001", "101", "10"},
        [&](QDialog *j) { serial = filho<QLineEdit>(j, "edtSerialradio")->text(); },
        [&](QDialog *j) {
            boxesDepois = QStringList{filho<QLineEdit>(j, "edtMatricula")->text(), filho<QLineEdit>(j, "edtRadio")->text()};
        });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(serial, QStringLiteral("SN-0101"));   // free when this console typed it

    const QVector<QVector<QVariant>> abertas = c.fixture().rows(
        QStringLiteral("select nr_matricula from tb_locacao_radio where cd_radio = 101 and dt_devolucao is null"));
    if (outraGravaPrimeiro) {
        QCOMPARE(caixasDaOutra, locacaoIsenta);
        QCOMPARE(descreve(c.caixas()), (QStringList{"pergunta: Deseja concluir a locação ?", recusaDoServidor}));
        QCOMPARE(boxesDepois, (QStringList{"1001", "101"}));   // the boxes as the refusal left them
        QCOMPARE(abertas, (QVector<QVector<QVariant>>{{1002}}));
        // Nothing of this console's rental was kept.
        QCOMPARE(c.fixture().scalar(QStringLiteral("select count(*) from tb_movimento_motoqueiro where nr_matricula = 1001")).toInt(), 0);
        QCOMPARE(c.fixture().scalar(QStringLiteral("select count(*) from tb_lancamento_caixa")).toInt(), 0);
    } else {
        QCOMPARE(descreve(c.caixas()), locacaoGravada);
        QCOMPARE(caixasDaOutra, (QStringList{"pergunta: Deseja concluir a locação ?", recusaDoServidor}));
        QCOMPARE(abertas, (QVector<QVector<QVariant>>{{1001}}));
        QCOMPARE(c.fixture().scalar(QStringLiteral("select count(*) from tb_movimento_motoqueiro where nr_matricula = 1002")).toInt(), 0);
        QCOMPARE(c.fixture().scalar(QStringLiteral("select vl_limite_debito from tb_motoqueiro where nr_matricula = 1002")).toInt(), 10);
    }
    QVERIFY(retrato(c.fixture()) != antes);
}

// Two stations rent a radio each to the same courier, 1001 (price 15,20,
// balance 0, limit 20): each rental alone is within the limit (-15,20), both
// together beyond it (-30,40). Both pass the window's checks; exactly one
// rental is written, and the second writer is refused by the server's check
// of the limit, with nothing of it kept.
void TstEstacoes::mesmoMotoqueiroAlemDoLimite()
{
    QFETCH(bool, outraGravaPrimeiro);
    Console c(dados());

    // The other station rents radio 101 to 1001, this console radio 102.
    QString novoSaldo;
    const QStringList caixasDaOutra = corrida(
        c, outraGravaPrimeiro, {"1001", "101"}, {"1001", "102", "0"},
        [&](QDialog *j) { novoSaldo = filho<QLineEdit>(j, "edtNovoSaldo")->text(); }, [](QDialog *) {});
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(novoSaldo, QStringLiteral("-15,2"));   // alone, within the limit

    const QVector<QVector<QVariant>> abertas = c.fixture().rows(
        QStringLiteral("select cd_radio from tb_locacao_radio where nr_matricula = 1001 and dt_devolucao is null"));
    if (outraGravaPrimeiro) {
        QCOMPARE(caixasDaOutra, locacaoGravada);
        QCOMPARE(descreve(c.caixas()), (QStringList{"pergunta: Deseja concluir a locação ?", recusaDoLimite}));
        QCOMPARE(abertas, (QVector<QVector<QVariant>>{{101}}));
    } else {
        QCOMPARE(descreve(c.caixas()), locacaoGravada);
        QCOMPARE(caixasDaOutra, (QStringList{"pergunta: Deseja concluir a locação ?", recusaDoLimite}));
        QCOMPARE(abertas, (QVector<QVector<QVariant>>{{102}}));
    }
    // One debit of one rental, and the balance it leaves.
    QCOMPARE(c.fixture().scalar(QStringLiteral("select count(*) from tb_movimento_motoqueiro where nr_matricula = 1001")).toInt(), 1);
    QCOMPARE(c.fixture().scalar(QStringLiteral("select vl_saldo from tb_motoqueiro where nr_matricula = 1001")).toDouble(), -15.2);
    QCOMPARE(c.fixture().scalar(QStringLiteral("select count(*) from tb_radio where id_status = 2")).toInt(), 2);
}

void TstEstacoes::pedidoApareceNaListaDoOutroComF2()
{
    Console c(dados());
    QStringList antes, semF2, comF2;
    QStringList caixasDaOutra;
    bool terminou = false;
    const auto movimento = dentroDoModal([&](QDialog *lista) {
        auto *grade = filho<QTableView>(lista, "grdMovimento");
        antes = QStringList{celula(grade, 0, "Solicitante"), QString::number(grade->model()->rowCount())};

        Estacao outra(c.fixture().databasePath(), {"pedido", "32221111", "outra estacao"});
        caixasDaOutra = outra.termina();
        terminou = outra.terminouBem();

        semF2 = QStringList{celula(grade, 0, "Solicitante"), QString::number(grade->model()->rowCount())};
        QTest::keyClick(lista, Qt::Key_F2);
        comF2 = QStringList{celula(grade, 0, "Solicitante"), celula(grade, 0, "Telefone"), celula(grade, 0, "Moto"),
                            QString::number(grade->model()->rowCount())};
        QTest::keyClick(lista, Qt::Key_Escape);
    });
    QTest::keyClick(&c.janela(), Qt::Key_F2);

    QVERIFY(*movimento);
    QVERIFY(terminou);
    QCOMPARE(caixasDaOutra, (QStringList{"pergunta: Todos os dados necessários estão corretos você gostaria de fechar o pedido agora?",
                                         "info: Pedido do cliente cadastrado com sucesso!"}));
    QCOMPARE(antes, (QStringList{"JOSÉ", "3"}));
    QCOMPARE(semF2, antes);   // nothing refreshes by itself
    QCOMPARE(comF2, (QStringList{"OUTRA ESTACAO", "32221111", "1002", "4"}));
    QVERIFY(c.caixas().boxes().isEmpty());
}

QTEST_MAIN(TstEstacoes)
#include "tst_estacoes.moc"
