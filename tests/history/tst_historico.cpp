// The rides' history and the company's figures on a small town with
// hand-counted figures: shift boundaries at 19:00 and 07:00, a period across
// two months, groups by day, neighbourhood and sector, the filters, counts
// per hour and weekday, the busiest couriers and destinations, radios and
// receipts per day, the cash per day and the couriers of today; the windows
// show them and print them.
#include "data/udmHistorico.h"
#include "data/UDM.h"
#include "history/impressao.h"
#include "history/periodos.h"
#include "history/ufrmEstatisticas.h"
#include "history/ufrmFinanceiro.h"
#include "history/ufrmHistoricoCorridas.h"
#include "history/ufrmSituacaoRadios.h"
#include "platform/db/cachedquery.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"
#include "tests/support/fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTabWidget>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>
#include <QDateTimeEdit>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::AppFixture;
using Ag = TDMHistorico::Agrupamento;

namespace {

// 30/11/2026 is a Monday, 01/12 a Tuesday, 02/12 a Wednesday.
const char *kCidade = R"SQL(
INSERT INTO cidade (id_cidade, cidade, uf) VALUES (1, 'VALE SERENO', 'MG');
INSERT INTO bairro (id_bairro, bairro, id_cidade, ponto) VALUES
    (1, 'CENTRO', 1, 'PONTO 1'), (2, 'SÃO JOSÉ', 1, 'PONTO 2'), (3, 'ÁGUA VIVA', 1, NULL);
INSERT INTO logradouro (id_logradouro, logradouro, nome_logradouro, id_bairro, id_cidade) VALUES
    (1, 'Rua', 'das Flores', 1, 1), (2, 'Avenida', 'Brasil', 2, 1);
INSERT INTO tb_categoria_diaria (id_categoria_diaria, ds_categoria_diaria, vl_categoria) VALUES (1, 'DIÁRIA', 15);
INSERT INTO tb_motoqueiro (nr_matricula, nome, id_categoria_diaria, vl_limite_debito, dt_saida, vl_saldo) VALUES
    (1001, 'JOÃO DA SILVA', 1, 20, NULL, -15),
    (1002, 'MARIA SOUZA', 1, 10, NULL, 0),
    (1003, 'PEDRO DESLIGADO', 1, 20, '2026-01-31 18:00:00', 0),
    (1004, 'ANA SEM RADIO', 1, 20, NULL, 5),
    (1005, 'CAIO MANHÃ', 1, 20, NULL, 0);
INSERT INTO tb_radio (cd_radio, nr_serial, id_status) VALUES (12, 'SN-12', 2), (13, 'SN-13', 2), (14, 'SN-14', 1);
INSERT INTO pedido (id_pedido, telefone, solicitante, id_logradouro, numero, id_bairro, id_destino, valor, id_motoqueiro, id_usuario, data) VALUES
    (1, 33330001, 'ANA',   1, '10', 1, 2,    10.00, '1001', 1, '2026-11-30 18:59:59'),
    (2, 33330002, 'BIA',   2, '20', 2, 1,    12.50, '1002', 1, '2026-11-30 19:00:00'),
    (3, 33330001, 'ANA',   1, '10', 1, 3,     7.00, '1001', 1, '2026-12-01 06:59:59'),
    (4, 33330003, 'CAIO',  1, '30', 1, 2,    15.00, '1001', 1, '2026-12-01 07:00:00'),
    (5, 33330004, 'DUDA',  2, '40', 2, 2,     8.00, '',     1, '2026-12-01 13:30:00'),
    (6, 33330005, 'EDU',   NULL, NULL, NULL, NULL, 5.00, '1002', 1, '2026-12-02 23:00:00');
INSERT INTO tb_locacao_radio (id_locacao, nr_matricula, cd_radio, vl_locacao, dt_locacao, dt_devolucao) VALUES
    (1, 1001, 12, 15, '2026-12-01 10:00:00', '2026-12-01 18:00:00'),
    (2, 1002, 13, 15, '2026-12-01 11:00:00', NULL),
    (3, 1005, 14, 15, '2026-12-01 08:00:00', '2026-12-01 09:00:00'),
    (4, 1001, 12, 15, '2026-12-02 09:00:00', NULL);
INSERT INTO tb_lancamento_caixa (id_caixa, id_tipo_lancamento, vl_lancamento, nr_matricula, dt_lancamento) VALUES
    (15, 1, 15, 1001, '2026-12-01 10:00:00'),
    (15, 2,  4, NULL, '2026-12-01 12:00:00'),
    (15, 1, 20, 1001, '2026-12-02 09:00:00'),
    (15, 4,  5, NULL, '2026-12-02 10:00:00');
)SQL";

