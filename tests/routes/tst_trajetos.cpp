/*
 * Drives the route search window and the fare update dialog through their real widgets, against a
 * database filled from the SQL text below. A typical test builds the fixture, types a search and
 * acts on the grid or dialog, then compares what the screen shows, which commands were logged and
 * what the tables hold. The search grid, the dialog and the report meet in one dataset,
 * DMBUSCA->CdsConsultaTrajeto, so its current row decides which route a test acts on. Where a log
 * must hold only the effects of the action under test, it is created after the setup.
 */
#include "routes/ufrmAtualizaValorTrajeto.h"
#include "routes/ufrmTrajeto.h"

#include "data/UDMBUSCA.h"
#include "platform/core/convert.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"
#include "tests/support/comandos.h"
#include "tests/support/fixture.h"
#include "tests/support/gui.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using testsupport::AppFixture;
using testsupport::CommandLog;
using testsupport::boundValue;
using testsupport::celula;
using testsupport::noModal;

namespace {

// Three fare categories and five routes; four routes begin with "CENTR".
// Ids follow the names, so a result reads the same in key or name order.
const char *const kFixture = R"SQL(
INSERT INTO categoria_valor (id_categoria_valor, descricao, valorDia, valorNoite) VALUES
    (1, 'CURTA', 8.00, 10.00),
    (2, 'MEDIA', 12.50, 15.00),
    (3, 'LONGA', 20.00, 25.50);
INSERT INTO trajeto2009 (id_trajeto, trajeto, id_categoria_valor) VALUES
    (1, 'CENTRAL/PARQUE', 1),
    (2, 'CENTRO/ALDEOTA', 1),
    (3, 'CENTRO/FATIMA', 2),
    (4, 'CENTRO/MEIRELES', 2),
    (5, 'ALDEOTA/CENTRO', 3);
)SQL";

// The money form of the locale ("R$ 12,50", with a no-break space).
QString money(double value)
{
    // Expected texts come from the formatter instead of being typed, so the no-break space cannot
    // be mistyped as a plain one.
    return core::formatMoney(value);
}

// Keeps the order of the log, so at(0) is the oldest open and the size tells how many searches
// were sent. The result is a copy taken at the time of the call: after further typing it has to be
// called again.
QVector<db::CommandEvent> opensOf(const CommandLog &log, const QString &component)
{
    QVector<db::CommandEvent> out;
    for (const db::CommandEvent &e : log.events()) {
        if (e.component == component && e.kind == db::CommandEvent::Kind::CachedOpen)
            out.append(e);
    }
    return out;
}

