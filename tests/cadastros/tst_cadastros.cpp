// The registry windows of cities, neighbourhoods, routes, couriers and
// radios, opened from the console's menu: what a save writes, what the other
// windows then offer without a restart, and every refusal, which writes
// nothing.
#include "tests/cadastros/apoio.h"

#include "data/UDM.h"
#include "data/UDMBUSCA.h"
#include "data/services/locacao.h"
#include "platform/core/errors.h"
#include "platform/db/directstatement.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace cadastros;

namespace {


} // namespace

// Each test builds its own Console on dados(), so none relies on rows another one wrote. The slots
// ending in _data feed the rows to the slot of the same name, which Qt Test runs once per row.
class TstCadastros : public QObject {
    Q_OBJECT

private slots:
    void cidadesEBairrosVistosSemReiniciar();
    void recusasDasJanelas_data();
    void recusasDasJanelas();
    void trajetoNovoNaTabelaENoConsole();
    void motoqueiroNovoAlteradoEDesligado();
    void motoqueiroCadastradoPorOutraEstacaoNaoESobrescrito();
    void radioEmManutencaoNaoELocado();
    void procedimentosRecusam_data();
    void procedimentosRecusam();
};

// Follows one new city through the windows that depend on it: saved in the first, chosen in the
// neighbourhood window, then looked for in the console and the street window, all within the same
// Console.
void TstCadastros::cidadesEBairrosVistosSemReiniciar()
{
    Console c(dados());
    naJanela(c, "ac_Cidade", [&](QDialog *j) {
        // Typed in mixed case with a small "pr"; the row checked below is in capitals, accents
        // kept.
        preenche(j, {"edtCidade=São José dos Pinhais", "edtUf=pr"});
        clica(j, "btnCadastra");
        // The same city again, without accents and in small letters.
        preenche(j, {"edtCidade=sao jose dos pinhais", "edtUf=PR"});
        // This save has to be refused: the duplicate check ignores accents and case, so SAO JOSE
        // DOS PINHAIS equals SÃO JOSÉ DOS PINHAIS.
        clica(j, "btnCadastra");
        // Two rows are CURITIBA and the one new city; a third would mean that the repeated save
        // got through.
        QCOMPARE(filho<QTableView>(j, "grdCidade")->model()->rowCount(), 2);
    });
    QCOMPARE(descreve(c.caixas()),
             (QStringList{"info: Cidade SÃO JOSÉ DOS PINHAIS/PR cadastrada com sucesso!",
                          "erro: A cidade SAO JOSE DOS PINHAIS/PR já está cadastrada"}));
    // Ordered by id, so the new city has to come after the one that was there before.
    QCOMPARE(linhas("select cidade, uf from cidade order by id_cidade"),
             (QStringList{"CURITIBA|PR", "SÃO JOSÉ DOS PINHAIS|PR"}));

    // The neighbourhood window offers the new city; a CENTRO of the new city
    // is no duplicate of Curitiba's.
    c.caixas().clear();
    // The list of boxes was cleared above, so the comparison after this window sees its two
    // messages alone.
    naJanela(c, "ac_Bairro", [&](QDialog *j) {
        QVERIFY(itens(filho<QComboBox>(j, "cbbCidade")).contains(QStringLiteral("SÃO JOSÉ DOS PINHAIS")));
        preenche(j, {"edtBairro=Centro", "cbbCidade=SÃO JOSÉ DOS PINHAIS"});
        clica(j, "btnCadastra");
        // Fills in no city: the window must keep the one chosen for CENTRO, since the query below
        // expects AFONSO PENA under the same city.
        preenche(j, {"edtBairro=Afonso Pena"});
        clica(j, "btnCadastra");
    });
    QCOMPARE(descreve(c.caixas()), (QStringList{"info: Bairro CENTRO cadastrado com sucesso!",
                                                "info: Bairro AFONSO PENA cadastrado com sucesso!"}));
    // Ids up to 13 belong to the starting data, so the filter leaves the two rows saved here.
    QCOMPARE(linhas("select b.bairro, c.cidade from bairro b join cidade c on c.id_cidade = b.id_cidade "
                    "where b.id_bairro > 13 order by b.id_bairro"),
             (QStringList{"CENTRO|SÃO JOSÉ DOS PINHAIS", "AFONSO PENA|SÃO JOSÉ DOS PINHAIS"}));

    // The console's destination list and the street window see them now.
    QVERIFY(itens(c.get<QComboBox>("cbbDestino")).contains(QStringLiteral("AFONSO PENA")));
    naJanela(c, "ac_Logradouro", [&](QDialog *j) {
        QVERIFY(itens(filho<QComboBox>(j, "cbbBairroI")).contains(QStringLiteral("AFONSO PENA")));
        QVERIFY(itens(filho<QComboBox>(j, "cbbCidade")).contains(QStringLiteral("SÃO JOSÉ DOS PINHAIS")));
    });
}

