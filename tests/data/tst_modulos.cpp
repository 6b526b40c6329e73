// Start-up of the data modules: order, what each runs at creation, failure,
// and the first start on a machine without a database.
#include "data/UDM.h"
#include "data/UDMBUSCA.h"
#include "data/datamodules.h"
#include "data/udmLocacao.h"
#include "data/udmMotoqueiro.h"
#include "data/udmfinanceiro.h"
#include "platform/core/errors.h"
#include "tests/support/fixture.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::AppFixture;
using testsupport::CommandLog;
using Kind = db::CommandEvent::Kind;

class TstDataModules : public QObject {
    Q_OBJECT
private slots:
    void criaNaOrdemEAbreORelatorioDeRadios();
    void falhaDeConexaoNaoDeixaModulos();
    void primeiroInicioCriaOBancoComDemonstracao();
    void primeiroInicioInterrompidoRecomeca();
    void recNoContaAsLinhasFiltradas();
    void totalPagoSomaOExtrato();
};

void TstDataModules::criaNaOrdemEAbreORelatorioDeRadios()
{
    AppFixture fx(QStringLiteral(
        "INSERT INTO tb_motoqueiro (nr_matricula, nome) VALUES (1001, 'JOAO');"
        "INSERT INTO tb_radio (cd_radio, nr_serial) VALUES (12, 'SN12');"
        "INSERT INTO tb_locacao_radio (nr_matricula, cd_radio) VALUES (1001, 12);"),
        false, false);
    CommandLog log;
    CriaDataModules(fx.settings());

    QVERIFY(DM && DMBUSCA && DmFinanceiro && dmLocacao && DMMotoqueiro);
    // The connection opens before anything else is sent; the only command of
    // creation is the rented-radio list that DMBUSCA opens at load.
    QVERIFY(!log.events().isEmpty());
    QCOMPARE(log.events().first().kind, Kind::Connect);
    QVector<db::CommandEvent> queries;
    for (const db::CommandEvent &e : log.events())
        if (e.kind != Kind::Connect)
            queries.append(e);
    QCOMPARE(queries.size(), 1);
    QCOMPARE(queries.first().component, QStringLiteral("cdsRelRadioLocado"));
    QCOMPARE(queries.first().text, QStringLiteral("exec prs_radio_locado"));
    QVERIFY(DMBUSCA->cdsRelRadioLocado->isOpen());
    QCOMPARE(DMBUSCA->cdsRelRadioLocado->recordCount(), 1);
    // Nothing else is open before its first use.
    QVERIFY(!DMBUSCA->CdsListaBairro->isOpen());
    QVERIFY(!DMMotoqueiro->CdsListaMotoPlantao->isOpen());

    DestroiDataModules();
    QVERIFY(!DM && !DMBUSCA && !DmFinanceiro && !dmLocacao && !DMMotoqueiro);
}

void TstDataModules::falhaDeConexaoNaoDeixaModulos()
{
    // A file standing where the database's folder should be: it cannot be
    // created nor opened.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("arquivo")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    db::ConnectionSettings settings;
    settings.embeddedPath = dir.filePath(QStringLiteral("arquivo/sub/despacho.db"));

    bool threw = false;
    try {
        CriaDataModules(settings);
    } catch (const core::Error &e) {
        threw = true;
        QVERIFY(!e.message().isEmpty());
    }
    QVERIFY(threw);
    QVERIFY(!DM && !DMBUSCA && !DmFinanceiro && !dmLocacao && !DMMotoqueiro);
}

void TstDataModules::primeiroInicioCriaOBancoComDemonstracao()
{
    QTemporaryDir dir;
    db::ConnectionSettings settings;
    settings.embeddedPath = dir.filePath(QStringLiteral("novo/despacho.db"));
    QVERIFY(!QFile::exists(settings.embeddedPath));

    CriaDataModules(settings);
    QVERIFY(QFile::exists(settings.embeddedPath));
    // The schema is there (user 1 of every write) and the demo data with it.
    DMBUSCA->CdsListaBairro->open();
    QVERIFY(DMBUSCA->CdsListaBairro->recordCount() > 0);
    DestroiDataModules();

    // A second start finds the file and leaves it as it is.
    const qint64 size = QFileInfo(settings.embeddedPath).size();
    CriaDataModules(settings);
    DMBUSCA->CdsListaBairro->open();
    QVERIFY(DMBUSCA->CdsListaBairro->recordCount() > 0);
    DestroiDataModules();
    QVERIFY(QFileInfo(settings.embeddedPath).size() >= size);
}

// A first start cut short (the program killed, the power gone) leaves the
// file with its creation rolled back: an empty database. The next start
// creates it again instead of taking it for a finished one.
void TstDataModules::primeiroInicioInterrompidoRecomeca()
{
    QTemporaryDir dir;
    db::ConnectionSettings settings;
    settings.embeddedPath = dir.filePath(QStringLiteral("despacho.db"));
    QFile vazio(settings.embeddedPath);
    QVERIFY(vazio.open(QIODevice::WriteOnly));
    vazio.close();

    CriaDataModules(settings);
    DMBUSCA->CdsListaBairro->open();
    QVERIFY(DMBUSCA->CdsListaBairro->recordCount() > 0);
    DestroiDataModules();
}

void TstDataModules::recNoContaAsLinhasFiltradas()
{
    AppFixture fx(QStringLiteral(
        "INSERT INTO bairro (id_bairro, bairro) VALUES (1, 'CENTRO');"
        "INSERT INTO cliente (telefone, nome, id_bairro) VALUES (30000001, 'ANA', 1), (30000002, 'BRUNO', 1),"
        " (30000003, 'ANTONIO', 1), (30000004, 'CARLA', 1), (30000005, 'ANDRE', 1);"));
    db::CachedQuery *q = DMBUSCA->CdsCliente;
    q->open();
    QCOMPARE(q->recordCount(), 5);
    q->setFilter(QStringLiteral("NOME"), QStringLiteral("AN"));
    QCOMPARE(q->recordCount(), 3);
    QList<int> recnos;
    for (q->first(); !q->eof(); q->next())
        recnos << q->field(QStringLiteral("RecNo")).asInteger();
    QCOMPARE(recnos, (QList<int>{1, 2, 3}));
}

void TstDataModules::totalPagoSomaOExtrato()
{
    AppFixture fx(QStringLiteral(
        "INSERT INTO tb_motoqueiro (nr_matricula, nome) VALUES (1001, 'JOAO');"
        "INSERT INTO tb_movimento_motoqueiro (nr_matricula, fl_credito, vl_movimento, id_tipo_movimento, dt_lancamento, id_usuario)"
        " VALUES (1001, 1, 10.50, 1, '2024-03-05 10:00:00', 1), (1001, 1, 4.25, 1, '2024-03-06 11:00:00', 1);"));
    db::CachedQuery *q = DMMotoqueiro->CdsExtratoDiaria;
    q->setParamInteger(0, 1001);
    q->setParamString(1, QStringLiteral("2024/03/01 00:00:00"));
    q->setParamString(2, QStringLiteral("2024/03/31 23:59:59"));
    q->open();
    QCOMPARE(q->recordCount(), 2);
    QCOMPARE(q->aggregateValue(QStringLiteral("Vl_pago")).toDouble(), 14.75);
}

QTEST_GUILESS_MAIN(TstDataModules)
#include "tst_modulos.moc"
