// Faults of the database under the real windows: a database locked by
// another writer, the file gone or unreadable mid-run, the connection closed
// between two commands, a procedure failing half-way through a rental or a
// return, and a SQL Server that cannot be reached at start-up. Each gives a
// clear error, keeps nothing half-written, and the program goes on.
#include "tests/support/cenario.h"

#include "app/inicio.h"
#include "app/nomes.h"
#include "data/UDM.h"
#include "data/UDMBUSCA.h"
#include "data/datamodules.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace cenario;
using namespace testsupport;
using ui::Answer;
using Kind = db::CommandEvent::Kind;

namespace {

const QString confirmaPedido =
    QStringLiteral("pergunta: Todos os dados necessários estão corretos você gostaria de fechar o pedido agora?");

QString texto(QWidget *janela, const char *caixa)
{
    return filho<QLineEdit>(janela, caixa)->text();
}

// The console with MARIA SOUZA found and an order ready to register.
void preparaPedido(Console &c)
{
    c.chama(QStringLiteral("32221111"));
    focaEDigita(c.get("edtSolicitante"), QStringLiteral("maria"));
    focaEDigita(c.get("edtValorDia"), QStringLiteral("7,5"));
}

int pedidos(Console &c)
{
    return c.fixture().scalar(QStringLiteral("select count(*) from pedido")).toInt();
}

} // namespace

class TstFalhas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { DeclaraNomesDoPrograma(); }
    void bancoTravadoPorOutraEscrita_data();
    void bancoTravadoPorOutraEscrita();
    void arquivoSomeNoMeio_data();
    void arquivoSomeNoMeio();
    void conexaoFechadaEntreComandos_data();
    void conexaoFechadaEntreComandos();
    void procedimentoFalhaNoMeio_data();
    void procedimentoFalhaNoMeio();
    void servidorInacessivelNaPartida();

private:
    QTemporaryDir m_config;
};

void TstFalhas::bancoTravadoPorOutraEscrita_data()
{
    QTest::addColumn<bool>("locacao");
    QTest::newRow("order") << false;
    QTest::newRow("rental") << true;
}

