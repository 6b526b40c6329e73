// The windows read whole on the switchboard's screens: at 1366x768 and at
// 1920x1080 no label or button shows less than its text needs and each grid
// column is as wide as its widest cell; a screen reader hears every box of
// the console and of the rental window by its label, once.
#include "app/ufrmPrincipal.h"
#include "finance/ufrmExtratoMotoqueiro.h"
#include "history/ufrmFinanceiro.h"
#include "history/ufrmHistoricoCorridas.h"
#include "history/ufrmSituacaoRadios.h"
#include "platform/ui/messages.h"
#include "registry/ufrmCliente.h"
#include "registry/ufrmcadLogradouro.h"
#include "rental/ufrmRadioLocar.h"
#include "rental/ufrmRadiodevolucao.h"
#include "rides/ufrmMovimentoCorridas.h"
#include "routes/ufrmAtualizaValorTrajeto.h"
#include "routes/ufrmTrajeto.h"
#include "tests/support/fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <memory>

using testsupport::AppFixture;

namespace {

using Abre = std::function<QWidget *()>;

QString nome(const QWidget *w)
{
    return QStringLiteral("%1 \"%2\"").arg(w->objectName(),
        qobject_cast<const QLabel *>(w) ? static_cast<const QLabel *>(w)->text()
        : qobject_cast<const QAbstractButton *>(w) ? static_cast<const QAbstractButton *>(w)->text()
                                                    : QString());
}

// Labels and buttons shown with less room than their text asks for, or
// reaching past their window's edge.
QStringList cortados(QWidget *janela)
{
    QStringList achados;
    const QRect area = janela->rect();
    auto confere = [&](QWidget *w, bool temTexto) {
        if (!w->isVisibleTo(janela) || !temTexto)
            return;
        const QSize dica = w->sizeHint();
        const QRect noJanela(w->mapTo(janela, QPoint(0, 0)), w->size());
        if (w->width() < dica.width() || w->height() < dica.height())
            achados << QStringLiteral("%1 %2x%3 < %4x%5").arg(nome(w)).arg(w->width()).arg(w->height())
                           .arg(dica.width()).arg(dica.height());
        else if (!area.contains(noJanela))
            achados << QStringLiteral("%1 beyond the window").arg(nome(w));
    };
    for (QLabel *l : janela->findChildren<QLabel *>()) {
        if (l->wordWrap() || !l->pixmap().isNull() || qobject_cast<QAbstractButton *>(l->parentWidget()))
            continue;
        confere(l, !l->text().isEmpty());
    }
    for (QAbstractButton *b : janela->findChildren<QAbstractButton *>()) {
        if (b->inherits("QToolButton") && b->text().isEmpty())
            continue;
        if (qobject_cast<QHeaderView *>(b->parentWidget()) || b->objectName().startsWith(QLatin1String("qt_")))
            continue;
        confere(b, !b->text().isEmpty() || !b->icon().isNull());
    }
    return achados;
}

// Grid columns narrower than their title or one of their cells (the last
// column stretches and is checked only where the grid has room for it).
QStringList colunasEstreitas(QWidget *janela, int *grades)
{
    QStringList achados;
    for (QTableView *g : janela->findChildren<QTableView *>()) {
        if (!g->isVisibleTo(janela) || !g->model() || g->model()->rowCount() == 0)
            continue;
        ++*grades;
        const int colunas = g->model()->columnCount();
        const int linhas = std::min(g->model()->rowCount(), 50);
        for (int c = 0; c < colunas; ++c) {
            if (g->isColumnHidden(c))
                continue;
            int larga = g->horizontalHeader()->sectionSizeHint(c);
            for (int r = 0; r < linhas; ++r)
                larga = std::max(larga, g->sizeHintForIndex(g->model()->index(r, c)).width());
            const bool ultima = c == colunas - 1;
            if (ultima && g->horizontalHeader()->length() > g->viewport()->width())
                continue;
            if (g->columnWidth(c) < larga)
                achados << QStringLiteral("%1 column %2 (%3): %4 < %5")
                               .arg(g->objectName()).arg(c)
                               .arg(g->model()->headerData(c, Qt::Horizontal).toString())
                               .arg(g->columnWidth(c)).arg(larga);
        }
    }
    return achados;
}

QString nomeAcessivel(QObject *o)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(o);
    return i ? i->text(QAccessible::Name) : QString();
}