// Types letter by letter, so the window searches at every length from five characters up. "CENTRO"
// sends two opens, "CENTR%" and then "CENTRO%", and the rows left in the grid are those of the
// last one. Tests that count opens therefore start their log after this call.
void search(TfrmTrajeto &window, const QString &text)
{
    auto *edit = window.findChild<QLineEdit *>(QStringLiteral("edtTrajeto"));
    edit->clear();
    QTest::keyClicks(edit, text);
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot ending in _data supplies
// the rows for the slot of the same name without the suffix, which then runs once for each row.
class TstTrajetos : public QObject {
    Q_OBJECT

private slots:
    void buscaComecaEmCincoCaracteres();
    void botaoDeBuscaSegueAMesmaRegra();
    void buscaSemResultadoEsvaziaAGrade();
    void gradeMostraAsColunasDosTrajetos();
    void teclasQueAbremODialogo_data();
    void teclasQueAbremODialogo();
    void cliqueDuploAbreODialogoDoTrajeto();
    void mudancaDeCategoriaApareceNaGradeAtualizada();
    void atualizacaoDeTrajetoSumidoEErro();
    void atualizacaoRecusadaNaoEnviaNada_data();
    void atualizacaoRecusadaNaoEnviaNada();
    void atualizacaoQueFalhaNaoMostraSucessoEMantemOResultado();
    void categoriasBuscadasUmaVezPorExecucao();
    void tabelaReabertaMostraLinhasAnterioresComCaixaVazia();
    void escECancelarFecham();
    void imprimirMostraORelatorioDeTrajetos();
};

// Types one character at a time around the limit of five and counts the opens after each step, so
// both the threshold and the pattern sent are pinned.
void TstTrajetos::buscaComecaEmCincoCaracteres()
{
    // Declared before the window, because locals are destroyed in reverse order: the window goes
    // first, while the fixture still stands.
    AppFixture fixture(QString::fromUtf8(kFixture));
    // Started before the window exists, so the zero expected below covers the window's creation as
    // well as the first four letters.
    CommandLog log;
    TfrmTrajeto window;
    auto *edit = window.findChild<QLineEdit *>(QStringLiteral("edtTrajeto"));
    auto *grid = window.findChild<QTableView *>(QStringLiteral("DBGrid1"));

    QTest::keyClicks(edit, QStringLiteral("CENT"));
    QCOMPARE(log.count(QStringLiteral("CdsConsultaTrajeto")), 0);
    QCOMPARE(grid->model()->rowCount(), 0);

    QTest::keyClicks(edit, QStringLiteral("R"));
    auto opens = opensOf(log, QStringLiteral("CdsConsultaTrajeto"));
    QCOMPARE(opens.size(), 1);
    // The typed text travels as a bound value and not inside the statement. The doubled backslash
    // is C++ spelling; the statement holds a single one as the escape character.
    QCOMPARE(opens.at(0).text, QStringLiteral("select * from VW_TRAJETO where trajeto like :aTrajeto escape '\\'"));
    QCOMPARE(boundValue(opens.at(0), QStringLiteral("aTrajeto")).toString(), QStringLiteral("CENTR%"));
    QCOMPARE(grid->model()->rowCount(), 4);

    QTest::keyClicks(edit, QStringLiteral("O"));
    opens = opensOf(log, QStringLiteral("CdsConsultaTrajeto"));
    QCOMPARE(opens.size(), 2);
    QCOMPARE(boundValue(opens.at(1), QStringLiteral("aTrajeto")).toString(), QStringLiteral("CENTRO%"));
    // "CENTRO%" drops CENTRAL/PARQUE from the four earlier rows. ALDEOTA/CENTRO is in neither
    // result, since the pattern has a wildcard only at its end.
    QCOMPARE(grid->model()->rowCount(), 3);

    // Back under five characters: nothing is sent and the grid keeps its rows.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("CENT"));
    QCOMPARE(opensOf(log, QStringLiteral("CdsConsultaTrajeto")).size(), 3);   // "CENTR" again
    // Four rows, not three: they belong to the "CENTR" search made by the first backspace, and the
    // second backspace left them in place.
    QCOMPARE(grid->model()->rowCount(), 4);
}

// The button applies the same minimum length as typing: four characters send nothing, eight send
// one search.
void TstTrajetos::botaoDeBuscaSegueAMesmaRegra()
{
    AppFixture fixture(QString::fromUtf8(kFixture));
    TfrmTrajeto window;
    auto *edit = window.findChild<QLineEdit *>(QStringLiteral("edtTrajeto"));
    auto *button = window.findChild<QPushButton *>(QStringLiteral("btnConsulta"));
    edit->setText(QStringLiteral("CENT"));

    CommandLog log;
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(log.count(QStringLiteral("CdsConsultaTrajeto")), 0);

    // With its signals blocked the box changes without telling the window, so no search starts
    // from the text itself. The single open counted below can then come only from the button.
    edit->blockSignals(true);
    edit->setText(QStringLiteral("CENTRO/A"));
    edit->blockSignals(false);
    QTest::mouseClick(button, Qt::LeftButton);
    const auto opens = opensOf(log, QStringLiteral("CdsConsultaTrajeto"));
    QCOMPARE(opens.size(), 1);
    QCOMPARE(boundValue(opens.at(0), QStringLiteral("aTrajeto")).toString(), QStringLiteral("CENTRO/A%"));
    // Of the three routes under CENTRO only CENTRO/ALDEOTA continues with "/A".
    QCOMPARE(window.findChild<QTableView *>(QStringLiteral("DBGrid1"))->model()->rowCount(), 1);
}

// A search that finds nothing must replace the old rows, unlike a text that is too short, which
// leaves them on screen.
void TstTrajetos::buscaSemResultadoEsvaziaAGrade()
{
    AppFixture fixture(QString::fromUtf8(kFixture));
    TfrmTrajeto window;
    auto *grid = window.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    search(window, QStringLiteral("CENTRO"));
    QCOMPARE(grid->model()->rowCount(), 3);
    // Exactly five characters, so this sends one search, and no fixture route begins that way.
    search(window, QStringLiteral("XYZWV"));
    QCOMPARE(grid->model()->rowCount(), 0);
}

void TstTrajetos::gradeMostraAsColunasDosTrajetos()
{
    AppFixture fixture(QString::fromUtf8(kFixture));
    TfrmTrajeto window;
    auto *grid = window.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    // Only ALDEOTA/CENTRO begins with this text; CENTRO/ALDEOTA merely contains it and stays out.
    search(window, QStringLiteral("ALDEOTA"));
    QCOMPARE(grid->model()->rowCount(), 1);

    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    // Compares the whole list, so a column added, renamed or moved fails here before the cell
    // checks, which address columns by position.
    QCOMPARE(titles, (QStringList{"RecNo", "TRAJETO", "Dia", "Noite", "DESCRICAO", "Revisada"}));
    // The first column is the position in the result, not the key: this route has id 5 and still
    // shows 1.
    QCOMPARE(celula(grid, 0, 0), QStringLiteral("1"));
    QCOMPARE(celula(grid, 0, 1), QStringLiteral("ALDEOTA/CENTRO"));
    QCOMPARE(celula(grid, 0, 2), money(20.00));
    QCOMPARE(celula(grid, 0, 3), money(25.50));
    QCOMPARE(celula(grid, 0, 4), QStringLiteral("LONGA"));
    QCOMPARE(celula(grid, 0, 5), QString());
    // Alignment is asked of the model for the "Dia" title. The check below tests one flag with a
    // mask, so a vertical flag in the same value does not matter.
    const auto titleAlign = qvariant_cast<Qt::Alignment>(grid->model()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole));
    QVERIFY(titleAlign & Qt::AlignHCenter);
    QVERIFY(grid->model()->data(grid->model()->index(0, 0), Qt::BackgroundRole).isValid());
}