// Another writer holds the database (BEGIN IMMEDIATE on a second
// connection). The write waits the busy timeout of the settings file, then
// ends with the error; nothing is written, the window keeps what was typed,
// and once the other writer is done the same action succeeds.
void TstFalhas::bancoTravadoPorOutraEscrita()
{
    QFETCH(bool, locacao);
    constexpr int espera = 300;
    const QString ini = m_config.filePath(QStringLiteral("despacho.ini"));
    Console c(dados(), [&](db::ConnectionSettings s) {
        QFile::remove(ini);
        QSettings arquivo(ini, QSettings::IniFormat);
        arquivo.setValue(QStringLiteral("connection/busyTimeoutMs"), espera);
        arquivo.sync();
        qputenv("DESPACHO_CONFIG", ini.toLocal8Bit());
        qputenv("DESPACHO_DATABASE", s.embeddedPath.toLocal8Bit());
        return db::loadConnectionSettings();
    });
    QCOMPARE(DM->SQLConnection().settings().busyTimeoutMs, espera);
    QCOMPARE(DM->SQLConnection().settings().embeddedPath, c.fixture().databasePath());

    db::Connection outra(c.fixture().settings());
    outra.open();
    const QString antes = retrato(c.fixture());
    QStringList caixasTravado, caixasDepois;
    qint64 esperou = 0;

    if (!locacao) {
        preparaPedido(c);
        c.caixas().clear();
        outra.begin();
        c.caixas().answers({Answer::Yes});
        QElapsedTimer relogio;
        relogio.start();
        c.get<QPushButton>("btnRegistraPD")->click();
        esperou = relogio.elapsed();
        caixasTravado = descreve(c.caixas());
        // Reads go on meanwhile: the board (a procedure) and a phone lookup.
        c.caixas().clear();
        c.tick();
        QCOMPARE(linhas(c.get<QListWidget>("lstMotoqueiroRadio")), (QStringList{"103 - 1004 CARLOS COM RADIO"}));
        QVERIFY2(c.caixas().boxes().isEmpty(), qPrintable(descreve(c.caixas()).join('|')));
        QVERIFY(c.get("pnPedido")->isVisible());
        QCOMPARE(texto(&c.janela(), "edtSolicitante"), QStringLiteral("MARIA"));
        QCOMPARE(retrato(c.fixture()), antes);

        outra.rollback();
        c.caixas().clear();
        c.caixas().answers({Answer::Yes});
        c.get<QPushButton>("btnRegistraPD")->click();
        caixasDepois = descreve(c.caixas());
        QCOMPARE(pedidos(c), 4);
    } else {
        const auto janela = dentroDoModal([&](QDialog *j) {
            filho<QTimer>(j, "Timer1")->stop();
            focaEDigita(filho<QLineEdit>(j, "edtMatricula"), QStringLiteral("1001"));
            focaEDigita(filho<QLineEdit>(j, "edtRadio"), QStringLiteral("101"));
            focaEDigita(filho<QLineEdit>(j, "edtvalorpagamento"), QStringLiteral("10"));
            c.caixas().clear();
            outra.begin();
            c.caixas().answers({Answer::Yes});
            QElapsedTimer relogio;
            relogio.start();
            filho<QPushButton>(j, "btnLocar")->click();
            esperou = relogio.elapsed();
            caixasTravado = descreve(c.caixas());
            QCOMPARE(texto(j, "edtMatricula"), QStringLiteral("1001"));
            QCOMPARE(texto(j, "edtvalorpagamento"), QStringLiteral("10"));
            QCOMPARE(retrato(c.fixture()), antes);

            outra.rollback();
            c.caixas().clear();
            c.caixas().answers({Answer::Yes});
            filho<QPushButton>(j, "btnLocar")->click();
            caixasDepois = descreve(c.caixas());
            j->reject();
        });
        c.menu("ac_rdLocar");
        QVERIFY(*janela);
        QCOMPARE(c.fixture().scalar(QStringLiteral("select count(*) from tb_locacao_radio where cd_radio = 101")).toInt(), 1);
    }

    const QString pergunta = locacao ? QStringLiteral("pergunta: Deseja concluir a locação ?") : confirmaPedido;
    QCOMPARE(caixasTravado, (QStringList{pergunta, QStringLiteral("erro: O banco de dados está ocupado por outra estação; nada foi gravado, "
                                                          "tente novamente. (database is locked)")}));
    // It waited for the other writer (a lower bound only: nothing here
    // measures speed).
    QVERIFY2(esperou >= espera * 8 / 10, qPrintable(QString::number(esperou)));
    QCOMPARE(caixasDepois.value(0), pergunta);
    QCOMPARE(caixasDepois.size(), locacao ? 3 : 2);
    QVERIFY2(!caixasDepois.join('|').contains(QLatin1String("erro:")), qPrintable(caixasDepois.join('|')));
    qunsetenv("DESPACHO_CONFIG");
    qunsetenv("DESPACHO_DATABASE");
}

void TstFalhas::arquivoSomeNoMeio_data()
{
    QTest::addColumn<bool>("ilegivel");
    QTest::addColumn<QString>("mensagem");
    // What failed and which file, in Portuguese, with the database's own words below.
    QTest::newRow("file missing") << false
                                  << QStringLiteral("Não foi possível abrir o banco de dados %1: o arquivo não existe "
                                                    "ou não pode ser aberto ou criado.\n\nunable to open database file");
    QTest::newRow("file unreadable") << true
                                     << QStringLiteral("O arquivo %1 não é um banco de dados do programa (ou está "
                                                       "danificado).\n\nfile is not a database");
}

// The database file goes away (or something that is no database takes its
// place) while the console runs: the lookup and the ticks give the error,
// the console stays as it was, and once the file is back the same lookup
// works without a restart.
void TstFalhas::arquivoSomeNoMeio()
{
    QFETCH(bool, ilegivel);
    QFETCH(QString, mensagem);
    Console c(dados());
    c.tick();
    const QString arquivo = c.fixture().databasePath();
    mensagem = mensagem.arg(QDir::toNativeSeparators(arquivo));
    const QString guardado = arquivo + QStringLiteral(".guardado");
    QVERIFY(QFile::rename(arquivo, guardado));
    if (ilegivel) {
        QFile lixo(arquivo);
        QVERIFY(lixo.open(QIODevice::WriteOnly));
        lixo.write(QByteArray(8192, 'x'));
    }

    c.chama(QStringLiteral("32221111"));
    c.tick();
    // The lookup's error and the board's first one; the board's second timer
    // waits while the link is down, which the board says.
    QCOMPARE(descreve(c.caixas()), (QStringList{"erro: " + mensagem, "erro: " + mensagem}));
    QVERIFY(c.get("lblSemConexao")->isVisible());
    QCOMPARE(texto(&c.janela(), "edtTelefone"), QStringLiteral("32221111"));
    QVERIFY(texto(&c.janela(), "edtNome").isEmpty());
    QVERIFY(!c.get("pnPedido")->isVisible());
    QVERIFY(!QFile::exists(arquivo) || ilegivel);   // no empty database made in its place

    QVERIFY(QFile::remove(arquivo) || !ilegivel);
    QVERIFY(QFile::rename(guardado, arquivo));
    c.caixas().clear();
    auto *fone = c.get<QLineEdit>("edtTelefone");
    QTest::keyClick(fone, Qt::Key_Backspace);
    digita(fone, QStringLiteral("1"));
    QVERIFY2(c.caixas().boxes().isEmpty(), qPrintable(descreve(c.caixas()).join('|')));
    QCOMPARE(texto(&c.janela(), "edtNome"), QStringLiteral("MARIA SOUZA"));
    QVERIFY(c.get("pnPedido")->isVisible());
    c.tick();
    QVERIFY(c.caixas().boxes().isEmpty());
    QVERIFY(!c.get("lblSemConexao")->isVisible());
}