QDateTime dt(const char *texto)
{
    return QDateTime::fromString(QString::fromLatin1(texto), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

TDMHistorico::Filtro periodo(const char *inicio, const char *fim)
{
    TDMHistorico::Filtro f;
    f.inicio = dt(inicio);
    f.fim = dt(fim);
    return f;
}

// "grupo=n/valor" per row.
QStringList linhas(db::Dataset *ds, const QStringList &campos)
{
    QStringList r;
    for (int i = 0; i < ds->recordCount(); ++i) {
        QStringList partes;
        for (const QString &c : campos)
            partes << ds->value(i, ds->fieldIndex(c)).toString();
        r << partes.join(QLatin1Char('|'));
    }
    return r;
}

} // namespace

class TstHistorico : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fx = std::make_unique<AppFixture>(QString::fromUtf8(kCidade)); m_d = std::make_unique<TDMHistorico>(DM->SQLConnection()); }
    void cleanup() { m_d.reset(); m_fx.reset(); }

    void periodosProntos_data();
    void periodosProntos();
    void corridasDoPeriodo_data();
    void corridasDoPeriodo();
    void agrupadas_data();
    void agrupadas();
    void colunasDaListaEDosGrupos();
    void estatisticas();
    void estatisticasNoLimiteDoPeriodo();
    void radiosEMotoqueiros();
    void locacaoCanceladaNaoConta();
    void caixaPorDia();
    void janelaDeCorridas();
    void janelaDeEstatisticas();
    void eixosEmNumerosInteiros_data();
    void eixosEmNumerosInteiros();
    void imprimeOPeriodoDasCaixas();
    void letrasDeAtalhoUnicas_data();
    void letrasDeAtalhoUnicas();
    void relatorioEmPdf();

private:
    std::unique_ptr<AppFixture> m_fx;
    std::unique_ptr<TDMHistorico> m_d;
};

void TstHistorico::periodosProntos_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("agora");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::newRow("day") << int(PresetPeriodo::Dia) << "2026-12-20 15:00:00" << "2026-12-20 00:00:00" << "2026-12-20 23:59:59";
    QTest::newRow("month") << int(PresetPeriodo::Mes) << "2026-02-10 08:00:00" << "2026-02-01 00:00:00" << "2026-02-28 23:59:59";
    QTest::newRow("year") << int(PresetPeriodo::Ano) << "2026-07-01 08:00:00" << "2026-01-01 00:00:00" << "2026-12-31 23:59:59";
    QTest::newRow("night, after 19:00: tonight") << int(PresetPeriodo::PlantaoNoite) << "2026-12-20 19:00:00"
                                                 << "2026-12-20 19:00:00" << "2026-12-21 06:59:59";
    QTest::newRow("night, before 07:00: running since yesterday") << int(PresetPeriodo::PlantaoNoite) << "2026-12-21 06:59:59"
                                                                  << "2026-12-20 19:00:00" << "2026-12-21 06:59:59";
    QTest::newRow("night, in the day: last night") << int(PresetPeriodo::PlantaoNoite) << "2026-12-21 12:00:00"
                                                   << "2026-12-20 19:00:00" << "2026-12-21 06:59:59";
    QTest::newRow("night across a month") << int(PresetPeriodo::PlantaoNoite) << "2026-12-01 03:00:00"
                                          << "2026-11-30 19:00:00" << "2026-12-01 06:59:59";
    QTest::newRow("day shift, from 07:00") << int(PresetPeriodo::PlantaoDia) << "2026-12-20 07:00:00"
                                           << "2026-12-20 07:00:00" << "2026-12-20 18:59:59";
    QTest::newRow("day shift, at night: yesterday's") << int(PresetPeriodo::PlantaoDia) << "2026-12-20 06:00:00"
                                                      << "2026-12-19 07:00:00" << "2026-12-19 18:59:59";
}

void TstHistorico::periodosProntos()
{
    QFETCH(int, preset);
    QFETCH(QString, agora);
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    const Periodo p = PeriodoPreset(PresetPeriodo(preset), dt(agora.toLatin1().constData()));
    QCOMPARE(p.inicio, dt(inicio.toLatin1().constData()));
    QCOMPARE(p.fim, dt(fim.toLatin1().constData()));
}

