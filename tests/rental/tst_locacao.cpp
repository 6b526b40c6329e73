// The courier and rental queries: what each sends for a short text, how it
// binds the text, which conversion family reads its columns, and the two
// checks.

#include "tests/rental/apoio.h"

#include "data/UDMBUSCA.h"
#include "data/services/locacao.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/ui/messages.h"

#include <QApplication>
#include <QDate>
#include <QTest>

using apoio::BancoAlterado;
using testsupport::CommandLog;

namespace {

// Compared character by character, including the missing space after the comma and the one before
// the exclamation mark.
const QString MensagemNaoLocalizado = QStringLiteral("Motoqueiro não localizado,verifique o numero da matricula !");

// Runs a routine by name and shows its record as text, field by field.
QString chama(const QString &rotina, const QString &texto)
{
    // Whole numbers come out without decimals, which is why the expected records hold 0 and 30.
    const auto f = [](double v) { return core::floatToText(v); };
    if (rotina == QLatin1String("BuscaMotoqueiro")) {
        const TMotoqueiro m = BuscaMotoqueiro(texto);
        return QStringList{m.Nome, m.Diaria, f(m.ValorCategoria), f(m.LimiteDebito)}.join(QLatin1Char('|'));
    }
    if (rotina == QLatin1String("BuscaSaldoMotoqueiro"))
        return f(BuscaSaldoMotoqueiro(texto).Saldo);
    if (rotina == QLatin1String("BuscaProximoLimite"))
        return f(BuscaProximoLimite(texto).NovoLimite);
    if (rotina == QLatin1String("BuscaTotalLocacaoMes"))
        return BuscaTotalLocacaoMes(texto).TotalMes;
    if (rotina == QLatin1String("BuscaUltimaLocacao"))
        return BuscaUltimaLocacao(texto).UltimaLocacao;
    if (rotina == QLatin1String("BuscaTotalLocacoes"))
        return BuscaTotalLocacoes(texto).Total;
    if (rotina == QLatin1String("BuscaDevolucaoRadio")) {
        const TDevolucaoRadio d = BuscaDevolucaoRadio(texto);
        return QStringList{d.Motoqueiro, d.Radio, d.Serial, d.CategoriaDiaria, f(d.LimiteDebito),
                           f(d.ValorLocacao), QString::number(d.IdLocacao)}
            .join(QLatin1Char('|'));
    }
    // This check returns nothing and reports only by throwing, so empty text here means that it
    // passed.
    if (rotina == QLatin1String("VerificaMotoqueiroComRadio")) {
        VerificaMotoqueiroComRadio(texto);
        return QString();
    }
    if (rotina == QLatin1String("VerificaRadioDisponivel"))
        return VerificaRadioDisponivel(texto).Serial;
    // Ends the run, so a misspelt name in a data row cannot pass as an empty result.
    qFatal("unknown routine %s", qPrintable(rotina));
    return QString();
}

// The record a routine returns untouched, as chama() shows it.
QString registroVazio(const QString &rotina)
{
    // Two texts and two numbers joined by three bars: the empty texts leave ||, the numbers give
    // 0|0.
    if (rotina == QLatin1String("BuscaMotoqueiro"))
        return QStringLiteral("||0|0");
    if (rotina == QLatin1String("BuscaSaldoMotoqueiro") || rotina == QLatin1String("BuscaProximoLimite"))
        return QStringLiteral("0");
    // Seven fields: four empty texts, then the limit, the rental price and the rental number as
    // zeros.
    if (rotina == QLatin1String("BuscaDevolucaoRadio"))
        return QStringLiteral("||||0|0|0");
    // What remains are the routines whose record is shown as a single text, or that have none.
    return QString();
}

// Builds the text of a procedure file: two header lines with the name and the parameters, then the
// statement. The three values are put in together, so a percent sign inside one of them is not
// taken for a placeholder. The statement need not return nulls; motoqueiroComRadio_data() uses it
// for a result of two rows.
QString procedimentoNulo(const QString &nome, const QString &params, const QString &select)
{
    return QStringLiteral("-- procedure: %1\n-- params: %2\n%3;\n").arg(nome, params, select);
}

} // namespace