void TstFalhas::conexaoFechadaEntreComandos_data()
{
    QTest::addColumn<bool>("noDriver");
    QTest::newRow("closed by the layer") << false;
    QTest::newRow("closed in the driver, underneath") << true;
}

// The connection closed between two commands (as the layer closes it after
// a lost link, or the driver's own connection closed underneath): the next
// read reconnects once and runs, and so does the next write.
void TstFalhas::conexaoFechadaEntreComandos()
{
    QFETCH(bool, noDriver);
    Console c(dados());
    c.chama(QStringLiteral("32221111"));
    c.get<QPushButton>("BitBtn4")->click();   // Limpar
    const auto fecha = [noDriver] {
        if (noDriver) {
            QSqlDatabase driver = DM->SQLConnection().database();
            driver.close();
        } else {
            DM->SQLConnection().close();
            QVERIFY(!DM->SQLConnection().isOpen());
        }
    };
    fecha();

    testsupport::CommandLog log;
    int linhasNaLista = -1;
    const auto lista = dentroDoModal([&](QDialog *j) {
        linhasNaLista = filho<QTableView>(j, "grdMovimento")->model()->rowCount();
        QTest::keyClick(j, Qt::Key_Escape);
    });
    QTest::keyClick(&c.janela(), Qt::Key_F2);
    QVERIFY(*lista);
    QCOMPARE(linhasNaLista, 3);
    QVERIFY(c.caixas().boxes().isEmpty());
    QCOMPARE(log.count(QStringLiteral("cdsMovimentoPedido")), 1);
    int conexoes = 0;
    for (const db::CommandEvent &e : log.events())
        conexoes += e.kind == Kind::Connect;
    QCOMPARE(conexoes, 1);   // reopened once, read once

    fecha();
    log.clear();
    preparaPedido(c);
    c.caixas().clear();
    c.caixas().answers({Answer::Yes});
    c.get<QPushButton>("btnRegistraPD")->click();
    QCOMPARE(descreve(c.caixas()), (QStringList{confirmaPedido, "info: Pedido do cliente cadastrado com sucesso!"}));
    QCOMPARE(enviados(log, QStringLiteral("proc_Cadpedido"), Kind::ProcedureExec).size(), 1);
    QCOMPARE(pedidos(c), 4);
}

void TstFalhas::procedimentoFalhaNoMeio_data()
{
    QTest::addColumn<bool>("devolucao");
    QTest::addColumn<QString>("gatilho");
    // Rental: pri_locacao, the courier movement, the cash-book entry.
    QTest::newRow("rental, inside pri_locacao") << false << QStringLiteral("UPDATE ON tb_radio");
    QTest::newRow("rental, the courier movement") << false << QStringLiteral("INSERT ON tb_movimento_motoqueiro");
    QTest::newRow("rental, the cash-book entry") << false << QStringLiteral("INSERT ON tb_lancamento_caixa");
    // Return: pri_devolucao, the courier movement, the cash-book entry.
    QTest::newRow("return, inside pri_devolucao") << true << QStringLiteral("UPDATE ON tb_locacao_radio");
    QTest::newRow("return, the courier movement") << true << QStringLiteral("INSERT ON tb_movimento_motoqueiro");
    QTest::newRow("return, the cash-book entry") << true << QStringLiteral("INSERT ON tb_lancamento_caixa");
}