void TstHistorico::corridasDoPeriodo_data()
{
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<int>("logradouro");
    QTest::addColumn<int>("bairro");
    QTest::addColumn<QString>("moto");
    QTest::addColumn<int>("usuario");
    QTest::addColumn<QString>("ids");
    QTest::addColumn<double>("total");
    QTest::newRow("night shift: 19:00 in, 07:00 out") << "2026-11-30 19:00:00" << "2026-12-01 06:59:59" << 0 << 0 << "" << 0
                                                     << "3,2" << 19.5;
    QTest::newRow("day shift: 07:00 in, 19:00 out") << "2026-12-01 07:00:00" << "2026-12-01 18:59:59" << 0 << 0 << "" << 0
                                                   << "5,4" << 23.0;
    QTest::newRow("across two months") << "2026-11-30 00:00:00" << "2026-12-01 23:59:59" << 0 << 0 << "" << 0
                                       << "5,4,3,2,1" << 52.5;
    QTest::newRow("one courier") << "2026-11-01 00:00:00" << "2026-12-31 23:59:59" << 0 << 0 << "1001" << 0 << "4,3,1" << 32.0;
    QTest::newRow("one street") << "2026-11-01 00:00:00" << "2026-12-31 23:59:59" << 2 << 0 << "" << 0 << "5,2" << 20.5;
    QTest::newRow("one neighbourhood") << "2026-11-01 00:00:00" << "2026-12-31 23:59:59" << 0 << 1 << "" << 0 << "4,3,1" << 32.0;
    QTest::newRow("street and courier") << "2026-11-01 00:00:00" << "2026-12-31 23:59:59" << 1 << 0 << "1001" << 0
                                        << "4,3,1" << 32.0;
    QTest::newRow("one operator") << "2026-11-01 00:00:00" << "2026-12-31 23:59:59" << 0 << 0 << "" << 1
                                  << "6,5,4,3,2,1" << 57.5;
    QTest::newRow("another operator") << "2026-11-01 00:00:00" << "2026-12-31 23:59:59" << 0 << 0 << "" << 2 << ""
                                      << 0.0;
    QTest::newRow("nothing") << "2025-01-01 00:00:00" << "2025-01-31 23:59:59" << 0 << 0 << "" << 0 << "" << 0.0;
}

void TstHistorico::corridasDoPeriodo()
{
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(int, logradouro);
    QFETCH(int, bairro);
    QFETCH(QString, moto);
    QFETCH(int, usuario);
    QFETCH(QString, ids);
    QFETCH(double, total);
    TDMHistorico::Filtro f = periodo(inicio.toLatin1().constData(), fim.toLatin1().constData());
    f.idLogradouro = logradouro;
    f.idBairro = bairro;
    f.motoqueiro = moto;
    f.idUsuario = usuario;
    m_d->AbreCorridas(f);
    QCOMPARE(linhas(m_d->cdsCorridas, {QStringLiteral("ID_PEDIDO")}).join(QLatin1Char(',')), ids);
    QCOMPARE(m_d->cdsCorridas->aggregateValue(QStringLiteral("TotalValor")).toDouble(), total);
    // The groups read the same filter: whatever the grouping, they add up
    // to the list.
    for (Ag a : {Ag::Dia, Ag::Rua, Ag::Bairro, Ag::Setor, Ag::Motoqueiro, Ag::Operador}) {
        m_d->AbreCorridasAgrupadas(f, a);
        db::Dataset *g = m_d->cdsCorridasAgrupadas;
        int n = 0;
        double soma = 0;
        for (int i = 0; i < g->recordCount(); ++i) {
            n += g->value(i, g->fieldIndex(QStringLiteral("CORRIDAS"))).toInt();
            soma += g->value(i, g->fieldIndex(QStringLiteral("VALOR"))).toDouble();
        }
        QCOMPARE(n, m_d->cdsCorridas->recordCount());
        QCOMPARE(soma, total);
    }
}

void TstHistorico::agrupadas_data()
{
    QTest::addColumn<int>("agrupamento");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("by day, across months, in calendar order")
        << int(Ag::Dia) << "2026-11-30 00:00:00" << QStringList{"30/11/2026|2|22.5", "01/12/2026|3|30", "02/12/2026|1|5"};
    QTest::newRow("by neighbourhood, busiest first")
        << int(Ag::Bairro) << "2026-11-01 00:00:00" << QStringList{"CENTRO|3|32", "SÃO JOSÉ|2|20.5", "(não informado)|1|5"};
    QTest::newRow("by sector")
        << int(Ag::Setor) << "2026-11-01 00:00:00" << QStringList{"PONTO 1|3|32", "PONTO 2|2|20.5", "(sem setor)|1|5"};
    QTest::newRow("by courier")
        << int(Ag::Motoqueiro) << "2026-11-01 00:00:00" << QStringList{"1001|3|32", "1002|2|17.5", "(sem motoqueiro)|1|8"};
}

void TstHistorico::agrupadas()
{
    QFETCH(int, agrupamento);
    QFETCH(QString, inicio);
    QFETCH(QStringList, esperado);
    m_d->AbreCorridasAgrupadas(periodo(inicio.toLatin1().constData(), "2026-12-31 23:59:59"), Ag(agrupamento));
    QCOMPARE(linhas(m_d->cdsCorridasAgrupadas, {QStringLiteral("GRUPO"), QStringLiteral("CORRIDAS"), QStringLiteral("VALOR")}),
             esperado);
}

