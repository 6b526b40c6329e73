/*
 * Drives the ride list window and its order correction dialog with simulated mouse and key events,
 * then checks the grid cells, the recorded message boxes, the logged database commands and the
 * table rows. A test builds its AppFixture from SQL text before any window, because the window
 * fills the shared cdsMovimentoPedido dataset as it is constructed. The dialog takes its values
 * from that dataset's current row, so tests choose an order with setCurrentRow or a grid action
 * before creating it. Where a CommandLog is created decides what is counted: before the window it
 * includes the first fetch, after it only later commands.
 */
#include "platform/core/convert.h"
#include "rides/ufrmAtualizaPedido.h"
#include "rides/ufrmMovimentoCorridas.h"

#include "data/UDMBUSCA.h"
#include "data/services/acesso.h"
#include "platform/ui/messages.h"
#include "tests/support/comandos.h"
#include "tests/support/fixture.h"
#include "tests/support/gui.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

using testsupport::AppFixture;
using testsupport::CommandLog;
using testsupport::boundValue;
using testsupport::celula;
using testsupport::filho;
using testsupport::noModal;

namespace {

// Two couriers on duty (each holds a radio): 1001 and 1002.
const char *const kCouriers = R"SQL(
INSERT INTO tb_motoqueiro (nr_matricula, nome) VALUES (1001, 'JOAO'), (1002, 'MARIA');
INSERT INTO tb_radio (cd_radio, nr_serial) VALUES (12, 'SN12'), (13, 'SN13');
INSERT INTO tb_locacao_radio (nr_matricula, cd_radio) VALUES (1001, 12), (1002, 13);
)SQL";

// Orders 1..n: "CLIENTE i", fare 10 + i, courier "10" followed by i mod 10,
// a note "OBS i", one minute apart.
QString orders(int n)
{
    // The couriers go in even when n is 0, so a test with an empty list still has two couriers on
    // duty.
    QString sql = QString::fromUtf8(kCouriers);
    if (n > 0) {
        // The guard is needed because the recursive query's first SELECT yields i = 1 whatever the
        // limit is, so n = 0 would still insert one order. In the text, arg replaces only %1; the
        // modulo sign is followed by a space and is left alone. Order 103, for instance, gets fare
        // 113 and courier '103', a number that is not among the couriers on duty.
        sql += QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                   "INSERT INTO pedido (id_pedido, telefone, solicitante, valor, id_motoqueiro, id_usuario, obs, data) "
                   "SELECT i, 32000000 + i, 'CLIENTE ' || i, 10 + i, '10' || (i % 10), 1, 'OBS ' || i, "
                   "datetime('2024-03-01 08:00:00', '+' || i || ' minutes') FROM n;")
                   .arg(n);
    }
    return sql;
}

// Requesters that show how the Consulta filter matches: case, accents,
// quotes and the LIKE wildcards taken literally.
const char *const kFilterOrders = R"SQL(
INSERT INTO pedido (id_pedido, telefone, solicitante, valor, id_motoqueiro, id_usuario, obs) VALUES
    (1, 85111111, 'JOÃO D''ÁVILA', 10, '1001', 1, 'PORTAO AZUL'),
    (2, 85222222, 'joana lima', 12, '1002', 1, 'obs'),
    (3, 85233333, 'JO%E', 14, '1001', 1, NULL),
    (4, 85444444, 'JOSE', 16, '2001', 1, 'portão'),
    (5, 85555555, 'MARIA', 18, '1002', 1, 'X');
)SQL";

// Collects the displayed text from the grid's own model, row by row from the top, so comparing the
// result checks the order of the rows as well as their content.
QStringList column(QTableView *grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << celula(grid, r, col);
    return out;
}

// Counts how often the ride list was opened while this log was recording. Events of other
// components, and events of another kind on the same dataset, are passed over, so the count
// isolates refreshes from audit and update commands.
int listFetches(const CommandLog &log)
{
    int n = 0;
    for (const db::CommandEvent &e : log.events()) {
        if (e.component == QLatin1String("cdsMovimentoPedido") && e.kind == db::CommandEvent::Kind::CachedOpen)
            ++n;
    }
    return n;
}

// Replaces the content through key events instead of setText, so that whatever the box does to
// typed text takes part in the test. The correction tests rely on this: "maria souza" typed here
// is expected to read "MARIA SOUZA" in the box.
void retype(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    testsupport::digita(edit, text);
}

// Applies a filter on the Consulta page as a user would: pick the column by its heading, fill in
// the value, press the button. The page need not be visited by the helper itself; callers trigger
// ac_Consulta first.
void filter(TfrmMovimentoCorridas &window, const QString &title, const QString &value)
{
    auto *combo = filho<QComboBox>(&window, "cbbTabela");
    // findText gives -1 for a heading that is not in the list, which leaves the combo without a
    // selection; the comparison below then reports the wrong title instead of filtering by another
    // column. A failed QCOMPARE returns from this helper only, so the calling test goes on to its
    // own checks.
    combo->setCurrentIndex(combo->findText(title));
    QCOMPARE(combo->currentText(), title);
    filho<QLineEdit>(&window, "edtvalor")->setText(value);
    QTest::mouseClick(filho<QPushButton>(&window, "btnFiltra"), Qt::LeftButton);
}

} // namespace