// A statement of a rental or a return fails after the first ones ran: the
// error is shown, nothing of the rental or return is kept, the window keeps
// the boxes, and once the cause is gone the same click goes through.
void TstFalhas::procedimentoFalhaNoMeio()
{
    QFETCH(bool, devolucao);
    QFETCH(QString, gatilho);
    Console c(dados());
    const QString antes = retrato(c.fixture());
    const QString recusa = c.fixture().refuseWrites(gatilho, QStringLiteral("falha de teste"));

    QStringList caixasFalha, caixasDepois, boxesDepoisDaFalha;
    QString depoisDaFalha;
    const auto janela = dentroDoModal([&](QDialog *j) {
        filho<QTimer>(j, "Timer1")->stop();
        focaEDigita(filho<QLineEdit>(j, "edtMatricula"), devolucao ? QStringLiteral("1004") : QStringLiteral("1001"));
        if (!devolucao)
            focaEDigita(filho<QLineEdit>(j, "edtRadio"), QStringLiteral("101"));
        focaEDigita(filho<QLineEdit>(j, "edtvalorpagamento"), QStringLiteral("10"));
        auto *botao = filho<QPushButton>(j, "btnLocar");
        c.caixas().answers({Answer::Yes});
        botao->click();
        caixasFalha = descreve(c.caixas());
        boxesDepoisDaFalha = QStringList{texto(j, "edtMatricula"), texto(j, "edtvalorpagamento")};
        depoisDaFalha = retrato(c.fixture());

        c.fixture().exec(QStringLiteral("DROP TRIGGER ") + recusa);
        c.caixas().clear();
        c.caixas().answers({Answer::Yes, Answer::No});
        botao->click();
        caixasDepois = descreve(c.caixas());
        j->reject();
    });
    c.menu(devolucao ? "ac_Rddevolver" : "ac_rdLocar");
    QVERIFY(*janela);

    const QString pergunta = devolucao ? QStringLiteral("pergunta: Deseja devolver o Rádio ?")
                                       : QStringLiteral("pergunta: Deseja concluir a locação ?");
    QCOMPARE(caixasFalha, (QStringList{pergunta, QStringLiteral("erro: falha de teste")}));
    QCOMPARE(depoisDaFalha, antes);
    QCOMPARE(boxesDepoisDaFalha,
             (QStringList{devolucao ? QStringLiteral("1004") : QStringLiteral("1001"), QStringLiteral("10")}));
    QCOMPARE(caixasDepois.value(0), pergunta);
    QCOMPARE(caixasDepois.value(1), devolucao ? QStringLiteral("info: Devolulção cadastrada com sucesso !")
                                              : QStringLiteral("info: locacão realizada com sucesso !"));
    QCOMPARE(c.fixture().scalar(QStringLiteral("select count(*) from tb_lancamento_caixa where vl_lancamento = 10")).toInt(), 1);
    if (devolucao)
        QCOMPARE(c.fixture().scalar(QStringLiteral("select dt_devolucao is not null from tb_locacao_radio where id_locacao = 1")).toInt(), 1);
    else
        QCOMPARE(c.fixture().scalar(QStringLiteral("select count(*) from tb_locacao_radio where cd_radio = 101")).toInt(), 1);
}

// Start-up against a SQL Server that does not answer (a closed port on this
// machine): building the data modules throws within the login timeout,
// leaves no module behind, and start-up shows one clear message and gives
// no console.
void TstFalhas::servidorInacessivelNaPartida()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        QSKIP("Qt's ODBC driver is not installed");
    db::ConnectionSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = 1;
    s.database = QStringLiteral("db_Teste");
    s.user = QStringLiteral("sa");
    s.loginTimeoutSeconds = 2;
    s.password = QStringLiteral("x");

    QElapsedTimer relogio;
    relogio.start();
    QString mensagem;
    try {
        CriaDataModules(s);
        QFAIL("the data modules were built without a server");
    } catch (const db::DbError &e) {
        mensagem = e.message();
    }
    // A guard against hanging, not a measure of speed.
    QVERIFY2(relogio.elapsed() < (s.loginTimeoutSeconds + 10) * 1000, qPrintable(QString::number(relogio.elapsed())));
    QVERIFY(!mensagem.trimmed().isEmpty());
    QVERIFY(!DM && !DMBUSCA);

    ui::ScriptedMessages caixas;
    std::unique_ptr<TfrmPrincipal> console = IniciaPrograma(s);
    QVERIFY(!console);
    QCOMPARE(caixas.errors(), QStringList{mensagem});
    QVERIFY(!DM);
}

QTEST_MAIN(TstFalhas)
#include "tst_falhas.moc"
