// The client registry window: the phone rule, the searches, the filter, the
// combo exits and the registration, driven through its real widgets.
#include "tests/registry/apoio.h"
#include "tests/support/comandos.h"
#include "tests/support/console.h"

#include "data/UDMBUSCA.h"
#include "platform/ui/messages.h"
#include "registry/comum.h"
#include "registry/estado.h"
#include "registry/ufrmCliente.h"

#include <QAccessible>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>

using testsupport::filho;
using Kind = db::CommandEvent::Kind;

namespace {

// Lets a test compare boxes, combos and labels in one list by name. A widget of another class
// gives an empty string, which looks the same as an empty box, so names passed here should belong
// to one of the three kinds.
QString texto(QWidget *janela, const char *nome)
{
    QWidget *w = filho<QWidget>(janela, nome);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    return QString();
}

// Asks the model and not the view, so rows scrolled out of sight count too, as do rows announced
// while the fetch is still running (see consultaNomeComMuitos()).
int linhas(QWidget *janela, const char *grade)
{
    return filho<QTableView>(janela, grade)->model()->rowCount();
}

// Gives the cell's display text. In the client grids column 0 is the record number and column 2
// the name; the headers are listed in abertura().
QString celula(QWidget *janela, const char *grade, int linha, int coluna)
{
    QAbstractItemModel *m = filho<QTableView>(janela, grade)->model();
    return m->data(m->index(linha, coluna)).toString();
}

// Sets the four program-wide ids that the combo exits write. Tests of the exits pass -1, a value
// no list row has, so that an id left alone can be told from "not informed", 0.
void zeraIds(qint32 valor = 0)
{
    IdLogradouroCadCliente = valor;
    IdBairroCadCliente = valor;
    IdCidadeCadCliente = valor;
    IdCategoriaCadCliente = valor;
}

// Picks a combo's entry by typing its beginning, then leaves it by Tab.
void escolhe(QWidget *janela, const char *combo, const QString &digitado)
{
    // The text is cleared first because keyClicks adds to what the combo holds, for example the
    // entry a lookup put there. Tab then takes the focus away, which runs the exit; the exit may
    // rewrite the text, so the combo need not show what was typed.
    auto *c = filho<QComboBox>(janela, combo);
    c->setFocus(Qt::OtherFocusReason);
    c->clearEditText();
    QTest::keyClicks(c, digitado);
    testsupport::tab();
}

} // namespace

// Tests the client window together with the console it is opened from, because the phone travels
// both ways: abre() puts it in the console's box, the window reads it on opening, and a
// registration hands it back. The datasets in DMBUSCA and the four ids belong to neither window
// and outlive both, which is why several tests open a second window to see what the first one
// left.
class TstCliente : public QObject {
    Q_OBJECT

private:
    // Owns the fixture as well as the console window, so it must outlive the client windows; these
    // are locals of the tests and are gone before cleanup() runs.
    std::unique_ptr<testsupport::Console> console;
    // Borrowed from the console, valid between init() and cleanup().
    testsupport::AppFixture *fixture = nullptr;

    // A window opened from the console showing `telefone`.
    std::unique_ptr<TfrmCliente> abre(const QString &telefone)
    {
        QLineEdit *fone = console->caixa("edtTelefone");
        // The signals are held back so that setting the phone does not run the console's own
        // handling of a typed number. The window must find a phone in the box and nothing else
        // changed; aberturaComTelefone() checks that the console's name box is still empty.
        fone->blockSignals(true);
        fone->setText(telefone);
        fone->blockSignals(false);
        auto janela = std::make_unique<TfrmCliente>(&console->janela());
        if (!testsupport::ativa(janela.get()))
            qWarning("window not active");
        return janela;
    }

private slots:
    void init()
    {
        console = std::make_unique<testsupport::Console>(apoio::dadosCadastro());
        fixture = &console->fixture();
        zeraIds();
    }

    void cleanup()
    {
        // Cleared before the console goes, since the object it points to is destroyed with it.
        fixture = nullptr;
        console.reset();
    }

    void abertura()
    {
        ui::ScriptedMessages caixas;
        auto janela = abre(QString());
        QCOMPARE(janela->windowTitle(), QStringLiteral("Endereço"));
        QVERIFY(janela->property("openMaximized").toBool());
        auto *paginas = filho<QTabWidget>(janela.get(), "PageControl1");
        QCOMPARE(paginas->currentWidget()->objectName(), QStringLiteral("tbCliente"));
        // The statistics page exists in the tab widget but its tab is hidden, so it is looked up
        // by widget and asked for its visibility.
        QVERIFY(!paginas->isTabVisible(paginas->indexOf(filho<QWidget>(janela.get(), "tbEstatisticas"))));
        auto *criterio = filho<QComboBox>(janela.get(), "cbbCriterio");
        QStringList criterios;
        for (int i = 0; i < criterio->count(); ++i)
            criterios << criterio->itemText(i);
        // The entries are compared letter by letter, including "endereco" in small letters. Since
        // filtro() also passes "nome", a criterion is accepted in either case.
        QCOMPARE(criterios, (QStringList{"NOME", "endereco", "ANTIGA", "BAIRRO", "CIDADE", "CEP",
                                         "CATEGORIA_TELEFONE", "USUARIO", "REFERENCIA"}));
        QCOMPARE(criterio->currentText(), QString());
        auto *endereco = filho<QComboBox>(janela.get(), "cbbEndereco");
        QStringList ruas;
        for (int i = 0; i < endereco->count(); ++i)
            ruas << endereco->itemText(i);
        QVERIFY2(ruas.contains(QStringLiteral("Rua DAS FLORES - CENTRO")), qPrintable(ruas.join('|')));
        QCOMPARE(filho<QComboBox>(janela.get(), "cbbCategoriaTelefone")->itemText(0), QStringLiteral("RESIDENCIAL"));
        QCOMPARE(filho<QComboBox>(janela.get(), "cbbCategoriaTelefone")->count(), 3);
        const auto *grade = filho<QTableView>(janela.get(), "DBGrid2")->model();
        QStringList titulos;
        for (int i = 0; i < grade->columnCount(); ++i)
            titulos << grade->headerData(i, Qt::Horizontal).toString();
        // The column positions used with celula() come from this order: 0 is RecNo and 2 is Nome.
        QCOMPARE(titulos, (QStringList{"RecNo", "Telefone", "Nome", "Endereço", "Bairro", "Categoria telefone",
                                       "Atendente", "Data"}));
        QVERIFY(caixas.texts().isEmpty());
    }

    // `consultas` is the number of lookups: seven characters run none, eight run one even if no
    // client is found. The texts follow the order of `nomes` in the test, so both lists must
    // change together.
    void aberturaComTelefone_data()
    {
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<int>("consultas");
        QTest::addColumn<QStringList>("caixas");   // the twelve boxes the lookup fills
        // The address combo shows the street list's own entry for the
        // client's street, so a registration finds it in the list.
        QTest::newRow("registered") << "32345678" << 1
            << QStringList{"JOÃO DA SILVA", "Rua", "Rua DAS FLORES - CENTRO", "12", "45", "APTO 3", "CENTRO",
                           "SÃO PAULO", "SP", "01000-000", "RESIDENCIAL", "PORTÃO AZUL"};
        // DAS FLORES exists in CENTRO and in VILA NOVA. The combo must show the entry of the
        // client's own street, not the first one with that name.
        QTest::newRow("street of a name two streets have") << "35556666" << 1
            << QStringList{"Érico Veríssimo", "Rua", "Rua DAS FLORES - VILA NOVA", "7", "", "", "VILA NOVA",
                           "SÃO PAULO", "SP", "03000-000", "CELULAR", ""};
        QTest::newRow("seven characters") << "3234567" << 0 << QStringList(12, QString());
        QTest::newRow("unregistered") << "39999999" << 1 << QStringList(12, QString());
    }

    void aberturaComTelefone()
    {
        QFETCH(QString, telefone);
        QFETCH(int, consultas);
        QFETCH(QStringList, caixas);
        ui::ScriptedMessages mensagens;
        // Created before the window, because the lookup for a phone already in the console runs
        // while the window opens.
        testsupport::CommandLog log;
        auto janela = abre(telefone);
        QCOMPARE(texto(janela.get(), "edtTelefone"), telefone);
        QCOMPARE(int(testsupport::enviados(log, "QryConsultaCliente", Kind::DirectOpen).size()), consultas);
        const char *nomes[] = {"edtCliente", "edtLogradouro", "cbbEndereco", "edtNumero", "edtAntiga",
                               "edtComplemento", "edtBairro", "edtCidade", "edtUf", "edtCep",
                               "cbbCategoriaTelefone", "edtReferencia"};
        QStringList vistos;
        for (const char *n : nomes)
            vistos << texto(janela.get(), n);
        QCOMPARE(vistos, caixas);
        QCOMPARE(console->texto("edtNome"), QString());   // the console's phone box was only read
        QVERIFY(mensagens.errors().isEmpty());
    }