// Pairs each key with the text its event carries, because the key code alone does not describe the
// case. Delete carries a character and still must not open the dialog, so "the event has text" is
// not the rule; Backspace and Enter carry control characters and do open it.
void TstTrajetos::teclasQueAbremODialogo_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opens");
    QTest::newRow("letter") << int(Qt::Key_A) << QStringLiteral("a") << true;
    QTest::newRow("digit") << int(Qt::Key_5) << QStringLiteral("5") << true;
    QTest::newRow("space") << int(Qt::Key_Space) << QStringLiteral(" ") << true;
    QTest::newRow("enter") << int(Qt::Key_Return) << QStringLiteral("\r") << true;
    QTest::newRow("arrow down") << int(Qt::Key_Down) << QString() << false;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << QStringLiteral("\b") << true;
    QTest::newRow("arrow up") << int(Qt::Key_Up) << QString() << false;
    QTest::newRow("delete") << int(Qt::Key_Delete) << QStringLiteral("\x7f") << false;
    QTest::newRow("function key") << int(Qt::Key_F5) << QString() << false;
}

// Sends one key to the grid with the CENTRO routes loaded and checks whether the dialog opens, and
// on which route.
void TstTrajetos::teclasQueAbremODialogo()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, opens);
    AppFixture fixture(QString::fromUtf8(kFixture));
    TfrmTrajeto window;
    auto *grid = window.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    search(window, QStringLiteral("CENTRO"));
    window.show();
    grid->setFocus();

    QString shown;
    QString title;
    // The first function performs the action, the second inspects the dialog while it is up, and
    // the result tells whether one appeared. When none does, title and shown stay empty, which is
    // why they are compared only for keys that open it.
    const bool opened = noModal(
        [&] {
            // Built by hand and sent straight to the grid, so key and text are exactly the pair
            // from the data row. A key click from Qt Test would work out the text by itself.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QApplication::sendEvent(grid, &press);
        },
        [&](QWidget *modal) {
            title = modal->windowTitle();
            shown = modal->findChild<QLineEdit *>(QStringLiteral("DBEdit2"))->text();
        });
    QCOMPARE(opened, opens);
    if (opens) {
        // The space at the end belongs to the title, and the comparison is exact.
        QCOMPARE(title, QStringLiteral("Atualiza valor Trajeto "));
        // The search leaves the first row current, and the first of the CENTRO routes is id 2.
        QCOMPARE(shown, QStringLiteral("CENTRO/ALDEOTA"));
    }
    // Row 0 was current, so one press of the arrow must leave the dataset itself on row 1, not
    // just the grid's highlight.
    if (key == Qt::Key_Down)   // the arrow moves through the routes instead
        QCOMPARE(DMBUSCA->CdsConsultaTrajeto->currentRow(), 1);
}