// Each test builds its own database, so none relies on what another wrote.
class TstLocacao : public QObject {
    Q_OBJECT

private slots:
    void rotinas_data();
    void rotinas();
    void motoqueiroDesligado();
    void motoqueiroEncontrado();
    void totalDoMes();
    void motoqueiroComRadio_data();
    void motoqueiroComRadio();
    void radioDisponivel_data();
    void radioDisponivel();
    void radiosLocadosComoEstao();
    void radiosLocadosNulo();
};

// One row per routine. A short text (three characters of a registration
// number, two of a radio number) is sent or not; the full text is bound as
// text or as an integer; a null in a column read gives empty text or 0
// (accessors) or a conversion error (value conversions). The nulls come from
// a procedure replaced for the full text only.
void TstLocacao::rotinas_data()
{
    // The values of every row below follow this order. preparo is SQL run between the short and
    // the full text, and resultado is not compared when a conversion error is expected.
    QTest::addColumn<QString>("rotina");
    QTest::addColumn<QString>("componente");
    QTest::addColumn<QString>("curto");
    QTest::addColumn<bool>("enviaCurto");
    QTest::addColumn<QString>("completo");
    QTest::addColumn<int>("ligadoComo");
    QTest::addColumn<QString>("procedimento");
    QTest::addColumn<QString>("corpo");
    QTest::addColumn<QString>("preparo");
    QTest::addColumn<bool>("erroDeConversao");
    QTest::addColumn<QString>("resultado");

    // The column holds plain integers, so rotinas() casts the bound type in the same way before
    // comparing.
    const int texto = int(db::ParamType::String);
    const int inteiro = int(db::ParamType::Integer);

    // No procedure is replaced: 1005 has no category in the seed data, so both category columns
    // are null by themselves. The expected record keeps the name and the limit of 30 around an
    // empty text and a 0.
    QTest::newRow("BuscaMotoqueiro: 3 caracteres nada; Diaria e Vl_Categoria nulos por acessor")
        << "BuscaMotoqueiro" << "QryConsultaMotoqueiro" << "100" << false << "1005" << texto
        << "" << "" << "" << false << "ANA SEM CATEGORIA||0|30";
    // The unchanged procedure gives -4.8 for 1001, so the 0 can only come from the null.
    QTest::newRow("BuscaSaldoMotoqueiro: 3 caracteres nada; Vl_Saldo nulo dá 0")
        << "BuscaSaldoMotoqueiro" << "cdsSaldoMotoqueiro" << "100" << false << "1001" << texto
        << "PRC_SALDO_MOTOQUEIRO"
        << procedimentoNulo("PRC_SALDO_MOTOQUEIRO", "@aSaldo integer",
                            "SELECT NULL AS Vl_Saldo WHERE CAST(@aSaldo AS INTEGER) = 1001")
        << "" << false << "0";
    QTest::newRow("BuscaProximoLimite: 3 caracteres nada; novo_limite nulo dá 0")
        << "BuscaProximoLimite" << "CdsProximoLimiteMotoqueiro" << "100" << false << "1001" << texto
        << "Proc_atualiza_limite_motoqueiro"
        << procedimentoNulo("Proc_atualiza_limite_motoqueiro", "@aMotoqueiro integer",
                            "SELECT 1001 AS nr_matricula, NULL AS novo_limite WHERE CAST(@aMotoqueiro AS INTEGER) = 1001")
        << "" << false << "0";
    // The total is kept as text, so a null gives empty text, while a real count of none is "0", as
    // motoqueiroDesligado() shows.
    QTest::newRow("BuscaTotalLocacoes: 3 caracteres nada; total nulo dá texto vazio")
        << "BuscaTotalLocacoes" << "cdsTotalLocacoesGerais" << "100" << false << "1001" << texto
        << "proc_Total_locacao_motoqueiro"
        << procedimentoNulo("proc_Total_locacao_motoqueiro", "@aMoto integer",
                            "SELECT NULL AS total WHERE CAST(@aMoto AS INTEGER) = 1001")
        << "" << false << "";
    // 1001 has only a returned rental, so the check passes with the original procedure. The
    // integer binding is what makes a text such as 10A1 fail in motoqueiroComRadio().
    QTest::newRow("VerificaMotoqueiroComRadio: 3 caracteres nada; ligado como inteiro")
        << "VerificaMotoqueiroComRadio" << "cdsMotoqueirocomRadio" << "100" << false << "1001" << inteiro
        << "" << "" << "" << false << "";
    // Sent even when short, unlike the total over all months. The condition on 1001 keeps the
    // replaced procedure from returning a row for 100.
    QTest::newRow("BuscaTotalLocacaoMes: 3 caracteres consulta; total nulo dá texto vazio")
        << "BuscaTotalLocacaoMes" << "cdsTotalLocacaoMes" << "100" << true << "1001" << texto
        << "proc_Total_locacao_motoqueiro_mes"
        << procedimentoNulo("proc_Total_locacao_motoqueiro_mes", "@moto integer, @DataI text, @dataF text",
                            "SELECT NULL AS total WHERE CAST(@moto AS INTEGER) = 1001")
        << "" << false << "";
    // This one reads the table and not a procedure, so the null is made by renaming the table and
    // putting a view of the same name in its place. Rental 1 of 1001 then comes back with a null
    // date, and converting it fails.
    QTest::newRow("BuscaUltimaLocacao: 3 caracteres consulta; dt_locacao nula é erro")
        << "BuscaUltimaLocacao" << "qryUltimalocacao" << "100" << true << "1001" << texto
        << "" << ""
        << "ALTER TABLE tb_locacao_radio RENAME TO tb_locacao_radio_base;"
           "CREATE VIEW tb_locacao_radio AS SELECT id_locacao, nr_matricula, NULL AS dt_locacao FROM tb_locacao_radio_base"
        << true << "";
    // Every other column has a value, so the error can only come from the category.
    QTest::newRow("BuscaDevolucaoRadio: 3 caracteres consulta; Categoria_diaria nula é erro")
        << "BuscaDevolucaoRadio" << "cdsConsultaDevolucao" << "100" << true << "1004" << texto
        << "proc_consulta_devolucao_radio"
        << procedimentoNulo("proc_consulta_devolucao_radio", "@aMatricula integer",
                            "SELECT 'CARLOS' AS nm_motoqueiro, 103 AS cd_radio, 'SN-0103' AS NR_SERIAL, "
                            "NULL AS Categoria_diaria, 50 AS vl_limite_debito, 15.2 AS valor_locacao, "
                            "2 AS id_locacao WHERE CAST(@aMatricula AS INTEGER) = 1004")
        << "" << true << "";
    // Same as the row above with the null moved: the category is now filled and only the rental
    // number is missing, which shows that both are converted strictly.
    QTest::newRow("BuscaDevolucaoRadio: id_locacao nulo é erro")
        << "BuscaDevolucaoRadio" << "cdsConsultaDevolucao" << "100" << true << "1004" << texto
        << "proc_consulta_devolucao_radio"
        << procedimentoNulo("proc_consulta_devolucao_radio", "@aMatricula integer",
                            "SELECT 'CARLOS' AS nm_motoqueiro, 103 AS cd_radio, 'SN-0103' AS NR_SERIAL, "
                            "'DIARIA' AS Categoria_diaria, 50 AS vl_limite_debito, 15.2 AS valor_locacao, "
                            "NULL AS id_locacao WHERE CAST(@aMatricula AS INTEGER) = 1004")
        << "" << true << "";
    // The threshold is lower because radio numbers have three digits. A row without a serial still
    // counts as an available radio; only an empty result is refused, as radioDisponivel() shows
    // for 999.
    QTest::newRow("VerificaRadioDisponivel: 2 caracteres nada; NR_SERIAL nulo dá texto vazio")
        << "VerificaRadioDisponivel" << "cdsRadioDisponivel" << "10" << false << "101" << texto
        << "PRC_SEL_RADIO_DISPONIVEL"
        << procedimentoNulo("PRC_SEL_RADIO_DISPONIVEL", "@aRadio integer",
                            "SELECT 101 AS cd_radio, NULL AS NR_SERIAL WHERE CAST(@aRadio AS INTEGER) = 101")
        << "" << false << "";
}