    // The eighth digit runs the lookup, a ninth runs it again; a phone with
    // no client empties every box the lookup fills, the number too, so
    // nothing of the client found before goes with the new phone.
    void digitandoTelefone()
    {
        ui::ScriptedMessages mensagens;
        testsupport::CommandLog log;
        // Six digits, so no lookup has run yet. The keys typed below make it seven, eight and nine
        // characters long.
        auto janela = abre(QStringLiteral("323456"));
        auto *numero = filho<QLineEdit>(janela.get(), "edtNumero");
        // A number typed before the client is known. The lookup must replace it with the client's
        // 12, and the ninth digit must then empty it.
        numero->setText(QStringLiteral("99"));
        auto *telefone = filho<QLineEdit>(janela.get(), "edtTelefone");
        telefone->setFocus();
        // Puts the caret at the end so the next digits are appended; typed elsewhere they would
        // make another phone.
        telefone->end(false);
        QTest::keyClicks(telefone, QStringLiteral("7"));
        QCOMPARE(testsupport::enviados(log, "QryConsultaCliente", Kind::DirectOpen).size(), 0);
        QTest::keyClicks(telefone, QStringLiteral("8"));
        QCOMPARE(testsupport::enviados(log, "QryConsultaCliente", Kind::DirectOpen).size(), 1);
        QCOMPARE(texto(janela.get(), "edtCliente"), QStringLiteral("JOÃO DA SILVA"));
        QCOMPARE(numero->text(), QStringLiteral("12"));
        QTest::keyClicks(telefone, QStringLiteral("9"));
        QCOMPARE(testsupport::enviados(log, "QryConsultaCliente", Kind::DirectOpen).size(), 2);
        QCOMPARE(texto(janela.get(), "edtCliente"), QString());
        QCOMPARE(texto(janela.get(), "cbbEndereco"), QString());
        QCOMPARE(texto(janela.get(), "edtReferencia"), QString());
        QCOMPARE(numero->text(), QString());
        QCOMPARE(texto(janela.get(), "edtComplemento"), QString());
        QVERIFY(mensagens.errors().isEmpty());
    }