// Qt Test runs the private slots one by one in the order declared here and pairs a slot with its
// _data table by name, so renaming one of the two requires renaming the other. Each test sets up
// its own database and windows and does not build on rows left by an earlier test.
class TstCorridas : public QObject {
    Q_OBJECT

private slots:
    void listaGuardaOsCemMaisNovos_data();
    void listaGuardaOsCemMaisNovos();
    void atualizarMostraPedidoNovoNoTopo();
    void cliqueDuploAbreACorrecaoDoPedido();
    void correcaoEnviaOsCincoValoresEMostraNaLista();
    void correcaoMudaSoOQueMudou();
    void correcaoDePedidoSumidoEErro();
    void enterAbreACorrecaoDoPedido();
    void correcaoRecusada_data();
    void correcaoRecusada();
    void correcaoFalhaNoServidor();
    void correcaoGravaALinhaDeAuditoria();
    void correcaoPorOperadorRecusada();
    void listaVaziaRecusaODialogo();
    void filtroDaConsulta_data();
    void filtroDaConsulta();
    void filtroDaConsultaNaoMexeNaLista();
    void teclasEAcoesDeFechar();
};

// Rows lie on both sides of the hundred-row limit and exactly on it, plus an empty table, so an
// off-by-one in the limit shows up as a wrong row count.
void TstCorridas::listaGuardaOsCemMaisNovos_data()
{
    QTest::addColumn<int>("onServer");
    QTest::addColumn<int>("listed");
    QTest::newRow("more than a hundred") << 105 << 100;
    QTest::newRow("exactly a hundred") << 100 << 100;
    QTest::newRow("a few") << 3 << 3;
    QTest::newRow("none") << 0 << 0;
}

// Checks which orders survive the limit and how they are presented. The newest order is expected
// at the top and RecNo counts from 1 down the visible rows, independent of the order's own number.
void TstCorridas::listaGuardaOsCemMaisNovos()
{
    QFETCH(int, onServer);
    QFETCH(int, listed);
    AppFixture fixture(orders(onServer));
    // Created before the window so that the fetch made during construction is counted; exactly one
    // is expected, so opening the window must not load the list twice.
    CommandLog log;
    TfrmMovimentoCorridas window;
    QCOMPARE(listFetches(log), 1);
    auto *grid = filho<QTableView>(&window, "grdMovimento");
    QCOMPARE(grid->model()->rowCount(), listed);

    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"RecNo", "Moto", "Telefone", "Solicitante", "Endereco", "BAIRRO", "R$",
                                  "Telefone ?", "Usuario", "Data", "OBS"}));
    // With no orders there is no first or last cell to read; the single fetch, the row count and
    // the headings have already been checked by then.
    if (listed == 0)
        return;
    QCOMPARE(celula(grid, 0, 0), QStringLiteral("1"));
    QCOMPARE(celula(grid, listed - 1, 0), QString::number(listed));
    QCOMPARE(celula(grid, 0, 3), QStringLiteral("CLIENTE %1").arg(onServer));
    // The last row holds the oldest order kept. With 105 on the server and 100 listed it is 105 -
    // 100 + 1 = 6, so orders 1 to 5 fall off; with 3 and 3 it is 1.
    QCOMPARE(celula(grid, listed - 1, 3), QStringLiteral("CLIENTE %1").arg(onServer - listed + 1));
    QCOMPARE(celula(grid, 0, 2), QString::number(32000000 + onServer));
    QCOMPARE(celula(grid, 0, 6), core::formatMoney(10 + onServer));
    QCOMPARE(celula(grid, 0, 8), QStringLiteral("CENTRAL"));
    QCOMPARE(DMBUSCA->cdsMovimentoPedido->currentRow(), 0);
    QVERIFY(grid->font().bold());
    QVERIFY(grid->model()->data(grid->model()->index(0, 0), Qt::BackgroundRole).isValid());
    QVERIFY(qvariant_cast<Qt::Alignment>(grid->model()->data(grid->model()->index(0, 6), Qt::TextAlignmentRole))
            & Qt::AlignHCenter);
}

// An order inserted behind the window's back appears only after a refresh, and F2, the toolbar
// button and F2 pressed inside the filter box each cause exactly one fetch.
void TstCorridas::atualizarMostraPedidoNovoNoTopo()
{
    AppFixture fixture(orders(105));
    TfrmMovimentoCorridas window;
    auto *grid = filho<QTableView>(&window, "grdMovimento");
    QVERIFY(testsupport::ativa(&window));
    // Moves away from the top so that the later check for row 0 proves the refresh itself returned
    // to the newest order.
    DMBUSCA->cdsMovimentoPedido->setCurrentRow(7);

    fixture.exec(QStringLiteral("insert into pedido (id_pedido, telefone, solicitante, valor, id_usuario) "
                                "values (106, 32999999, 'NOVO PEDIDO', 20, 1)"));
    QCOMPARE(celula(grid, 0, 3), QStringLiteral("CLIENTE 105"));   // not fetched yet

    // The window has already loaded its list, so this log starts at zero and its count rises by
    // one for each refresh: 1, 2, then 3.
    CommandLog log;
    QTest::keyClick(grid, Qt::Key_F2);
    QCOMPARE(listFetches(log), 1);
    QCOMPARE(grid->model()->rowCount(), 100);
    QCOMPARE(celula(grid, 0, 3), QStringLiteral("NOVO PEDIDO"));
    QCOMPARE(celula(grid, 0, 0), QStringLiteral("1"));
    // With 106 orders and room for 100, the oldest one kept is 106 - 100 + 1 = 7, where order 6
    // stood before the refresh.
    QCOMPARE(celula(grid, 99, 3), QStringLiteral("CLIENTE 7"));
    QCOMPARE(DMBUSCA->cdsMovimentoPedido->currentRow(), 0);

    // The toolbar button does the same, also on the page Consulta.
    filho<QAction>(&window, "ac_Consulta")->trigger();
    QCOMPARE(filho<QStackedWidget>(&window, "PageControl1")->currentWidget()->objectName(), QStringLiteral("tbConsulta"));
    QTest::mouseClick(filho<QWidget>(&window, "btnAtualiza"), Qt::LeftButton);
    QCOMPARE(listFetches(log), 2);
    QTest::keyClick(filho<QLineEdit>(&window, "edtvalor"), Qt::Key_F2);
    QCOMPARE(listFetches(log), 3);
}

