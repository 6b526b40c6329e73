// The courier statement window and the daily cash report action, on a fresh
// embedded database with the data modules built on it.

#include "finance/ucaixadia.h"
#include "finance/ufrmExtratoMotoqueiro.h"

#include "data/datamodules.h"
#include "data/udmMotoqueiro.h"
#include "data/udmfinanceiro.h"
#include "platform/core/convert.h"
#include "platform/backend/errors.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"
#include "tests/support/fixture.h"
#include "tests/support/gui.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using testsupport::AppFixture;
using testsupport::filho;
using testsupport::CommandLog;

namespace {

// Couriers 101 and 102 are active; 555 has left (not in the list).
// Courier 101 paid three times in May 2024 (and had one debit, not a
// payment); 555 paid twice.
const char *const kCouriers = R"SQL(
INSERT INTO tb_motoqueiro (nr_matricula, nome) VALUES (101, 'JOAO'), (102, 'MARIA');
INSERT INTO tb_motoqueiro (nr_matricula, nome, dt_saida) VALUES (555, 'ANTIGO', '2023-01-01 00:00:00');
INSERT INTO tb_movimento_motoqueiro (nr_matricula, fl_credito, vl_movimento, dt_lancamento, id_usuario) VALUES
    (101, 1, 10.5, '2024-05-10 08:00:00', 1),
    (101, 1, 1234, '2024-05-15 12:30:00', 1),
    (101, 0, 99, '2024-05-15 12:31:00', 1),
    (101, 1, 0.25, '2024-05-20 23:59:59', 1),
    (555, 1, 15, '2024-05-12 10:00:00', 1),
    (555, 1, 5.5, '2024-05-13 10:00:00', NULL);
)SQL";

QVariant bound(const db::CommandEvent &event, int position)
{
    return position < event.params.size() ? event.params.at(position).value : QVariant();
}

// Which named control holds the focus (the edit inside a combo counts as
// the combo).
QString focusName()
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    }
    return QString();
}

} // namespace

class TstFinanceiro : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void janelaDoExtratoAbreComoDito();
    void teclasDoExtrato();
    void botaoFocadoDoExtratoRecebeEnter();
    void motoqueiroVazioEPedido();
    void consultaListaPagamentosComTotalSimples();
    void totalENumeroSimples_data();
    void totalENumeroSimples();
    void motoqueiroDigitadoForaDaListaEConsultado();
    void inicioDepoisDoFimEnviadoSemMudar();
    void textoQueNaoENumeroEsvaziaOExtrato();
    void duasConsultasVaoDuasVezesAoServidor();
    void imprimirConsultaEDepoisMostraORelatorio();
    void caixaDoDiaConsultaHojeACadaVez();
    void caixaDoDiaComConsultaQueFalhaNaoMostraRelatorio();
    void diaDeDemonstracaoLeOQueODiaGravou();
    void diaDoCaixaEODiaDoServidor();
    void paginaDoExtratoDizQuemEQuando_data();
    void paginaDoExtratoDizQuemEQuando();

private:
    void query(TfrmExtratoMotoqueiro &w, const QString &moto, QDate from, QDate to);

    std::unique_ptr<AppFixture> m_fixture;
    std::unique_ptr<CommandLog> m_log;
    std::unique_ptr<ui::ScriptedMessages> m_boxes;
    QStringList m_previews;
};

void TstFinanceiro::init()
{
    m_fixture = std::make_unique<AppFixture>(QString::fromUtf8(kCouriers));
    m_log = std::make_unique<CommandLog>();
    m_boxes = std::make_unique<ui::ScriptedMessages>();
    m_previews.clear();
    report::setPreviewHook([this](const QString &name, int pages) {
        m_previews << QStringLiteral("%1:%2").arg(name).arg(pages);
    });
}

void TstFinanceiro::cleanup()
{
    report::setPreviewHook({});
    m_boxes.reset();
    m_log.reset();
    m_fixture.reset();
}

void TstFinanceiro::query(TfrmExtratoMotoqueiro &w, const QString &moto, QDate from, QDate to)
{
    QComboBox *combo = filho<QComboBox>(&w, "cbbMotoqueiro");
    combo->setEditText(QString());
    QTest::keyClicks(combo->lineEdit(), moto);
    filho<QDateEdit>(&w, "dtpDataI")->setDate(from);
    filho<QDateEdit>(&w, "dtpdataF")->setDate(to);
    QTest::mouseClick(filho<QPushButton>(&w, "btnConsulta"), Qt::LeftButton);
}