// The names the list shows and the groups are made of: the pickup street
// with the number, the neighbourhoods, the sector, the operator; an order
// without street or neighbourhood shows blanks and falls in the groups of
// the missing name.
void TstHistorico::colunasDaListaEDosGrupos()
{
    m_d->AbreCorridas(periodo("2026-11-01 00:00:00", "2026-12-31 23:59:59"));
    const QStringList campos{"ID_PEDIDO", "TELEFONE", "SOLICITANTE", "ENDERECO", "BAIRRO", "SETOR", "DESTINO", "MOTOQUEIRO", "OPERADOR"};
    QCOMPARE(linhas(m_d->cdsCorridas, campos),
             (QStringList{"6|33330005|EDU|||||1002|CENTRAL",
                          "5|33330004|DUDA|Avenida Brasil, 40|SÃO JOSÉ|PONTO 2|SÃO JOSÉ||CENTRAL",
                          "4|33330003|CAIO|Rua das Flores, 30|CENTRO|PONTO 1|SÃO JOSÉ|1001|CENTRAL",
                          "3|33330001|ANA|Rua das Flores, 10|CENTRO|PONTO 1|ÁGUA VIVA|1001|CENTRAL",
                          "2|33330002|BIA|Avenida Brasil, 20|SÃO JOSÉ|PONTO 2|CENTRO|1002|CENTRAL",
                          "1|33330001|ANA|Rua das Flores, 10|CENTRO|PONTO 1|SÃO JOSÉ|1001|CENTRAL"}));
    QCOMPARE(m_d->cdsCorridas->value(0, m_d->cdsCorridas->fieldIndex(QStringLiteral("DATA"))).toDateTime(),
             dt("2026-12-02 23:00:00"));
    const QStringList grupo{QStringLiteral("GRUPO"), QStringLiteral("CORRIDAS"), QStringLiteral("VALOR")};
    m_d->AbreCorridasAgrupadas(periodo("2026-11-01 00:00:00", "2026-12-31 23:59:59"), Ag::Rua);
    QCOMPARE(linhas(m_d->cdsCorridasAgrupadas, grupo),
             (QStringList{"Rua das Flores|3|32", "Avenida Brasil|2|20.5", "(não informada)|1|5"}));
    m_d->AbreCorridasAgrupadas(periodo("2026-11-01 00:00:00", "2026-12-31 23:59:59"), Ag::Operador);
    QCOMPARE(linhas(m_d->cdsCorridasAgrupadas, grupo), (QStringList{"CENTRAL|6|57.5"}));
}

void TstHistorico::estatisticas()
{
    const QDateTime ini = dt("2026-11-01 00:00:00"), fim = dt("2026-12-31 23:59:59");
    m_d->AbreEstatistica(m_d->cdsEstatHora, ini, fim);
    const SerieEstatistica hora = SerieDe(TipoEstatistica::Hora, m_d->cdsEstatHora);
    QCOMPARE(hora.rotulos.size(), 24);
    QCOMPARE(hora.rotulos.at(7), QStringLiteral("07"));
    QVector<double> porHora(24, 0);
    for (int h : {18, 19, 6, 7, 13, 23})
        porHora[h] = 1;
    QCOMPARE(hora.quantidades, porHora);
    QCOMPARE(hora.valores.at(19), 12.5);

    m_d->AbreEstatistica(m_d->cdsEstatDiaSemana, ini, fim);
    const SerieEstatistica semana = SerieDe(TipoEstatistica::DiaSemana, m_d->cdsEstatDiaSemana);
    QCOMPARE(semana.rotulos, (QStringList{"dom", "seg", "ter", "qua", "qui", "sex", "sáb"}));
    QCOMPARE(semana.quantidades, (QVector<double>{0, 2, 3, 1, 0, 0, 0}));

    m_d->AbreEstatistica(m_d->cdsEstatDia, ini, fim);
    const SerieEstatistica dia = SerieDe(TipoEstatistica::Dia, m_d->cdsEstatDia);
    QCOMPARE(dia.rotulos, (QStringList{"30/11", "01/12", "02/12"}));
    QCOMPARE(dia.quantidades, (QVector<double>{2, 3, 1}));
    QCOMPARE(dia.valores, (QVector<double>{22.5, 30, 5}));

    m_d->AbreEstatistica(m_d->cdsEstatMotoqueiros, ini, fim);
    const SerieEstatistica motos = SerieDe(TipoEstatistica::Motoqueiros, m_d->cdsEstatMotoqueiros);
    QCOMPARE(motos.rotulos, (QStringList{"1001 JOÃO DA SILVA", "1002 MARIA SOUZA"}));
    QCOMPARE(motos.quantidades, (QVector<double>{3, 2}));

    m_d->AbreEstatistica(m_d->cdsEstatDestinos, ini, fim);
    const SerieEstatistica destinos = SerieDe(TipoEstatistica::Destinos, m_d->cdsEstatDestinos);
    QCOMPARE(destinos.rotulos.size(), 3);
    QCOMPARE(destinos.rotulos.first(), QStringLiteral("SÃO JOSÉ"));
    QCOMPARE(destinos.quantidades, (QVector<double>{3, 1, 1}));

    m_d->AbreEstatistica(m_d->cdsEstatRadios, ini, fim);
    const SerieEstatistica radios = SerieDe(TipoEstatistica::Radios, m_d->cdsEstatRadios);
    QCOMPARE(radios.rotulos, (QStringList{"01/12", "02/12"}));
    QCOMPARE(radios.quantidades, (QVector<double>{3, 1}));
    QCOMPARE(radios.valores, (QVector<double>{15, 20}));
}