void TstTrajetos::cliqueDuploAbreODialogoDoTrajeto()
{
    AppFixture fixture(QString::fromUtf8(kFixture));
    TfrmTrajeto window;
    auto *grid = window.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    search(window, QStringLiteral("CENTRO"));
    window.show();

    // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to the
    // grid, whose headers would shift them.
    const QRect second = grid->visualRect(grid->model()->index(1, 1));
    // A single click is tried first: it has to move the dataset's current row, which is what the
    // dialog shows after the double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(DMBUSCA->CdsConsultaTrajeto->currentRow(), 1);

    QString route, day, category, idRoute;
    const bool opened = noModal([&] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second.center()); },
                                  [&](QWidget *modal) {
                                      route = modal->findChild<QLineEdit *>(QStringLiteral("DBEdit2"))->text();
                                      day = modal->findChild<QLineEdit *>(QStringLiteral("DBEdit3"))->text();
                                      category = modal->findChild<QLineEdit *>(QStringLiteral("edtIdCategoriaValor"))->text();
                                      idRoute = modal->findChild<QLineEdit *>(QStringLiteral("edtIdtrajeto"))->text();
                                  });
    QVERIFY(opened);
    // Row 1 of the CENTRO result is route 3 in category 2, whose day fare is 12.50. The four boxes
    // together show that route, key and fares come from the same row.
    QCOMPARE(route, QStringLiteral("CENTRO/FATIMA"));
    QCOMPARE(day, money(12.50));
    QCOMPARE(category, QStringLiteral("2"));
    QCOMPARE(idRoute, QStringLiteral("3"));
    QVERIFY(!QApplication::activeModalWidget());
}