void TstLocacao::rotinas()
{
    QFETCH(QString, rotina);
    QFETCH(QString, componente);
    QFETCH(QString, curto);
    QFETCH(bool, enviaCurto);
    QFETCH(QString, completo);
    QFETCH(int, ligadoComo);
    QFETCH(QString, procedimento);
    QFETCH(QString, corpo);
    QFETCH(QString, preparo);
    QFETCH(bool, erroDeConversao);
    QFETCH(QString, resultado);

    // Left empty when the row names no procedure, and the database then runs on unchanged copies.
    QMap<QString, QString> substitutos;
    if (!procedimento.isEmpty())
        substitutos.insert(procedimento, corpo);
    // Must come before the log, or the commands of building the database would spoil the exact
    // counts below.
    BancoAlterado banco(apoio::dadosLocacao(), substitutos);
    ui::ScriptedMessages mensagens;
    CommandLog log;

    // The short text: nothing found either way, nothing shown.
    const QString vazio = chama(rotina, curto);
    QCOMPARE(log.count(componente), enviaCurto ? 1 : 0);
    // Counts every command, not just those of the expected component, so a query sent under
    // another name is noticed.
    QCOMPARE(log.events().size(), enviaCurto ? 1 : 0);
    // When nothing was sent, the record must be the untouched one. Otherwise the text must have
    // reached the first parameter unchanged.
    if (!enviaCurto)
        QCOMPARE(vazio, registroVazio(rotina));
    else
        QCOMPARE(testsupport::boundValue(log.events().constFirst(), log.events().constFirst().params.value(0).name).toString(), curto);

    // Runs only now so that the short text above still meets the original tables.
    if (!preparo.isEmpty())
        banco.fixture().exec(preparo);

    // Drops the short text's command and anything preparo caused, so the count below covers the
    // full text alone.
    log.clear();
    bool falhou = false;
    QString obtido;
    // Other exceptions are not caught: a refusal here would be a failure, not an expected outcome.
    try {
        obtido = chama(rotina, completo);
    } catch (const core::ConversionError &) {
        falhou = true;
    }
    // Holds for the error rows too. The command went out once and the conversion failed while
    // reading the answer, not while binding the text.
    QCOMPARE(log.count(componente), 1);
    const db::CommandEvent enviado = log.matching(componente).constFirst();
    QVERIFY(!enviado.params.isEmpty());
    // Only the first parameter is looked at, the one that carries the typed number; totalDoMes()
    // checks the dates.
    QCOMPARE(int(enviado.params.constFirst().boundType), ligadoComo);
    QCOMPARE(falhou, erroDeConversao);
    if (!erroDeConversao)
        QCOMPARE(obtido, resultado);
    // Neither text may bring up a box, so the full numbers in the table must be ones that are
    // found. 1003 would not do for BuscaMotoqueiro.
    QVERIFY(mensagens.boxes().isEmpty());
}