// The statistics read the period as the list does: the night shift takes
// in 19:00:00 and 06:59:59, not 18:59:59 nor 07:00:00.
void TstHistorico::estatisticasNoLimiteDoPeriodo()
{
    const QDateTime ini = dt("2026-11-30 19:00:00"), fim = dt("2026-12-01 06:59:59");
    m_d->AbreEstatistica(m_d->cdsEstatHora, ini, fim);
    QCOMPARE(linhas(m_d->cdsEstatHora, {QStringLiteral("CHAVE"), QStringLiteral("QUANTIDADE")}), (QStringList{"6|1", "19|1"}));
    m_d->AbreEstatistica(m_d->cdsEstatDiaSemana, ini, fim);
    QCOMPARE(linhas(m_d->cdsEstatDiaSemana, {QStringLiteral("CHAVE"), QStringLiteral("QUANTIDADE")}), (QStringList{"1|1", "2|1"}));
    m_d->AbreEstatistica(m_d->cdsEstatDia, ini, fim);
    QCOMPARE(linhas(m_d->cdsEstatDia, {QStringLiteral("CHAVE"), QStringLiteral("VALOR")}),
             (QStringList{"2026-11-30|12.5", "2026-12-01|7"}));
    m_d->AbreEstatistica(m_d->cdsEstatMotoqueiros, ini, fim);
    QCOMPARE(linhas(m_d->cdsEstatMotoqueiros, {QStringLiteral("CHAVE"), QStringLiteral("QUANTIDADE")}),
             (QStringList{"1001|1", "1002|1"}));
    // Two destinations of one order each: which comes first is the
    // database's collation's.
    m_d->AbreEstatistica(m_d->cdsEstatDestinos, ini, fim);
    QStringList destinos = linhas(m_d->cdsEstatDestinos, {QStringLiteral("ROTULO"), QStringLiteral("QUANTIDADE")});
    destinos.sort();
    QCOMPARE(destinos, (QStringList{"CENTRO|1", "ÁGUA VIVA|1"}));
}

void TstHistorico::radiosEMotoqueiros()
{
    m_d->cdsSituacaoRadios->open();
    QCOMPARE(linhas(m_d->cdsSituacaoRadios, {QStringLiteral("CD_RADIO"), QStringLiteral("NR_MATRICULA")}),
             (QStringList{"12|1001", "13|1002"}));
    m_d->cdsPlantao->open();
    QCOMPARE(linhas(m_d->cdsPlantao, {QStringLiteral("NR_MATRICULA"), QStringLiteral("CD_RADIO"), QStringLiteral("VL_SALDO")}),
             (QStringList{"1001|12|-15", "1002|13|0"}));
    // On 01/12 courier 1005 rode (and returned); on 02/12 he did not. The
    // one who left never shows.
    m_d->AbreSemRadio(QDate(2026, 12, 1));
    QCOMPARE(linhas(m_d->cdsSemRadio, {QStringLiteral("NR_MATRICULA")}), QStringList{"1004"});
    m_d->AbreSemRadio(QDate(2026, 12, 2));
    QCOMPARE(linhas(m_d->cdsSemRadio, {QStringLiteral("NR_MATRICULA")}), (QStringList{"1004", "1005"}));
}

