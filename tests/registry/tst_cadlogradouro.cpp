// The street registry window: its lists, the three combo exits, the
// registration and the fetch of the street list that follows it.
#include "tests/registry/apoio.h"
#include "tests/support/comandos.h"
#include "tests/support/gui.h"

#include "data/UDMBUSCA.h"
#include "platform/ui/messages.h"
#include "registry/estado.h"
#include "registry/ufrmCliente.h"
#include "registry/ufrmcadLogradouro.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using testsupport::filho;
using Kind = db::CommandEvent::Kind;

namespace {

// Reads the entries in list order, so one QCOMPARE against the expected QStringList checks
// content, order and number together. An empty combo gives an empty list.
QStringList entradas(QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Sets the three program-wide ids to one value, which need not be zero: init() passes 0, saida()
// passes -1 to spot an untouched id, and cadastroSemSairDosCombos() passes 12 as a leftover. The
// ids are not members of the window and outlive it, so a test that depends on them sets them
// before abre().
void zeraIds(qint32 valor)
{
    IdBairroInicioLogradouro = valor;
    IdBairroFimLogradouro = valor;
    IdCidadeLogradouro = valor;
}

// Gives the global that belongs to the combo of that name, so a data row can name its combo as
// text. A name other than those of the two neighbourhood combos falls through to the city id; it
// is not rejected.
qint32 &idDe(const QString &combo)
{
    if (combo == QLatin1String("cbbBairroI"))
        return IdBairroInicioLogradouro;
    if (combo == QLatin1String("cbbBairroF"))
        return IdBairroFimLogradouro;
    return IdCidadeLogradouro;
}

} // namespace

// Drives the street window through its own widgets and compares the boxes shown
// (ScriptedMessages), the commands sent (CommandLog) and the rows stored (fixture). Qt Test runs
// init() and cleanup() around each data row as well as each plain test, so a street registered by
// one row is gone for the next. Where a test creates its log matters: before abre() it also
// records the opening, after preenche() just what the button does.
class TstCadLogradouro : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init() can build a new one for the next run and cleanup() can
    // destroy it once the window, a local of the test, is already gone.
    std::unique_ptr<testsupport::AppFixture> fixture;

    // The caller owns the window, which closes for good when the test returns. A window that does
    // not become active only gives a warning here, but the tests that move the focus depend on it:
    // Qt hands the keyboard focus to a widget only while its window is active.
    std::unique_ptr<TfrmCadLogradouro> abre()
    {
        auto janela = std::make_unique<TfrmCadLogradouro>();
        if (!testsupport::ativa(janela.get()))
            qWarning("window not active");
        return janela;
    }

    // Fills a street and leaves the three list combos on their entries.
    void preenche(QWidget *janela)
    {
        // "Rodovia" is none of the six entries that criacao() expects in this combo, so the street
        // type is registered as free text.
        auto *tipo = filho<QComboBox>(janela, "cbbLogradouro");
        tipo->setFocus();
        QTest::keyClicks(tipo, QStringLiteral("Rodovia"));
        QTest::keyClicks(filho<QLineEdit>(janela, "edtNomeLogradouro"), QStringLiteral("DOS BANDEIRANTES"));
        // Leaving a combo is what resolves its id, so each one is focused, typed into and left by
        // Tab. The beginnings complete to CENTRO (10), ÁGUA BRANCA (13) and GUARULHOS (2), the ids
        // cadastro() expects. "ÁG" is not plain ASCII, hence fromUtf8.
        for (auto [combo, digitado] : {std::pair{"cbbBairroI", "CEN"}, std::pair{"cbbBairroF", "ÁG"},
                                       std::pair{"cbbCidade", "GUA"}}) {
            auto *c = filho<QComboBox>(janela, combo);
            c->setFocus();
            QTest::keyClicks(c, QString::fromUtf8(digitado));
            testsupport::tab();
        }
        QTest::keyClicks(filho<QLineEdit>(janela, "edtAntiga"), QStringLiteral("ESTRADA VELHA"));
        QTest::keyClicks(filho<QLineEdit>(janela, "edtCep"), QStringLiteral("07100-000"));
        // A marker rather than a real state code: cadastro() searches the parameters of the
        // recorded commands for "ZQ", so the value must not occur anywhere else in the data.
        QTest::keyClicks(filho<QLineEdit>(janela, "edtUf"), QStringLiteral("ZQ"));
        QTest::keyClicks(filho<QLineEdit>(janela, "edtReferencia"), QStringLiteral("KM 10"));
    }

private slots:
    void init()
    {
        fixture = std::make_unique<testsupport::AppFixture>(apoio::dadosCadastro());
        // The globals survive the previous fixture, so ids resolved by one test would otherwise
        // reach the next window.
        zeraIds(0);
    }