void TstLocacao::motoqueiroDesligado()
{
    testsupport::AppFixture fixture(apoio::dadosLocacao());
    ui::ScriptedMessages mensagens;
    // Starts as the opposite of the expected value, so the routine has to write it.
    bool encontrado = true;
    // 1003 exists but has a leaving date, and the query asks for dt_saida to be null, so it counts
    // as not found.
    const TMotoqueiro m = BuscaMotoqueiro(QStringLiteral("1003"), &encontrado);
    QVERIFY(!encontrado);
    QVERIFY(m.Nome.isEmpty());
    QCOMPARE(m.LimiteDebito, 0.0);
    QCOMPARE(mensagens.texts(), QStringList{MensagemNaoLocalizado});
    QCOMPARE(mensagens.boxes().constFirst().kind, ui::BoxRecord::Kind::Information);
    // The other lookups still answer for that number.
    QCOMPARE(BuscaTotalLocacoes(QStringLiteral("1003")).Total, QStringLiteral("0"));
}

void TstLocacao::motoqueiroEncontrado()
{
    testsupport::AppFixture fixture(apoio::dadosLocacao());
    ui::ScriptedMessages mensagens;
    CommandLog log;
    // Starts false for the same reason as in the test above, the other way round.
    bool encontrado = false;
    const TMotoqueiro m = BuscaMotoqueiro(QStringLiteral("1001"), &encontrado);
    QVERIFY(encontrado);
    QCOMPARE(m.Nome, QStringLiteral("JOÃO DA SILVA"));
    QCOMPARE(m.Diaria, QStringLiteral("DIARIA COMUM"));
    QCOMPARE(m.ValorCategoria, 15.2);
    QCOMPARE(m.LimiteDebito, 20.0);
    QVERIFY(mensagens.boxes().isEmpty());
    const db::CommandEvent e = log.matching(QStringLiteral("QryConsultaMotoqueiro")).constFirst();
    // The statement is compared verbatim, down to the space at its end.
    QCOMPARE(e.text, QStringLiteral("select * from VW_CAD_MOTOQUEIRO where matricula= :pMATRICULA and dt_saida is null "));
    QCOMPARE(testsupport::boundValue(e, QStringLiteral("pMATRICULA")), QVariant(QStringLiteral("1001")));

    // The only movement of 1001 is 4.80 with fl_credito 0, which counts against the courier.
    QCOMPARE(BuscaSaldoMotoqueiro(QStringLiteral("1001")).Saldo, -4.8);
    // 1004 holds radio 103 through rental 2, the only open rental in the seed data.
    const TDevolucaoRadio d = BuscaDevolucaoRadio(QStringLiteral("1004"));
    QCOMPARE(d.Radio, QStringLiteral("103"));
    QCOMPARE(d.Serial, QStringLiteral("SN-0103"));
    QCOMPARE(d.IdLocacao, 2);
    QCOMPARE(d.ValorLocacao, 15.2);
}