void TstFinanceiro::janelaDoExtratoAbreComoDito()
{
    TfrmExtratoMotoqueiro w;
    QVERIFY(frmExtratoMotoqueiro == nullptr);
    QCOMPARE(w.windowTitle(), QStringLiteral("Extrato Motoqueiro"));
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    const QDate today = QDate::currentDate();
    QCOMPARE(filho<QDateEdit>(&w, "dtpDataI")->date(), QDate(today.year(), today.month(), 1));
    QCOMPARE(filho<QDateEdit>(&w, "dtpdataF")->date(), today);

    QComboBox *combo = filho<QComboBox>(&w, "cbbMotoqueiro");
    QVERIFY(combo->isEditable());
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, QStringList({"101", "102"}));
    QCOMPARE(combo->currentText(), QString());

    QCOMPARE(filho<QPushButton>(&w, "btnConsulta")->text(), QStringLiteral("&Consulta"));
    QCOMPARE(filho<QPushButton>(&w, "btnImprimir")->text(), QStringLiteral("btnImprimir"));
    QLabel *total = filho<QLabel>(&w, "dbTTotal");
    QVERIFY(total->font().bold());
    QCOMPARE(total->text(), QString());

    QTableView *grid = filho<QTableView>(&w, "DBGrid1");
    QAbstractItemModel *model = grid->model();
    QCOMPARE(model, static_cast<QAbstractItemModel *>(DMMotoqueiro->dsExtratoDiaria));
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, QStringList({"Cupon", "Data recebimento", "Valor", "Moto", "Funcionario"}));

    for (const char *name : {"cbbMotoqueiro", "dtpDataI", "dtpdataF", "DBGrid1"})
        QVERIFY2(!filho<QWidget>(&w, name)->accessibleName().isEmpty(), name);
    QCOMPARE(combo->accessibleName(), QStringLiteral("Moto"));
    QCOMPARE(filho<QWidget>(&w, "dtpDataI")->accessibleName(), QStringLiteral("Data Inicial"));
    QCOMPARE(filho<QWidget>(&w, "dtpdataF")->accessibleName(), QStringLiteral("Data final"));
}

// Tab order as given; Enter presses nothing and moves nothing; Esc does
// not close the window.
void TstFinanceiro::teclasDoExtrato()
{
    TfrmExtratoMotoqueiro w;
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    filho<QComboBox>(&w, "cbbMotoqueiro")->setFocus();
    QStringList order{focusName()};
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << focusName();
    }
    QCOMPARE(order, QStringList({"cbbMotoqueiro", "dtpDataI", "dtpdataF", "btnImprimir", "btnConsulta", "DBGrid1"}));
    filho<QPushButton>(&w, "btnImprimir")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focusName(), QStringLiteral("dtpdataF"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focusName(), QStringLiteral("dtpDataI"));

    filho<QComboBox>(&w, "cbbMotoqueiro")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("cbbMotoqueiro"));
    QVERIFY(m_boxes->texts().isEmpty());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(&w, Qt::Key_Escape, Qt::ShiftModifier);
    QVERIFY(w.isVisible());
    QCOMPARE(w.result(), 0);
}

// A focused button is pressed by Enter, as in every other window.
void TstFinanceiro::botaoFocadoDoExtratoRecebeEnter()
{
    TfrmExtratoMotoqueiro w;
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    filho<QPushButton>(&w, "btnConsulta")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(m_boxes->texts(), QStringList({"Infome o motoqueiro!"}));
    filho<QPushButton>(&w, "btnImprimir")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(m_boxes->texts(), QStringList({"Infome o motoqueiro!", "Infome o motoqueiro!"}));
    QVERIFY(m_previews.isEmpty());
    QCOMPARE(focusName(), QStringLiteral("btnImprimir"));
}