// The named panel (accessible name set) an input sits in, if any.
QString painel(QWidget *w, QWidget *janela)
{
    for (QWidget *p = w->parentWidget(); p && p != janela; p = p->parentWidget())
        if (!p->accessibleName().isEmpty())
            return p->accessibleName();
    return QString();
}

} // namespace

class TstLeitura : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void nadaCortado_data();
    void nadaCortado();
    void entradasTemNome_data();
    void entradasTemNome();
    void combosGuardamONomeDoRotulo();
    void valoresLidosNaoApagados();

private:
    std::unique_ptr<AppFixture> m_fx;
    std::unique_ptr<ui::ScriptedMessages> m_caixas;
    std::unique_ptr<TfrmPrincipal> m_console;
    QMap<QString, Abre> m_janelas;
};

void TstLeitura::initTestCase()
{
    m_fx = std::make_unique<AppFixture>(QString(), true);   // the demo data: full grids
    m_caixas = std::make_unique<ui::ScriptedMessages>();
    m_console = std::make_unique<TfrmPrincipal>();
    m_janelas = {
        {QStringLiteral("console"), [this] { return m_console.get(); }},
        {QStringLiteral("locação"), [] { return new TfrmRadioLocar; }},
        {QStringLiteral("devolução"), [] { return new TfrmRadioDevolucao; }},
        {QStringLiteral("cliente"), [] { return new TfrmCliente; }},
        {QStringLiteral("ruas"), [] { return new TfrmCadLogradouro; }},
        {QStringLiteral("trajetos"), [] { return new TfrmTrajeto; }},
        {QStringLiteral("valor do trajeto"), [] { return new TfrmAtualizaValorTrajeto; }},
        {QStringLiteral("movimento"), [] { return new TfrmMovimentoCorridas; }},
        {QStringLiteral("extrato"), [] { return new TfrmExtratoMotoqueiro; }},
        {QStringLiteral("corridas"), [] { return new TfrmHistoricoCorridas(PresetPeriodo::Ano, 0); }},
        {QStringLiteral("financeiro"), [] { return new TfrmFinanceiro; }},
    };
}

void TstLeitura::cleanupTestCase()
{
    m_console.reset();
    m_caixas.reset();
    m_fx.reset();
}

void TstLeitura::nadaCortado_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QSize>("tela");
    for (const QString &j : m_janelas.keys())
        for (const QSize tela : {QSize(1366, 768), QSize(1920, 1080)})
            QTest::addRow("%s %dx%d", qPrintable(j), tela.width(), tela.height()) << j << tela;
}

void TstLeitura::nadaCortado()
{
    QFETCH(QString, janela);
    QFETCH(QSize, tela);
    QWidget *w = m_janelas.value(janela)();
    std::unique_ptr<QWidget> dona(w == m_console.get() ? nullptr : w);
    // A window takes the screen (the maximised ones) or keeps its own size
    // where that fits on the screen; the title bar and task bar take some.
    const QSize area = tela - QSize(0, 60);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    if (w->minimumSize() == w->maximumSize()) {
        QVERIFY2(w->width() <= area.width() && w->height() <= area.height(), "larger than the screen");
    } else {
        // Maximised on the test's own small screen: given the size of the
        // screen it stands for instead.
        w->setWindowState(Qt::WindowNoState);
        w->resize(area);
        QTRY_COMPARE(w->size(), area);
    }
    if (w == m_console.get()) {
        // A client found: the panel and the last orders show.
        auto *tel = w->findChild<QLineEdit *>(QStringLiteral("edtTelefone"));
        tel->clear();
        tel->setFocus();
        QTest::keyClicks(tel, QStringLiteral("33963929"));
        QVERIFY(w->findChild<QTableView *>(QStringLiteral("grdPedido"))->isVisible());
    }
    QCoreApplication::processEvents();

    const QStringList cortes = cortados(w);
    QVERIFY2(cortes.isEmpty(), qPrintable(cortes.join(QLatin1String("\n"))));
    int grades = 0;
    const QStringList estreitas = colunasEstreitas(w, &grades);
    QVERIFY2(estreitas.isEmpty(), qPrintable(estreitas.join(QLatin1String("\n"))));
    // The windows whose grids fill on opening (the console's once a client is
    // found): the widths were measured, not passed over empty.
    static const QStringList comLinhas{"console", "corridas", "financeiro", "movimento", "valor do trajeto"};
    if (comLinhas.contains(janela))
        QVERIFY(grades >= 1);
    w->hide();
}