// Each row names a menu entry, the boxes to fill, the button to press and the expected message
// without its "erro: " prefix. Boxes a row leaves out keep what the window shows on opening, which
// is how the missing-field cases are made.
void TstCadastros::recusasDasJanelas_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QStringList>("campos");
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("erro");
    const QString cidade = "ac_Cidade", bairro = "ac_Bairro", trajeto = "ac_Trajeto", moto = "ac_Motoqueiro",
                  radio = "ac_rdCadastro";
    QTest::newRow("cidade sem nome") << cidade << QStringList{"edtUf=PR"} << "btnCadastra" << "Informe o nome da cidade.";
    QTest::newRow("cidade com UF de uma letra")
        << cidade << QStringList{"edtCidade=LAPA", "edtUf=P"} << "btnCadastra" << "Informe a UF com duas letras.";
    QTest::newRow("cidade repetida com acento")
        << cidade << QStringList{"edtCidade=curitíba", "edtUf=pr"} << "btnCadastra"
        << "A cidade CURITÍBA/PR já está cadastrada";
    QTest::newRow("bairro sem cidade") << bairro << QStringList{"edtBairro=NOVO"} << "btnCadastra"
                                       << "Informe a cidade do bairro.";
    // The message quotes the typed text, so this combo has to be editable; preenche would
    // otherwise find no entry and leave it empty.
    QTest::newRow("bairro de cidade fora da lista")
        << bairro << QStringList{"edtBairro=NOVO", "cbbCidade=CURITIBANOS"} << "btnCadastra"
        << "A cidade \"CURITIBANOS\" não está na lista de cidades.";
    QTest::newRow("bairro repetido sem acento")
        << bairro << QStringList{"edtBairro=agua verde", "cbbCidade=CURITIBA"} << "btnCadastra"
        << "O bairro AGUA VERDE já está cadastrado nesta cidade";
    QTest::newRow("trajeto que já existe")
        << trajeto << QStringList{"cbbOrigem=CENTRO", "cbbDestino=BATEL", "cbbCategoria=CURTA"} << "btnCadastra"
        << "O trajeto CENTRO/BATEL já está cadastrado";
    // Both neighbourhoods are valid, so the missing category is the one thing left to refuse.
    QTest::newRow("trajeto sem categoria")
        << trajeto << QStringList{"cbbOrigem=BATEL", "cbbDestino=ÁGUA VERDE"} << "btnCadastra"
        << "Informe a categoria de valor.";
    QTest::newRow("trajeto de bairro fora da lista")
        << trajeto << QStringList{"cbbOrigem=BATEL", "cbbDestino=PORTÃO", "cbbCategoria=CURTA"} << "btnCadastra"
        << "O bairro \"PORTÃO\" não está na lista de bairros.";
    // The comma is the decimal mark. 7,555 has one decimal too many and is refused as typed, not
    // rounded to 7,56.
    QTest::newRow("categoria com três decimais")
        << trajeto << QStringList{"edtDescricaoCategoria=MEDIA", "edtValorDia=7,555", "edtValorNoite=9"}
        << "btnCadastraCategoria" << "O campo Valor dia não tem um valor válido: \"7,555\".";
    QTest::newRow("categoria repetida")
        << trajeto << QStringList{"edtDescricaoCategoria=curta", "edtValorDia=7", "edtValorNoite=9"}
        << "btnCadastraCategoria" << "A categoria CURTA já está cadastrada";
    QTest::newRow("motoqueiro com matrícula curta")
        << moto << QStringList{"edtMatricula=12", "edtNome=ANA"} << "btnGravar"
        << "A matrícula deve ter quatro dígitos, de 0001 a 9999.";
    // Category and limit are missing too, yet one message is expected, so the name has to be
    // checked ahead of them.
    QTest::newRow("motoqueiro sem nome") << moto << QStringList{"edtMatricula=2001"} << "btnGravar"
                                         << "Informe o nome do motoqueiro.";
    // The limit is filled in here so that the category is the field refused.
    QTest::newRow("motoqueiro sem categoria")
        << moto << QStringList{"edtMatricula=2001", "edtNome=ANA", "edtLimiteDebito=10"} << "btnGravar"
        << "Informe a categoria diária do motoqueiro.";
    QTest::newRow("motoqueiro de categoria fora da lista")
        << moto << QStringList{"edtMatricula=2001", "edtNome=ANA", "cbbCategoriaDiaria=VIP", "edtLimiteDebito=10"}
        << "btnGravar" << "A categoria diária \"VIP\" não está na lista de categorias.";
    // -5 reads as a number but falls below the accepted range, and gets the same message as text
    // that is no number.
    QTest::newRow("motoqueiro com limite negativo")
        << moto << QStringList{"edtMatricula=2001", "edtNome=ANA", "cbbCategoriaDiaria=ISENTO", "edtLimiteDebito=-5"}
        << "btnGravar" << "O campo Limite de débito não tem um valor válido: \"-5\".";
    // 1004 is already registered, so typing the number loads that courier and the save is a
    // change. He holds radio 103, which blocks the departure.
    QTest::newRow("motoqueiro com rádio desligado")
        << moto << QStringList{"edtMatricula=1004", "cbbSituacao=DESLIGADO"} << "btnGravar"
        << "O motoqueiro está com um rádio locado: devolva o rádio antes de registrar a saída";
    QTest::newRow("categoria diária sem valor")
        << moto << QStringList{"edtDescricaoCategoria=NOTURNA"} << "btnCadastraCategoria"
        << "Informe o campo Valor da diária.";
    QTest::newRow("rádio sem serial") << radio << QStringList{"edtRadio=201"} << "btnGravar"
                                      << "Informe o número de série do rádio.";
    // Three digits are not enough: 000 has the right length but lies below the range, which starts
    // at 001.
    QTest::newRow("rádio 000") << radio << QStringList{"edtRadio=000", "edtSerial=X1"} << "btnGravar"
                               << "O número do rádio deve ter três dígitos, de 001 a 999.";
    // 103 is the radio rented to 1004. Its status may not be changed by hand while the rental is
    // open.
    QTest::newRow("rádio locado para a manutenção")
        << radio << QStringList{"edtRadio=103", "cbbStatus=EM MANUTENÇÃO"} << "btnGravar"
        << "O rádio está locado: só depois de devolvido pode ir para manutenção ou ser dado como extraviado";
}