// A double click on a row opens the correction filled from that row. Five orders are listed newest
// first, so the row with index 2 is order 3, with fare 10 + 3 = 13.
void TstCorridas::cliqueDuploAbreACorrecaoDoPedido()
{
    AppFixture fixture(orders(5));
    TfrmMovimentoCorridas window;
    auto *grid = filho<QTableView>(&window, "grdMovimento");
    window.show();
    // The point is taken after show(), when the grid has its layout; the same point serves the
    // single click that selects the row and the double click that opens the dialog.
    const QPoint third = grid->visualRect(grid->model()->index(2, 3)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, third);

    QString title, protocol, requester, fare, note, courier;
    QStringList couriers;
    // The second lambda looks at the dialog while it is open and copies its texts into locals.
    // They are compared afterwards because a failed QCOMPARE inside the lambda would leave only
    // the lambda and not the test.
    const bool opened = noModal([&] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, third); },
                                  [&](QWidget *modal) {
                                      title = modal->windowTitle();
                                      protocol = filho<QLineEdit>(modal, "DBidpedido")->text();
                                      requester = filho<QLineEdit>(modal, "DBEsolicitante")->text();
                                      fare = filho<QLineEdit>(modal, "DBEvalor")->text();
                                      note = filho<QLineEdit>(modal, "DBEobs")->text();
                                      auto *combo = filho<QComboBox>(modal, "cbbMotoqueiro");
                                      courier = combo->currentText();
                                      for (int i = 0; i < combo->count(); ++i)
                                          couriers << combo->itemText(i);
                                  });
    QVERIFY(opened);
    QCOMPARE(title, QStringLiteral("Atualiza pedido "));
    QCOMPARE(protocol, QStringLiteral("3"));
    QCOMPARE(requester, QStringLiteral("CLIENTE 3"));
    QCOMPARE(fare, QStringLiteral("13"));
    QCOMPARE(note, QStringLiteral("OBS 3"));
    QCOMPARE(courier, QStringLiteral("103"));            // the order's own courier
    // The drop-down offers just the couriers holding a radio, while the box itself shows 103,
    // which is not one of them. Opening the dialog must therefore not replace an order's courier
    // with the first entry in the list.
    QCOMPARE(couriers, (QStringList{"1001", "1002"}));
    QVERIFY(!QApplication::activeModalWidget());
}