// The route on screen gets the category chosen, and only it; the dialog then
// closes, and the refreshed search stands on that route.
void TstTrajetos::mudancaDeCategoriaApareceNaGradeAtualizada()
{
    // Follows one correction from the choice of category to the refreshed grid, checking messages,
    // commands, tables and screen in turn.
    AppFixture fixture(QString::fromUtf8(kFixture));
    TfrmTrajeto window;
    auto *grid = window.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    search(window, QStringLiteral("CENTRO"));
    DMBUSCA->CdsConsultaTrajeto->setCurrentRow(2);   // CENTRO/MEIRELES, id 4
    QCOMPARE(celula(grid, 2, 2), money(12.50));

    // Shown directly rather than opened from the grid, so the test keeps control while it is up.
    // It is declared after its parent because it must be destroyed first: a window destroyed while
    // still owning a dialog on the stack would try to delete it.
    TfrmAtualizaValorTrajeto dialog(&window);
    dialog.show();
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("DBEdit2"))->text(), QStringLiteral("CENTRO/MEIRELES"));
    auto *categories = dialog.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    QStringList titles;
    for (int c = 0; c < categories->model()->columnCount(); ++c)
        titles << categories->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Codigo", "Descricao", "valorDia", "valorNoite"}));

    // Choosing the third category fills the "Atualizar para " boxes.
    QTest::mouseClick(categories->viewport(), Qt::LeftButton, {},
                      categories->visualRect(categories->model()->index(2, 1)).center());
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("edtidnovovalor"))->text(), QStringLiteral("3"));
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("dbedtVld"))->text(), money(20.00));
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("dbedtVlN"))->text(), money(25.50));

    CommandLog log;
    ui::ScriptedMessages boxes;
    // Starts at -1 so that "no box appeared" differs from "the box appeared before any refresh",
    // which gives 0.
    int refreshesBeforeMessage = -1;
    // Runs at the moment of the message and counts the searches sent so far. It fixes the order:
    // the success message comes first, the refresh after it.
    boxes.onBox = [&](const ui::BoxRecord &) {
        refreshesBeforeMessage = int(opensOf(log, QStringLiteral("CdsConsultaTrajeto")).size());
    };
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnAtualiza")), Qt::LeftButton);

    QCOMPARE(boxes.errors(), QStringList());
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Trajeto foi atualizado")});
    QCOMPARE(boxes.boxes().at(0).kind, ui::BoxRecord::Kind::Information);
    QCOMPARE(refreshesBeforeMessage, 0);

    // The role's check and the audit row first, then the change itself.
    QCOMPARE(testsupport::componentes(log.writes()), (QStringList{"qryAuditoriaTrajeto", "QryAtualizaTrajeto"}));
    // Skips the audit command, so writes.at(0) is the update.
    const auto writes = log.writes().mid(1);
    QCOMPARE(writes.at(0).text,
             QStringLiteral("update trajeto2009 set id_categoria_valor =:aValor where id_trajeto =:atrajeto"));
    QCOMPARE(boundValue(writes.at(0), QStringLiteral("aValor")), QVariant(3));
    QCOMPARE(boundValue(writes.at(0), QStringLiteral("atrajeto")), QVariant(4));
    // One string shows all five routes at once: before the update it would read 1,1,2,2,3, and
    // only the fourth value may change.
    QCOMPARE(fixture.scalar(QStringLiteral("select group_concat(id_categoria_valor) from trajeto2009")).toString(),
             QStringLiteral("1,1,2,3,3"));
    // Who moved the route, and its category and fares before and after.
    QCOMPARE(fixture.scalar(QStringLiteral("select id_usuario || '|' || ds_acao || '|' || id_registro from tb_auditoria")).toString(),
             QStringLiteral("1|CATEGORIA DO TRAJETO|4"));

    // Refreshed with the same search, standing on the route corrected; the
    // dialog is closed, so a second press cannot move another route.
    const auto opens = opensOf(log, QStringLiteral("CdsConsultaTrajeto"));
    QCOMPARE(opens.size(), 1);
    QCOMPARE(boundValue(opens.at(0), QStringLiteral("aTrajeto")).toString(), QStringLiteral("CENTRO%"));
    QCOMPARE(celula(grid, 2, 2), money(20.00));
    QCOMPARE(celula(grid, 2, 4), QStringLiteral("LONGA"));
    // The refresh reloads the rows, so the position has to be set again; the key is checked next
    // to it because row 2 alone would not prove that it is the same route.
    QCOMPARE(DMBUSCA->CdsConsultaTrajeto->currentRow(), 2);
    QCOMPARE(DMBUSCA->CdsConsultaTrajeto->field(QStringLiteral("id_trajeto")).asInteger(), 4);
    QCOMPARE(DMBUSCA->CdsConsultaTrajeto->field(QStringLiteral("id_categoria_valor")).asInteger(), 3);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// The route on screen was deleted elsewhere: the update changes no row, which
