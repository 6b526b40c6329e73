#pragma once

#include "platform/db/cachedquery.h"

#include <QDateTime>
#include <QObject>

// The queries of the rides' history, the statistics, the radios' situation
// and the financial windows. Unlike the program-wide modules, each of those
// windows creates its own and destroys it with itself: nothing of it is
// needed while they are closed.
class TDMHistorico : public QObject {
    Q_OBJECT
public:
    explicit TDMHistorico(db::Connection &connection, QObject *parent = nullptr);
    ~TDMHistorico() override;

    // The orders of a period with optional filters (0 or '' for any).
    struct Filtro {
        QDateTime inicio;           // first second included
        QDateTime fim;              // last second included
        int idLogradouro = 0;
        int idBairro = 0;
        QString motoqueiro;         // registration number as typed on the order
        int idUsuario = 0;
    };
    // Groups of prs_corridas_agrupadas.
    enum class Agrupamento { Dia = 1, Rua = 2, Bairro = 3, Setor = 4, Motoqueiro = 5, Operador = 6 };

    void AbreCorridas(const Filtro &f);
    void AbreCorridasAgrupadas(const Filtro &f, Agrupamento a);
    // One of the statistics' queries (cdsEstatHora, ...) over a period.
    void AbreEstatistica(db::CachedQuery *cds, const QDateTime &inicio, const QDateTime &fim);
    void AbreCaixaPorDia(const QDateTime &inicio, const QDateTime &fim);
    // The courier lists of today: none, one day's parameter.
    void AbreSemRadio(const QDate &dia);

    db::CachedQuery *cdsCorridas;             // prs_corridas_periodo
    db::CachedQuery *cdsCorridasAgrupadas;    // prs_corridas_agrupadas
    db::CachedQuery *cdsEstatHora;            // prs_estatistica_hora
    db::CachedQuery *cdsEstatDiaSemana;       // prs_estatistica_dia_semana
    db::CachedQuery *cdsEstatDia;             // prs_estatistica_dia
    db::CachedQuery *cdsEstatMotoqueiros;     // prs_estatistica_motoqueiros
    db::CachedQuery *cdsEstatDestinos;        // prs_estatistica_destinos
    db::CachedQuery *cdsEstatRadios;          // prs_estatistica_radios
    db::CachedQuery *cdsSituacaoRadios;       // prs_situacao_radios
    db::CachedQuery *cdsSemRadio;             // prs_motoqueiros_sem_radio
    db::CachedQuery *cdsPlantao;              // prs_motoqueiros_plantao
    db::CachedQuery *cdsCaixaPorDia;          // prs_caixa_por_dia
    db::CachedQuery *cdsSaldoMotoqueiros;     // prs_saldo_motoqueiros
    db::CachedQuery *cdsUsuarios;             // the operators, for the filter

private:
    void ligaFiltro(db::CachedQuery *cds, const Filtro &f, int extra);
};

// The program's form of a moment sent to the server: "yyyy/MM/dd hh:mm:ss".
QString TextoDataServidor(const QDateTime &momento);