// Follows a correction of every editable box from typing to the database and back to the list: the
// text in the boxes, the order of refresh and message, the bound parameters, the stored row, the
// untouched orders and finally the grid.
void TstCorridas::correcaoEnviaOsCincoValoresEMostraNaLista()
{
    AppFixture fixture(orders(105));
    TfrmMovimentoCorridas window;
    auto *grid = filho<QTableView>(&window, "grdMovimento");
    DMBUSCA->cdsMovimentoPedido->setCurrentRow(2);   // order 103

    TfrmAtualizaPedido dialog(&window);
    dialog.show();
    QCOMPARE(filho<QLineEdit>(&dialog, "DBidpedido")->text(), QStringLiteral("103"));
    // Read in the normal colour, never typed in nor reached by Tab.
    QVERIFY(filho<QLineEdit>(&dialog, "DBidpedido")->isEnabled());
    QVERIFY(filho<QLineEdit>(&dialog, "DBidpedido")->isReadOnly());
    QCOMPARE(filho<QLineEdit>(&dialog, "DBidpedido")->focusPolicy(), Qt::NoFocus);
    retype(filho<QLineEdit>(&dialog, "DBEsolicitante"), QStringLiteral("maria souza"));
    retype(filho<QLineEdit>(&dialog, "DBEvalor"), QStringLiteral("35,75"));
    retype(filho<QLineEdit>(&dialog, "DBEobs"), QStringLiteral("portão azul"));
    auto *combo = filho<QComboBox>(&dialog, "cbbMotoqueiro");
    // retype takes a QLineEdit, so the combo is cleared by hand through its inner editor. The
    // courier typed is not in the drop-down, which shows that free text is accepted and stored.
    combo->lineEdit()->selectAll();
    QTest::keyClick(combo, Qt::Key_Delete);
    testsupport::digita(combo, QStringLiteral("x7"));
    QCOMPARE(filho<QLineEdit>(&dialog, "DBEsolicitante")->text(), QStringLiteral("MARIA SOUZA"));
    QCOMPARE(combo->currentText(), QStringLiteral("X7"));

    CommandLog log;
    ui::ScriptedMessages boxes;
    // Starts at -1 so that a message box that never appeared cannot be mistaken for one that
    // appeared before any fetch, which would give 0.
    int fetchesAtMessage = -1;
    // Runs at the moment a box comes up and notes the fetch count then. Reading the count after
    // the click could not tell whether the refresh came before or after the message.
    boxes.onBox = [&](const ui::BoxRecord &) { fetchesAtMessage = listFetches(log); };
    QTest::mouseClick(filho<QPushButton>(&dialog, "btnAtualiza"), Qt::LeftButton);

    // Errors are compared before the other texts so that a failure prints the error message
    // itself.
    QCOMPARE(boxes.errors(), QStringList());
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Pedido do cliente atualizado com sucesso!")});
    QCOMPARE(boxes.boxes().at(0).kind, ui::BoxRecord::Kind::Information);
    QCOMPARE(fetchesAtMessage, 1);   // the list was fetched again before the message

    // The role's check and the audit row first, then the correction itself.
    QCOMPARE(testsupport::componentes(log.writes()), (QStringList{"qryAuditoriaPedido", "QryAtualizapedido"}));
    // Drops the audit command, whose place as first write has just been checked, so that index 0
    // below is the update of the order.
    const auto writes = log.writes().mid(1);
    QCOMPARE(writes.at(0).text,
             QStringLiteral("update pedido set solicitante =:aSolicitante,valor =:aValor ,obs =:aOBS,"
                            "id_motoqueiro =:aMoto where id_pedido =:aPedido"));
    QCOMPARE(boundValue(writes.at(0), QStringLiteral("aPedido")), QVariant(103));
    QCOMPARE(boundValue(writes.at(0), QStringLiteral("aSolicitante")), QVariant(QStringLiteral("MARIA SOUZA")));
    // The fare was typed as "35,75" with a decimal comma and must reach the statement as the
    // number 35.75. Its type is read at index 1 because aValor is the second parameter in the
    // statement's text.
    QCOMPARE(boundValue(writes.at(0), QStringLiteral("aValor")).toDouble(), 35.75);
    QCOMPARE(writes.at(0).params.at(1).boundType, db::ParamType::Decimal);   // a money amount
    QCOMPARE(boundValue(writes.at(0), QStringLiteral("aOBS")), QVariant(QStringLiteral("PORTÃO AZUL")));
    QCOMPARE(boundValue(writes.at(0), QStringLiteral("aMoto")), QVariant(QStringLiteral("X7")));

    const auto row = fixture.rows(QStringLiteral("select solicitante, valor, obs, id_motoqueiro from pedido where id_pedido = 103"));
    QCOMPARE(row.size(), 1);
    QCOMPARE(row.at(0).at(0).toString(), QStringLiteral("MARIA SOUZA"));
    QCOMPARE(row.at(0).at(1).toDouble(), 35.75);
    QCOMPARE(row.at(0).at(2).toString(), QStringLiteral("PORTÃO AZUL"));
    QCOMPARE(row.at(0).at(3).toString(), QStringLiteral("X7"));
    // No other order was touched.
    QCOMPARE(fixture.scalar(QStringLiteral("select count(*) from pedido where solicitante = 'CLIENTE ' || id_pedido "
                                           "and valor = 10 + id_pedido and id_motoqueiro = '10' || (id_pedido % 10)")).toInt(),
             104);

    // The list shows the corrected order and stands on it; the dialog has
    // closed, so no second press can write another order.
    QCOMPARE(celula(grid, 2, 1), QStringLiteral("X7"));
    QCOMPARE(celula(grid, 2, 3), QStringLiteral("MARIA SOUZA"));
    QCOMPARE(celula(grid, 2, 6), core::formatMoney(35.75));
    QCOMPARE(celula(grid, 2, 10), QStringLiteral("PORTÃO AZUL"));
    // The refresh after a correction keeps the list on the corrected order, unlike F2, which goes
    // back to row 0.
    QCOMPARE(DMBUSCA->cdsMovimentoPedido->currentRow(), 2);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// Correcting one box sends every other box as the order holds it: the
// courier, the fare with its cents and the note stay as they were.
void TstCorridas::correcaoMudaSoOQueMudou()
{
    // Order 2 has a fare with cents, an accented note and a courier, so a value damaged on the way
    // through the dialog would change the table. Order 1 is there to show that the update touches
    // only its own row.
    AppFixture fixture(QString::fromUtf8(kCouriers) + QStringLiteral(
        "INSERT INTO pedido (id_pedido, telefone, solicitante, valor, id_motoqueiro, id_usuario, obs, data) VALUES "
        "(1, 85111111, 'ANTIGO', 9, '1002', 1, 'X', '2024-03-01 07:00:00'), "
        "(2, 85222222, 'JOANA', 12.50, '1001', 1, 'PORTÃO AZUL', '2024-03-01 08:00:00');"));
    const QString todos = QStringLiteral("select * from pedido order by id_pedido");
    // Taken before the window opens, so the comparison at the end covers every column of both
    // orders and not just the boxes of the dialog.
    const QString antes = fixture.snapshot({todos});
    TfrmMovimentoCorridas window;
    auto *grid = filho<QTableView>(&window, "grdMovimento");
    window.show();
    QCOMPARE(celula(grid, 0, 6), core::formatMoney(12.5));   // the grid in the money form, the box plain

    QString fare, courier;
    ui::ScriptedMessages boxes;
    const bool opened = noModal([&] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                                                           grid->visualRect(grid->model()->index(0, 3)).center()); },
                                  [&](QWidget *modal) {
                                      fare = filho<QLineEdit>(modal, "DBEvalor")->text();
                                      courier = filho<QComboBox>(modal, "cbbMotoqueiro")->currentText();
                                      // Only the requester is retyped; the fare goes back from the
                                      // box as "12,5", so the text the dialog shows must be one
                                      // that its own conversion reads as 12.50.
                                      retype(filho<QLineEdit>(modal, "DBEsolicitante"), QStringLiteral("joana lima"));
                                      QTest::mouseClick(filho<QPushButton>(modal, "btnAtualiza"), Qt::LeftButton);
                                  });
    QVERIFY(opened);
    QCOMPARE(fare, QStringLiteral("12,5"));
    QCOMPARE(courier, QStringLiteral("1001"));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Pedido do cliente atualizado com sucesso!")});

    // The expected table is the earlier snapshot with one word replaced. This works because the
    // old requester's name occurs once in the data; test rows that repeat it would have the
    // replacement change them too.
    QString depois = antes;
    depois.replace(QStringLiteral("JOANA"), QStringLiteral("JOANA LIMA"));
    QCOMPARE(fixture.snapshot({todos}), depois);
}

