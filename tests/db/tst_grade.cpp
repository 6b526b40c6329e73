// The grid link: a table model that follows its dataset, and a view tied to
// the dataset's current row both ways.

#include "dbtest.h"

#include "platform/core/convert.h"
#include "platform/db/cachedquery.h"
#include "platform/dbui/gridlink.h"

#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

using namespace db;

namespace {

// The ids are left out of the inserts and the tests count on rows in insertion order: row 0 is
// CENTRO, row 1 CENTRO NORTE, row 2 BAIRRO ALTO, row 3 CENTRAL. Three of the four names begin with
// CENTR, which the filter test relies on.
const char *kSchema =
    "create table trajeto(id_trajeto integer primary key, trajeto text, valordia decimal(9,2));"
    "insert into trajeto(trajeto, valordia) values ('CENTRO', 10.5), ('CENTRO NORTE', 12),"
    " ('BAIRRO ALTO', 7.25), ('CENTRAL', 9);";

} // namespace

// One database and one connection serve all the slots, while each slot builds its own query and
// link. Open state, filter and current row therefore never pass from one test to the next, but a
// change to the table does and has to be undone by the slot that makes it.
class TstGrade : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<dbtest::TempDb> m_db;
    // Declared after the database, so that it is destroyed first even if the cleanup slot does not
    // run.
    std::unique_ptr<Connection> m_conn;

    // Hands back the query still closed, so that a test can choose whether the link is made before
    // or after opening. The link gets a raw pointer to it; each test keeps the query in a local
    // declared before the link, so the query outlives the link.
    std::unique_ptr<CachedQuery> trajetos()
    {
        auto q = std::make_unique<CachedQuery>(*m_conn, QStringLiteral("CdsConsultaTrajeto"),
                                               QStringLiteral("select * from trajeto order by id_trajeto"));
        FieldDef recno;
        recno.name = QStringLiteral("RecNo");
        recno.type = FieldType::Integer;
        // The select returns no such column; the value is worked out by the dataset.
        recno.calculated = true;
        q->declareField(recno);
        FieldDef nome;
        nome.name = QStringLiteral("TRAJETO");
        q->declareField(nome);
        FieldDef dia;
        dia.name = QStringLiteral("VALORDIA");
        dia.type = FieldType::Decimal;
        // This flag on the field is what makes the cell show the money form here; the columns
        // below do not ask for it themselves.
        dia.money = true;
        q->declareField(dia);
        return q;
    }

    // Each entry gives field name, title, cell alignment, title alignment and background. An
    // invalid colour means that no background is reported for the cell.
    static QVector<GridLink::Column> columns()
    {
        return {
            {QStringLiteral("RecNo"), QStringLiteral("RecNo"), Qt::AlignLeft | Qt::AlignVCenter,
             Qt::AlignLeft | Qt::AlignVCenter, QColor(Qt::lightGray)},
            {QStringLiteral("TRAJETO"), QStringLiteral("TRAJETO"), Qt::AlignLeft | Qt::AlignVCenter,
             Qt::AlignLeft | Qt::AlignVCenter, QColor()},
            {QStringLiteral("VALORDIA"), QStringLiteral("Dia"), Qt::AlignRight | Qt::AlignVCenter,
             Qt::AlignCenter, QColor()},
            // Not a field of the dataset: a blank column.
            {QStringLiteral("datacad"), QStringLiteral("Revisada"), Qt::AlignLeft | Qt::AlignVCenter,
             Qt::AlignLeft | Qt::AlignVCenter, QColor()},
        };
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<dbtest::TempDb>(QString::fromUtf8(kSchema));
        m_conn = m_db->connect();
    }
    void cleanupTestCase()
    {
        // The connection goes before the database it is open on.
        m_conn.reset();
        m_db.reset();
    }

    // The link is tied to a closed query, so the rows must arrive and leave through the dataset's
    // own changes. The four columns are there from the start because they come from setColumns,
    // not from the result.
    void segueAberturaFechamentoEFiltro()
    {
        auto q = trajetos();
        GridLink link(q.get());
        link.setColumns(columns());
        QCOMPARE(link.rowCount(), 0);
        QCOMPARE(link.columnCount(), 4);
        // Watching begins after setColumns, so the single reset counted below can only come from
        // open.
        QSignalSpy resets(&link, &QAbstractItemModel::modelReset);

        q->open();
        QCOMPARE(resets.size(), 1);
        QCOMPARE(link.rowCount(), 4);
        QCOMPARE(link.data(link.index(1, 1)).toString(), QStringLiteral("CENTRO NORTE"));

        q->setFilter(QStringLiteral("TRAJETO"), QStringLiteral("centr"));
        QCOMPARE(link.rowCount(), 3);
        QCOMPARE(link.data(link.index(2, 1)).toString(), QStringLiteral("CENTRAL"));
        // CENTRAL has id 4 and was the fourth row, but stands third once BAIRRO ALTO is filtered
        // out.
        QCOMPARE(link.data(link.index(2, 0)).toString(), QStringLiteral("3"));   // RecNo over rows shown

        q->close();
        QCOMPARE(link.rowCount(), 0);
        q->clearFilter();
    }

    // Here the query is opened before the link exists, so the link has to pick up rows that are
    // already there.
    void formataCelulasETitulos()
    {
        auto q = trajetos();
        q->open();
        GridLink link(q.get());
        link.setColumns(columns());
        // The expected text is made by the same formatter, so the test does not fix the money
        // format itself.
        QCOMPARE(link.data(link.index(0, 2)).toString(), core::formatMoney(10.5));
        QCOMPARE(link.data(link.index(0, 3)).toString(), QString());
        QCOMPARE(link.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Dia"));
        QCOMPARE(link.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Revisada"));
        // Column 2 is the one whose title and cell alignments differ, so swapping the two would
        // show here.
        QCOMPARE(link.headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::Alignment(Qt::AlignCenter));
        QCOMPARE(link.data(link.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(link.data(link.index(0, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::lightGray));
        QVERIFY(!link.data(link.index(0, 1), Qt::BackgroundRole).isValid());
    }

    // Moves the current row from the dataset's side, then from the view's, then through a search
    // and a filter. Each step goes to a row other than the one before, so a missed update cannot
    // pass unnoticed.
    void gradeELinhaAtualSeSeguem()
    {
        auto q = trajetos();
        q->open();
        GridLink link(q.get());
        link.setColumns(columns());
        // Declared after the link, so the view is destroyed while its model still exists.
        QTableView view;
        link.attach(&view);
        view.show();
        QCOMPARE(view.selectionModel()->currentIndex().row(), 0);

        q->setCurrentRow(2);
        QCOMPARE(view.selectionModel()->currentIndex().row(), 2);
        QVERIFY(view.selectionModel()->isRowSelected(2, QModelIndex()));

        view.selectRow(1);
        QCOMPARE(q->currentRow(), 1);
        // The field is read through the query, which shows that its values follow the row picked
        // in the view.
        QCOMPARE(q->field(QStringLiteral("trajeto")).asString(), QStringLiteral("CENTRO NORTE"));

        // The search text is only the start of BAIRRO ALTO and in small letters, and still finds
        // row 2.
        QVERIFY(q->locate(QStringLiteral("trajeto"), QStringLiteral("bairro")));
        QCOMPARE(view.selectionModel()->currentIndex().row(), 2);

        // A filter shows other rows: the view stands on the first one.
        q->setFilter(QStringLiteral("TRAJETO"), QStringLiteral("CENTRAL"));
        // CENTRAL was row 3; with the filter it is the only row, so the view's index has to become
        // 0.
        QCOMPARE(link.rowCount(), 1);
        QCOMPARE(view.selectionModel()->currentIndex().row(), 0);
        q->clearFilter();
    }

    // A column marked money shows the money form although its field is plain
    // for the edit boxes; a null stays blank. The field itself keeps its form.
    void colunaDeDinheiroDeCampoSimples()
    {
        // No field is declared, so nothing marks VALORDIA as money on the dataset's side.
        auto q = std::make_unique<CachedQuery>(*m_conn, QStringLiteral("cdsPlano"),
            QStringLiteral("select trajeto, valordia, null as vazio from trajeto order by id_trajeto"));
        q->open();
        GridLink link(q.get());
        // The last value of an entry is the column's own money mark. VALORDIA appears twice, with
        // and without it, to show that the mark changes one column and not the field: 10.5 reads
        // as money in the first and as 10,5 in the third.
        link.setColumns({{QStringLiteral("VALORDIA"), QStringLiteral("VALOR"),
                          Qt::AlignRight | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter, {}, true},
                         {QStringLiteral("VAZIO"), QStringLiteral("Vazio"),
                          Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter, {}, true},
                         {QStringLiteral("VALORDIA"), QStringLiteral("Plano"), Qt::AlignLeft | Qt::AlignVCenter,
                          Qt::AlignLeft | Qt::AlignVCenter, {}}});
        QCOMPARE(link.data(link.index(0, 0)).toString(), core::formatMoney(10.5));
        QCOMPARE(link.data(link.index(1, 0)).toString(), core::formatMoney(12));
        QCOMPARE(link.data(link.index(0, 1)).toString(), QString());
        QCOMPARE(link.data(link.index(0, 2)).toString(), QStringLiteral("10,5"));
    }

    // Each filling of the grid fits the columns to their widest cell or
    // title, a later longer row included; the last column stretches.
    void colunasCabemNaCelulaMaisLarga()
    {
        m_conn->execute(QStringLiteral("t"), QStringLiteral("delete from trajeto where trajeto like 'LONGO%'"), {});
        auto q = trajetos();
        q->open();
        GridLink link(q.get());
        link.setColumns(columns());
        QTableView view;
        view.resize(900, 300);
        link.attach(&view);
        view.show();
        // Lets pending layout events run before any width is measured.
        QCoreApplication::processEvents();
        // Takes the larger of the title's hint and the hints of all the rows' cells. A column
        // wider than that also passes, since only cut-off text matters.
        auto fits = [&](int column) {
            int widest = view.horizontalHeader()->sectionSizeHint(column);
            for (int r = 0; r < link.rowCount(); ++r)
                widest = std::max(widest, view.sizeHintForIndex(link.index(r, column)).width());
            return view.columnWidth(column) >= widest;
        };
        // The fourth column is left out: it stretches over the space that remains, so its width
        // does not depend on its content.
        for (int c = 0; c < 3; ++c)
            QVERIFY2(fits(c), qPrintable(QString::number(c)));
        const int before = view.columnWidth(1);
        q->close();
        m_conn->execute(QStringLiteral("t"), QStringLiteral("insert into trajeto(trajeto, valordia) values "
                        "('LONGO DESTINO DO OUTRO LADO DA CIDADE/CENTRO', 1234.5)"), {});
        // Filled, emptied and filled again: the widths must still suit the long row after an empty
        // grid in between.
        q->open();
        q->close();
        q->open();
        QCoreApplication::processEvents();
        QVERIFY(view.columnWidth(1) > before);
        QVERIFY(fits(1));
        QVERIFY(fits(2));
        QVERIFY(view.horizontalHeader()->stretchLastSection());
        // The table is shared, and other slots expect exactly four rows.
        m_conn->execute(QStringLiteral("t"), QStringLiteral("delete from trajeto where trajeto like 'LONGO%'"), {});
    }
};

// The view is a widget, so the test needs a full application object and not just the core one.
QTEST_MAIN(TstGrade)
#include "tst_grade.moc"