void TstHistorico::locacaoCanceladaNaoConta()
{
    // Courier 1004 took radio 14 on 02/12 by mistake: the rental, its
    // payment and the payment's counter-entry are kept, the rental cancelled.
    DM->SQLConnection().runScript(QStringLiteral(
        "INSERT INTO tb_locacao_radio (id_locacao, nr_matricula, cd_radio, vl_locacao, vl_pagamento, dt_locacao,"
        " dt_devolucao, id_status, dt_cancelamento, ds_motivo_cancelamento) VALUES"
        " (5, 1004, 14, 15, 15, '2026-12-02 08:00:00', '2026-12-02 08:05:00', 6, '2026-12-02 08:05:00', 'ENGANO');"
        "INSERT INTO tb_lancamento_caixa (id_caixa, id_tipo_lancamento, vl_lancamento, nr_matricula, dt_lancamento) VALUES"
        " (15, 1, 15, 1004, '2026-12-02 08:00:00'), (15, 5, -15, 1004, '2026-12-02 08:05:00');"));
    // Still one rental and R$ 20 received on 02/12.
    m_d->AbreEstatistica(m_d->cdsEstatRadios, dt("2026-12-01 00:00:00"), dt("2026-12-02 23:59:59"));
    const SerieEstatistica radios = SerieDe(TipoEstatistica::Radios, m_d->cdsEstatRadios);
    QCOMPARE(radios.quantidades, (QVector<double>{3, 1}));
    QCOMPARE(radios.valores, (QVector<double>{15, 20}));
    // Courier 1004 did not work on 02/12, and has never taken a radio.
    m_d->AbreSemRadio(QDate(2026, 12, 2));
    QCOMPARE(linhas(m_d->cdsSemRadio, {QStringLiteral("NR_MATRICULA"), QStringLiteral("ULTIMA_LOCACAO")}),
             (QStringList{"1004|", "1005|2026-12-01T08:00:00.000"}));
}

void TstHistorico::caixaPorDia()
{
    m_d->AbreCaixaPorDia(dt("2026-12-01 00:00:00"), dt("2026-12-02 23:59:59"));
    QCOMPARE(linhas(m_d->cdsCaixaPorDia, {QStringLiteral("DIA"), QStringLiteral("RECEITAS"), QStringLiteral("DESPESAS"),
                                          QStringLiteral("SALDO_DIA"), QStringLiteral("SALDO")}),
             (QStringList{"01/12/2026|15|4|11|11", "02/12/2026|20|5|15|26"}));
    m_d->cdsSaldoMotoqueiros->open();
    QCOMPARE(m_d->cdsSaldoMotoqueiros->recordCount(), 5);
    QCOMPARE(linhas(m_d->cdsSaldoMotoqueiros, {QStringLiteral("NR_MATRICULA"), QStringLiteral("SITUACAO")}).last(),
             QStringLiteral("1003|DESLIGADO"));
}

void TstHistorico::janelaDeCorridas()
{
    ui::ScriptedMessages boxes;
    TfrmHistoricoCorridas w(PresetPeriodo::Mes, int(Ag::Bairro));
    w.findChild<QDateTimeEdit *>(QStringLiteral("dtpInicio"))->setDateTime(dt("2026-11-30 00:00:00"));
    w.findChild<QDateTimeEdit *>(QStringLiteral("dtpFim"))->setDateTime(dt("2026-12-01 23:59:59"));
    auto *moto = w.findChild<QComboBox *>(QStringLiteral("cbbMotoqueiro"));
    moto->setEditText(QStringLiteral("1001"));
    w.findChild<QPushButton *>(QStringLiteral("btnConsultar"))->click();
    QVERIFY2(boxes.errors().isEmpty(), qPrintable(boxes.errors().join('\n')));
    QCOMPARE(w.findChild<QTableView *>(QStringLiteral("grdCorridas"))->model()->rowCount(), 3);
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblTotal"))->text(), QStringLiteral("3 corridas — R$\u00A032,00"));
    QCOMPARE(w.findChild<QTableView *>(QStringLiteral("grdGrupos"))->model()->rowCount(), 1);

    // A street typed that is no street of the list is refused by name.
    auto *rua = w.findChild<QComboBox *>(QStringLiteral("cbbRua"));
    rua->setEditText(QStringLiteral("RUA QUE NÃO EXISTE"));
    w.findChild<QPushButton *>(QStringLiteral("btnConsultar"))->click();
    QCOMPARE(boxes.errors().size(), 1);
    QVERIFY2(boxes.errors().first().contains(QStringLiteral("RUA QUE NÃO EXISTE")), qPrintable(boxes.errors().first()));
    // The grid still shows the last good query.
    QCOMPARE(w.findChild<QTableView *>(QStringLiteral("grdCorridas"))->model()->rowCount(), 3);
}

void TstHistorico::janelaDeEstatisticas()
{
    ui::ScriptedMessages boxes;
    TfrmEstatisticas w;
    w.findChild<QDateTimeEdit *>(QStringLiteral("dtpInicio"))->setDateTime(dt("2026-11-01 00:00:00"));
    w.findChild<QDateTimeEdit *>(QStringLiteral("dtpFim"))->setDateTime(dt("2026-12-31 23:59:59"));
    w.findChild<QPushButton *>(QStringLiteral("btnAtualizar"))->click();
    QVERIFY2(boxes.errors().isEmpty(), qPrintable(boxes.errors().join('\n')));
    QCOMPARE(w.serie(TipoEstatistica::Dia).quantidades, (QVector<double>{2, 3, 1}));
    QVERIFY(w.grafico(TipoEstatistica::Hora)->chart());
    w.resize(900, 600);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("grafico.png"));
    QString erro;
    QVERIFY2(w.SalvaImagem(png, &erro), qPrintable(erro));
    QImage imagem(png);
    QVERIFY(!imagem.isNull());
    QVERIFY(imagem.width() > 100);
    // A folder that does not exist: false, and nothing is left.
    QVERIFY(!w.SalvaImagem(dir.filePath(QStringLiteral("nao/existe.png")), &erro));
    QVERIFY(!erro.isEmpty());
}