// The order on screen was deleted elsewhere: the update changes no row, which
// is an error naming the order; no success, no refresh, the dialog stays.
void TstCorridas::correcaoDePedidoSumidoEErro()
{
    // The dialog is built while order 3 still exists and the row is deleted afterwards, so the
    // boxes hold values for an order the server no longer has.
    AppFixture fixture(orders(5));
    TfrmMovimentoCorridas window;
    DMBUSCA->cdsMovimentoPedido->setCurrentRow(2);   // order 3
    TfrmAtualizaPedido dialog(&window);
    dialog.show();
    fixture.exec(QStringLiteral("delete from pedido where id_pedido = 3"));
    // Taken after the deletion, so it shows that the failed correction neither changes another
    // order nor brings the deleted one back.
    const QString antes = fixture.snapshot({QStringLiteral("select * from pedido order by id_pedido")});

    CommandLog log;
    ui::ScriptedMessages boxes;
    QTest::mouseClick(filho<QPushButton>(&dialog, "btnAtualiza"), Qt::LeftButton);
    const QString error = QStringLiteral("O pedido 3 não foi encontrado: nada foi atualizado.");
    QCOMPARE(boxes.texts(), QStringList{error});
    QCOMPARE(boxes.errors(), QStringList{error});
    QCOMPARE(listFetches(log), 0);
    QCOMPARE(fixture.snapshot({QStringLiteral("select * from pedido order by id_pedido")}), antes);
    QVERIFY(dialog.isVisible());
    QCOMPARE(filho<QLineEdit>(&dialog, "DBidpedido")->text(), QStringLiteral("3"));
}

// Enter on a row of the ride grid opens the correction on that row.
void TstCorridas::enterAbreACorrecaoDoPedido()
{
    // Starting on row 0, two presses of Down lead to row 2, which is order 3 of five. The
    // dataset's current row must follow the grid's selection, because the dialog reads the
    // dataset.
    AppFixture fixture(orders(5));
    TfrmMovimentoCorridas window;
    auto *grid = filho<QTableView>(&window, "grdMovimento");
    QVERIFY(testsupport::ativa(&window));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(DMBUSCA->cdsMovimentoPedido->currentRow(), 2);

    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both are
    // tried. The second pass also shows that closing the dialog leaves the list on the same order.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QString protocol;
        const bool opened = noModal([&] { QTest::keyClick(grid, key); }, [&](QWidget *modal) {
            protocol = filho<QLineEdit>(modal, "DBidpedido")->text();
        });
        QVERIFY(opened);
        QCOMPARE(protocol, QStringLiteral("3"));
    }
    // Enter is for the dialog only and must not close the list window.
    QVERIFY(window.isVisible());
}

// The sent column tells where the refusal takes place. Text that is no number under the decimal
// comma stops in the dialog and nothing is written. 10000000 is a valid number, but has eight
// digits before the comma where decimal(9,2) holds seven, so it is refused only after the commands
// were sent.
void TstCorridas::correcaoRecusada_data()
{
    QTest::addColumn<QString>("fare");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("sent");
    QTest::newRow("decimal point") << QStringLiteral("12.5") << QStringLiteral("'12.5' is not a valid floating point value")
                                   << false;
    QTest::newRow("empty") << QString() << QStringLiteral("'' is not a valid floating point value") << false;
    QTest::newRow("letters") << QStringLiteral("DOZE") << QStringLiteral("'DOZE' is not a valid floating point value")
                             << false;
    // decimal(9,2): the server refuses it and keeps the order as it was.
    QTest::newRow("beyond the column") << QStringLiteral("10000000")
                                       << QStringLiteral("Arithmetic overflow error converting int to data type numeric.")
                                       << true;
}

// Whatever stage refuses the fare, the outcome is the same: one error box, no refresh and the
// stored fare unchanged. The dialog stands on row 0, order 5, whose fare is 10 + 5 = 15.
void TstCorridas::correcaoRecusada()
{
    QFETCH(QString, fare);
    QFETCH(QString, error);
    QFETCH(bool, sent);
    AppFixture fixture(orders(5));
    TfrmMovimentoCorridas window;
    TfrmAtualizaPedido dialog(&window);
    // setText puts the value in without key events, so the test reaches the conversion behind the
    // button whatever the box does with typed keys.
    filho<QLineEdit>(&dialog, "DBEvalor")->setText(fare);

    CommandLog log;
    ui::ScriptedMessages boxes;
    QTest::mouseClick(filho<QPushButton>(&dialog, "btnAtualiza"), Qt::LeftButton);
    QCOMPARE(boxes.texts().size(), 1);
    QCOMPARE(boxes.errors().size(), 1);
    QVERIFY2(boxes.errors().at(0).contains(error), qPrintable(boxes.errors().at(0)));
    // The log counts commands sent, not changes kept: the out-of-range fare gives two writes
    // although the order ends up as before.
    QCOMPARE(log.writes().size(), sent ? 2 : 0);   // the audit row's call, then the correction
    QCOMPARE(listFetches(log), 0);
    QCOMPARE(fixture.scalar(QStringLiteral("select valor from pedido where id_pedido = 5")).toInt(), 15);
}