void TstLeitura::entradasTemNome_data()
{
    QTest::addColumn<QString>("janela");
    QTest::newRow("console") << QStringLiteral("console");
    QTest::newRow("locação") << QStringLiteral("locação");
}

// Every input shown carries a name of its own (within its panel), the panels
// of the console are named, and a hidden input is marked invisible.
void TstLeitura::entradasTemNome()
{
    QFETCH(QString, janela);
    QWidget *w = m_janelas.value(janela)();
    std::unique_ptr<QWidget> dona(w == m_console.get() ? nullptr : w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    if (w == m_console.get()) {
        QCOMPARE(nomeAcessivel(w->findChild<QWidget *>(QStringLiteral("Panel1"))), QStringLiteral("Cliente"));
        QCOMPARE(nomeAcessivel(w->findChild<QWidget *>(QStringLiteral("pnPedido"))), QStringLiteral("Pedido"));
        auto *tel = w->findChild<QLineEdit *>(QStringLiteral("edtTelefone"));
        tel->clear();
        tel->setFocus();
        QTest::keyClicks(tel, QStringLiteral("33963929"));
    }
    QMap<QString, QString> vistos;       // panel + name -> control
    QStringList faltas;
    for (QWidget *c : w->findChildren<QWidget *>()) {
        const bool entrada = (qobject_cast<QLineEdit *>(c) && !qobject_cast<QComboBox *>(c->parentWidget()))
                             || qobject_cast<QComboBox *>(c) || qobject_cast<QListWidget *>(c)
                             || qobject_cast<QTableView *>(c);
        if (!entrada || c->objectName().startsWith(QLatin1String("qt_")) || c->objectName().isEmpty())
            continue;
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(c);
        QVERIFY(i);
        if (!c->isVisibleTo(w)) {
            if (!i->state().invisible)
                faltas << c->objectName() + QStringLiteral(": hidden but exposed");
            continue;
        }
        const QString n = i->text(QAccessible::Name).trimmed();
        if (n.isEmpty()) {
            faltas << c->objectName() + QStringLiteral(": no name");
            continue;
        }
        const QString chave = painel(c, w) + QStringLiteral(" / ") + n;
        if (vistos.contains(chave))
            faltas << QStringLiteral("%1 and %2 both \"%3\"").arg(vistos.value(chave), c->objectName(), chave);
        vistos.insert(chave, c->objectName());
    }
    QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QLatin1String("\n"))));
    QVERIFY(vistos.size() >= 8);
    w->hide();
}

// An editable combo filled with an entry is still heard by its label; the
// entry is its value.
void TstLeitura::combosGuardamONomeDoRotulo()
{
    m_console->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_console.get()));
    for (const char *nomeCombo : {"cbbDestino", "cbbEnderecopD", "cbbMotoqueiro"}) {
        auto *cbb = m_console->findChild<QComboBox *>(QString::fromLatin1(nomeCombo));
        QVERIFY(cbb);
        const QString rotulo = cbb->accessibleName();
        QVERIFY(!rotulo.isEmpty());
        cbb->setEditText(QStringLiteral("CENTRO"));
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(cbb);
        QCOMPARE(i->text(QAccessible::Name), rotulo);
        QCOMPARE(i->text(QAccessible::Value), QStringLiteral("CENTRO"));
        QCOMPARE(i->role(), QAccessible::ComboBox);
        cbb->setEditText(QString());
    }
}

// The figures of the rental window that the operator reads but does not
// type are read-only in the normal colour, not disabled, and still reached.
void TstLeitura::valoresLidosNaoApagados()
{
    TfrmRadioLocar w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (const char *caixa : {"edtcategoriaDiaria", "edtvalorlocacao", "edttotallocacao", "edt_ultimalocao",
                              "edttotallocacaomes", "edtlimitedebito", "edtproxlimite", "edtsaldoatual"}) {
        auto *e = w.findChild<QLineEdit *>(QString::fromLatin1(caixa));
        QVERIFY2(e, caixa);
        QVERIFY2(e->isEnabled() && e->isReadOnly(), caixa);
        QVERIFY2(e->palette().color(QPalette::Text) == w.palette().color(QPalette::Active, QPalette::Text), caixa);
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(e);
        QVERIFY2(!i->state().disabled && i->state().readOnly, caixa);
        QVERIFY2(e->focusPolicy() == Qt::ClickFocus, caixa);   // Tab and Enter pass over it
    }
}

QTEST_MAIN(TstLeitura)
#include "tst_leitura.moc"