void TstHistorico::imprimeOPeriodoDasCaixas()
{
    // A period typed and printed without consulting first: the report's
    // title names the period in the boxes, so its rows are of that period.
    ui::ScriptedMessages boxes;
    QStringList previas;
    report::setPreviewHook([&](const QString &nome, int) { previas << nome; });
    const auto fim = qScopeGuard([] { report::setPreviewHook({}); });

    TfrmHistoricoCorridas corridas(PresetPeriodo::Mes, 0);
    corridas.findChild<QDateTimeEdit *>(QStringLiteral("dtpInicio"))->setDateTime(dt("2026-11-30 00:00:00"));
    corridas.findChild<QDateTimeEdit *>(QStringLiteral("dtpFim"))->setDateTime(dt("2026-12-01 23:59:59"));
    corridas.findChild<QPushButton *>(QStringLiteral("btnConsultar"))->click();
    QCOMPARE(corridas.findChild<QTableView *>(QStringLiteral("grdCorridas"))->model()->rowCount(), 5);
    corridas.findChild<QDateTimeEdit *>(QStringLiteral("dtpInicio"))->setDateTime(dt("2026-12-02 00:00:00"));
    corridas.findChild<QDateTimeEdit *>(QStringLiteral("dtpFim"))->setDateTime(dt("2026-12-02 23:59:59"));
    corridas.findChild<QPushButton *>(QStringLiteral("btnImprimir"))->click();
    QVERIFY2(boxes.errors().isEmpty(), qPrintable(boxes.errors().join('\n')));
    QCOMPARE(previas, QStringList{"Corridas do período"});
    QCOMPARE(corridas.findChild<QTableView *>(QStringLiteral("grdCorridas"))->model()->rowCount(), 1);
    QCOMPARE(corridas.findChild<QLabel *>(QStringLiteral("lblTotal"))->text(), QStringLiteral("1 corrida — R$\u00A05,00"));

    // A reversed period is refused and nothing is printed.
    corridas.findChild<QDateTimeEdit *>(QStringLiteral("dtpInicio"))->setDateTime(dt("2026-12-03 00:00:00"));
    corridas.findChild<QPushButton *>(QStringLiteral("btnImprimir"))->click();
    QCOMPARE(boxes.errors().size(), 1);
    QCOMPARE(previas.size(), 1);

    TfrmFinanceiro financeiro;
    financeiro.findChild<QDateTimeEdit *>(QStringLiteral("dtpInicio"))->setDateTime(dt("2026-12-01 00:00:00"));
    financeiro.findChild<QDateTimeEdit *>(QStringLiteral("dtpFim"))->setDateTime(dt("2026-12-01 23:59:59"));
    financeiro.findChild<QPushButton *>(QStringLiteral("btnAtualizar"))->click();
    financeiro.findChild<QDateTimeEdit *>(QStringLiteral("dtpInicio"))->setDateTime(dt("2026-12-02 00:00:00"));
    financeiro.findChild<QDateTimeEdit *>(QStringLiteral("dtpFim"))->setDateTime(dt("2026-12-02 23:59:59"));
    financeiro.findChild<QPushButton *>(QStringLiteral("btnImprimir"))->click();
    QCOMPARE(previas.last(), QStringLiteral("Caixa por dia"));
    QCOMPARE(financeiro.findChild<QTableView *>(QStringLiteral("grdCaixa"))->model()->rowCount(), 1);
    QCOMPARE(financeiro.findChild<QLabel *>(QStringLiteral("lblTotais"))->text(),
             QStringLiteral("Receitas R$\u00A020,00 — Despesas R$\u00A05,00 — Saldo R$\u00A015,00"));
}

void TstHistorico::letrasDeAtalhoUnicas_data()
{
    QTest::addColumn<int>("janela");
    QTest::newRow("rides") << 0;
    QTest::newRow("statistics") << 1;
    QTest::newRow("financial") << 2;
    QTest::newRow("radios and couriers") << 3;
}