// A refusal raised by the database during the update must reach the user with its own text, and
// must neither refresh the list nor move it off row 1.
void TstCorridas::correcaoFalhaNoServidor()
{
    AppFixture fixture(orders(5));
    TfrmMovimentoCorridas window;
    DMBUSCA->cdsMovimentoPedido->setCurrentRow(1);
    TfrmAtualizaPedido dialog(&window);
    // Set up after the window and dialog exist, so loading goes through normally and only the
    // update of pedido fails.
    fixture.refuseWrites(QStringLiteral("update on pedido"), QStringLiteral("Pedido bloqueado"));

    CommandLog log;
    ui::ScriptedMessages boxes;
    QTest::mouseClick(filho<QPushButton>(&dialog, "btnAtualiza"), Qt::LeftButton);
    QCOMPARE(boxes.texts().size(), 1);
    QCOMPARE(boxes.errors().size(), 1);
    // Looks for the text inside the message instead of comparing it whole, so wording added around
    // the server's text does not matter.
    QVERIFY2(boxes.errors().at(0).contains(QStringLiteral("Pedido bloqueado")), qPrintable(boxes.errors().at(0)));
    QCOMPARE(listFetches(log), 0);
    QCOMPARE(DMBUSCA->cdsMovimentoPedido->currentRow(), 1);
}

// With no current row the dialog can still be constructed and shows empty boxes. Pressing the
// button must fail on the empty order number; the fare is empty too, yet only the integer error is
// reported, so the number is converted first.
void TstCorridas::listaVaziaRecusaODialogo()
{
    AppFixture fixture(orders(0));
    TfrmMovimentoCorridas window;
    TfrmAtualizaPedido dialog(&window);
    for (const char *name : {"DBidpedido", "DBEsolicitante", "DBEvalor", "DBEobs"})
        QCOMPARE(filho<QLineEdit>(&dialog, name)->text(), QString());

    CommandLog log;
    ui::ScriptedMessages boxes;
    QTest::mouseClick(filho<QPushButton>(&dialog, "btnAtualiza"), Qt::LeftButton);
    QCOMPARE(boxes.errors(), QStringList{QStringLiteral("'' is not a valid integer value")});
    // Checks all events and not just writes: not even a query may be sent.
    QVERIFY(log.events().isEmpty());
}

// Expected requesters are listed as the grid shows them, highest order number first. As wildcards,
// "jo%" would match four requesters and "jo_e" two; taken literally they match one and none. For
// the note, order 4's 'portão' matches despite its case, while order 1's 'PORTAO AZUL' does not,
// because the accent counts. "852" finds the phones of orders 2 and 3 by their first digits.
void TstCorridas::filtroDaConsulta_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("requesters");
    QTest::newRow("prefix ignoring case") << QStringLiteral("Solicitante") << QStringLiteral("jo")
                                          << QStringList{"JOSE", "JO%E", "joana lima", "JOÃO D'ÁVILA"};
    QTest::newRow("accented capitals") << QStringLiteral("Solicitante") << QStringLiteral("joão")
                                       << QStringList{"JOÃO D'ÁVILA"};
    QTest::newRow("quote is a quote") << QStringLiteral("Solicitante") << QStringLiteral("joão d'á")
                                      << QStringList{"JOÃO D'ÁVILA"};
    QTest::newRow("percent is literal") << QStringLiteral("Solicitante") << QStringLiteral("jo%")
                                        << QStringList{"JO%E"};
    QTest::newRow("underscore is literal") << QStringLiteral("Solicitante") << QStringLiteral("jo_e")
                                           << QStringList{};
    QTest::newRow("only at the start") << QStringLiteral("Solicitante") << QStringLiteral("lima")
                                       << QStringList{};
    QTest::newRow("courier column") << QStringLiteral("Moto") << QStringLiteral("100")
                                    << QStringList{"MARIA", "JO%E", "joana lima", "JOÃO D'ÁVILA"};
    QTest::newRow("phone column") << QStringLiteral("Telefone") << QStringLiteral("852")
                                  << QStringList{"JO%E", "joana lima"};
    QTest::newRow("note column") << QStringLiteral("OBS") << QStringLiteral("PORTÃO")
                                 << QStringList{"JOSE"};
}

