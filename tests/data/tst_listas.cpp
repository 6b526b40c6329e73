// The list builders: which query afresh, which read the open query, order,
// duplicates, empty results.
#include "data/UDMBUSCA.h"
#include "data/services/listas.h"
#include "data/udmMotoqueiro.h"
#include "tests/support/fixture.h"

#include <QtTest>

using testsupport::AppFixture;
using testsupport::CommandLog;

namespace {

// Checks the functions that fill the program's lists from the database, above all when they query
// again. Some builders open their dataset once and afterwards read the rows it already holds; the
// radio panel and the on-duty list query at each call. The tests tell the two apart by adding a
// row between two builds, then comparing the lists and counting the openings in a CommandLog. Each
// slot has its own AppFixture, so a dataset opened in one does not serve the next.
const char *const kRadios =
    "INSERT INTO tb_motoqueiro (nr_matricula, nome) VALUES (1001, 'JOAO'), (1002, 'PEDRO'), (1003, 'ANA');"
    "INSERT INTO tb_radio (cd_radio, nr_serial) VALUES (12, 'SN12'), (7, 'SN7'), (30, 'SN30');"
    "INSERT INTO tb_locacao_radio (nr_matricula, cd_radio) VALUES (1001, 12), (1002, 7);";

// Counts the times one dataset was really opened on the database. The component name must match
// exactly, and events of other kinds are passed over.
int opens(const CommandLog &log, const QString &component)
{
    int n = 0;
    for (const db::CommandEvent &e : log.events())
        if (e.kind == db::CommandEvent::Kind::CachedOpen && e.component == component)
            ++n;
    return n;
}

} // namespace

class TstListas : public QObject {
    Q_OBJECT
private slots:
    void ordemDoServidorEDuplicatas();
    void resultadoVazioDaListaVazia();
    void listasGuardadasNaoConsultamDeNovo_data();
    void listasGuardadasNaoConsultamDeNovo();
    void painelEPlantaoConsultamSempre();
    void consultaFicaAbertaAposAUltimaLinha();
};

void TstListas::ordemDoServidorEDuplicatas()
{
    // Keys are inserted as 3, 1, 2, 4, so the expected list can be neither the order of insertion
    // nor the alphabetical one, which would put BATEL first.
    AppFixture fx(QStringLiteral(
        "INSERT INTO bairro (id_bairro, bairro) VALUES (3, 'PORTÃO'), (1, 'CENTRO'), (2, 'BATEL'), (4, 'CENTRO');"));
    // "select * from bairro " asks for no order: the rows as the server sends
    // them (here by key), the two CENTRO kept.
    QCOMPARE(CarregaBairros(), (QStringList{"CENTRO", "BATEL", "PORTÃO", "CENTRO"}));
}

void TstListas::resultadoVazioDaListaVazia()
{
    AppFixture fx;
    QVERIFY(CarregaBairros().isEmpty());
    QVERIFY(CarregaTrajetos().isEmpty());
    QVERIFY(CarregaPainelRadios().isEmpty());
    QVERIFY(CarregaMotoqueirosPlantao().isEmpty());
    QVERIFY(CarregaMotoqueirosAtivos().isEmpty());
}

// Each row pairs a dataset with an insert that would lengthen its list if the builder queried
// again. The name must be the one the log reports, and it is also the key of the builders map in
// the test.
void TstListas::listasGuardadasNaoConsultamDeNovo_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("insert");
    QTest::newRow("bairros") << "CdsListaBairro" << "INSERT INTO bairro (id_bairro, bairro) VALUES (9, 'NOVO');";
    QTest::newRow("cidades") << "CdsListaCidade" << "INSERT INTO cidade (id_cidade, cidade) VALUES (9, 'NOVA');";
    QTest::newRow("categorias") << "CdsCategoriaTelefone"
                                << "INSERT INTO categoria_telefone (id_categoria, categoria_telefone) VALUES (9, 'NOVA');";
    QTest::newRow("ruas") << "CdsListaRuabairro"
                          << "INSERT INTO logradouro (id_logradouro, logradouro, nome_logradouro) VALUES (9, 'RUA', 'NOVA');";
    QTest::newRow("trajetos") << "CdsListaTrajeto"
                              << "INSERT INTO trajeto2009 (id_trajeto, trajeto, id_categoria_valor) VALUES (9, 'NOVO', 1);";
    QTest::newRow("motoqueiros ativos") << "CdsListaMotoqueiro"
                                        << "INSERT INTO tb_motoqueiro (nr_matricula, nome) VALUES (1009, 'NOVO');";
}