void TstFinanceiro::motoqueiroVazioEPedido()
{
    TfrmExtratoMotoqueiro w;
    query(w, QString(), QDate(2024, 5, 1), QDate(2024, 5, 31));
    QTest::mouseClick(filho<QPushButton>(&w, "btnImprimir"), Qt::LeftButton);
    QCOMPARE(m_boxes->texts(), QStringList({"Infome o motoqueiro!", "Infome o motoqueiro!"}));
    QCOMPARE(m_boxes->boxes().at(0).kind, ui::BoxRecord::Kind::Information);
    QCOMPARE(m_log->count(QStringLiteral("proc_extrato_diaria")), 0);
    QVERIFY(m_previews.isEmpty());
}

void TstFinanceiro::consultaListaPagamentosComTotalSimples()
{
    TfrmExtratoMotoqueiro w;
    query(w, QStringLiteral("101"), QDate(2024, 5, 1), QDate(2024, 5, 31));
    QVERIFY(m_boxes->texts().isEmpty());

    const auto sent = m_log->matching(QStringLiteral("proc_extrato_diaria"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).text, QStringLiteral("proc_extrato_diaria :aMoto,:aDataI,:aDataF"));
    QCOMPARE(bound(sent.at(0), 0), QVariant(101));
    QCOMPARE(bound(sent.at(0), 1), QVariant(QStringLiteral("2024/05/01 00:00:00")));
    QCOMPARE(bound(sent.at(0), 2), QVariant(QStringLiteral("2024/05/31 23:59:59")));

    QAbstractItemModel *model = filho<QTableView>(&w, "DBGrid1")->model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(1, 2).data().toString(), core::formatMoney(1234));
    QCOMPARE(model->index(1, 3).data().toString(), QStringLiteral("101"));
    QCOMPARE(model->index(1, 4).data().toString(), QStringLiteral("CENTRAL"));
    // "Valor" keeps to the left, "Moto" is centred.
    QCOMPARE(Qt::Alignment(model->index(0, 2).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
             Qt::Alignment(Qt::AlignLeft));
    QCOMPARE(Qt::Alignment(model->index(0, 3).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
             Qt::Alignment(Qt::AlignHCenter));
    // 10,5 + 1234 + 0,25: no grouping, no symbol, no trailing zero.
    QCOMPARE(filho<QLabel>(&w, "dbTTotal")->text(), QStringLiteral("1244,75"));

    // A period without payments: an empty grid and no total.
    query(w, QStringLiteral("101"), QDate(2024, 6, 1), QDate(2024, 6, 30));
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(filho<QLabel>(&w, "dbTTotal")->text(), QString());
}

void TstFinanceiro::totalENumeroSimples_data()
{
    QTest::addColumn<QList<double>>("amounts");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << QList<double>{10, 10} << QStringLiteral("20");
    QTest::newRow("one decimal") << QList<double>{15, 5.5} << QStringLiteral("20,5");
    QTest::newRow("thousands ungrouped") << QList<double>{1000, 234.5} << QStringLiteral("1234,5");
    QTest::newRow("cents summed exactly") << QList<double>{0.1, 0.2} << QStringLiteral("0,3");
    QTest::newRow("fifteen equal payments") << QList<double>(15, 64.07) << QStringLiteral("961,05");
}

void TstFinanceiro::totalENumeroSimples()
{
    QFETCH(QList<double>, amounts);
    QFETCH(QString, shown);
    for (double a : amounts)
        m_fixture->exec(QStringLiteral("INSERT INTO tb_movimento_motoqueiro (nr_matricula, fl_credito, vl_movimento, "
                                       "dt_lancamento, id_usuario) VALUES (102, 1, %1, '2024-07-01 09:00:00', 1)")
                            .arg(a));
    TfrmExtratoMotoqueiro w;
    query(w, QStringLiteral("102"), QDate(2024, 7, 1), QDate(2024, 7, 1));
    QCOMPARE(filho<QTableView>(&w, "DBGrid1")->model()->rowCount(), amounts.size());
    QCOMPARE(filho<QLabel>(&w, "dbTTotal")->text(), shown);
}

void TstFinanceiro::motoqueiroDigitadoForaDaListaEConsultado()
{
    TfrmExtratoMotoqueiro w;
    query(w, QStringLiteral("555"), QDate(2024, 5, 1), QDate(2024, 5, 31));
    QVERIFY(m_boxes->texts().isEmpty());
    const auto sent = m_log->matching(QStringLiteral("proc_extrato_diaria"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(bound(sent.at(0), 0), QVariant(555));
    QCOMPARE(filho<QTableView>(&w, "DBGrid1")->model()->rowCount(), 2);
    QCOMPARE(filho<QLabel>(&w, "dbTTotal")->text(), QStringLiteral("20,5"));
}

void TstFinanceiro::inicioDepoisDoFimEnviadoSemMudar()
{
    TfrmExtratoMotoqueiro w;
    QDateEdit *from = filho<QDateEdit>(&w, "dtpDataI");
    query(w, QStringLiteral("101"), QDate(2024, 5, 20), QDate(2024, 5, 10));
    QCOMPARE(from->date(), QDate(2024, 5, 20));
    QVERIFY(m_boxes->texts().isEmpty());
    const auto sent = m_log->matching(QStringLiteral("proc_extrato_diaria"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(bound(sent.at(0), 1), QVariant(QStringLiteral("2024/05/20 00:00:00")));
    QCOMPARE(bound(sent.at(0), 2), QVariant(QStringLiteral("2024/05/10 23:59:59")));
    QCOMPARE(filho<QTableView>(&w, "DBGrid1")->model()->rowCount(), 0);
}

void TstFinanceiro::textoQueNaoENumeroEsvaziaOExtrato()
{
    TfrmExtratoMotoqueiro w;
    query(w, QStringLiteral("101"), QDate(2024, 5, 1), QDate(2024, 5, 31));
    QCOMPARE(filho<QTableView>(&w, "DBGrid1")->model()->rowCount(), 3);
    m_log->clear();

    query(w, QStringLiteral("1O1"), QDate(2024, 5, 1), QDate(2024, 5, 31));
    QCOMPARE(m_boxes->errors(), QStringList({"'1O1' is not a valid integer value"}));
    QCOMPARE(m_log->count(QStringLiteral("proc_extrato_diaria")), 0);
    // The statement was closed before the conversion failed.
    QCOMPARE(filho<QTableView>(&w, "DBGrid1")->model()->rowCount(), 0);
    QCOMPARE(filho<QLabel>(&w, "dbTTotal")->text(), QString());

    m_boxes->clear();
    QTest::mouseClick(filho<QPushButton>(&w, "btnImprimir"), Qt::LeftButton);
    QCOMPARE(m_boxes->errors(), QStringList({"'1O1' is not a valid integer value"}));
    QVERIFY(m_previews.isEmpty());
}

void TstFinanceiro::duasConsultasVaoDuasVezesAoServidor()
{
    TfrmExtratoMotoqueiro w;
    query(w, QStringLiteral("101"), QDate(2024, 5, 1), QDate(2024, 5, 31));
    m_fixture->exec(QStringLiteral("INSERT INTO tb_movimento_motoqueiro (nr_matricula, fl_credito, vl_movimento, "
                                   "dt_lancamento, id_usuario) VALUES (101, 1, 5, '2024-05-30 10:00:00', 1)"));
    QTest::mouseClick(filho<QPushButton>(&w, "btnConsulta"), Qt::LeftButton);
    QCOMPARE(m_log->count(QStringLiteral("proc_extrato_diaria")), 2);
    QCOMPARE(filho<QTableView>(&w, "DBGrid1")->model()->rowCount(), 4);
    QCOMPARE(filho<QLabel>(&w, "dbTTotal")->text(), QStringLiteral("1249,75"));
}

void TstFinanceiro::imprimirConsultaEDepoisMostraORelatorio()
{
    TfrmExtratoMotoqueiro w;
    QComboBox *combo = filho<QComboBox>(&w, "cbbMotoqueiro");
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("101"));
    filho<QDateEdit>(&w, "dtpDataI")->setDate(QDate(2024, 5, 1));
    filho<QDateEdit>(&w, "dtpdataF")->setDate(QDate(2024, 5, 31));
    QTest::mouseClick(filho<QPushButton>(&w, "btnImprimir"), Qt::LeftButton);
    QVERIFY(m_boxes->texts().isEmpty());
    QCOMPARE(m_log->count(QStringLiteral("proc_extrato_diaria")), 1);
    QCOMPARE(m_previews, QStringList({"rptExtratopagamentoDiaria:1"}));
    QCOMPARE(filho<QTableView>(&w, "DBGrid1")->model()->rowCount(), 3);
    QCOMPARE(filho<QLabel>(&w, "dbTTotal")->text(), QStringLiteral("1244,75"));
}

void TstFinanceiro::caixaDoDiaConsultaHojeACadaVez()
{
    const QString today = core::dayStart(QDate::currentDate());
    const QString todayEnd = core::dayEnd(QDate::currentDate());
    m_fixture->exec(QStringLiteral(
        "INSERT INTO tb_lancamento_caixa (id_caixa, id_tipo_lancamento, vl_lancamento, nr_matricula, dt_lancamento, id_usuario) VALUES "
        "(15, 1, 20, 101, datetime('now', 'localtime', 'start of day', '+1 second'), 1), "
        "(15, 1, 30, NULL, datetime('now', 'localtime', 'start of day', '+2 seconds'), 1), "
        "(15, 1, 99, 101, datetime('now', 'localtime', 'start of day', '-1 second'), 1)"));

    ImprimeCaixaDia();
    auto sent = m_log->matching(QStringLiteral("PRS_CONSULTA_CAIXA_RELATORIO"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(bound(sent.at(0), 0), QVariant(today));
    QCOMPARE(bound(sent.at(0), 1), QVariant(todayEnd));
    QCOMPARE(m_previews, QStringList({"RptMovimentoCaixa:1"}));
    QCOMPARE(DmFinanceiro->cdsCaixa->recordCount(), 2);

    m_fixture->exec(QStringLiteral(
        "INSERT INTO tb_lancamento_caixa (id_caixa, id_tipo_lancamento, vl_lancamento, dt_lancamento, id_usuario) "
        "VALUES (15, 1, 5, datetime('now', 'localtime', 'start of day', '+3 seconds'), 1)"));
    ImprimeCaixaDia();
    sent = m_log->matching(QStringLiteral("PRS_CONSULTA_CAIXA_RELATORIO"));
    QCOMPARE(sent.size(), 2);
    QCOMPARE(bound(sent.at(1), 0), QVariant(today));
    QCOMPARE(bound(sent.at(1), 1), QVariant(todayEnd));
    QCOMPARE(m_previews, QStringList({"RptMovimentoCaixa:1", "RptMovimentoCaixa:1"}));
    QCOMPARE(DmFinanceiro->cdsCaixa->recordCount(), 3);
}

void TstFinanceiro::caixaDoDiaComConsultaQueFalhaNaoMostraRelatorio()
{
    m_fixture->exec(QStringLiteral("ALTER TABLE tb_lancamento_caixa RENAME TO tb_lancamento_caixa_fora"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, ImprimeCaixaDia());
    QVERIFY(!DmFinanceiro->cdsCaixa->isOpen());
    QVERIFY(m_previews.isEmpty());
}

// On the demo database: the cash report holds every entry of today and
// totals them; a courier's statement of this month totals his payments.
void TstFinanceiro::diaDeDemonstracaoLeOQueODiaGravou()
{
    cleanup();
    m_fixture = std::make_unique<AppFixture>(QString(), true);
    m_log = std::make_unique<CommandLog>();
    m_boxes = std::make_unique<ui::ScriptedMessages>();
    report::setPreviewHook([this](const QString &name, int pages) {
        m_previews << QStringLiteral("%1:%2").arg(name).arg(pages);
    });

    const QString today = QStringLiteral("dt_lancamento BETWEEN date('now','localtime') "
                                         "AND date('now','localtime') || ' 23:59:59'");
    const int entries = m_fixture->scalar(QStringLiteral("SELECT count(*) FROM tb_lancamento_caixa WHERE ") + today).toInt();
    const double sum = m_fixture->scalar(QStringLiteral("SELECT sum(vl_lancamento) FROM tb_lancamento_caixa WHERE ") + today).toDouble();
    QVERIFY(entries > 0);

    ImprimeCaixaDia();
    QCOMPARE(DmFinanceiro->cdsCaixa->recordCount(), entries);
    const int pages = DmFinanceiro->rvFinanceiro->pageCount(QStringLiteral("RptMovimentoCaixa"));
    QVERIFY(pages >= 1);
    QCOMPARE(m_previews, QStringList({QStringLiteral("RptMovimentoCaixa:%1").arg(pages)}));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("caixa.pdf"));
    QVERIFY(DmFinanceiro->rvFinanceiro->renderToPdf(QStringLiteral("RptMovimentoCaixa"), pdf));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished() || text.exitCode() != 0)
        QSKIP("pdftotext is not available");
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    QCOMPARE(out.count(QLatin1Char('\f')), pages);
    // The heading takes two lines, "DS_" over "TIPO_LANCAMENTO", on every page.
    QCOMPARE(out.count(QStringLiteral("TIPO_LANCAMENTO")), pages);
    QCOMPARE(out.count(QStringLiteral("Página ")), pages);
    QVERIFY2(out.contains(QStringLiteral("Total de recebimentos")), qPrintable(out));
    QVERIFY2(out.contains(core::formatMoneyPattern(sum)), qPrintable(out));

    const QVariant moto = m_fixture->scalar(QStringLiteral(
        "SELECT nr_matricula FROM tb_movimento_motoqueiro WHERE fl_credito = 1 AND vl_movimento > 0 "
        "AND dt_lancamento >= date('now','localtime','start of month') GROUP BY nr_matricula "
        "ORDER BY count(*) DESC, nr_matricula LIMIT 1"));
    QVERIFY(!moto.isNull());
    const double paid = m_fixture->scalar(QStringLiteral(
        "SELECT sum(vl_movimento) FROM tb_movimento_motoqueiro WHERE fl_credito = 1 AND vl_movimento > 0 "
        "AND nr_matricula = %1 AND dt_lancamento BETWEEN date('now','localtime','start of month') "
        "AND date('now','localtime') || ' 23:59:59'").arg(moto.toInt())).toDouble();
    TfrmExtratoMotoqueiro w;
    QTest::keyClicks(filho<QComboBox>(&w, "cbbMotoqueiro")->lineEdit(), moto.toString());
    QTest::mouseClick(filho<QPushButton>(&w, "btnImprimir"), Qt::LeftButton);
    QCOMPARE(m_boxes->texts(), QStringList());
    QCOMPARE(filho<QLabel>(&w, "dbTTotal")->text(), core::floatToText(paid));
    QCOMPARE(m_previews.size(), 2);
    QVERIFY(m_previews.at(1).startsWith(QStringLiteral("rptExtratopagamentoDiaria:")));
}

namespace {

// The words pdftotext reads from a PDF, page after page.
QString pdfText(const QString &pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished() || text.exitCode() != 0)
        return QString();
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

// "Today" is the database server's day: with the server's clock on another
// day than the workstation's, the cash report fetches and foots the
// server's day.
void TstFinanceiro::diaDoCaixaEODiaDoServidor()
{
    cleanup();
    // A server whose clock says 4 July 2031, 10:00: its procedures, with the
    // clock's one replaced.
    QTemporaryDir procedures;
    for (const QString &folder : {QStringLiteral(""), QStringLiteral("shared/")}) {
        QVERIFY(QDir().mkpath(procedures.filePath(folder)));
        for (const QString &name : QDir(QStringLiteral(":/db/sqlite/procedures/") + folder).entryList(QDir::Files))
            QVERIFY(QFile::copy(QStringLiteral(":/db/sqlite/procedures/") + folder + name,
                                procedures.filePath(folder + name)));
    }
    {
        QFile clock(procedures.filePath(QStringLiteral("prs_data_servidor.sql")));
        QVERIFY(clock.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(clock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        clock.write("-- procedure: prs_data_servidor\n-- params:\nSELECT '2031-07-04 10:00:00' AS DATA_SERVIDOR;\n");
    }
    m_fixture = std::make_unique<AppFixture>(QStringLiteral(
        "INSERT INTO tb_lancamento_caixa (id_caixa, id_tipo_lancamento, vl_lancamento, nr_matricula, dt_lancamento, id_usuario) VALUES "
        "(15, 1, 20, NULL, '2031-07-04 08:00:00', 1), (15, 4, 5, NULL, '2031-07-04 09:00:00', 1), "
        "(15, 1, 99, NULL, datetime('now', 'localtime'), 1);"), false, false);
    db::ConnectionSettings settings = m_fixture->settings();
    settings.procedureDir = procedures.path();
    CriaDataModules(settings);
    m_log = std::make_unique<CommandLog>();
    m_boxes = std::make_unique<ui::ScriptedMessages>();
    QTemporaryDir dir;
    QString pdf;
    report::setPreviewHook([&](const QString &name, int) {
        pdf = dir.filePath(QStringLiteral("caixa.pdf"));
        QVERIFY(DmFinanceiro->rvFinanceiro->renderToPdf(name, pdf));
    });

    ImprimeCaixaDia();
    report::setPreviewHook({});
    const auto sent = m_log->events();
    QStringList order;
    for (const db::CommandEvent &e : sent)
        order << e.text.section(QLatin1Char(' '), 0, 0);
    QCOMPARE(order, QStringList({"prs_data_servidor", "PRS_CONSULTA_CAIXA_RELATORIO"}));
    const auto caixa = m_log->matching(QStringLiteral("PRS_CONSULTA_CAIXA_RELATORIO"));
    QCOMPARE(bound(caixa.at(0), 0), QVariant(QStringLiteral("2031/07/04 00:00:00")));
    QCOMPARE(bound(caixa.at(0), 1), QVariant(QStringLiteral("2031/07/04 23:59:59")));
    QCOMPARE(DmFinanceiro->cdsCaixa->recordCount(), 2);
    QVERIFY(!DmFinanceiro->cdsDataServidor->isOpen());
    DestroiDataModules();

    const QString out = pdfText(pdf);
    if (out.isEmpty())
        QSKIP("pdftotext is not available");
    QVERIFY2(out.contains(QStringLiteral("Caixa do dia 04/07/2031")), qPrintable(out));
    // The withdrawal of that day: receipts, expenses and the balance.
    QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Total de recebimentos +R\\$20,00"))), qPrintable(out));
    QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Total de despesas +R\\$5,00"))), qPrintable(out));
    QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Saldo +R\\$15,00"))), qPrintable(out));
}

void TstFinanceiro::paginaDoExtratoDizQuemEQuando_data()
{
    QTest::addColumn<QString>("moto");
    QTest::addColumn<QString>("foot");
    QTest::addColumn<QString>("total");
    QTest::newRow("active courier") << "101" << "Motoqueiro 101 - JOAO, de 01/05/2024 a 31/05/2024"
                                    << "Total pago R$ 1.244,75";
    QTest::newRow("courier who left") << "555" << "Motoqueiro 555 - ANTIGO, de 01/05/2024 a 31/05/2024"
                                      << "Total pago R$ 20,50";
    QTest::newRow("number of nobody") << "999" << "Motoqueiro 999, de 01/05/2024 a 31/05/2024" << "Total pago R$ 0,00";
}

// The printed statement names the courier and the period at the foot of its
// pages and ends with the total paid, as the window shows it.
void TstFinanceiro::paginaDoExtratoDizQuemEQuando()
{
    QFETCH(QString, moto);
    QFETCH(QString, foot);
    QFETCH(QString, total);
    QTemporaryDir dir;
    QString pdf;
    report::setPreviewHook([&](const QString &name, int) {
        pdf = dir.filePath(QStringLiteral("extrato.pdf"));
        QVERIFY(DMMotoqueiro->rvMotoqueiro->renderToPdf(name, pdf));
    });
    TfrmExtratoMotoqueiro w;
    QTest::keyClicks(filho<QComboBox>(&w, "cbbMotoqueiro")->lineEdit(), moto);
    filho<QDateEdit>(&w, "dtpDataI")->setDate(QDate(2024, 5, 1));
    filho<QDateEdit>(&w, "dtpdataF")->setDate(QDate(2024, 5, 31));
    QTest::mouseClick(filho<QPushButton>(&w, "btnImprimir"), Qt::LeftButton);
    report::setPreviewHook({});
    QCOMPARE(m_boxes->texts(), QStringList());
    QVERIFY(!pdf.isEmpty());
    QString out = pdfText(pdf);
    if (out.isEmpty())
        QSKIP("pdftotext is not available");
    out.replace(QChar(0x00A0), QLatin1Char(' '));
    out.replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral(" "));
    QVERIFY2(out.contains(foot + QStringLiteral(" Página 1 de 1")), qPrintable(out));
    QVERIFY2(out.contains(total), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Impresso em ")), qPrintable(out));
}

QTEST_MAIN(TstFinanceiro)
#include "tst_financeiro.moc"