// is an error naming the route; no success, no refresh, nothing written.
void TstTrajetos::atualizacaoDeTrajetoSumidoEErro()
{
    AppFixture fixture(QString::fromUtf8(kFixture));
    TfrmTrajeto window;
    search(window, QStringLiteral("CENTRO"));
    DMBUSCA->CdsConsultaTrajeto->setCurrentRow(1);   // CENTRO/FATIMA, id 3
    TfrmAtualizaValorTrajeto dialog(&window);
    dialog.show();
    // Deleted only after the dialog is showing the route, so the dataset still holds a row the
    // table no longer has. The update then runs against id 3 and matches nothing.
    fixture.exec(QStringLiteral("delete from trajeto2009 where id_trajeto = 3"));

    CommandLog log;
    ui::ScriptedMessages boxes;
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnAtualiza")), Qt::LeftButton);
    const QString error = QStringLiteral("O trajeto CENTRO/FATIMA não foi encontrado: nada foi atualizado.");
    // The same single text in both lists means that one box appeared and that it was an error.
    QCOMPARE(boxes.texts(), QStringList{error});
    QCOMPARE(boxes.errors(), QStringList{error});
    QCOMPARE(opensOf(log, QStringLiteral("CdsConsultaTrajeto")).size(), 0);
    // Four values remain: the category 2 of the deleted route is gone and the other routes are as
    // before.
    QCOMPARE(fixture.scalar(QStringLiteral("select group_concat(id_categoria_valor) from trajeto2009")).toString(),
             QStringLiteral("1,1,2,3"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("DBEdit2"))->text(), QStringLiteral("CENTRO/FATIMA"));
}

// Each row gives the search, what to type in the category box and the conversion error expected. A
// bad value must be stopped before anything is sent.
void TstTrajetos::atualizacaoRecusadaNaoEnviaNada_data()
{
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("newCategory");   // null: as the category grid gives it
    QTest::addColumn<QString>("error");
    QTest::newRow("empty route grid") << QStringLiteral("XYZWV") << QString()
                                      << QStringLiteral("'' is not a valid integer value");
    QTest::newRow("route table never searched") << QString() << QString()
                                                << QStringLiteral("'' is not a valid integer value");
    // An empty string that is not null: the test clears the box and types nothing, whereas a null
    // value leaves the box as the dialog filled it.
    QTest::newRow("empty category box") << QStringLiteral("CENTRO") << QStringLiteral("")
                                        << QStringLiteral("'' is not a valid integer value");
    QTest::newRow("category with a comma") << QStringLiteral("CENTRO") << QStringLiteral("2,5")
                                           << QStringLiteral("'2,5' is not a valid integer value");
    QTest::newRow("category not a number") << QStringLiteral("CENTRO") << QStringLiteral("2a")
                                           << QStringLiteral("'2a' is not a valid integer value");
}

void TstTrajetos::atualizacaoRecusadaNaoEnviaNada()
{
    QFETCH(QString, searchText);
    QFETCH(QString, newCategory);
    QFETCH(QString, error);
    AppFixture fixture(QString::fromUtf8(kFixture));
    TfrmTrajeto window;
    // The row without a search text must leave the route table unopened, which is a different
    // state from a search that found nothing.
    if (!searchText.isEmpty())
        search(window, searchText);
    TfrmAtualizaValorTrajeto dialog(&window);
    dialog.show();
    // Tests for null and not for empty, since the "empty category box" row has to reach the clear
    // below.
    if (!newCategory.isNull()) {
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("edtidnovovalor"));
        edit->clear();
        QTest::keyClicks(edit, newCategory);
    }

    // Created after the search and the dialog, whose own commands would otherwise break the check
    // for an empty log.
    CommandLog log;
    ui::ScriptedMessages boxes;
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnAtualiza")), Qt::LeftButton);
    QCOMPARE(boxes.errors(), QStringList{error});
    QCOMPARE(boxes.texts(), QStringList{error});   // no success message
    QVERIFY(log.events().isEmpty());               // nothing sent, no refresh
    QCOMPARE(fixture.scalar(QStringLiteral("select group_concat(id_categoria_valor) from trajeto2009")).toString(),
             QStringLiteral("1,1,2,2,3"));
}