void TstListas::listasGuardadasNaoConsultamDeNovo()
{
    QFETCH(QString, component);
    QFETCH(QString, insert);
    // One row per list, whichever list is under test, so each builder starts from exactly one
    // entry. The route also needs the value category 1, which the insert for "trajetos" refers to
    // as well.
    AppFixture fx(QStringLiteral(
        "INSERT INTO cidade (id_cidade, cidade) VALUES (1, 'CURITIBA');"
        "INSERT INTO bairro (id_bairro, bairro, id_cidade) VALUES (1, 'CENTRO', 1);"
        "INSERT INTO categoria_telefone (id_categoria, categoria_telefone) VALUES (1, 'RESIDENCIAL');"
        "INSERT INTO logradouro (id_logradouro, logradouro, nome_logradouro, id_bairro) VALUES (1, 'RUA', 'XV', 1);"
        "INSERT INTO categoria_valor (id_categoria_valor, descricao, valorDia) VALUES (1, 'CURTA', 7);"
        "INSERT INTO trajeto2009 (id_trajeto, trajeto, id_categoria_valor) VALUES (1, 'CENTRO/CENTRO', 1);"
        "INSERT INTO tb_motoqueiro (nr_matricula, nome) VALUES (1001, 'JOAO');"));
    // The data table carries only strings, so this map turns the dataset name into the function to
    // call. A name missing here yields an empty std::function, and calling that throws: a new data
    // row needs its entry here too.
    const QMap<QString, std::function<QStringList()>> builders{
        {"CdsListaBairro", CarregaBairros},
        {"CdsListaCidade", CarregaCidades},
        {"CdsCategoriaTelefone", CarregaCategoriasTelefone},
        {"CdsListaRuabairro", CarregaRuasBairros},
        {"CdsListaTrajeto", CarregaTrajetos},
        {"CdsListaMotoqueiro", CarregaMotoqueirosAtivos},
    };
    const auto build = builders.value(component);

    CommandLog log;
    const QStringList first = build();
    // Without this check two empty lists would compare equal below and prove nothing about stored
    // rows.
    QCOMPARE(first.size(), 1);
    fx.exec(insert);
    const QStringList second = build();
    // One query only: the second list is read from the rows of the first
    // opening, without the row added in between.
    QCOMPARE(opens(log, component), 1);
    QCOMPARE(second, first);
}

void TstListas::painelEPlantaoConsultamSempre()
{
    AppFixture fx(QString::fromLatin1(kRadios));
    CommandLog log;
    // The radio code is padded to three digits and followed by the rider's number and name: radio
    // 7 rented to 1002 gives "007 - 1002 PEDRO". Radio 12 was inserted first but comes second, and
    // radio 30 is absent because nobody has rented it.
    QCOMPARE(CarregaPainelRadios(), (QStringList{"007 - 1002 PEDRO", "012 - 1001 JOAO"}));
    QCOMPARE(CarregaMotoqueirosPlantao(), (QStringList{"1002", "1001"}));

    // Both the radio and the rider are already in kRadios; the rental alone brings them into the
    // two lists.
    fx.exec(QStringLiteral("INSERT INTO tb_locacao_radio (nr_matricula, cd_radio) VALUES (1003, 30);"));
    QCOMPARE(CarregaPainelRadios(), (QStringList{"007 - 1002 PEDRO", "012 - 1001 JOAO", "030 - 1003 ANA"}));
    QCOMPARE(CarregaMotoqueirosPlantao(), (QStringList{"1002", "1001", "1003"}));
    // Two calls, two openings. A count of 1 would mean the panel had begun to show stored rentals.
    QCOMPARE(opens(log, QStringLiteral("CdsListaRadioMoto")), 2);
    QCOMPARE(opens(log, QStringLiteral("CdsListaMotoPlantao")), 2);
}

void TstListas::consultaFicaAbertaAposAUltimaLinha()
{
    AppFixture fx(QString::fromLatin1(kRadios));
    // The returned list is ignored, as only the state left behind matters. The dataset stays open
    // on its end, so code that reads it afterwards has to move back to a row first.
    CarregaPainelRadios();
    QVERIFY(DMBUSCA->CdsListaRadioMoto->isOpen());
    QVERIFY(DMBUSCA->CdsListaRadioMoto->eof());
    // The same holds for a list whose dataset lives in the other data module, DMMotoqueiro.
    CarregaMotoqueirosAtivos();
    QVERIFY(DMMotoqueiro->CdsListaMotoqueiro->isOpen());
    QVERIFY(DMMotoqueiro->CdsListaMotoqueiro->eof());
}

QTEST_GUILESS_MAIN(TstListas)
#include "tst_listas.moc"