    // Enter moves on in tab order; the street type box is passed by.
    void enterAvanca()
    {
        ui::ScriptedMessages mensagens;
        auto janela = abre(QString());
        auto *telefone = filho<QLineEdit>(janela.get(), "edtTelefone");
        telefone->setFocus();
        QTest::keyClick(telefone, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), filho<QWidget>(janela.get(), "edtCliente"));
        // The key goes to whichever widget holds the focus now, so the test follows the path Enter
        // itself takes. The combo comes next although edtLogradouro is also on the page.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), filho<QWidget>(janela.get(), "cbbEndereco"));
        QVERIFY(janela->isVisible());
    }

    // The search starts at the fourth character: "JOÃ" sends nothing and leaves "?" as the count,
    // "JOÃO" sends one query. The one parameter is the typed text with '%' added, a search by
    // beginning.
    void consultaNome()
    {
        ui::ScriptedMessages mensagens;
        testsupport::CommandLog log;
        auto janela = abre(QString());
        filho<QAction>(janela.get(), "ac_Cnome")->trigger();
        auto *nome = filho<QLineEdit>(janela.get(), "Edtconsultanome");
        QTest::keyClicks(nome, QStringLiteral("JOÃ"));
        QCOMPARE(testsupport::enviados(log, "CdsClienteNome", Kind::CachedOpen).size(), 0);
        QCOMPARE(texto(janela.get(), "lbltotalnome"), QStringLiteral("?"));
        QTest::keyClicks(nome, QStringLiteral("O"));
        const auto abertas = testsupport::enviados(log, "CdsClienteNome", Kind::CachedOpen);
        QCOMPARE(abertas.size(), 1);
        // The percent sign is added by the program. One typed by the operator is matched
        // literally, as consultaNomeLiteral() shows.
        QCOMPARE(testsupport::valores(abertas.first()), QVariantList{QStringLiteral("JOÃO%")});
        QCOMPARE(texto(janela.get(), "lbltotalnome"), QStringLiteral("1"));
        QCOMPARE(linhas(janela.get(), "grdNome"), 1);
        QCOMPARE(celula(janela.get(), "grdNome", 0, 2), QStringLiteral("JOÃO DA SILVA"));
        QCOMPARE(celula(janela.get(), "grdNome", 0, 0), QString());   // no RecNo in the view

        // Its Consulta button repeats the name search; the address page is not touched.
        filho<QPushButton>(janela.get(), "btnConsultaCliente")->click();
        QCOMPARE(testsupport::enviados(log, "CdsClienteNome", Kind::CachedOpen).size(), 2);
        QCOMPARE(testsupport::enviados(log, "CdsclienteEndereco", Kind::CachedOpen).size(), 0);
        QVERIFY(mensagens.errors().isEmpty());
    }

    // A name shared by more clients than the grid's first rows: the count
    // is the whole search's at once, the grid scrolls down to the last of
    // them, and a client another workstation registers meanwhile shows at
    // the next key.
    void consultaNomeComMuitos()
    {
        ui::ScriptedMessages mensagens;
        // Since 37 and 700 share no factor, (i * 37) % 700 gives every number from 000 to 699
        // once, but out of order: i = 1 gives 037 and i = 700 gives 000. The order seen in the
        // grid must therefore come from the search and not from the inserts.
        fixture->exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700) "
            "INSERT INTO cliente (telefone, nome) SELECT 40000000 + i, 'MARIANA ' || printf('%03d', (i * 37) % 700) FROM n"));
        auto janela = abre(QString());
        filho<QAction>(janela.get(), "ac_Cnome")->trigger();
        auto *nome = filho<QLineEdit>(janela.get(), "Edtconsultanome");
        QTest::keyClicks(nome, QStringLiteral("MARIAN"));
        QCOMPARE(texto(janela.get(), "lbltotalnome"), QStringLiteral("700"));
        // The count and the model's 700 rows are there while the dataset is still fetching, so
        // neither waits for the last row.
        QVERIFY(DMBUSCA->CdsClienteNome->fetching());
        QCOMPARE(linhas(janela.get(), "grdNome"), 700);
        QCOMPARE(celula(janela.get(), "grdNome", 0, 2), QStringLiteral("MARIANA 000"));
        auto *grade = filho<QTableView>(janela.get(), "grdNome");
        grade->scrollToBottom();
        // Gives the event loop a turn, so the scrolled view can ask for the rows it now shows.
        QTest::qWait(1);
        QCOMPARE(celula(janela.get(), "grdNome", 699, 2), QStringLiteral("MARIANA 699"));
        QCOMPARE(celula(janela.get(), "grdNome", 350, 2), QStringLiteral("MARIANA 350"));
        // Reading the last row brought in the rest, and the middle row 350 is in its place too.
        QVERIFY(!DMBUSCA->CdsClienteNome->fetching());

        // Written past the open dataset, as another workstation would do. "MARIANA 000A" sorts
        // right after "MARIANA 000", so it must take row 1 and push the last name to row 700. Its
        // phone lies above the range 40000001 to 40000700 used before.
        fixture->exec(QStringLiteral("INSERT INTO cliente (telefone, nome) VALUES (40009999, 'MARIANA 000A')"));
        QTest::keyClicks(nome, QStringLiteral("A"));
        QCOMPARE(texto(janela.get(), "lbltotalnome"), QStringLiteral("701"));
        QCOMPARE(celula(janela.get(), "grdNome", 1, 2), QStringLiteral("MARIANA 000A"));
        QCOMPARE(celula(janela.get(), "grdNome", 700, 2), QStringLiteral("MARIANA 699"));
        QVERIFY(mensagens.errors().isEmpty());
    }

    void consultaEndereco()
    {
        ui::ScriptedMessages mensagens;
        testsupport::CommandLog log;
        auto janela = abre(QString());
        filho<QAction>(janela.get(), "ac_cEndereco")->trigger();
        auto *endereco = filho<QLineEdit>(janela.get(), "edtconsultaEndereco");
        auto *consulta = filho<QPushButton>(janela.get(), "BtnconsultaEnderco");
        // Three characters are too few: the button is pressed but no query goes out. With " DAS"
        // added the same button sends "Rua DAS%".
        QTest::keyClicks(endereco, QStringLiteral("Rua"));
        consulta->click();
        QCOMPARE(testsupport::enviados(log, "CdsclienteEndereco", Kind::CachedOpen).size(), 0);
        QTest::keyClicks(endereco, QStringLiteral(" DAS"));
        consulta->click();
        const auto abertas = testsupport::enviados(log, "CdsclienteEndereco", Kind::CachedOpen);
        QCOMPARE(abertas.size(), 1);
        QCOMPARE(testsupport::valores(abertas.first()), QVariantList{QStringLiteral("Rua DAS%")});
        QCOMPARE(texto(janela.get(), "lblTotalendereco"), QStringLiteral("3"));
        // Heard as what it counts.
        QCOMPARE(QAccessible::queryAccessibleInterface(janela->findChild<QLabel *>(QStringLiteral("lblTotalendereco")))
                     ->text(QAccessible::Name),
                 QStringLiteral("3 clientes encontrados"));
        QCOMPARE(linhas(janela.get(), "DBGrid1"), 3);
        QVERIFY(mensagens.errors().isEmpty());
    }

    // Showing the page Endereço closes the name search: its grid empties.
    void paginaEnderecoEsvaziaNome()
    {
        ui::ScriptedMessages mensagens;
        auto janela = abre(QString());
        filho<QAction>(janela.get(), "ac_Cnome")->trigger();
        QTest::keyClicks(filho<QLineEdit>(janela.get(), "Edtconsultanome"), QStringLiteral("JOÃO"));
        QCOMPARE(linhas(janela.get(), "grdNome"), 1);
        filho<QAction>(janela.get(), "ac_cEndereco")->trigger();
        QCOMPARE(filho<QTabWidget>(janela.get(), "PageControl1")->currentWidget()->objectName(),
                 QStringLiteral("tbConsultaEndereco"));
        // The dataset belongs to DMBUSCA and not to the page, so it is checked there as well as
        // through the emptied grid.
        QVERIFY(!DMBUSCA->CdsClienteNome->isOpen());
        QCOMPARE(linhas(janela.get(), "grdNome"), 0);
    }

    void lista()
    {
        ui::ScriptedMessages mensagens;
        // One log covers both windows, so the single opening counted at the end shows that the
        // second window reused the rows fetched by the first.
        testsupport::CommandLog log;
        auto janela = abre(QString());
        filho<QAction>(janela.get(), "ac_Lista")->trigger();
        QCOMPARE(linhas(janela.get(), "grdListaCliente"), 4);
        QCOMPARE(celula(janela.get(), "grdListaCliente", 0, 0), QStringLiteral("1"));
        QCOMPARE(celula(janela.get(), "grdListaCliente", 0, 2), QStringLiteral("JOSÉ 50% [A]*"));   // newest first
        QCOMPARE(celula(janela.get(), "grdListaCliente", 3, 0), QStringLiteral("4"));
        // Closing hides the window, but the object lives until the test ends. The list dataset is
        // not among those that closing shuts (see fechamento()).
        janela->close();
        // Fetched once per run.
        auto outra = abre(QString());
        filho<QAction>(outra.get(), "ac_Lista")->trigger();
        QCOMPARE(linhas(outra.get(), "grdListaCliente"), 4);
        QCOMPARE(testsupport::enviados(log, "CdsListaUltimos1000cad", Kind::CachedOpen).size(), 1);
    }

    // Matching ignores case, also for accented letters, but keeps the accents: "joã" finds JOÃO
    // and not joana. It starts at the beginning of the value: "*" finds nobody although one name
    // ends in a star. The typed value is plain text, so the wildcard rows expect no result.
    void filtro_data()
    {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QStringList>("nomes");
        // The three names that begin with JO, in the order of the grid, newest client first. The
        // comparison in the test includes this order.
        const QStringList jo{"JOSÉ 50% [A]*", "joana d'arc", "JOÃO DA SILVA"};
        QTest::newRow("capitals") << "NOME" << "JO" << jo;
        QTest::newRow("small letters") << "NOME" << "jo" << jo;
        QTest::newRow("mixed value") << "NOME" << "jO" << jo;
        QTest::newRow("criterion in small letters") << "nome" << "Jo" << jo;
        QTest::newRow("accented capital") << "NOME" << "érico" << QStringList{"Érico Veríssimo"};
        QTest::newRow("accented small in value") << "NOME" << "joã" << QStringList{"JOÃO DA SILVA"};
        QTest::newRow("quote") << "NOME" << "JOANA D'" << QStringList{"joana d'arc"};
        QTest::newRow("percent is a plain char") << "NOME" << "JOSÉ 50%" << QStringList{"JOSÉ 50% [A]*"};
        QTest::newRow("percent matches no other char") << "NOME" << "J%" << QStringList();
        QTest::newRow("brackets and star") << "NOME" << "JOSÉ 50% [A]*" << QStringList{"JOSÉ 50% [A]*"};
        QTest::newRow("bracket class is no class") << "NOME" << "[J]" << QStringList();
        QTest::newRow("star is no wildcard") << "NOME" << "*" << QStringList();
        QTest::newRow("underscore is no wildcard") << "NOME" << "J_" << QStringList();
        QTest::newRow("neighbourhood") << "BAIRRO" << "vila nova" << QStringList{"Érico Veríssimo", "joana d'arc"};
        QTest::newRow("nothing") << "CIDADE" << "RIO" << QStringList();
    }

    void filtro()
    {
        QFETCH(QString, criterio);
        QFETCH(QString, valor);
        QFETCH(QStringList, nomes);
        ui::ScriptedMessages mensagens;
        testsupport::CommandLog log;
        auto janela = abre(QString());
        filho<QAction>(janela.get(), "ac_Filtra")->trigger();
        // Before a filter is applied the page shows all four clients of the fixture, with "?" in
        // place of a count.
        QCOMPARE(linhas(janela.get(), "DBGrid2"), 4);
        QCOMPARE(texto(janela.get(), "lblTotal"), QStringLiteral("?"));
        filho<QComboBox>(janela.get(), "cbbCriterio")->setEditText(criterio);
        filho<QLineEdit>(janela.get(), "edtvalor")->setText(valor);
        filho<QPushButton>(janela.get(), "btnConsulta")->click();
        QVERIFY2(mensagens.errors().isEmpty(), qPrintable(mensagens.errors().join('|')));
        QCOMPARE(texto(janela.get(), "lblTotal"), QString::number(nomes.size()));
        QStringList vistos;
        for (int i = 0; i < linhas(janela.get(), "DBGrid2"); ++i) {
            vistos << celula(janela.get(), "DBGrid2", i, 2);
            // Record numbers are counted over the rows that pass the filter, so they run from 1
            // without gaps whatever the rows' places in the full list.
            QCOMPARE(celula(janela.get(), "DBGrid2", i, 0), QString::number(i + 1));
        }
        QCOMPARE(vistos, nomes);
        // The filter runs in memory: one fetch of the client file.
        QCOMPARE(testsupport::enviados(log, "CdsCliente", Kind::CachedOpen).size(), 1);
    }

    // A large client file: the page shows its count and newest clients at
    // once, the rest comes while the window is idle, and the filter over
    // the whole file finds the oldest ones still to be fetched.
    void filtroComMuitos()
    {
        ui::ScriptedMessages mensagens;
        // Adds 3000 clients to the fixture's four, hence the 3004 rows. They are numbered from 1,
        // and the grid shows the newest first: row 0 is CLIENTE 3000, row 2999 is CLIENTE 0001,
        // and the older fixture clients follow.
        fixture->exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO cliente (telefone, nome) SELECT 40000000 + i, 'CLIENTE ' || printf('%04d', i) FROM n"));
        auto janela = abre(QString());
        filho<QAction>(janela.get(), "ac_Filtra")->trigger();
        QVERIFY(DMBUSCA->CdsCliente->fetching());
        QCOMPARE(linhas(janela.get(), "DBGrid2"), 3004);
        QCOMPARE(celula(janela.get(), "DBGrid2", 0, 2), QStringLiteral("CLIENTE 3000"));
        filho<QComboBox>(janela.get(), "cbbCriterio")->setEditText(QStringLiteral("NOME"));
        // Matches CLIENTE 0001 to 0009. There is no 0000, so the count is 9 and not 10, and the
        // newest of them, 0009, stands first.
        filho<QLineEdit>(janela.get(), "edtvalor")->setText(QStringLiteral("cliente 000"));
        filho<QPushButton>(janela.get(), "btnConsulta")->click();
        // The filter needs the whole file, so it completes the fetch. Without that the clients it
        // looks for, which are among the last to arrive, would be missed.
        QVERIFY(!DMBUSCA->CdsCliente->fetching());
        QCOMPARE(texto(janela.get(), "lblTotal"), QStringLiteral("9"));
        QCOMPARE(celula(janela.get(), "DBGrid2", 0, 2), QStringLiteral("CLIENTE 0009"));
        QCOMPARE(celula(janela.get(), "DBGrid2", 8, 2), QStringLiteral("CLIENTE 0001"));
        // Emits the label's signal directly, as a click on its link would do, without having to
        // find the link's place on the screen.
        emit filho<QLabel>(janela.get(), "lblDesativarFiltro")->linkActivated(QStringLiteral("#desativar"));
        QCOMPARE(linhas(janela.get(), "DBGrid2"), 3004);
        QCOMPARE(celula(janela.get(), "DBGrid2", 2999, 2), QStringLiteral("CLIENTE 0001"));

        // Closed and opened again: the rest of the file comes in while idle.
        janela->close();
        auto outra = abre(QString());
        filho<QAction>(outra.get(), "ac_Filtra")->trigger();
        QVERIFY(DMBUSCA->CdsCliente->fetching());
        // QTRY_VERIFY keeps the event loop running while it waits, and that is the idle time in
        // which the rest of the file arrives.
        QTRY_VERIFY(!DMBUSCA->CdsCliente->fetching());
        QCOMPARE(linhas(outra.get(), "DBGrid2"), 3004);
        QCOMPARE(celula(outra.get(), "DBGrid2", 2999, 2), QStringLiteral("CLIENTE 0001"));
        QVERIFY2(mensagens.errors().isEmpty(), qPrintable(mensagens.errors().join('|')));
    }

    // An incomplete filter is ignored without a word; an unknown criterion is an error that names
    // it.
    void filtroIncompletoOuInvalido_data()
    {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("erro");
        QTest::newRow("empty criterion") << "" << "MA" << false;
        QTest::newRow("empty value") << "NOME" << "" << false;
        QTest::newRow("unknown criterion") << "XPTO" << "MA" << true;
    }

    // The grid and lblTotal keep what the previous filter showed.
    void filtroIncompletoOuInvalido()
    {
        QFETCH(QString, criterio);
        QFETCH(QString, valor);
        QFETCH(bool, erro);
        ui::ScriptedMessages mensagens;
        auto janela = abre(QString());
        filho<QAction>(janela.get(), "ac_Filtra")->trigger();
        auto *cbbCriterio = filho<QComboBox>(janela.get(), "cbbCriterio");
        auto *edtvalor = filho<QLineEdit>(janela.get(), "edtvalor");
        auto *consulta = filho<QPushButton>(janela.get(), "btnConsulta");
        // Sets up a filter with a known result, three names beginning with JO, so the checks at
        // the end can tell "unchanged" from both "emptied" and "all four rows".
        cbbCriterio->setEditText(QStringLiteral("NOME"));
        edtvalor->setText(QStringLiteral("JO"));
        consulta->click();
        QCOMPARE(texto(janela.get(), "lblTotal"), QStringLiteral("3"));
        cbbCriterio->setEditText(criterio);
        edtvalor->setText(valor);
        consulta->click();
        QCOMPARE(mensagens.errors().size(), erro ? 1 : 0);
        if (erro)
            QVERIFY2(mensagens.errors().first().contains(QStringLiteral("XPTO")), qPrintable(mensagens.errors().first()));
        QCOMPARE(texto(janela.get(), "lblTotal"), QStringLiteral("3"));
        QCOMPARE(linhas(janela.get(), "DBGrid2"), 3);
    }

    // "Desativar Filtro" switches the filter off; otherwise the filter
    // outlives the window, and the next opening shows "?" over the rows.
    void desativarFiltro()
    {
        ui::ScriptedMessages mensagens;
        auto janela = abre(QString());
        filho<QAction>(janela.get(), "ac_Filtra")->trigger();
        filho<QComboBox>(janela.get(), "cbbCriterio")->setEditText(QStringLiteral("NOME"));
        filho<QLineEdit>(janela.get(), "edtvalor")->setText(QStringLiteral("JO"));
        filho<QPushButton>(janela.get(), "btnConsulta")->click();
        QCOMPARE(linhas(janela.get(), "DBGrid2"), 3);
        janela->close();

        // The filter sits on the dataset in DMBUSCA, so closing the first window does not remove
        // it. The new window has counted nothing itself and shows "?" although three rows are
        // listed.
        auto outra = abre(QString());
        filho<QAction>(outra.get(), "ac_Filtra")->trigger();
        QCOMPARE(linhas(outra.get(), "DBGrid2"), 3);
        QCOMPARE(texto(outra.get(), "lblTotal"), QStringLiteral("?"));
        auto *desativar = filho<QLabel>(outra.get(), "lblDesativarFiltro");
        QVERIFY(desativar->text().contains(QStringLiteral("Desativar Filtro")));
        emit desativar->linkActivated(QStringLiteral("#desativar"));
        QCOMPARE(linhas(outra.get(), "DBGrid2"), 4);
        QCOMPARE(texto(outra.get(), "lblTotal"), QStringLiteral("?"));
        // Checked on the dataset as well, because a grid showing four rows does not prove that the
        // filter is switched off.
        QVERIFY(!DMBUSCA->CdsCliente->filtered());
        QVERIFY(mensagens.errors().isEmpty());
    }

    // The exit shortens the combo to the street's name and fills the other boxes. The boxes shown
    // carry the street id first and then the city id, so "Rua DAS FLORES - V" gives 102 and 1,
    // with 12 for the neighbourhood.
    void saidaEndereco_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("textoFinal");
        QTest::addColumn<QStringList>("caixas");
        QTest::addColumn<QList<qint32>>("ids");   // logradouro, bairro, cidade
        QTest::addColumn<QStringList>("campos");  // edtLogradouro, edtBairro, edtCidade, edtCep, edtUf, edtReferencia
        // The letter after the dash decides: "Rua DAS FLORES - " begins two entries, 100 in CENTRO
        // and 102 in VILA NOVA.
        QTest::newRow("entry chosen") << "Rua DAS FLORES - V" << "DAS FLORES"
            << QStringList{"id do logradouro é 102", "id_cidade1"} << QList<qint32>{102, 12, 1}
            << QStringList{"Rua", "VILA NOVA", "SÃO PAULO", "03000-000", "SP", ""};
        QTest::newRow("completed in small letters") << "avenida" << "BRASIL"
            << QStringList{"id do logradouro é 101", "id_cidade1"} << QList<qint32>{101, 11, 1}
            << QStringList{"Avenida", "VILA NOVA ESPERANÇA", "SÃO PAULO", "02000-000", "SP", ""};
        // Nothing is resolved: the text stays, the six boxes are empty, no box appears and the ids
        // keep the -1 set before the window opened.
        QTest::newRow("no entry") << "Rua INEXISTENTE" << "Rua INEXISTENTE" << QStringList()
            << QList<qint32>{-1, -1, -1} << QStringList(6, QString());
        // A street without a neighbourhood: "not informed", 0.
        QTest::newRow("street without neighbourhood") << "Travessa" << "SEM BAIRRO"
            << QStringList{"id do logradouro é 103", "id_cidade1"} << QList<qint32>{103, 0, 1}
            << QStringList{"Travessa", "", "SÃO PAULO", "", "SP", ""};
    }

    void saidaEndereco()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, textoFinal);
        QFETCH(QStringList, caixas);
        QFETCH(QList<qint32>, ids);
        QFETCH(QStringList, campos);
        ui::ScriptedMessages mensagens;
        zeraIds(-1);
        auto janela = abre(QString());
        escolhe(janela.get(), "cbbEndereco", digitado);
        QCOMPARE(texto(janela.get(), "cbbEndereco"), textoFinal);
        // Other kinds of boxes are left out of this list; errors are checked separately at the
        // end.
        QStringList informacoes;
        for (const ui::BoxRecord &b : mensagens.boxes())
            if (b.kind == ui::BoxRecord::Kind::Information)
                informacoes << b.text;
        QCOMPARE(informacoes, caixas);
        QCOMPARE((QList<qint32>{IdLogradouroCadCliente, IdBairroCadCliente, IdCidadeCadCliente}), ids);
        // The address exit must not touch the category, which has a combo and an exit of its own.
        // saidaCategoria() checks the opposite direction.
        QCOMPARE(IdCategoriaCadCliente, -1);
        QStringList vistos;
        for (const char *n : {"edtLogradouro", "edtBairro", "edtCidade", "edtCep", "edtUf", "edtReferencia"})
            vistos << texto(janela.get(), n);
        QCOMPARE(vistos, campos);
        QVERIFY2(mensagens.errors().isEmpty(), qPrintable(mensagens.errors().join('|')));
    }

    // "com" completes to COMERCIAL, whose id 2 is shown and stored. "VIP" is no entry, so the
    // combo keeps it and the id stays at -1.
    void saidaCategoria_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("textoFinal");
        QTest::addColumn<QStringList>("caixas");
        QTest::addColumn<qint32>("id");
        QTest::newRow("entry chosen") << "com" << "COMERCIAL" << QStringList{"var k 2"} << 2;
        QTest::newRow("no entry") << "VIP" << "VIP" << QStringList() << -1;
    }

    void saidaCategoria()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, textoFinal);
        QFETCH(QStringList, caixas);
        QFETCH(qint32, id);
        ui::ScriptedMessages mensagens;
        zeraIds(-1);
        auto janela = abre(QString());
        escolhe(janela.get(), "cbbCategoriaTelefone", digitado);
        QCOMPARE(texto(janela.get(), "cbbCategoriaTelefone"), textoFinal);
        QCOMPARE(mensagens.texts(), caixas);
        QCOMPARE(IdCategoriaCadCliente, id);
        QCOMPARE(IdLogradouroCadCliente, -1);
    }

    // The registration sends the 13 values in order with user 1, the row
    // lands, the phone goes back into the console, which shows the client
    // with its order panel and the focus in the requester box.
    void cadastro()
    {
        ui::ScriptedMessages mensagens;
        testsupport::CommandLog log;
        // No client has this phone, so the boxes start empty and the values sent below come from
        // this test and the chosen street.
        auto janela = abre(QStringLiteral("39999999"));
        QTest::keyClicks(filho<QLineEdit>(janela.get(), "edtCliente"), QStringLiteral("Maria Clara"));
        escolhe(janela.get(), "cbbEndereco", QStringLiteral("Rua DAS FLORES - V"));
        QTest::keyClicks(filho<QLineEdit>(janela.get(), "edtNumero"), QStringLiteral("15"));
        QTest::keyClicks(filho<QLineEdit>(janela.get(), "edtAntiga"), QStringLiteral("8"));
        QTest::keyClicks(filho<QLineEdit>(janela.get(), "edtComplemento"), QStringLiteral("fundos"));
        escolhe(janela.get(), "cbbCategoriaTelefone", QStringLiteral("CEL"));
        auto *referencia = filho<QLineEdit>(janela.get(), "edtReferencia");
        // The address exit writes the reference box too, so it is emptied before the client's own
        // reference is typed.
        referencia->clear();
        QTest::keyClicks(referencia, QStringLiteral("Casa azul"));
        // Drops the boxes of the two exits, so the first text left is that of the registration;
        // the log is emptied for the same reason.
        mensagens.clear();
        log.clear();
        filho<QPushButton>(janela.get(), "btnCadastrar")->click();

        QVERIFY2(mensagens.errors().isEmpty(), qPrintable(mensagens.errors().join('|')));
        const auto execs = testsupport::enviados(log, "proc_CadCliente", Kind::ProcedureExec);
        QCOMPARE(execs.size(), 1);
        QCOMPARE(execs.first().text, QStringLiteral("PROC_CAD_CLIENTE"));
        // The phone goes as a number. The complement comes before the former number, "fundos" and
        // then "8", although they were typed the other way round. State code and postal code were
        // never typed: the address exit put them there.
        QCOMPARE(testsupport::valores(execs.first()),
                 (QVariantList{39999999, "Maria Clara", 102, "15", "fundos", "8", 12, 1, "SP", "03000-000", 3, 1,
                               "Casa azul", 0}));   // 0: no client was shown for the phone
        QStringList nomes;
        for (const db::Param &p : execs.first().params)
            nomes << p.name;
        QCOMPARE(nomes, (QStringList{"TELEFONE", "NOME", "ID_LOGRADOURO", "NUMERO", "COMPLEMENTO", "ANTIGA",
                                     "ID_BAIRRO", "ID_CIDADE", "UF", "CEP", "ID_CATEGORIA", "ID_USUARIO",
                                     "Referencia", "VERSAO"}));
        QCOMPARE(mensagens.texts().first(), QStringLiteral("Pedido do cliente cadastrado com sucesso"));
        const auto gravado = fixture->rows(QStringLiteral(
            "select nome, id_logradouro, numero, complemento, antiga, id_bairro, id_cidade, id_categoria, "
            "referencia, id_usuario from cliente where telefone = 39999999"));
        QCOMPARE(gravado.size(), 1);
        QCOMPARE(gravado.first(), (QVector<QVariant>{"Maria Clara", 102, "15", "fundos", "8", 12, 1, 3, "Casa azul", 1}));

        // The console looks the client up from the phone it gets back, so the name it shows was
        // read from the new row.
        QCOMPARE(console->texto("edtTelefone"), QStringLiteral("39999999"));
        QCOMPARE(console->texto("edtNome"), QStringLiteral("Maria Clara"));
        QVERIFY(console->get("pnPedido")->isVisible());
        // Asks the console window for its own focus widget, which does not depend on which window
        // is active at that moment.
        QCOMPARE(console->janela().focusWidget(), console->get("edtSolicitante"));
        QVERIFY(!janela->isVisible());
        // A successful registration closes the window, and with it the client file, so the next
        // opening reads it again with the new client.
        QVERIFY(!DMBUSCA->CdsCliente->isOpen());
    }

    // `erro` is the part of the message that shows the operator what was wrong. For an empty phone
    // that is a pair of quotes with nothing between them.
    void cadastroTelefoneInvalido_data()
    {
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<QString>("erro");   // what the message shows
        QTest::newRow("letters") << "12ab5678" << "12ab5678";
        // Ten digits or more: more than the console holds.
        QTest::newRow("beyond 32 bits") << "4294967296" << "O campo Telefone aceita no máximo 9 dígitos (tem 10).";
        // 2147483647 still fits a 32-bit number, so this row shows that the digits are counted; a
        // check of the numeric range alone would let it pass.
        QTest::newRow("ten digits within 32 bits") << "2147483647"
                                                   << "O campo Telefone aceita no máximo 9 dígitos (tem 10).";
        QTest::newRow("empty") << "" << "''";
        QTest::newRow("blank inside") << "1234 567" << "1234 567";
    }

    void cadastroTelefoneInvalido()
    {
        QFETCH(QString, telefone);
        QFETCH(QString, erro);
        ui::ScriptedMessages mensagens;
        auto janela = abre(QString());
        auto *edt = filho<QLineEdit>(janela.get(), "edtTelefone");
        edt->setText(telefone);
        QTest::keyClicks(filho<QLineEdit>(janela.get(), "edtCliente"), QStringLiteral("MARIA"));
        // Setting a phone of eight or more characters can already run a lookup, so whatever was
        // said until here is dropped and the error counted below is that of the registration.
        mensagens.clear();
        testsupport::CommandLog log;
        // A value different from the window's phone, so it would show if a refused registration
        // wrote its phone into the console.
        console->caixa("edtTelefone")->setText(QStringLiteral("1234"));
        filho<QPushButton>(janela.get(), "btnCadastrar")->click();
        QCOMPARE(mensagens.errors().size(), 1);
        QVERIFY2(mensagens.errors().first().contains(erro), qPrintable(mensagens.errors().first()));
        QVERIFY(log.writes().isEmpty());
        QVERIFY(janela->isVisible());
        QCOMPARE(edt->text(), telefone);
        QCOMPARE(texto(janela.get(), "edtCliente"), QStringLiteral("MARIA"));
        QCOMPARE(console->texto("edtTelefone"), QStringLiteral("1234"));
        // The fixture's four clients and no more: the refusal left no row behind.
        QCOMPARE(fixture->scalar(QStringLiteral("select count(*) from cliente")).toInt(), 4);
    }

    // The rows of 80 and 81 characters fix the limit of the name from both sides; the others are
    // refused. `campo` has to be spelt as the message spells it, "Refencia" included.
    void cadastroTextoLongo_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<QString>("campo");   // empty: accepted
        QTest::newRow("name of 81") << "edtCliente" << 81 << "Cliente";
        QTest::newRow("name of 80") << "edtCliente" << 80 << "";
        QTest::newRow("number of 11") << "edtNumero" << 11 << "Número";
        QTest::newRow("state code of 3") << "edtUf" << 3 << "Uf";
        QTest::newRow("reference of 301") << "edtReferencia" << 301 << "Refencia";
    }

    void cadastroTextoLongo()
    {
        QFETCH(QString, caixa);
        QFETCH(int, tamanho);
        QFETCH(QString, campo);
        ui::ScriptedMessages mensagens;
        auto janela = abre(QStringLiteral("39999999"));
        // A valid name first, so a row about another box is not refused because of the name. The
        // rows about the name replace it.
        filho<QLineEdit>(janela.get(), "edtCliente")->setText(QStringLiteral("MARIA"));
        filho<QLineEdit>(janela.get(), caixa.toLatin1().constData())->setText(QString(tamanho, QLatin1Char('x')));
        testsupport::CommandLog log;
        filho<QPushButton>(janela.get(), "btnCadastrar")->click();
        // An accepted length ends here, with one write sent. The checks after this block are for
        // the refused rows.
        if (campo.isEmpty()) {
            QVERIFY2(mensagens.errors().isEmpty(), qPrintable(mensagens.errors().join('|')));
            QCOMPARE(log.writes().size(), 1);
            return;
        }
        QCOMPARE(mensagens.errors().size(), 1);
        QVERIFY2(mensagens.errors().first().contains(campo), qPrintable(mensagens.errors().first()));
        QVERIFY(log.writes().isEmpty());
        QVERIFY(janela->isVisible());
    }

    // A combo never left since its text was set: the registration resolves it
    // from its text, never sending the ids some earlier choice left behind.
    void cadastroSemSairDosCombos_data()
    {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QList<qint32>>("ids");   // logradouro, bairro, cidade, categoria; empty: refused
        QTest::addColumn<QString>("recusa");
        // "Rua DAS FLORES - C" picks the CENTRO street: 100, with neighbourhood 10 and city 1.
        // "COM" gives category 2. Neighbourhood and city are thus resolved from the street alone.
        QTest::newRow("typed, not left") << "Rua DAS FLORES - C" << "COM" << QList<qint32>{100, 10, 1, 2} << "";
        QTest::newRow("empty sends not informed") << "" << "" << QList<qint32>{0, 0, 0, 0} << "";
        QTest::newRow("street without neighbourhood") << "Travessa" << "COM" << QList<qint32>{103, 0, 1, 2} << "";
        QTest::newRow("street not in the list") << "Rua INEXISTENTE" << "COM" << QList<qint32>() << "Rua INEXISTENTE";
        QTest::newRow("category not in the list") << "Avenida" << "VIP" << QList<qint32>() << "VIP";
    }

    void cadastroSemSairDosCombos()
    {
        QFETCH(QString, endereco);
        QFETCH(QString, categoria);
        QFETCH(QList<qint32>, ids);
        QFETCH(QString, recusa);
        ui::ScriptedMessages mensagens;
        zeraIds(0);
        // These leftovers are ids of rows that could be registered, and none equals the id a data
        // row expects in the same place. If one were sent, the comparison would show it although
        // the server might accept it.
        IdLogradouroCadCliente = 101;   // left by an earlier window
        IdBairroCadCliente = 11;
        IdCidadeCadCliente = 2;
        IdCategoriaCadCliente = 3;
        auto janela = abre(QStringLiteral("39999999"));
        filho<QLineEdit>(janela.get(), "edtCliente")->setText(QStringLiteral("MARIA"));
        for (auto [nome, digitado] : {std::pair{"cbbEndereco", endereco}, std::pair{"cbbCategoriaTelefone", categoria}}) {
            // Typed without the focus ever moving: no exit runs.
            QTest::keyClicks(filho<QComboBox>(janela.get(), nome), digitado);
        }
        // The focus is still where the window put it on opening, which proves that neither combo
        // was left and no exit resolved the texts.
        QCOMPARE(QApplication::focusWidget(), filho<QWidget>(janela.get(), "edtTelefone"));
        testsupport::CommandLog log;
        filho<QPushButton>(janela.get(), "btnCadastrar")->click();
        const auto execs = testsupport::enviados(log, "proc_CadCliente", Kind::ProcedureExec);
        if (!recusa.isEmpty()) {
            QCOMPARE(mensagens.errors().size(), 1);
            QVERIFY2(mensagens.errors().first().contains(recusa), qPrintable(mensagens.errors().first()));
            QVERIFY(log.writes().isEmpty());
            QVERIFY(janela->isVisible());
            return;
        }
        QVERIFY2(mensagens.errors().isEmpty(), qPrintable(mensagens.errors().join('|')));
        QCOMPARE(execs.size(), 1);
        const QVariantList v = testsupport::valores(execs.first());
        // Positions 2, 6, 7 and 10 hold the street, neighbourhood, city and category, as in the
        // parameter names in cadastro().
        QCOMPARE((QList<qint32>{v.at(2).toInt(), v.at(6).toInt(), v.at(7).toInt(), v.at(10).toInt()}), ids);
    }

    // After the exit the combo shows the street name alone; the ids resolved
    // then still stand, even though that name begins no entry of the list.
    void cadastroDepoisDaSaida()
    {
        ui::ScriptedMessages mensagens;
        auto janela = abre(QStringLiteral("39999999"));
        escolhe(janela.get(), "cbbEndereco", QStringLiteral("Rua DAS FLORES - V"));
        // The entries begin with the street type, as in "Rua DAS FLORES - CENTRO", so this text
        // can no longer be resolved from the list. The registration has to use what the exit
        // resolved.
        QCOMPARE(texto(janela.get(), "cbbEndereco"), QStringLiteral("DAS FLORES"));
        testsupport::CommandLog log;
        filho<QPushButton>(janela.get(), "btnCadastrar")->click();
        auto execs = testsupport::enviados(log, "proc_CadCliente", Kind::ProcedureExec);
        QCOMPARE(execs.size(), 1);
        QCOMPARE(testsupport::valores(execs.first()).at(2).toInt(), 102);

        // The same name set by other means (as a lookup leaves it) stands for
        // no street: the registration refuses it.
        auto outra = abre(QStringLiteral("39999998"));
        auto *outroCombo = filho<QComboBox>(outra.get(), "cbbEndereco");
        outroCombo->setEditText(QStringLiteral("DAS FLORES"));
        // The first window's exit and registration left boxes and commands behind; both are
        // dropped before the refusal is counted.
        mensagens.clear();
        log.clear();
        filho<QPushButton>(outra.get(), "btnCadastrar")->click();
        QCOMPARE(mensagens.errors().size(), 1);
        QVERIFY(log.writes().isEmpty());
    }

    // A lookup after the exit replaces what the exit chose with the found
    // client's own street and category: the ids of the exit no longer count.
    void consultaDepoisDaSaida()
    {
        ui::ScriptedMessages mensagens;
        auto janela = abre(QString());
        escolhe(janela.get(), "cbbEndereco", QStringLiteral("Rua DAS FLORES - V"));
        escolhe(janela.get(), "cbbCategoriaTelefone", QStringLiteral("CEL"));
        QCOMPARE(IdLogradouroCadCliente, 102);
        // Setting eight digits runs the lookup just as typing them does, since the lookup follows
        // the change of text.
        filho<QLineEdit>(janela.get(), "edtTelefone")->setText(QStringLiteral("32345678"));
        QCOMPARE(texto(janela.get(), "cbbEndereco"), QStringLiteral("Rua DAS FLORES - CENTRO"));   // street 100
        QCOMPARE(IdLogradouroCadCliente, 102);   // the lookup leaves the program-wide ids alone
        mensagens.clear();
        testsupport::CommandLog log;
        filho<QPushButton>(janela.get(), "btnCadastrar")->click();
        QVERIFY2(mensagens.errors().isEmpty(), qPrintable(mensagens.errors().join('|')));
        const auto execs = testsupport::enviados(log, "proc_CadCliente", Kind::ProcedureExec);
        QCOMPARE(execs.size(), 1);
        const QVariantList v = testsupport::valores(execs.first());
        // The found client's street 100 with neighbourhood 10, city 1 and category 1, RESIDENCIAL.
        // The choices made before the lookup would have given 102, 12, 1 and 3, and 102 is still
        // in the global at this moment.
        QCOMPARE((QList<qint32>{v.at(2).toInt(), v.at(6).toInt(), v.at(7).toInt(), v.at(10).toInt()}),
                 (QList<qint32>{100, 10, 1, 1}));
    }

    // A client found by phone and saved again with another name keeps every
    // other thing it had: street, number, former number, complement,
    // neighbourhood, city, category, reference. Nothing is chosen again.
    void salvaClienteAchado_data()
    {
        // `extra` is a whole VALUES tuple in the order of the column list in the test, so the two
        // must change together. The two added clients have NULLs: one lacks a neighbourhood, the
        // other has a neighbourhood but no street and no category. These must come back as NULL
        // and not as 0.
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<QString>("extra");   // a client the fixture lacks
        QTest::newRow("street in the list") << "32345678" << "";
        QTest::newRow("street of a name two streets have") << "35556666" << "";
        QTest::newRow("street without neighbourhood") << "37778888"
            << "(37778888, 'ANA', 103, '9', 'CASA 2', '3', NULL, 1, 'SP', '', 2, 'ESQUINA', 1, '2024-04-01 08:00:00')";
        QTest::newRow("no street, a neighbourhood") << "38889999"
            << "(38889999, 'RUI', NULL, '5', '', '', 12, 1, 'SP', '', NULL, 'SEM RUA', 1, '2024-04-02 08:00:00')";
    }

    void salvaClienteAchado()
    {
        QFETCH(QString, telefone);
        QFETCH(QString, extra);
        if (!extra.isEmpty())
            fixture->exec(QStringLiteral("INSERT INTO cliente (telefone, nome, id_logradouro, numero, complemento, "
                                         "antiga, id_bairro, id_cidade, uf, cep, id_categoria, referencia, "
                                         "id_usuario, datacad) VALUES ") + extra);
        // Leaves out the name and the version, which a save changes. What remains, the user and
        // the registration date included, must be identical before and after.
        const QString resto = QStringLiteral(
            "select id_logradouro, numero, complemento, antiga, id_bairro, id_cidade, uf, cep, id_categoria, "
            "referencia, id_usuario, datacad from cliente where telefone = ") + telefone;
        const QString antes = fixture->snapshot({resto});
        ui::ScriptedMessages mensagens;
        auto janela = abre(telefone);
        auto *nome = filho<QLineEdit>(janela.get(), "edtCliente");
        nome->setFocus();
        // Selects the old name so that typing replaces it.
        nome->selectAll();
        QTest::keyClicks(nome, QStringLiteral("NOME NOVO"));
        filho<QPushButton>(janela.get(), "btnCadastrar")->click();
        QVERIFY2(mensagens.errors().isEmpty(), qPrintable(mensagens.errors().join('|')));
        QCOMPARE(mensagens.texts().value(0), QStringLiteral("Pedido do cliente cadastrado com sucesso"));
        // group_concat joins the names of all rows with this phone, so a second row would show up
        // as a longer text. One comparison checks both the new name and that the client was
        // updated and not added.
        QCOMPARE(fixture->scalar(QStringLiteral("select group_concat(nome) from cliente where telefone = ") + telefone)
                     .toString(),
                 QStringLiteral("NOME NOVO"));
        QCOMPARE(fixture->snapshot({resto}), antes);
    }

    // A failing search leaves an empty grid, and an empty count over it.
    void consultaQueFalha_data()
    {
        // `visao` is the database view the search reads. Removing it makes the next search fail in
        // the server while the window itself works as usual.
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("botao");   // empty: typing runs the search
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("visao");
        QTest::newRow("name") << "ac_Cnome" << "Edtconsultanome" << "" << "grdNome" << "lbltotalnome"
                              << "VW_CONSULTA_CLIENTE_TEL";
        QTest::newRow("address") << "ac_cEndereco" << "edtconsultaEndereco" << "BtnconsultaEnderco" << "DBGrid1"
                                 << "lblTotalendereco" << "vw_cliente_2008";
    }

    void consultaQueFalha()
    {
        QFETCH(QString, acao);
        QFETCH(QString, caixa);
        QFETCH(QString, botao);
        QFETCH(QString, grade);
        QFETCH(QString, total);
        QFETCH(QString, visao);
        ui::ScriptedMessages mensagens;
        auto janela = abre(QString());
        filho<QAction>(janela.get(), acao.toLatin1().constData())->trigger();
        auto *edt = filho<QLineEdit>(janela.get(), caixa.toLatin1().constData());
        // Appends to the box and, where the page has a button, presses it. The name page searches
        // while typing and has none in its data row.
        auto procura = [&](const QString &digitado) {
            QTest::keyClicks(edt, digitado);
            if (!botao.isEmpty())
                filho<QPushButton>(janela.get(), botao.toLatin1().constData())->click();
        };
        // A search that succeeds comes first. An empty grid and count after the failure then mean
        // that they were cleared, not that nothing was ever shown.
        procura(caixa == QLatin1String("Edtconsultanome") ? QStringLiteral("JOÃO") : QStringLiteral("Rua DAS"));
        QVERIFY(linhas(janela.get(), grade.toLatin1().constData()) > 0);
        QVERIFY(texto(janela.get(), total.toLatin1().constData()) != QLatin1String("?"));
        fixture->exec(QStringLiteral("DROP VIEW ") + visao);
        // A single blank is enough to change the text and start a new search.
        procura(QStringLiteral(" "));
        QCOMPARE(mensagens.errors().size(), 1);
        QCOMPARE(linhas(janela.get(), grade.toLatin1().constData()), 0);
        // An empty count sets a failure apart from "?", before any search, and from "0", a search
        // that found nobody.
        QCOMPARE(texto(janela.get(), total.toLatin1().constData()), QString());
    }

    // Every typed character stands for itself: '%', '_' and '[' are no
    // wildcards and open no class.
    void consultaNomeLiteral_data()
    {
        // As a wildcard, "JO%A" would find JOÃO DA SILVA and joana d'arc, and "JOS_" would find
        // JOSÉ; both must find nobody. "JOAN" finds the name in small letters, so the search
        // ignores case.
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QStringList>("nomes");
        QTest::newRow("percent") << "JO%A" << QStringList();
        QTest::newRow("underscore") << "JOS_" << QStringList();
        QTest::newRow("percent, bracket, star") << "JOSÉ 50% [A]*" << QStringList{"JOSÉ 50% [A]*"};
        // A bracket left open must neither break the search nor be dropped from it.
        QTest::newRow("bracket") << "JOSÉ 50% [" << QStringList{"JOSÉ 50% [A]*"};
        QTest::newRow("plain") << "JOAN" << QStringList{"joana d'arc"};
    }

    void consultaNomeLiteral()
    {
        QFETCH(QString, digitado);
        QFETCH(QStringList, nomes);
        ui::ScriptedMessages mensagens;
        auto janela = abre(QString());
        filho<QAction>(janela.get(), "ac_Cnome")->trigger();
        // Sets the whole text in one change, so one search runs. The values have at least four
        // characters, the length at which the search starts.
        filho<QLineEdit>(janela.get(), "Edtconsultanome")->setText(digitado);
        QVERIFY2(mensagens.errors().isEmpty(), qPrintable(mensagens.errors().join('|')));
        QStringList vistos;
        for (int i = 0; i < linhas(janela.get(), "grdNome"); ++i)
            vistos << celula(janela.get(), "grdNome", i, 2);
        QCOMPARE(vistos, nomes);
        QCOMPARE(texto(janela.get(), "lbltotalnome"), QString::number(nomes.size()));
    }

    // Two stations save the same phone: the second is asked before it
    // overwrites what the first saved after the second window showed the
    // client; No writes nothing, Yes overwrites that save (and only that).
    void doisOperadoresMesmoTelefone_data()
    {
        // The version starts at 1 and each save adds 1. With nobody else it ends at 2. If another
        // window saved, it is 2 when the question comes: No leaves 2, Yes makes 3. With "duas" the
        // other side reaches 3 and Yes makes 4, still with one question. A phone unknown at first
        // starts at 1 with the other station's insert.
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<QString>("outro");      // what the other station does meanwhile
        QTest::addColumn<QString>("resposta");   // "" when no question is expected
        QTest::addColumn<QString>("nome");       // the name the phone's client ends with
        QTest::addColumn<int>("versao");
        QTest::addColumn<int>("perguntas");
        QTest::newRow("nobody else saved") << "32345678" << "" << "" << "DESTA TELA" << 2 << 0;
        QTest::newRow("another window saved, answered No") << "32345678" << "janela" << "nao" << "DA OUTRA" << 2 << 1;
        QTest::newRow("another window saved, answered Yes") << "32345678" << "janela" << "sim" << "DESTA TELA" << 3 << 1;
        QTest::newRow("saved twice meanwhile, answered Yes") << "32345678" << "duas" << "sim" << "DESTA TELA" << 4 << 1;
        // Saved once more while the question was open: asked again.
        QTest::newRow("saved again while asking") << "32345678" << "durante" << "sim" << "DESTA TELA" << 4 << 2;
        QTest::newRow("phone registered elsewhere, answered No") << "39999999" << "cadastro" << "nao" << "DA OUTRA" << 1 << 1;
        QTest::newRow("phone registered elsewhere, answered Yes") << "39999999" << "cadastro" << "sim" << "DESTA TELA" << 2 << 1;
    }

    void doisOperadoresMesmoTelefone()
    {
        QFETCH(QString, telefone);
        QFETCH(QString, outro);
        QFETCH(QString, resposta);
        QFETCH(QString, nome);
        QFETCH(int, versao);
        QFETCH(int, perguntas);
        ui::ScriptedMessages mensagens;
        // Opened before the other station does anything, so it holds the version it showed then.
        // That is what makes its save late.
        auto janela = abre(telefone);
        auto *edtCliente = filho<QLineEdit>(janela.get(), "edtCliente");
        edtCliente->setText(QStringLiteral("DESTA TELA"));
        if (outro == QLatin1String("janela") || outro == QLatin1String("duas") || outro == QLatin1String("durante")) {
            // The other operator's window, on the same client, saves first.
            auto outra = abre(telefone);
            filho<QLineEdit>(outra.get(), "edtCliente")->setText(QStringLiteral("DA OUTRA"));
            filho<QPushButton>(outra.get(), "btnCadastrar")->click();
            QVERIFY2(mensagens.errors().isEmpty(), qPrintable(mensagens.errors().join('|')));
            // Stands for one more save by the other station: raising the version is all this
            // window can notice.
            if (outro == QLatin1String("duas"))
                fixture->exec(QStringLiteral("UPDATE cliente SET versao = versao + 1 WHERE telefone = ") + telefone);
            // The other window has closed by now. This one must still be on show, or be brought
            // back, before its button is pressed.
            QVERIFY(janela->isVisible() || testsupport::ativa(janela.get()));
        } else if (outro == QLatin1String("cadastro")) {
            fixture->exec(QStringLiteral("INSERT INTO cliente (telefone, nome) VALUES (%1, 'DA OUTRA')").arg(telefone));
        }
        const QString linha = QStringLiteral("select nome, versao, numero from cliente where telefone = ") + telefone;
        // Taken after the other station's work and before this window's save, so it is the state
        // that the answer No has to preserve.
        const QString antes = fixture->snapshot({linha});
        // Removes the success message of the other window, which would otherwise count as this
        // window's.
        mensagens.clear();
        // Only No is scripted. The rows that answer Yes go by the reply ScriptedMessages gives
        // without a script.
        if (resposta == QLatin1String("nao"))
            mensagens.answer(ui::Answer::No);
        // Limits the save made during a question to the first one. Without it each repeated
        // question would meet a newer version again, and the asking would not end. With it the
        // version goes 1, 2, 3 while two questions are asked, and 4 with the final save.
        bool salvouDurante = false;
        if (outro == QLatin1String("durante"))
            mensagens.onBox = [&](const ui::BoxRecord &b) {
                if (b.kind == ui::BoxRecord::Kind::Confirmation && !salvouDurante) {
                    salvouDurante = true;
                    fixture->exec(QStringLiteral("UPDATE cliente SET versao = versao + 1 WHERE telefone = ") + telefone);
                }
            };
        testsupport::CommandLog log;
        filho<QPushButton>(janela.get(), "btnCadastrar")->click();
        QVERIFY2(mensagens.errors().isEmpty(), qPrintable(mensagens.errors().join('|')));

        QStringList feitas;
        for (const ui::BoxRecord &b : mensagens.boxes())
            if (b.kind == ui::BoxRecord::Kind::Confirmation)
                feitas << b.text;
        QCOMPARE(feitas.size(), perguntas);
        for (const QString &p : feitas) {
            // The question must let the operator decide: it names the phone, the client name
            // stored now, not the one this window showed, and what Yes will do.
            QVERIFY2(p.contains(telefone), qPrintable(p));
            QVERIFY2(p.contains(QStringLiteral("\"DA OUTRA\"")), qPrintable(p));
            QVERIFY2(p.endsWith(QStringLiteral("Gravar por cima com os dados desta tela?")), qPrintable(p));
        }
        // Overwriting means updating: whatever the answer, the phone keeps a single row.
        QCOMPARE(fixture->scalar(QStringLiteral("select count(*) from cliente where telefone = ") + telefone).toInt(), 1);
        QCOMPARE(fixture->scalar(QStringLiteral("select nome from cliente where telefone = ") + telefone).toString(), nome);
        QCOMPARE(fixture->scalar(QStringLiteral("select versao from cliente where telefone = ") + telefone).toInt(), versao);
        // An empty answer counts as saved, because no question is expected there and the
        // registration simply goes through.
        const bool gravou = resposta != QLatin1String("nao");
        QCOMPARE(mensagens.texts().contains(QStringLiteral("Pedido do cliente cadastrado com sucesso")), gravou);
        // The window closes after a save and stays open after No, with the operator's text still
        // in it.
        QCOMPARE(janela->isVisible(), !gravou);
        if (!gravou) {
            QCOMPARE(fixture->snapshot({linha}), antes);
            QCOMPARE(edtCliente->text(), QStringLiteral("DESTA TELA"));
        }
    }

    // The SQL Server procedure refuses with the text the window recognises.
    void recusaDoServidorReconhecida()
    {
        // The window knows this refusal by its text, so the text in the SQL script and the one in
        // the program must stay equal; changing one means changing the other. The test reads the
        // script from the source tree and therefore needs DESPACHO_SOURCE_DIR to be set.
        QFile procedimentos(qEnvironmentVariable("DESPACHO_SOURCE_DIR") + QStringLiteral("/db/mssql/04_procedures.sql"));
        QVERIFY(procedimentos.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(procedimentos.readAll());
        // The opening quote is part of the search, so the message has to begin with that text and
        // not just contain it.
        QVERIFY(texto.contains(QStringLiteral("THROW 50002, N'") + registro::clienteGravadoEmOutraEstacao()));
    }

    void cadastroErroDoServidor()
    {
        ui::ScriptedMessages mensagens;
        auto janela = abre(QStringLiteral("39999999"));
        filho<QLineEdit>(janela.get(), "edtCliente")->setText(QStringLiteral("MARIA"));
        escolhe(janela.get(), "cbbEndereco", QStringLiteral("Alameda"));
        QCOMPARE(IdLogradouroCadCliente, 104);
        // Deleted after the exit resolved it, so the window sends an id that was right a moment
        // ago. No check in the window can catch this, and the refusal has to come from the server.
        fixture->exec(QStringLiteral("delete from logradouro where id_logradouro = 104"));
        mensagens.clear();
        // The window took its phone on opening, so this does not change it. The value must still
        // be there at the end, as a failed registration hands no phone back.
        console->caixa("edtTelefone")->setText(QStringLiteral("1234"));
        filho<QPushButton>(janela.get(), "btnCadastrar")->click();
        QCOMPARE(mensagens.errors().size(), 1);
        QVERIFY2(mensagens.errors().first().contains(QStringLiteral("Logradouro")), qPrintable(mensagens.errors().first()));
        QCOMPARE(mensagens.boxes().size(), 1);   // no success message
        QVERIFY(janela->isVisible());
        QCOMPARE(console->texto("edtTelefone"), QStringLiteral("1234"));
    }

    // The word picks the branch in the test; anything other than "esc" and "cancelar" closes the
    // window directly.
    void fechamento_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("Cancelar") << "cancelar";
        QTest::newRow("close box") << "close";
    }

    // Closing by any means closes the name, address and client-file
    // datasets; the 1000 newest stay.
    void fechamento()
    {
        QFETCH(QString, como);
        ui::ScriptedMessages mensagens;
        auto janela = abre(QString());
        // The order matters: showing the address page closes the name search, as
        // paginaEnderecoEsvaziaNome() shows, so the name search is run last. Otherwise it would be
        // closed before the window is.
        filho<QAction>(janela.get(), "ac_Lista")->trigger();
        filho<QAction>(janela.get(), "ac_Filtra")->trigger();
        filho<QAction>(janela.get(), "ac_cEndereco")->trigger();
        QTest::keyClicks(filho<QLineEdit>(janela.get(), "edtconsultaEndereco"), QStringLiteral("Rua D"));
        filho<QPushButton>(janela.get(), "BtnconsultaEnderco")->click();
        filho<QAction>(janela.get(), "ac_Cnome")->trigger();
        QTest::keyClicks(filho<QLineEdit>(janela.get(), "Edtconsultanome"), QStringLiteral("JOÃO"));
        // Makes sure that the three datasets are open beforehand; without this the checks after
        // closing would pass even if closing did nothing.
        QVERIFY(DMBUSCA->CdsClienteNome->isOpen());
        QVERIFY(DMBUSCA->CdsclienteEndereco->isOpen());
        QVERIFY(DMBUSCA->CdsCliente->isOpen());
        // Esc is sent with Shift held, so the key must close the window with a modifier too.
        if (como == QLatin1String("esc"))
            QTest::keyClick(filho<QWidget>(janela.get(), "Edtconsultanome"), Qt::Key_Escape, Qt::ShiftModifier);
        else if (como == QLatin1String("cancelar"))
            filho<QPushButton>(janela.get(), "btnCancelar")->click();
        else
            janela->close();
        QVERIFY(!janela->isVisible());
        QVERIFY(!DMBUSCA->CdsClienteNome->isOpen());
        QVERIFY(!DMBUSCA->CdsclienteEndereco->isOpen());
        QVERIFY(!DMBUSCA->CdsCliente->isOpen());
        // Stays open for the rest of the run, which is why lista() sees one fetch for two windows.
        QVERIFY(DMBUSCA->CdsListaUltimos1000cad->isOpen());
        QVERIFY(mensagens.errors().isEmpty());
    }

    // The street button opens the street registry over this window.
    void abreCadastroDeRuas()
    {
        ui::ScriptedMessages mensagens;
        auto janela = abre(QString());
        QString titulo;
        // Set up before the click, because the click opens a modal window and does not return
        // until that one is closed. The timer fires inside the modal window's own event loop,
        // notes the title and closes it. If no modal window came up, `titulo` would stay empty and
        // the comparison would fail.
        QTimer::singleShot(0, this, [&titulo] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                titulo = modal->windowTitle();
                modal->close();
            }
        });
        filho<QPushButton>(janela.get(), "btnCadlogradouro")->click();
        QCOMPARE(titulo, QStringLiteral("Cadastro de Ruas"));
        QVERIFY(janela->isVisible());
        QVERIFY(mensagens.errors().isEmpty());
    }
};

QTEST_MAIN(TstCliente)
#include "tst_cliente.moc"