// From the first second of the month's first day to the last second of
// today.
void TstLocacao::totalDoMes()
{
    testsupport::AppFixture fixture(apoio::dadosLocacao());
    CommandLog log;
    // Rental 2 is dated at the moment the data is inserted, so it falls within the month.
    QCOMPARE(BuscaTotalLocacaoMes(QStringLiteral("1004")).TotalMes, QStringLiteral("1"));
    const db::CommandEvent e = log.matching(QStringLiteral("cdsTotalLocacaoMes")).constFirst();
    const QDate hoje = QDate::currentDate();
    QCOMPARE(e.params.size(), 3);
    QCOMPARE(e.params.at(0).value, QVariant(QStringLiteral("1004")));
    // Digits are not format letters, so 01 and the time are copied as they stand. On 17 March 2024
    // the range starts at 2024/03/01 00:00:00 and ends at 2024/03/17 23:59:59.
    QCOMPARE(e.params.at(1).value.toString(), hoje.toString(QStringLiteral("yyyy/MM/01 00:00:00")));
    QCOMPARE(e.params.at(2).value.toString(), hoje.toString(QStringLiteral("yyyy/MM/dd 23:59:59")));
    // The limits travel as text, so their format is part of what the procedure relies on.
    QCOMPARE(e.params.at(1).boundType, db::ParamType::String);
    // No rental this month for the courier whose only rental is from 2024.
    QCOMPARE(BuscaTotalLocacaoMes(QStringLiteral("1001")).TotalMes, QStringLiteral("0"));
}

void TstLocacao::motoqueiroComRadio_data()
{
    QTest::addColumn<QString>("matricula");
    QTest::addColumn<QString>("substituto");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<int>("enviados");

    // Ignores its parameter and gives two rows for whoever is asked about, so 1001, who passes in
    // the first row, is refused in the third.
    const QString duasLinhas = procedimentoNulo(
        QStringLiteral("prs_verifica_radio_locado"), QStringLiteral("@Motoqueiro integer"),
        QStringLiteral("SELECT 1 AS id_locacao UNION ALL SELECT 2"));
    QTest::newRow("sem rádio passa") << "1001" << "" << "" << 1;
    QTest::newRow("uma linha recusa") << "1004" << "" << "Motoqueiro já tem Rádio locado " << 1;
    QTest::newRow("várias linhas recusam") << "1001" << duasLinhas << "Motoqueiro já tem Rádio locado " << 1;
    // The text is converted to an integer before the command goes out, so the error comes with a
    // count of 0.
    QTest::newRow("não inteiro: erro de conversão, nada enviado")
        << "10A1" << "" << "'10A1' is not a valid integer value" << 0;
}