// Runs one row: fills the window, presses the button, then checks the message and that the tables
// are untouched.
void TstCadastros::recusasDasJanelas()
{
    QFETCH(QString, acao);
    QFETCH(QStringList, campos);
    QFETCH(QString, botao);
    QFETCH(QString, erro);
    Console c(dados());
    // Taken after the console has started, so anything its start writes is in both snapshots.
    const QString antes = cadastros::retratoCadastros(c.fixture());
    naJanela(c, qPrintable(acao), [&](QDialog *j) {
        preenche(j, campos);
        clica(j, qPrintable(botao));
    });
    // Compares the whole list, so a second box or a success message after the refusal fails the
    // row too.
    QCOMPARE(descreve(c.caixas()), QStringList{QStringLiteral("erro: ") + erro});
    QCOMPARE(cadastros::retratoCadastros(c.fixture()), antes);
}

void TstCadastros::trajetoNovoNaTabelaENoConsole()
{
    Console c(dados());
    // The route table searched before: its result is what F11 shows again.
    DMBUSCA->CdsConsultaTrajeto->close();
    // Parameter 0 is the search pattern, set while the dataset is closed so that open() runs with
    // it. BATEL% matches one route now; the new BATEL/ÁGUA VERDE starts the same way, so the count
    // must become 2 after the save without the test opening the dataset again.
    DMBUSCA->CdsConsultaTrajeto->setParamString(0, QStringLiteral("BATEL%"));
    DMBUSCA->CdsConsultaTrajeto->open();
    QCOMPARE(DMBUSCA->CdsConsultaTrajeto->recordCount(), 1);

    naJanela(c, "ac_Trajeto", [&](QDialog *j) {
        // The category comes first because the route needs one: "média" is stored as MÉDIA, with
        // 8,5 for the day and 10 for the night.
        preenche(j, {"edtDescricaoCategoria=média", "edtValorDia=8,5", "edtValorNoite=10"});
        clica(j, "btnCadastraCategoria");
        // Saving a category also selects it in the route's combo, which is why the next step fills
        // in origin and destination and no category.
        QCOMPARE(filho<QComboBox>(j, "cbbCategoria")->currentText(), QStringLiteral("MÉDIA"));
        preenche(j, {"cbbOrigem=BATEL", "cbbDestino=ÁGUA VERDE"});
        // The route's name is put together by the window from the two neighbourhoods; the test
        // never types it.
        QCOMPARE(filho<QLineEdit>(j, "edtTrajeto")->text(), QStringLiteral("BATEL/ÁGUA VERDE"));
        clica(j, "btnCadastra");
    });
    QCOMPARE(descreve(c.caixas()), (QStringList{"info: Categoria MÉDIA cadastrada com sucesso!",
                                                "info: Trajeto BATEL/ÁGUA VERDE cadastrado com sucesso!"}));
    // Ids above 202 are new. The joined row shows that the route points to neighbourhoods 12 and
    // 13 and to the category saved a moment before.
    QCOMPARE(linhas("select t.trajeto, t.id_bairro_origem, t.id_bairro_destino, v.descricao, v.valorDia, v.valorNoite "
                    "from trajeto2009 t join categoria_valor v on v.id_categoria_valor = t.id_categoria_valor "
                    "where t.id_trajeto > 202"),
             QStringList{"BATEL/ÁGUA VERDE|12|13|MÉDIA|8,5|10"});
    // F11 shows the new route in the search it kept; the console's route list has it.
    QCOMPARE(DMBUSCA->CdsConsultaTrajeto->recordCount(), 2);
    QVERIFY(linhas(c.get<QListWidget>("lstTrajeto")).contains(QStringLiteral("BATEL/ÁGUA VERDE")));
}