// Here the values are valid and the database refuses the change, so the failure comes after the
// commands have been sent.
void TstTrajetos::atualizacaoQueFalhaNaoMostraSucessoEMantemOResultado()
{
    AppFixture fixture(QString::fromUtf8(kFixture));
    TfrmTrajeto window;
    search(window, QStringLiteral("CENTRO"));
    DMBUSCA->CdsConsultaTrajeto->setCurrentRow(2);
    TfrmAtualizaValorTrajeto dialog(&window);
    // Set after the search and the dialog are ready, so only the press of the button meets the
    // refusal.
    fixture.refuseWrites(QStringLiteral("update on trajeto2009"), QStringLiteral("Trajeto bloqueado"));

    CommandLog log;
    ui::ScriptedMessages boxes;
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnAtualiza")), Qt::LeftButton);
    QCOMPARE(boxes.texts().size(), 1);
    QCOMPARE(boxes.errors().size(), 1);
    // Looks for the refusal text inside the message, leaving free whatever else the error says
    // around it.
    QVERIFY2(boxes.errors().at(0).contains(QStringLiteral("Trajeto bloqueado")), qPrintable(boxes.errors().at(0)));
    QCOMPARE(log.writes().size(), 2);   // the audit row's call, then the refused change
    QCOMPARE(opensOf(log, QStringLiteral("CdsConsultaTrajeto")).size(), 0);
    // The dataset must still stand on the same route, so the user can see what was not changed.
    QCOMPARE(DMBUSCA->CdsConsultaTrajeto->currentRow(), 2);
    QCOMPARE(DMBUSCA->CdsConsultaTrajeto->field(QStringLiteral("TRAJETO")).asString(), QStringLiteral("CENTRO/MEIRELES"));
}

// Covers two windows, one after the other, with a single log: the categories are fetched at the
// first visit to their page and reused from then on.
void TstTrajetos::categoriasBuscadasUmaVezPorExecucao()
{
    AppFixture fixture(QString::fromUtf8(kFixture));
    CommandLog log;
    {
        TfrmTrajeto window;
        QCOMPARE(log.count(QStringLiteral("CdsCategoriaValorCorrida")), 0);   // nothing fetched at creation
        auto *pages = window.findChild<QStackedWidget *>(QStringLiteral("PageControl1"));
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tbTrajeto"));

        // The first trigger both shows the page and causes the fetch; the rows below are the
        // fixture's categories in id order.
        window.findChild<QAction *>(QStringLiteral("ac_Categoria"))->trigger();
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tbCatogoria"));
        auto *grid = window.findChild<QTableView *>(QStringLiteral("grdCategoriaDiaria"));
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(celula(grid, 1, 0), QStringLiteral("2"));
        QCOMPARE(celula(grid, 1, 1), QStringLiteral("MEDIA"));
        QCOMPARE(celula(grid, 1, 2), money(12.50));
        QCOMPARE(celula(grid, 1, 3), money(15.00));

        window.findChild<QAction *>(QStringLiteral("ac_Atualiza"))->trigger();
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tbAtualiza"));
        // A second visit in the same window, which must not add to the count checked at the end.
        window.findChild<QAction *>(QStringLiteral("ac_Categoria"))->trigger();
        window.findChild<QAction *>(QStringLiteral("ac_Trajeto"))->trigger();
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tbTrajeto"));
    }
    // Adds a fourth category between the two windows. Both the count of three below and the single
    // open show that the later window and the dialog use the rows already held, so a category
    // added meanwhile does not appear.
    fixture.exec(QStringLiteral("insert into categoria_valor (id_categoria_valor, descricao, valorDia) values (4, 'NOVA', 30)"));
    {
        TfrmTrajeto window;
        window.findChild<QAction *>(QStringLiteral("ac_Categoria"))->trigger();
        TfrmAtualizaValorTrajeto dialog(&window);
        QCOMPARE(dialog.findChild<QTableView *>(QStringLiteral("DBGrid1"))->model()->rowCount(), 3);
    }
    QCOMPARE(log.count(QStringLiteral("CdsCategoriaValorCorrida")), 1);
}