// Runs one filter on the Consulta page and checks the rows, their numbering and the total
// together, then removes the filter.
void TstCorridas::filtroDaConsulta()
{
    QFETCH(QString, title);
    QFETCH(QString, value);
    QFETCH(QStringList, requesters);
    AppFixture fixture(QString::fromUtf8(kCouriers) + QString::fromUtf8(kFilterOrders));
    TfrmMovimentoCorridas window;
    filho<QAction>(&window, "ac_Consulta")->trigger();
    auto *grid = filho<QTableView>(&window, "grdConsulta");
    QCOMPARE(grid->model()->rowCount(), 5);
    QCOMPARE(filho<QLabel>(&window, "lblTotal")->text(), QStringLiteral("5"));
    QCOMPARE(QAccessible::queryAccessibleInterface(filho<QLabel>(&window, "lblTotal"))->text(QAccessible::Name),
             QStringLiteral("Total: 5 pedidos"));   // heard as what it counts

    // Created after the list is loaded, so an empty log proves that the filter works on rows
    // already fetched.
    CommandLog log;
    filter(window, title, value);
    QVERIFY(log.events().isEmpty());   // the filter sends nothing
    QCOMPARE(column(grid, 3), requesters);
    QCOMPARE(filho<QLabel>(&window, "lblTotal")->text(), QString::number(requesters.size()));
    // RecNo must count the rows that passed the filter, 1 up to their number, and not keep the
    // positions of the full list.
    QStringList numbers;
    for (int i = 1; i <= requesters.size(); ++i)
        numbers << QString::number(i);
    QCOMPARE(column(grid, 0), numbers);

    // "Desativa Filtro" shows every order again.
    emit filho<QLabel>(&window, "lblDesativaFiltro")->linkActivated(QStringLiteral("desativa"));
    QCOMPARE(grid->model()->rowCount(), 5);
    QCOMPARE(filho<QLabel>(&window, "lblTotal")->text(), QStringLiteral("5"));
}

// The two grids show the same orders, but a filter on the Consulta page must leave the other grid,
// the dataset and its current row alone, since the correction dialog depends on that row.
void TstCorridas::filtroDaConsultaNaoMexeNaLista()
{
    AppFixture fixture(QString::fromUtf8(kCouriers) + QString::fromUtf8(kFilterOrders));
    TfrmMovimentoCorridas window;
    auto *movement = filho<QTableView>(&window, "grdMovimento");
    auto *consulta = filho<QTableView>(&window, "grdConsulta");
    // Row 4 of five is the oldest order. It does not match the filter used below, so a current row
    // changed by filtering would be noticed.
    DMBUSCA->cdsMovimentoPedido->setCurrentRow(4);   // order 1
    filho<QAction>(&window, "ac_Consulta")->trigger();

    QStringList entries;
    auto *combo = filho<QComboBox>(&window, "cbbTabela");
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    // These are the grid's headings without RecNo, which is a row's position and not a value of
    // the order.
    QCOMPARE(entries, (QStringList{"Moto", "Telefone", "Solicitante", "Endereco", "BAIRRO", "R$", "Telefone ?",
                                   "Usuario", "Data", "OBS"}));

    filter(window, QStringLiteral("Solicitante"), QStringLiteral("MARIA"));
    QCOMPARE(consulta->model()->rowCount(), 1);
    QCOMPARE(movement->model()->rowCount(), 5);
    // Asks the dataset itself: it is not filtered, still counts five records and stands where it
    // was, so the filter lives between the dataset and the Consulta grid.
    QVERIFY(!DMBUSCA->cdsMovimentoPedido->filtered());
    QCOMPARE(DMBUSCA->cdsMovimentoPedido->recordCount(), 5);
    QCOMPARE(DMBUSCA->cdsMovimentoPedido->currentRow(), 4);
    QCOMPARE(celula(movement, 4, 0), QStringLiteral("5"));

    // The correction dialog still acts on the list's current order.
    {
        // Order 5 is the only one visible on the filtered page, yet the dialog must open order 1.
        // The inner scope ends the dialog before the refresh below changes the list.
        TfrmAtualizaPedido dialog(&window);
        QCOMPARE(filho<QLineEdit>(&dialog, "DBidpedido")->text(), QStringLiteral("1"));
    }

    // A refresh brings the new order into the filtered page as well.
    fixture.exec(QStringLiteral("insert into pedido (id_pedido, telefone, solicitante, valor, id_usuario) "
                                "values (6, 85666666, 'Mariana', 20, 1)"));
    // The filter stays in force across the refresh: the new order starts with the same letters in
    // another case, so it joins the filtered rows and comes first as the newest.
    filho<QAction>(&window, "ac_Atualiza")->trigger();
    QCOMPARE(column(consulta, 3), (QStringList{"Mariana", "MARIA"}));
    QCOMPARE(filho<QLabel>(&window, "lblTotal")->text(), QStringLiteral("2"));
    QCOMPARE(movement->model()->rowCount(), 6);

    // Nothing to filter by: the page stays as it is.
    filho<QLineEdit>(&window, "edtvalor")->clear();
    // Pressing the button with an empty value keeps the earlier filter, hence two rows; a cleared
    // filter would show all six.
    QTest::mouseClick(filho<QPushButton>(&window, "btnFiltra"), Qt::LeftButton);
    QCOMPARE(consulta->model()->rowCount(), 2);
}