    // Runs even after a failed comparison, because QCOMPARE leaves the test function by returning
    // from it.
    void cleanup() { fixture.reset(); }

    void criacao()
    {
        ui::ScriptedMessages mensagens;
        // Created before the window, since the neighbourhood list is opened while the window is
        // being built and that one opening is counted below.
        testsupport::CommandLog log;
        auto janela = abre();
        QCOMPARE(janela->windowTitle(), QStringLiteral("Cadastro de Ruas"));
        // This is id order, not alphabetical order: 10, 11, 12, 13. The position counts elsewhere:
        // index 2 in saida_data() is VILA NOVA.
        const QStringList bairros{"CENTRO", "VILA NOVA ESPERANÇA", "VILA NOVA", "ÁGUA BRANCA"};
        QCOMPARE(entradas(filho<QComboBox>(janela.get(), "cbbBairroI")), bairros);
        QCOMPARE(entradas(filho<QComboBox>(janela.get(), "cbbBairroF")), bairros);
        QCOMPARE(entradas(filho<QComboBox>(janela.get(), "cbbCidade")), (QStringList{"SÃO PAULO", "GUARULHOS"}));
        // The blanks after "Praça" and "Travessa" belong to the entries and are compared too.
        QCOMPARE(entradas(filho<QComboBox>(janela.get(), "cbbLogradouro")),
                 (QStringList{"Alameda", "Avenida", "BR", "Praça ", "Rua", "Travessa "}));
        // The second neighbourhood list reads the rows already held.
        QCOMPARE(testsupport::enviados(log, "CdsListaBairro", Kind::CachedOpen).size(), 1);
        // A QComboBox normally selects its first entry when an empty list is filled, so an empty
        // text here shows that the window drops that selection.
        for (const char *c : {"cbbLogradouro", "cbbBairroI", "cbbBairroF", "cbbCidade"})
            QCOMPARE(filho<QComboBox>(janela.get(), c)->currentText(), QString());
        // findChildren searches the whole tree, so the line edits inside the editable combos are
        // checked as well.
        for (QLineEdit *e : janela->findChildren<QLineEdit *>())
            QCOMPARE(e->text(), QString());
        QVERIFY(mensagens.texts().isEmpty());
    }