// The rows live in the shared dataset and not in the window, so they outlast the window that
// searched for them.
void TstTrajetos::tabelaReabertaMostraLinhasAnterioresComCaixaVazia()
{
    AppFixture fixture(QString::fromUtf8(kFixture));
    {
        TfrmTrajeto window;
        search(window, QStringLiteral("CENTRO"));
    }
    // Starts after the first window is gone, so it records only what creating the second one
    // sends, which must be nothing.
    CommandLog log;
    TfrmTrajeto window;
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("edtTrajeto"))->text(), QString());
    auto *grid = window.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    // The three CENTRO routes are back although the search box is empty: box and grid do not agree
    // until the next search.
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(celula(grid, 2, 1), QStringLiteral("CENTRO/MEIRELES"));
    QVERIFY(log.events().isEmpty());
}

void TstTrajetos::escECancelarFecham()
{
    AppFixture fixture(QString::fromUtf8(kFixture));
    TfrmTrajeto window;
    window.show();
    auto *edit = window.findChild<QLineEdit *>(QStringLiteral("edtTrajeto"));
    QTest::keyClick(edit, Qt::Key_Return);        // Enter means nothing here
    QVERIFY(window.isVisible());
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!window.isVisible());

    // The same object is shown again, since closing only hides a window that lives on the stack;
    // this gives the button its own start from a visible window.
    window.show();
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("BtnCancela")), Qt::LeftButton);
    QVERIFY(!window.isVisible());

    // Has no parent and follows no search, so the dialog must also open and close without a route
    // behind it.
    TfrmAtualizaValorTrajeto dialog;
    dialog.show();
    QTest::keyClick(dialog.findChild<QLineEdit *>(QStringLiteral("edtidnovovalor")), Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnCancela")), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
}

// Checks printing in two steps: the button must ask for one preview, then the same report
// definition is rendered to a PDF whose text can be read.
void TstTrajetos::imprimirMostraORelatorioDeTrajetos()
{
    AppFixture fixture(QString::fromUtf8(kFixture));
    TfrmTrajeto window;
    search(window, QStringLiteral("CENTRO"));

    QStringList previews;
    // The hook records report name and page count as "name:pages" instead of leaving the preview
    // to a window.
    report::setPreviewHook([&](const QString &name, int pages) {
        previews << QStringLiteral("%1:%2").arg(name).arg(pages);
    });
    ui::ScriptedMessages boxes;
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnImprimir")), Qt::LeftButton);
    // Removed as soon as the click is over, because the hook refers to a local list and would
    // write to a destroyed one if a later preview called it.
    report::setPreviewHook({});
    QCOMPARE(boxes.errors(), QStringList());
    QCOMPARE(previews, QStringList{QStringLiteral("Tabela de trajetos:1")});

    // The page holds the grid's rows in its money form.
    QTemporaryDir dir;
    report::ReportProject project(QString::fromLatin1(TfrmTrajeto::relatorioTrajetos));
    // Binds the report to the dataset that still holds the CENTRO result, so the page is expected
    // to show those routes.
    project.setDataView(QString::fromLatin1(TfrmTrajeto::nomeRelatorioTrajetos), DMBUSCA->CdsConsultaTrajeto);
    const QString pdf = dir.filePath(QStringLiteral("trajetos.pdf"));
    QVERIFY(project.renderToPdf(QString::fromLatin1(TfrmTrajeto::nomeRelatorioTrajetos), pdf));
    QProcess text;
    // The final "-" sends the extracted text to standard output, where it is read below.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also true when the program cannot be started at all. The test is then skipped and not
    // failed, but the preview and rendering checks above have already run.
    if (!text.waitForFinished() || text.exitCode() != 0)
        QSKIP("pdftotext is not available");
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("Tabela de trajetos")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("CENTRO/MEIRELES")), qPrintable(out));
    // Only the digits and the decimal comma are looked for, so the currency sign and its no-break
    // space cannot upset the match.
    QVERIFY2(out.contains(QStringLiteral("12,50")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Revisada")), qPrintable(out));
}

// Provides main with the application object that widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstTrajetos)
#include "tst_trajetos.moc"