// Takes two couriers through one window: 2001 is registered, then 1001 is loaded, changed and
// marked as gone. The rest checks that a departed courier is refused a rental both by the lookup
// and by the database procedure.
void TstCadastros::motoqueiroNovoAlteradoEDesligado()
{
    Console c(dados());
    // Declared outside the steps so that the values read in the window can be compared after it
    // has closed.
    QStringList mostrado;
    naJanela(c, "ac_Motoqueiro", [&](QDialog *j) {
        preenche(j, {"edtMatricula=2001", "edtNome=Ana Paula", "edtTelefone=41 99999-0000",
                     "cbbCategoriaDiaria=DIARIA COMUM", "edtLimiteDebito=35,5"});
        clica(j, "btnGravar");
        // Typing a registered number shows that courier.
        preenche(j, {"edtMatricula=1001"});
        // Reads the boxes before the next edit overwrites them; the limit still shows 20 here and
        // is 25 in the final row.
        mostrado = QStringList{filho<QLineEdit>(j, "edtNome")->text(),
                               filho<QComboBox>(j, "cbbCategoriaDiaria")->currentText(),
                               filho<QLineEdit>(j, "edtLimiteDebito")->text(),
                               filho<QComboBox>(j, "cbbSituacao")->currentText()};
        preenche(j, {"cbbSituacao=DESLIGADO", "edtLimiteDebito=25"});
        clica(j, "btnGravar");
        // The name search lists both; choosing a row shows that courier.
        preenche(j, {"edtConsultaNome=ANA "});
        auto *grade = filho<QTableView>(j, "grdMotoqueiro");
        // One match, so row 0 in the next line is sure to be ANA PAULA.
        QCOMPARE(grade->model()->rowCount(), 1);
        const QRect linha = grade->visualRect(grade->model()->index(0, 1));
        // visualRect gives viewport coordinates, so both events go to the viewport and not to the
        // table itself. The click comes before the double click, as with a real mouse.
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, linha.center());
        QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, linha.center());
        QCOMPARE(filho<QLineEdit>(j, "edtMatricula")->text(), QStringLiteral("2001"));
        QCOMPARE(filho<QLineEdit>(j, "edtNome")->text(), QStringLiteral("ANA PAULA"));
    });
    QCOMPARE(mostrado, (QStringList{"JOÃO DA SILVA", "DIARIA COMUM", "20", "TRABALHANDO"}));
    QCOMPARE(descreve(c.caixas()), (QStringList{"info: Motoqueiro 2001 cadastrado com sucesso!",
                                                "info: Motoqueiro 1001 atualizado com sucesso!"}));
    // The last two columns test the departure date. 1001 gives 0 and 1, a date that is today's;
    // 2001 gives 1 and an empty cell, because comparing a null date yields null. 'localtime' is
    // needed since SQLite's 'now' is UTC and may already be on another day.
    QCOMPARE(linhas("select nr_matricula, nome, telefone, id_categoria_diaria, vl_limite_debito, "
                    "dt_saida is null, date(dt_saida) = date('now', 'localtime') from tb_motoqueiro "
                    "where nr_matricula in (1001, 2001) order by nr_matricula"),
             (QStringList{"1001|JOÃO DA SILVA||1|25|0|1", "2001|ANA PAULA|41 99999-0000|1|35,5|1|"}));
    // A courier who left stays registered and is not rented a radio.
    c.caixas().clear();
    // The lookup does not throw for a departed courier: it shows a message and returns a record
    // with an empty name.
    QCOMPARE(BuscaMotoqueiro(QStringLiteral("1001")).Nome, QString());
    QCOMPARE(descreve(c.caixas()),
             QStringList{"info: Motoqueiro não localizado,verifique o numero da matricula !"});
    // Calls the procedure directly, past the windows and their checks, so the refusal has to come
    // from the database side.
    db::DirectStatement locacao(DM->SQLConnection(), QStringLiteral("locacao"));
    locacao.setText(QStringLiteral("exec pri_locacao :aRadio,:aMatricula,:aUsuario,:aCategoria,:aPagamento,:aValor,:aStatus"));
    // The first entry spells out std::pair and so fixes the element type; the bare braces after it
    // are converted to that type.
    for (const auto &[nome, v] : {std::pair{"aRadio", 101}, {"aMatricula", 1001}, {"aUsuario", 1},
                                  {"aCategoria", 1}, {"aStatus", 2}})
        locacao.setInteger(QString::fromLatin1(nome), v);
    locacao.setFloat(QStringLiteral("aPagamento"), 0);
    locacao.setFloat(QStringLiteral("aValor"), 15.2);
    // Passes for core::Error or a type derived from it; the count below then shows that no rental
    // row was left behind.
    QVERIFY_THROWS_EXCEPTION(core::Error, locacao.openWrite());
    QCOMPARE(valor("select count(*) from tb_locacao_radio where nr_matricula = 1001").toInt(), 0);
}