    // A row either types a beginning or picks an entry by index. "cen" completes to CENTRO, shows
    // its box and leaves 10 in the id. An id of -1 means that the value set before the window
    // opened must still be there, as with free text and an empty combo.
    void saida_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<int>("escolha");   // an entry chosen from the list; -1: typed only
        QTest::addColumn<QString>("textoFinal");
        QTest::addColumn<QStringList>("caixas");
        QTest::addColumn<qint32>("id");
        QTest::newRow("start neighbourhood") << "cbbBairroI" << "cen" << -1 << "CENTRO"
                                             << QStringList{"Vbairro inicio  10"} << 10;
        QTest::newRow("end neighbourhood") << "cbbBairroF" << "Águ" << -1 << "ÁGUA BRANCA"
                                           << QStringList{"bairro f 13"} << 13;
        QTest::newRow("city") << "cbbCidade" << "gua" << -1 << "GUARULHOS" << QStringList{"variavel cidade 2"} << 2;
        // VILA NOVA begins VILA NOVA ESPERANÇA, which comes first in the list.
        QTest::newRow("earlier row with that beginning") << "cbbBairroI" << "" << 2 << "VILA NOVA ESPERANÇA"
                                                         << QStringList{"Vbairro inicio  11"} << 11;
        // "XPTO" begins no entry, so the text stays as typed, no box appears and the id is left
        // alone.
        QTest::newRow("free text") << "cbbBairroF" << "XPTO" << -1 << "XPTO" << QStringList() << -1;
        QTest::newRow("empty") << "cbbCidade" << "" << -1 << "" << QStringList() << -1;
    }

    void saida()
    {
        QFETCH(QString, combo);
        QFETCH(QString, digitado);
        QFETCH(int, escolha);
        QFETCH(QString, textoFinal);
        QFETCH(QStringList, caixas);
        QFETCH(qint32, id);
        ui::ScriptedMessages mensagens;
        // No list row has the id -1 and "not informed" is 0, so -1 can be told from both results
        // when the ids are read back.
        zeraIds(-1);
        auto janela = abre();
        auto *c = filho<QComboBox>(janela.get(), combo.toLatin1().constData());
        c->setFocus();
        // Choosing by index sets the text without a keystroke. The row that does this types
        // nothing afterwards, so the exit has just the text "VILA NOVA" to resolve, and the first
        // entry beginning with it is VILA NOVA ESPERANÇA, id 11.
        if (escolha >= 0)
            c->setCurrentIndex(escolha);
        QTest::keyClicks(c, digitado);
        testsupport::tab();
        QCOMPARE(c->currentText(), textoFinal);
        QCOMPARE(mensagens.texts(), caixas);
        QCOMPARE(idDe(combo), id);
        // An exit may write its own id and no other; a mix-up between start and end neighbourhood
        // would show here.
        for (const char *outro : {"cbbBairroI", "cbbBairroF", "cbbCidade"})
            if (combo != QLatin1String(outro))
                QCOMPARE(idDe(QLatin1String(outro)), -1);
    }

    // The nine values in order with user 1; the state code goes nowhere; the
    // street list is fetched again; the window stays with its boxes.
    void cadastro()
    {
        ui::ScriptedMessages mensagens;
        auto janela = abre();
        preenche(janela.get());
        // The three exits in preenche() each showed a box with an id. They are dropped so that the
        // final comparison sees just what the registration says.
        mensagens.clear();
        testsupport::CommandLog log;
        filho<QPushButton>(janela.get(), "btnCadastra")->click();
        QVERIFY2(mensagens.errors().isEmpty(), qPrintable(mensagens.errors().join('|')));
        const auto execs = testsupport::enviados(log, "Proc_cadLogradouro", Kind::ProcedureExec);
        QCOMPARE(execs.size(), 1);
        QCOMPARE(execs.first().text, QStringLiteral("proc_cad_logradouro"));
        // The order is that of the procedure's parameters, not of the window: the start
        // neighbourhood 10 is third, while the end neighbourhood 13 comes last, after city 2 and
        // user 1. The names are compared separately below, so a swap of two ids cannot pass.
        QCOMPARE(testsupport::valores(execs.first()),
                 (QVariantList{"Rodovia", "DOS BANDEIRANTES", 10, "KM 10", "07100-000", "ESTRADA VELHA", 2, 1, 13}));
        QStringList nomes;
        for (const db::Param &p : execs.first().params)
            nomes << p.name;
        QCOMPARE(nomes, (QStringList{"LOGRADOURO", "NOME_LOGRADOURO", "IDBAIRRO", "REFERENCIA", "CEP", "ANTIGA",
                                     "idcidade", "idusuario", "idbairrof"}));
        for (const db::CommandEvent &e : log.events())
            for (const db::Param &p : e.params)
                QVERIFY(p.value.toString() != QLatin1String("ZQ"));
        QCOMPARE(mensagens.texts(), QStringList{"Logradouro cadastrado com sucesso!"});
        // Closed and opened again after the success message.
        QCOMPARE(testsupport::enviados(log, "CdsListaRuabairro", Kind::CachedOpen).size(), 1);
        QVERIFY(DMBUSCA->CdsListaRuabairro->isOpen());
        // The list shows a street as type, name and start neighbourhood joined into one text.
        // Finding it proves that the reopened list was read after the insert.
        QVERIFY(DMBUSCA->CdsListaRuabairro->locate(QStringLiteral("RuaBairro"),
                                                   QStringLiteral("Rodovia DOS BANDEIRANTES - CENTRO")));
        // Read from the table itself, so the test does not rest on the parameters alone: a
        // procedure that stored 10 and 13 the wrong way round would fail here.
        const auto gravado = fixture->rows(QStringLiteral(
            "select logradouro, id_bairro, id_bairro_fim, id_cidade, cep, antiga, referencia, id_usuario "
            "from logradouro where nome_logradouro = 'DOS BANDEIRANTES'"));
        QCOMPARE(gravado.size(), 1);
        QCOMPARE(gravado.first(), (QVector<QVariant>{"Rodovia", 10, 13, 2, "07100-000", "ESTRADA VELHA", "KM 10", 1}));
        QVERIFY(janela->isVisible());
        QCOMPARE(filho<QLineEdit>(janela.get(), "edtNomeLogradouro")->text(), QStringLiteral("DOS BANDEIRANTES"));
        QCOMPARE(filho<QComboBox>(janela.get(), "cbbBairroF")->currentText(), QStringLiteral("ÁGUA BRANCA"));
    }

    // Pressing Cadastra twice sends the procedure twice with the same values.
    void cadastroDuasVezes()
    {
        ui::ScriptedMessages mensagens;
        auto janela = abre();
        preenche(janela.get());
        testsupport::CommandLog log;
        auto *cadastra = filho<QPushButton>(janela.get(), "btnCadastra");
        cadastra->click();
        cadastra->click();
        const auto execs = testsupport::enviados(log, "Proc_cadLogradouro", Kind::ProcedureExec);
        QCOMPARE(execs.size(), 2);
        // Equal values show that the first press changed neither the boxes nor the resolved ids.
        QCOMPARE(testsupport::valores(execs.at(0)), testsupport::valores(execs.at(1)));
        QCOMPARE(testsupport::enviados(log, "CdsListaRuabairro", Kind::CachedOpen).size(), 2);
        QVERIFY(mensagens.errors().isEmpty());
    }

    void cadastroErroDoServidor()
    {
        ui::ScriptedMessages mensagens;
        auto janela = abre();
        preenche(janela.get());
        filho<QLineEdit>(janela.get(), "edtNomeLogradouro")->clear();   // the server refuses a street without a name
        // Opened before the log is created, so this opening is not counted. The count of 0 below
        // then means that a refused registration leaves the list as it was.
        DMBUSCA->CdsListaRuabairro->open();
        mensagens.clear();
        testsupport::CommandLog log;
        filho<QPushButton>(janela.get(), "btnCadastra")->click();
        QCOMPARE(mensagens.errors().size(), 1);
        // Counts boxes of all kinds, so the error is the sole box and no success message followed
        // it.
        QCOMPARE(mensagens.boxes().size(), 1);
        QCOMPARE(testsupport::enviados(log, "CdsListaRuabairro", Kind::CachedOpen).size(), 0);
        QVERIFY(janela->isVisible());
        QCOMPARE(filho<QLineEdit>(janela.get(), "edtCep")->text(), QStringLiteral("07100-000"));
    }

    // Combos not left: resolved from their text at registration, never
    // sending what an earlier window left in the ids.
    void cadastroSemSairDosCombos_data()
    {
        QTest::addColumn<QString>("bairroInicio");
        QTest::addColumn<QString>("bairroFim");
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<QList<qint32>>("ids");   // start, city, end; empty: refused
        QTest::addColumn<QString>("recusa");
        // "vila nova e" is long enough to pass over VILA NOVA and reach VILA NOVA ESPERANÇA, 11.
        // With the start at 10 and the city at 2, the three ids differ, so a swap would be seen.
        QTest::newRow("typed, not left") << "cen" << "vila nova e" << "guar" << QList<qint32>{10, 2, 11} << "";
        QTest::newRow("empty sends not informed") << "cen" << "" << "" << QList<qint32>{10, 0, 0} << "";
        QTest::newRow("neighbourhood not in the list") << "PARAÍSO" << "" << "" << QList<qint32>() << "PARAÍSO";
        QTest::newRow("city not in the list") << "cen" << "" << "RECIFE" << QList<qint32>() << "RECIFE";
    }

    void cadastroSemSairDosCombos()
    {
        QFETCH(QString, bairroInicio);
        QFETCH(QString, bairroFim);
        QFETCH(QString, cidade);
        QFETCH(QList<qint32>, ids);
        QFETCH(QString, recusa);
        ui::ScriptedMessages mensagens;
        // The leftovers, 12 for both neighbourhoods and 1 for the city, are ids of existing rows.
        // The server would accept them, so just the comparison with the expected ids can reveal
        // that they were sent. No row expects them in those places.
        zeraIds(12);   // left by an earlier window
        IdCidadeLogradouro = 1;
        auto janela = abre();
        filho<QLineEdit>(janela.get(), "edtNomeLogradouro")->setText(QStringLiteral("NOVA"));
        for (auto [combo, digitado] : {std::pair{"cbbBairroI", bairroInicio}, std::pair{"cbbBairroF", bairroFim},
                                       std::pair{"cbbCidade", cidade}}) {
            // Typed without the focus ever moving: no exit runs.
            QTest::keyClicks(filho<QComboBox>(janela.get(), combo), digitado);
        }
        // keyClicks delivers keys to the widget it is given without moving the focus. This check
        // makes sure that no exit ran, as otherwise the test would repeat saida().
        QCOMPARE(QApplication::focusWidget(), filho<QWidget>(janela.get(), "cbbLogradouro"));
        testsupport::CommandLog log;
        filho<QPushButton>(janela.get(), "btnCadastra")->click();
        if (!recusa.isEmpty()) {
            QCOMPARE(mensagens.errors().size(), 1);
            QVERIFY2(mensagens.errors().first().contains(recusa), qPrintable(mensagens.errors().first()));
            // The refusal must come before anything is sent, so an unknown name never reaches the
            // database as 0 or as a leftover id.
            QVERIFY(log.writes().isEmpty());
            return;
        }
        QVERIFY2(mensagens.errors().isEmpty(), qPrintable(mensagens.errors().join('|')));
        const auto execs = testsupport::enviados(log, "Proc_cadLogradouro", Kind::ProcedureExec);
        QCOMPARE(execs.size(), 1);
        const QVariantList v = testsupport::valores(execs.first());
        // Positions 2, 6 and 8 are IDBAIRRO, idcidade and idbairrof, as in the parameter names
        // listed in cadastro().
        QCOMPARE((QList<qint32>{v.at(2).toInt(), v.at(6).toInt(), v.at(8).toInt()}), ids);
    }

    // What makes two registrations one street: type, name, start
    // neighbourhood and city. Without a start neighbourhood each
    // registration is a street of its own; a street found again is brought
    // up to date (its postal code here), and no other street moves.
    void mesmaRuaOuOutra_data()
    {
        QTest::addColumn<QString>("bairro1");
        QTest::addColumn<QString>("cidade1");
        QTest::addColumn<QString>("bairro2");
        QTest::addColumn<QString>("cidade2");
        QTest::addColumn<QStringList>("ruas");   // city|cep of each row, oldest first
        QTest::newRow("no neighbourhood, another city")
            << "" << "SÃO" << "" << "GUA" << QStringList{"1|11111-111", "2|22222-222"};
        QTest::newRow("no neighbourhood, same city")
            << "" << "SÃO" << "" << "SÃO" << QStringList{"1|11111-111", "1|22222-222"};
        QTest::newRow("same neighbourhood and city")
            << "CEN" << "SÃO" << "CEN" << "SÃO" << QStringList{"1|22222-222"};
        // The first registration sends no city, but CENTRO lies in city 1, which is also what
        // "SÃO" resolves to. The second one therefore finds the same street and just changes its
        // postal code.
        QTest::newRow("city not informed is the neighbourhood's")
            << "CEN" << "" << "CEN" << "SÃO" << QStringList{"1|22222-222"};
        QTest::newRow("same neighbourhood, another city")
            << "CEN" << "SÃO" << "CEN" << "GUA" << QStringList{"1|11111-111", "2|22222-222"};
        QTest::newRow("another neighbourhood")
            << "CEN" << "SÃO" << "VILA NOVA E" << "SÃO" << QStringList{"1|11111-111", "1|22222-222"};
    }

    void mesmaRuaOuOutra()
    {
        QFETCH(QString, bairro1);
        QFETCH(QString, cidade1);
        QFETCH(QString, bairro2);
        QFETCH(QString, cidade2);
        QFETCH(QStringList, ruas);
        ui::ScriptedMessages mensagens;
        auto janela = abre();
        // Registers a street in the same open window, as an operator would do twice in a row. The
        // boxes are overwritten each time because the window keeps its contents after a
        // registration.
        auto registra = [&](const QString &bairro, const QString &cidade, const QString &cep) {
            auto *tipo = filho<QComboBox>(janela.get(), "cbbLogradouro");
            tipo->setEditText(QStringLiteral("Rua"));
            filho<QLineEdit>(janela.get(), "edtNomeLogradouro")->setText(QStringLiteral("PRINCIPAL"));
            for (auto [combo, digitado] : {std::pair{"cbbBairroI", bairro}, std::pair{"cbbCidade", cidade}}) {
                auto *c = filho<QComboBox>(janela.get(), combo);
                c->setFocus();
                // Both the selection and the text of the previous registration have to go; an
                // empty `digitado` then leaves the combo empty and the exit resolves nothing from
                // it.
                c->setCurrentIndex(-1);
                c->clearEditText();
                QTest::keyClicks(c, digitado);
                testsupport::tab();
            }
            filho<QLineEdit>(janela.get(), "edtCep")->setText(cep);
            filho<QPushButton>(janela.get(), "btnCadastra")->click();
        };
        // The two postal codes show which registration wrote a row last: one row with 22222-222 is
        // an update, two rows with one code each are two streets.
        registra(bairro1, cidade1, QStringLiteral("11111-111"));
        registra(bairro2, cidade2, QStringLiteral("22222-222"));
        QVERIFY2(mensagens.errors().isEmpty(), qPrintable(mensagens.errors().join('|')));
        QStringList vistas;
        // The left join keeps streets without a neighbourhood, and coalesce takes the
        // neighbourhood's city when the street has none of its own. Ordering by id puts the first
        // registration first, as `ruas` expects.
        for (const auto &linha : fixture->rows(QStringLiteral(
                 "select coalesce(l.id_cidade, b.id_cidade), l.cep from logradouro l "
                 "left join bairro b on b.id_bairro = l.id_bairro "
                 "where l.nome_logradouro = 'PRINCIPAL' order by l.id_logradouro")))
            vistas << linha.at(0).toString() + QLatin1Char('|') + linha.at(1).toString();
        QCOMPARE(vistas, ruas);
        // Each street is in the list the client window chooses from.
        DMBUSCA->CdsListaRuabairro->close();
        DMBUSCA->CdsListaRuabairro->open();
        // Counted by name over the reopened list, so a street without a neighbourhood or city must
        // be listed too, not just stored.
        int naLista = 0;
        for (DMBUSCA->CdsListaRuabairro->first(); !DMBUSCA->CdsListaRuabairro->eof(); DMBUSCA->CdsListaRuabairro->next())
            if (DMBUSCA->CdsListaRuabairro->field(QStringLiteral("Nome_logradouro")).asString() == QLatin1String("PRINCIPAL"))
                ++naLista;
        QCOMPARE(naLista, int(ruas.size()));
    }

    // `campo` is the label the message uses for the box, which is not the widget's name:
    // edtNomeLogradouro is called "Nome Logradouro".
    void cadastroTextoLongo_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<QString>("campo");
        QTest::newRow("name of 101") << "edtNomeLogradouro" << 101 << "Nome Logradouro";
        QTest::newRow("former name of 31") << "edtAntiga" << 31 << "Antiga";
        QTest::newRow("reference of 201") << "edtReferencia" << 201 << "Referencia";
        QTest::newRow("type of 21") << "cbbLogradouro" << 21 << "Logradouro";
    }

    void cadastroTextoLongo()
    {
        QFETCH(QString, caixa);
        QFETCH(int, tamanho);
        QFETCH(QString, campo);
        ui::ScriptedMessages mensagens;
        auto janela = abre();
        // A valid name goes in first, so the rows about other boxes fail for their length and not
        // for a missing name. The first row overwrites it.
        filho<QLineEdit>(janela.get(), "edtNomeLogradouro")->setText(QStringLiteral("NOVA"));
        QWidget *w = filho<QWidget>(janela.get(), caixa.toLatin1().constData());
        const QString longo(tamanho, QLatin1Char('x'));
        // The type is a combo and the rest are line edits. The cast in the other branch is
        // unchecked, so a new data row must name one of these two kinds.
        if (auto *c = qobject_cast<QComboBox *>(w))
            c->setEditText(longo);
        else
            static_cast<QLineEdit *>(w)->setText(longo);
        testsupport::CommandLog log;
        filho<QPushButton>(janela.get(), "btnCadastra")->click();
        QCOMPARE(mensagens.errors().size(), 1);
        QVERIFY2(mensagens.errors().first().startsWith(QStringLiteral("O campo ") + campo + QLatin1Char(' ')),
                 qPrintable(mensagens.errors().first()));
        QVERIFY(log.writes().isEmpty());
    }

    // Esc closes; Enter in a box presses nothing.
    void teclado()
    {
        ui::ScriptedMessages mensagens;
        auto janela = abre();
        preenche(janela.get());
        testsupport::CommandLog log;
        auto *nome = filho<QLineEdit>(janela.get(), "edtNomeLogradouro");
        nome->setFocus();
        QTest::keyClick(nome, Qt::Key_Return);
        // Sent straight to the combo while the focus stays in the name box. The focus check below
        // then shows that Enter does not move on here, unlike in the client window.
        QTest::keyClick(filho<QComboBox>(janela.get(), "cbbCidade"), Qt::Key_Enter);
        QVERIFY(log.writes().isEmpty());
        QVERIFY(janela->isVisible());
        QCOMPARE(QApplication::focusWidget(), nome);
        // Esc is pressed with Ctrl held, so the window must close whatever modifier comes with the
        // key.
        QTest::keyClick(nome, Qt::Key_Escape, Qt::ControlModifier);
        QVERIFY(!janela->isVisible());
    }

    // A focused button takes Enter as a press.
    void enterNoBotao()
    {
        ui::ScriptedMessages mensagens;
        auto janela = abre();
        preenche(janela.get());
        testsupport::CommandLog log;
        auto *cadastra = filho<QPushButton>(janela.get(), "btnCadastra");
        cadastra->setFocus();
        QTest::keyClick(cadastra, Qt::Key_Return);
        // log.count() is given the procedure's SQL name, not the component name that enviados()
        // takes. One press and release of Enter must give one registration.
        QCOMPARE(log.count(QStringLiteral("proc_cad_logradouro")), 1);
        QVERIFY(janela->isVisible());
    }

    // The next client window offers the new street, and leaving its address
    // combo on it resolves the new street's ids.
    void novaRuaNaJanelaDoCliente()
    {
        ui::ScriptedMessages mensagens;
        auto janela = abre();
        preenche(janela.get());
        filho<QPushButton>(janela.get(), "btnCadastra")->click();
        janela->close();
        // The database assigns the id, so it is read back rather than written into the test.
        const int novo = fixture->scalar(QStringLiteral(
            "select id_logradouro from logradouro where nome_logradouro = 'DOS BANDEIRANTES'")).toInt();

        TfrmCliente cliente;
        QVERIFY(testsupport::ativa(&cliente));
        auto *endereco = filho<QComboBox>(&cliente, "cbbEndereco");
        QVERIFY2(entradas(endereco).contains(QStringLiteral("Rodovia DOS BANDEIRANTES - CENTRO")),
                 qPrintable(entradas(endereco).join('|')));
        // Drops the boxes of the street registration, so that first() below is the first box of
        // the combo exit.
        mensagens.clear();
        endereco->setFocus();
        // "Rod" is enough because the new street is the one entry beginning so. Its exit writes
        // the id into the client window's global, which is compared with the stored id.
        QTest::keyClicks(endereco, QStringLiteral("Rod"));
        testsupport::tab();
        QCOMPARE(IdLogradouroCadCliente, novo);
        QCOMPARE(mensagens.texts().first(), QStringLiteral("id do logradouro é ") + QString::number(novo));
    }
};

QTEST_MAIN(TstCadLogradouro)
#include "tst_cadlogradouro.moc"