// Two controls of one window under the same Alt letter: the letter only
// moves between them and presses neither.
void TstHistorico::letrasDeAtalhoUnicas()
{
    QFETCH(int, janela);
    ui::ScriptedMessages boxes;
    std::unique_ptr<QDialog> w;
    switch (janela) {
    case 0: w = std::make_unique<TfrmHistoricoCorridas>(PresetPeriodo::Mes, 0); break;
    case 1: w = std::make_unique<TfrmEstatisticas>(); break;
    case 2: w = std::make_unique<TfrmFinanceiro>(); break;
    default: w = std::make_unique<TfrmSituacaoRadios>(TfrmSituacaoRadios::Radios); break;
    }
    QStringList textos;
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        textos << b->text();
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->buddy())
            textos << l->text();
    for (QTabWidget *t : w->findChildren<QTabWidget *>())
        for (int i = 0; i < t->count(); ++i)
            textos << t->tabText(i);
    QMap<QChar, QStringList> porLetra;
    for (const QString &texto : std::as_const(textos)) {
        const int i = QString(texto).replace(QStringLiteral("&&"), QStringLiteral("__")).indexOf(QLatin1Char('&'));
        if (i >= 0 && i + 1 < texto.size())
            porLetra[texto.at(i + 1).toLower()] << texto;
    }
    for (auto it = porLetra.cbegin(); it != porLetra.cend(); ++it)
        QVERIFY2(it.value().size() == 1, qPrintable(it.value().join(QStringLiteral(" / "))));
}

void TstHistorico::eixosEmNumerosInteiros_data()
{
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::newRow("nothing") << "2025-01-01 00:00:00" << "2025-01-31 23:59:59";
    QTest::newRow("one call of R$ 5") << "2026-12-02 00:00:00" << "2026-12-02 23:59:59";
    QTest::newRow("two months") << "2026-11-01 00:00:00" << "2026-12-31 23:59:59";
}

// Counts and whole reais: every line of an axis falls on a whole number, so
// no label reads "0" for 0.25 nor repeats its neighbour; the largest value
// stays inside.
void TstHistorico::eixosEmNumerosInteiros()
{
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    ui::ScriptedMessages boxes;
    TfrmEstatisticas w;
    w.findChild<QDateTimeEdit *>(QStringLiteral("dtpInicio"))->setDateTime(dt(qPrintable(inicio)));
    w.findChild<QDateTimeEdit *>(QStringLiteral("dtpFim"))->setDateTime(dt(qPrintable(fim)));
    w.findChild<QPushButton *>(QStringLiteral("btnAtualizar"))->click();
    QVERIFY2(boxes.errors().isEmpty(), qPrintable(boxes.errors().join('\n')));
    for (TipoEstatistica t : {TipoEstatistica::Hora, TipoEstatistica::DiaSemana, TipoEstatistica::Dia,
                              TipoEstatistica::Motoqueiros, TipoEstatistica::Destinos, TipoEstatistica::Radios}) {
        const SerieEstatistica &s = w.serie(t);
        for (QAbstractAxis *a : w.grafico(t)->chart()->axes()) {
            auto *eixo = qobject_cast<QValueAxis *>(a);
            if (!eixo)
                continue;
            const double passo = (eixo->max() - eixo->min()) / (eixo->tickCount() - 1);
            QVERIFY2(passo >= 1 && std::abs(passo - std::round(passo)) < 1e-9,
                     qPrintable(QStringLiteral("chart %1: %2 to %3 in %4 lines").arg(int(t)).arg(eixo->min())
                                    .arg(eixo->max()).arg(eixo->tickCount())));
            QCOMPARE(eixo->min(), 0.0);
            // The money is on the right-hand axis, the counts on the other.
            for (double v : eixo->alignment() == Qt::AlignRight ? s.valores : s.quantidades)
                QVERIFY2(v <= eixo->max(), qPrintable(QStringLiteral("chart %1: %2 above %3").arg(int(t)).arg(v).arg(eixo->max())));
        }
    }
}

void TstHistorico::relatorioEmPdf()
{
    m_d->AbreCorridas(periodo("2026-11-30 00:00:00", "2026-12-01 23:59:59"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("corridas.pdf"));
    QString erro;
    QVERIFY2(HistoricoEmPdf(QStringLiteral("Corridas do período"), m_d->cdsCorridas,
                            {{QStringLiteral("periodo"), QStringLiteral("de 30/11/2026 00:00 a 01/12/2026 23:59")},
                             {QStringLiteral("resumo"), QStringLiteral(" — 5 corridas")}},
                            pdf, &erro),
             qPrintable(erro));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *esperado : {"Corridas do período", "de 30/11/2026 00:00 a 01/12/2026 23:59 — 5 corridas",
                                 "CAIO", "Avenida Brasil, 20", "52,50", "Página 1 de 1"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), qPrintable(QString::fromUtf8(esperado) + "\n" + texto));
}

QTEST_MAIN(TstHistorico)
#include "tst_historico.moc"