// Covers the gap between typing a number that is free and saving it. The save has to go out as a
// new registration and fail on the duplicate, not turn into an update of the other station's row.
void TstCadastros::motoqueiroCadastradoPorOutraEstacaoNaoESobrescrito()
{
    Console c(dados());
    naJanela(c, "ac_Motoqueiro", [&](QDialog *j) {
        preenche(j, {"edtMatricula=2001", "edtNome=ANA", "cbbCategoriaDiaria=ISENTO", "edtLimiteDebito=0"});
        // Meanwhile another workstation registers 2001.
        c.fixture().exec(QStringLiteral("insert into tb_motoqueiro (nr_matricula, nome, vl_limite_debito) "
                                        "values (2001, 'OUTRO', 5)"));
        clica(j, "btnGravar");
    });
    QCOMPARE(descreve(c.caixas()), QStringList{"erro: Já existe um motoqueiro com a matrícula 2001"});
    // OUTRO and 5 are the other station's values; ANA and 0 would mean that its row had been
    // overwritten.
    QCOMPARE(linhas("select nome, vl_limite_debito from tb_motoqueiro where nr_matricula = 2001"),
             QStringList{"OUTRO|5"});
}

// Registers a radio that is in repair from the start, corrects the serial of a rented one, and
// checks that the rental lookup goes by the stored status.
void TstCadastros::radioEmManutencaoNaoELocado()
{
    Console c(dados());
    naJanela(c, "ac_rdCadastro", [&](QDialog *j) {
        preenche(j, {"edtRadio=201", "edtSerial=sn-0201", "edtModelo=talkabout", "cbbStatus=EM MANUTENÇÃO"});
        clica(j, "btnGravar");
        // Three radios of the starting data plus 201.
        QCOMPARE(filho<QTableView>(j, "grdRadio")->model()->rowCount(), 4);
        preenche(j, {"edtRadio=103"});
        QCOMPARE(filho<QLineEdit>(j, "edtSituacaoCadastro")->text(), QStringLiteral("RÁDIO LOCADO AO MOTOQUEIRO 1004"));
        // The rented radio's serial can be corrected; it stays rented.
        preenche(j, {"edtSerial=SN-0103-B"});
        clica(j, "btnGravar");
    });
    QCOMPARE(descreve(c.caixas()), (QStringList{"info: Rádio 201 cadastrado com sucesso!",
                                                "info: Rádio 103 atualizado com sucesso!"}));
    // 103 keeps status 2 although its record was saved again, and 201 has status 3, with serial
    // and model turned into capitals.
    QCOMPARE(linhas("select cd_radio, nr_serial, ds_modelo, id_status from tb_radio where cd_radio in (103, 201) "
                    "order by cd_radio"),
             (QStringList{"103|SN-0103-B||2", "201|SN-0201|TALKABOUT|3"}));
    // A radio in repair is refused by the rental's check and by the server.
    QVERIFY_THROWS_EXCEPTION(core::Refusal, VerificaRadioDisponivel(QStringLiteral("201")));
    // Changes nothing but the status. The lookup accepts the radio right after, which proves that
    // the status alone had caused the refusal.
    c.fixture().exec(QStringLiteral("update tb_radio set id_status = 1 where cd_radio = 201"));
    QCOMPARE(VerificaRadioDisponivel(QStringLiteral("201")).Serial, QStringLiteral("SN-0201"));
}