void TstLocacao::motoqueiroComRadio()
{
    QFETCH(QString, matricula);
    QFETCH(QString, substituto);
    QFETCH(QString, erro);
    QFETCH(int, enviados);

    QMap<QString, QString> substitutos;
    if (!substituto.isEmpty())
        substitutos.insert(QStringLiteral("prs_verifica_radio_locado"), substituto);
    BancoAlterado banco(apoio::dadosLocacao(), substitutos);
    CommandLog log;
    QString obtido;
    // Catches the common base because the rows expect both a refusal and a conversion error. Empty
    // text afterwards means that nothing was thrown.
    try {
        VerificaMotoqueiroComRadio(matricula);
    } catch (const core::Error &e) {
        obtido = e.message();
    }
    QCOMPARE(obtido, erro);
    QCOMPARE(log.count(QStringLiteral("cdsMotoqueirocomRadio")), enviados);
}

void TstLocacao::radioDisponivel_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("erro");

    QTest::newRow("livre") << "102" << "SN-0102" << "";
    // An open rental, a repair status and an unknown number all end in the same message, so the
    // caller cannot tell them apart.
    QTest::newRow("locado") << "103" << "" << "O Rádio selecionado não esta disponivel ";
    QTest::newRow("em manutenção") << "104" << "" << "O Rádio selecionado não esta disponivel ";
    QTest::newRow("inexistente") << "999" << "" << "O Rádio selecionado não esta disponivel ";
}

void TstLocacao::radioDisponivel()
{
    QFETCH(QString, radio);
    QFETCH(QString, serial);
    QFETCH(QString, erro);

    testsupport::AppFixture fixture(apoio::dadosLocacao());
    QString obtido, mensagem;
    // When the check throws, the assignment never happens and the serial stays empty, as the
    // refused rows expect. Any error other than a refusal escapes and fails the test.
    try {
        obtido = VerificaRadioDisponivel(radio).Serial;
    } catch (const core::Refusal &e) {
        mensagem = e.message();
    }
    QCOMPARE(obtido, serial);
    QCOMPARE(mensagem, erro);
}

// The side list reads the query as it stands: without a reopen it neither
// queries nor sees a rental made in between.
void TstLocacao::radiosLocadosComoEstao()
{
    testsupport::AppFixture fixture(apoio::dadosLocacao());
    CommandLog log;
    const QStringList antes = CarregaRadiosLocados();
    QCOMPARE(antes, QStringList{QStringLiteral("103 - 1004 CARLOS COM RADIO")});
    // Leaves dt_devolucao out, so the new rental is open and belongs in the list once it is read
    // again.
    fixture.exec(QStringLiteral("INSERT INTO tb_locacao_radio (nr_matricula, cd_radio, vl_locacao, id_status) "
                                "VALUES (1001, 101, 15.2, 2)"));
    QCOMPARE(CarregaRadiosLocados(), antes);
    // The log began before the first load, so this zero also shows that the query was already open
    // by then.
    QCOMPARE(log.count(QStringLiteral("prs_radio_locado")), 0);

    // Closing is what makes the next load query again. Radio 101 then appears ahead of 103.
    DMBUSCA->cdsRelRadioLocado->close();
    QCOMPARE(CarregaRadiosLocados(), (QStringList{QStringLiteral("101 - 1001 JOÃO DA SILVA"),
                                                  QStringLiteral("103 - 1004 CARLOS COM RADIO")}));
    // Counted from the start of the test: of the three loads, only the one after the close sent a
    // command.
    QCOMPARE(log.count(QStringLiteral("prs_radio_locado")), 1);
}

void TstLocacao::radiosLocadosNulo()
{
    BancoAlterado banco(apoio::dadosLocacao(),
                        {{QStringLiteral("prs_radio_locado"),
                          procedimentoNulo(QStringLiteral("prs_radio_locado"), QString(),
                                           QStringLiteral("SELECT NULL AS RadioMoto"))}});
    // Makes the load below run the replaced procedure and meet its null.
    DMBUSCA->cdsRelRadioLocado->close();
    // The list converts its column strictly, so one null stops the whole load instead of adding an
    // empty line.
    QVERIFY_THROWS_EXCEPTION(core::ConversionError, CarregaRadiosLocados());
}

QTEST_MAIN(TstLocacao)
#include "tst_locacao.moc"