// Covers closing by key, by action and from the dialog. Each block has its own window, because the
// one before it has been closed; the database is shared, as nothing here writes to it.
void TstCorridas::teclasEAcoesDeFechar()
{
    AppFixture fixture(orders(3));
    {
        TfrmMovimentoCorridas window;
        QVERIFY(testsupport::ativa(&window));
        auto *grid = filho<QTableView>(&window, "grdMovimento");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Delete);        // Del is not taken
        QVERIFY(window.isVisible());
        QTest::keyClick(grid, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
    {
        TfrmMovimentoCorridas window;
        window.show();
        QVERIFY(filho<QAction>(&window, "ac_Sair")->isEnabled());
        filho<QAction>(&window, "ac_Sair")->trigger();
        QVERIFY(!window.isVisible());
    }
    {
        TfrmMovimentoCorridas window;
        TfrmAtualizaPedido dialog(&window);
        dialog.show();
        auto *edit = filho<QLineEdit>(&dialog, "DBEsolicitante");
        ui::ScriptedMessages boxes;
        // In a QDialog, Return can press a button even while a text box has the focus. An empty
        // list of boxes shows that no correction was attempted, since both success and refusal
        // would have shown a message.
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(boxes.texts().isEmpty());           // Enter sends nothing
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }
}

// A correction leaves who made it, the order and its values before and
// after in the audit trail, in the correction's transaction.
void TstCorridas::correcaoGravaALinhaDeAuditoria()
{
    // Changes only the fare of order 5, so the old and new texts in the audit row should differ in
    // that one value.
    AppFixture fixture(orders(5));
    TfrmMovimentoCorridas window;
    DMBUSCA->cdsMovimentoPedido->setCurrentRow(0);   // order 5
    TfrmAtualizaPedido dialog(&window);
    dialog.show();
    retype(filho<QLineEdit>(&dialog, "DBEvalor"), QStringLiteral("20,5"));
    ui::ScriptedMessages boxes;
    QTest::mouseClick(filho<QPushButton>(&dialog, "btnAtualiza"), Qt::LeftButton);
    QCOMPARE(boxes.errors(), QStringList());
    const auto audit = fixture.rows(QStringLiteral(
        "select id_usuario, ds_acao, ds_tabela, id_registro, ds_valor_antigo, ds_valor_novo from tb_auditoria"));
    // One press of the button leaves one row; the table is read without a condition, so a second
    // entry of any sort would fail here.
    QCOMPARE(audit.size(), 1);
    QCOMPARE(audit.at(0).at(0).toInt(), 1);
    QCOMPARE(audit.at(0).at(1).toString(), QStringLiteral("CORREÇÃO DE PEDIDO"));
    QCOMPARE(audit.at(0).at(2).toString(), QStringLiteral("pedido"));
    QCOMPARE(audit.at(0).at(3).toInt(), 5);
    // All four values are recorded, changed or not, and the fare is written with a point and two
    // decimals: 15.00 before, and 20.50 from the "20,5" that was typed.
    QCOMPARE(audit.at(0).at(4).toString(), QStringLiteral("solicitante=CLIENTE 5; valor=15.00; obs=OBS 5; motoqueiro=105"));
    QCOMPARE(audit.at(0).at(5).toString(), QStringLiteral("solicitante=CLIENTE 5; valor=20.50; obs=OBS 5; motoqueiro=105"));
}

// An operator's correction is refused by the window before anything is
// sent, and by the server when the window is got round.
void TstCorridas::correcaoPorOperadorRecusada()
{
    // User 2 is stored as an operator and keeps that role in the database throughout the test;
    // only the role held by the session changes, which lets the two checks be tested separately.
    AppFixture fixture(orders(5) + QStringLiteral(
        "INSERT INTO usuario (id_usuario, nm_usuario, login, perfil) VALUES (2, 'ANA', 'ana', 'OPERADOR');"));
    acesso::DefineUsuario({2, QStringLiteral("ANA"), QStringLiteral("ana"), acesso::Perfil::Operador});
    TfrmMovimentoCorridas window;
    DMBUSCA->cdsMovimentoPedido->setCurrentRow(0);
    TfrmAtualizaPedido dialog(&window);
    dialog.show();
    retype(filho<QLineEdit>(&dialog, "DBEvalor"), QStringLiteral("99"));
    // Covers the audit table as well as the orders, so an audit row left behind by a refused
    // correction would be found.
    const QString before = fixture.snapshot({QStringLiteral("select * from pedido"), QStringLiteral("select * from tb_auditoria")});
    CommandLog log;
    ui::ScriptedMessages boxes;
    QTest::mouseClick(filho<QPushButton>(&dialog, "btnAtualiza"), Qt::LeftButton);
    QCOMPARE(boxes.errors(), QStringList{QStringLiteral("Somente um gerente pode corrigir pedidos.")});
    // The window's own check stops the correction before the audit command, so nothing at all is
    // written, and the dialog stays open for the second attempt with 99 still in the fare box.
    QCOMPARE(log.writes().size(), 0);
    QVERIFY(dialog.isVisible());

    // The window's check passed by (a session that says manager, a user the
    // database knows as an operator): the server refuses, nothing is kept.
    acesso::DefineUsuario({2, QStringLiteral("ANA"), QStringLiteral("ana"), acesso::Perfil::Gerente});
    // Forgets the first refusal, so the single error expected below can come only from the second
    // press.
    boxes.clear();
    QTest::mouseClick(filho<QPushButton>(&dialog, "btnAtualiza"), Qt::LeftButton);
    QCOMPARE(boxes.errors().size(), 1);
    QVERIFY2(boxes.errors().at(0).contains(QStringLiteral("Somente um gerente pode corrigir pedidos.")),
             qPrintable(boxes.errors().at(0)));
    // The audit row and the correction stand or fall together: after the server's refusal both
    // tables are as they were before the first press.
    QCOMPARE(fixture.snapshot({QStringLiteral("select * from pedido"), QStringLiteral("select * from tb_auditoria")}), before);
}

// Supplies main with a QApplication, which widgets need, and runs the slots of the class. The moc
// file is included below because a class with Q_OBJECT is declared in this .cpp and not in a
// header.
QTEST_MAIN(TstCorridas)
#include "tst_corridas.moc"