// Calls the stored procedures with arguments the windows would have stopped, so the procedures'
// own checks are what is tested. The values bind to :p0, :p1 and so on in list order.
void TstCadastros::procedimentosRecusam_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<QString>("erro");
    // One character over the limit of 50 that the city and neighbourhood rows expect.
    const QString nome51 = QString(51, QLatin1Char('A'));
    QTest::newRow("cidade longa") << "pri_cidade_cad :p0,:p1,:p2" << QVariantList{nome51, "PR", 1}
                                  << "O nome da cidade aceita no máximo 50 caracteres";
    QTest::newRow("bairro de cidade inexistente") << "pri_bairro_cad :p0,:p1,:p2" << QVariantList{"NOVO", 99, 1}
                                                  << "Cidade não cadastrada";
    QTest::newRow("bairro longo") << "pri_bairro_cad :p0,:p1,:p2" << QVariantList{nome51, 1, 1}
                                  << "O nome do bairro aceita no máximo 50 caracteres";
    // Origin 99 does not exist while destination 12 does, so the message has to name the origin.
    QTest::newRow("trajeto de bairro inexistente") << "pri_trajeto_cad :p0,:p1,:p2,:p3" << QVariantList{99, 12, 1, 1}
                                                   << "Bairro de origem não cadastrado";
    // 12 and 13 are real neighbourhoods, which lets the call get as far as the category check.
    QTest::newRow("trajeto de categoria inexistente")
        << "pri_trajeto_cad :p0,:p1,:p2,:p3" << QVariantList{12, 13, 99, 1} << "Categoria de valor não cadastrada";
    // 0.0 is written with a decimal point to make the QVariant a double, because the test picks
    // the binding from the type.
    QTest::newRow("motoqueiro de categoria inexistente")
        << "pri_motoqueiro_cad :p0,:p1,:p2,:p3,:p4,:p5,:p6,:p7" << QVariantList{2001, "ANA", "", 99, 0.0, "", 1, 1}
        << "Categoria diária não cadastrada";
    // The seventh value tells a new registration (1) from a change (0). With 0 the procedure has
    // to find 2001, which is not registered.
    QTest::newRow("motoqueiro alterado que não existe")
        << "pri_motoqueiro_cad :p0,:p1,:p2,:p3,:p4,:p5,:p6,:p7" << QVariantList{2001, "ANA", "", 1, 0.0, "", 0, 1}
        << "Motoqueiro 2001 não cadastrado";
    QTest::newRow("motoqueiro com nome longo")
        << "pri_motoqueiro_cad :p0,:p1,:p2,:p3,:p4,:p5,:p6,:p7"
        << QVariantList{2001, QString(81, QLatin1Char('A')), "", 1, 0.0, "", 1, 1}
        << "O nome do motoqueiro aceita no máximo 80 caracteres";
    // Status 2 is the rented one; a radio reaches it through a rental and cannot be registered
    // with it.
    QTest::newRow("rádio com status de locado")
        << "pri_radio_cad :p0,:p1,:p2,:p3,:p4,:p5" << QVariantList{201, "SN", "", 2, 1, 1} << "Situação do rádio inválida";
    QTest::newRow("rádio repetido") << "pri_radio_cad :p0,:p1,:p2,:p3,:p4,:p5" << QVariantList{101, "SN", "", 1, 1, 1}
                                    << "Já existe um rádio com o número 101";
    QTest::newRow("cancelamento de locação inexistente")
        << "pri_locacao_cancela :p0,:p1,:p2" << QVariantList{99, "ENGANO", 1} << "Locação não encontrada";
    QTest::newRow("recebimento de motoqueiro inexistente")
        << "pri_motoqueiro_recebimento :p0,:p1,:p2" << QVariantList{9999, 10.0, 1} << "Motoqueiro não cadastrado";
}

// Binds one row's values, runs the procedure and expects core::Error with the given text, then
// compares the tables with the snapshot taken before.
void TstCadastros::procedimentosRecusam()
{
    QFETCH(QString, comando);
    QFETCH(QVariantList, valores);
    QFETCH(QString, erro);
    Console c(dados());
    const QString antes = cadastros::retratoCadastros(c.fixture());
    db::DirectStatement q(DM->SQLConnection(), QStringLiteral("chamada"));
    q.setText(QStringLiteral("exec ") + comando);
    for (int i = 0; i < valores.size(); ++i) {
        const QString nome = QStringLiteral("p%1").arg(i);
        const QVariant &v = valores.at(i);
        // The type in the row chooses the setter: whole numbers, decimals, and text for the rest,
        // an empty string included.
        if (v.typeId() == QMetaType::Int)
            q.setInteger(nome, v.toInt());
        else if (v.typeId() == QMetaType::Double)
            q.setFloat(nome, v.toDouble());
        else
            q.setString(nome, v.toString());
    }
    try {
        q.exec();
        // Reached when the call went through. QFAIL records the failure and leaves the test, so it
        // does not land in the catch below.
        QFAIL("the procedure did not refuse");
    } catch (const core::Error &e) {
        // Looks for the text inside the message, so words added around it do not matter.
        QVERIFY2(e.message().contains(erro), qPrintable(e.message()));
    }
    QCOMPARE(cadastros::retratoCadastros(c.fixture()), antes);
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstCadastros)
#include "tst_cadastros.moc"
