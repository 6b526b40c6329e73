/*
 * Builds the cached queries behind the history, statistics, radio and cash windows, and opens
 * those that take a period, a set of filters or a day. The constructor fixes each query's command
 * text, parameter positions and, but for the operators' list, its fields; it opens none of them.
 * The opening methods then follow one order: close the query, bind the new values by position,
 * open it again, so that a second call runs with its own values. Queries without parameters have
 * no opening method here and are opened by whoever uses them. Dates travel as text in a single
 * format, so their parameters are declared as strings.
 */
#include "data/udmHistorico.h"

#include "data/campos.h"

using namespace campos;

// The letter case in the format matters: MM is the month and mm the minutes, and HH counts 24
// hours, so 2:07 in the afternoon goes as 14:07:00. Milliseconds are dropped, so an end of
// 23:59:59.999 goes as 23:59:59. An invalid moment gives an empty text.
QString TextoDataServidor(const QDateTime &momento)
{
    return momento.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

namespace {

// Creates a query owned by `pai` and declares its parameters in list order: {S, S, I} becomes
// positions 0, 1 and 2. Those positions are what the binding calls use later, so the list has to
// follow the order of the placeholders in `texto`. Both texts are read as Latin-1.
db::CachedQuery *consulta(db::Connection &c, const char *nome, const char *texto, QObject *pai,
                          std::initializer_list<db::ParamType> parametros)
{
    auto *cds = new db::CachedQuery(c, QString::fromLatin1(nome), QString::fromLatin1(texto), pai);
    int i = 0;
    for (db::ParamType t : parametros)
        cds->declareParam(i++, t);
    return cds;
}

// Short names for the parameter lists below. Dates use S as well, since they are bound as
// formatted text.
constexpr auto S = db::ParamType::String;
constexpr auto I = db::ParamType::Integer;

// Every statistics query gives the same columns.
void camposEstatistica(db::CachedQuery *cds)
{
    // The constructor passes six queries through here, so a column changed in this list has to
    // change in the result of all six procedures.
    cds->declareField(texto(QStringLiteral("CHAVE"), 20));
    cds->declareField(texto(QStringLiteral("ROTULO"), 120));
    cds->declareField(inteiro(QStringLiteral("QUANTIDADE")));
    cds->declareField(decimal(QStringLiteral("VALOR"), 14, 2, Moeda));
}

} // namespace

TDMHistorico::TDMHistorico(db::Connection &connection, QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dmHistorico"));
    // Shared by the two ride queries. The order is the one ligaFiltro binds, positions 0 to 5, so
    // a placeholder moved or added here must be moved there and in both type lists too. The
    // leading space keeps the first placeholder apart from the procedure's name.
    const char *filtro = " :dt_inicio, :dt_fim, :id_logradouro, :id_bairro, :motoqueiro, :id_usuario";
    // The QByteArray is a temporary that lives until the end of this statement; that is enough,
    // because consulta copies the characters into a QString.
    cdsCorridas = consulta(connection, "cdsCorridas",
                           QByteArray("exec prs_corridas_periodo").append(filtro).constData(), this, {S, S, I, I, S, I});
    cdsCorridas->declareField(inteiro(QStringLiteral("ID_PEDIDO")));
    cdsCorridas->declareField(dataHora(QStringLiteral("DATA")));
    cdsCorridas->declareField(inteiro(QStringLiteral("TELEFONE")));
    cdsCorridas->declareField(texto(QStringLiteral("SOLICITANTE"), 80));
    cdsCorridas->declareField(texto(QStringLiteral("ENDERECO"), 200));
    cdsCorridas->declareField(texto(QStringLiteral("BAIRRO"), 80));
    cdsCorridas->declareField(texto(QStringLiteral("SETOR"), 80));
    cdsCorridas->declareField(texto(QStringLiteral("DESTINO"), 80));
    cdsCorridas->declareField(decimal(QStringLiteral("VALOR"), 9, 2, Moeda));
    // Text of four characters, matching the string filter :motoqueiro, while the radio and balance
    // queries below give the courier's number as an integer.
    cdsCorridas->declareField(texto(QStringLiteral("MOTOQUEIRO"), 4));
    cdsCorridas->declareField(texto(QStringLiteral("OPERADOR"), 50));
    cdsCorridas->declareField(inteiro(QStringLiteral("RecNo"), Calculado));
    // The expression refers to the field by name, so renaming VALOR above means changing it here
    // too.
    cdsCorridas->declareAggregate(QStringLiteral("TotalValor"), QStringLiteral("sum (VALOR)"));

    // Same six filters plus the grouping, which takes position 6 and therefore the seventh entry
    // of the type list.
    cdsCorridasAgrupadas = consulta(connection, "cdsCorridasAgrupadas",
                                    QByteArray("exec prs_corridas_agrupadas").append(filtro).append(", :agrupamento").constData(),
                                    this, {S, S, I, I, S, I, I});
    cdsCorridasAgrupadas->declareField(texto(QStringLiteral("GRUPO"), 200));
    cdsCorridasAgrupadas->declareField(texto(QStringLiteral("ORDEM"), 10));
    cdsCorridasAgrupadas->declareField(inteiro(QStringLiteral("CORRIDAS")));
    cdsCorridasAgrupadas->declareField(decimal(QStringLiteral("VALOR"), 14, 2, Moeda));

    cdsEstatHora = consulta(connection, "cdsEstatHora", "exec prs_estatistica_hora :dt_inicio, :dt_fim", this, {S, S});
    cdsEstatDiaSemana = consulta(connection, "cdsEstatDiaSemana", "exec prs_estatistica_dia_semana :dt_inicio, :dt_fim", this, {S, S});
    cdsEstatDia = consulta(connection, "cdsEstatDia", "exec prs_estatistica_dia :dt_inicio, :dt_fim", this, {S, S});
    cdsEstatMotoqueiros = consulta(connection, "cdsEstatMotoqueiros", "exec prs_estatistica_motoqueiros :dt_inicio, :dt_fim", this, {S, S});
    cdsEstatDestinos = consulta(connection, "cdsEstatDestinos", "exec prs_estatistica_destinos :dt_inicio, :dt_fim", this, {S, S});
    cdsEstatRadios = consulta(connection, "cdsEstatRadios", "exec prs_estatistica_radios :dt_inicio, :dt_fim", this, {S, S});
    // A new statistics query must be added to this list as well, or it is left without its
    // declared fields.
    for (db::CachedQuery *cds : {cdsEstatHora, cdsEstatDiaSemana, cdsEstatDia, cdsEstatMotoqueiros, cdsEstatDestinos, cdsEstatRadios})
        camposEstatistica(cds);

    cdsSituacaoRadios = consulta(connection, "cdsSituacaoRadios", "exec prs_situacao_radios", this, {});
    cdsSituacaoRadios->declareField(inteiro(QStringLiteral("CD_RADIO")));
    cdsSituacaoRadios->declareField(texto(QStringLiteral("NR_SERIAL"), 30));
    cdsSituacaoRadios->declareField(inteiro(QStringLiteral("NR_MATRICULA")));
    cdsSituacaoRadios->declareField(texto(QStringLiteral("NOME"), 80));
    cdsSituacaoRadios->declareField(dataHora(QStringLiteral("DT_LOCACAO")));

    // The single parameter is a day sent as text; AbreSemRadio binds it.
    cdsSemRadio = consulta(connection, "cdsSemRadio", "exec prs_motoqueiros_sem_radio :dia", this, {S});
    cdsSemRadio->declareField(inteiro(QStringLiteral("NR_MATRICULA")));
    cdsSemRadio->declareField(texto(QStringLiteral("NOME"), 80));
    cdsSemRadio->declareField(texto(QStringLiteral("TELEFONE"), 20));
    cdsSemRadio->declareField(dataHora(QStringLiteral("ULTIMA_LOCACAO")));

    cdsPlantao = consulta(connection, "cdsPlantao", "exec prs_motoqueiros_plantao", this, {});
    cdsPlantao->declareField(inteiro(QStringLiteral("NR_MATRICULA")));
    cdsPlantao->declareField(texto(QStringLiteral("NOME"), 80));
    cdsPlantao->declareField(inteiro(QStringLiteral("CD_RADIO")));
    cdsPlantao->declareField(dataHora(QStringLiteral("DT_LOCACAO")));
    cdsPlantao->declareField(decimal(QStringLiteral("VL_SALDO"), 14, 2, Moeda));

    // Takes the same two parameters as the statistics queries, which lets AbreCaixaPorDia reuse
    // their opening method, but has columns of its own and so stays out of the list above.
    cdsCaixaPorDia = consulta(connection, "cdsCaixaPorDia", "exec prs_caixa_por_dia :dt_inicio, :dt_fim", this, {S, S});
    cdsCaixaPorDia->declareField(texto(QStringLiteral("DIA"), 10));
    cdsCaixaPorDia->declareField(decimal(QStringLiteral("RECEITAS"), 14, 2, Moeda));
    cdsCaixaPorDia->declareField(decimal(QStringLiteral("DESPESAS"), 14, 2, Moeda));
    cdsCaixaPorDia->declareField(decimal(QStringLiteral("SALDO_DIA"), 14, 2, Moeda));
    cdsCaixaPorDia->declareField(decimal(QStringLiteral("SALDO"), 14, 2, Moeda));

    cdsSaldoMotoqueiros = consulta(connection, "cdsSaldoMotoqueiros", "exec prs_saldo_motoqueiros", this, {});
    cdsSaldoMotoqueiros->declareField(inteiro(QStringLiteral("NR_MATRICULA")));
    cdsSaldoMotoqueiros->declareField(texto(QStringLiteral("NOME"), 80));
    cdsSaldoMotoqueiros->declareField(decimal(QStringLiteral("VL_LIMITE_DEBITO"), 12, 2, Moeda));
    cdsSaldoMotoqueiros->declareField(decimal(QStringLiteral("VL_SALDO"), 14, 2, Moeda));
    cdsSaldoMotoqueiros->declareField(texto(QStringLiteral("SITUACAO"), 10));

    // Operators whose fl_ativo is 0 or null are left out, so their rides cannot be picked through
    // this list. No fields are declared for this query.
    cdsUsuarios = consulta(connection, "cdsUsuarios",
                           "select id_usuario, nm_usuario from usuario where fl_ativo = 1 order by nm_usuario", this, {});
}

TDMHistorico::~TDMHistorico() = default;

// Closes the query and binds the filters, but leaves opening it to the caller. It fits only a
// query whose first six parameters were declared in the order of `filtro`.
void TDMHistorico::ligaFiltro(db::CachedQuery *cds, const Filtro &f, int extra)
{
    cds->close();
    cds->setParamString(0, TextoDataServidor(f.inicio));
    cds->setParamString(1, TextoDataServidor(f.fim));
    // An unused filter is still bound, as 0 here or as an empty text for the courier; it is up to
    // the procedure to read that as no restriction.
    cds->setParamInteger(2, f.idLogradouro);
    cds->setParamInteger(3, f.idBairro);
    cds->setParamString(4, f.motoqueiro);
    cds->setParamInteger(5, f.idUsuario);
    // 0 means that the query has no seventh parameter, as for cdsCorridas. Agrupamento starts at
    // 1, so each of its groups passes this test: Bairro binds 3 at position 6. A group numbered 0
    // would be skipped.
    if (extra > 0)
        cds->setParamInteger(6, extra);
}

void TDMHistorico::AbreCorridas(const Filtro &f)
{
    ligaFiltro(cdsCorridas, f, 0);
    cdsCorridas->open();
}

void TDMHistorico::AbreCorridasAgrupadas(const Filtro &f, Agrupamento a)
{
    // The enum's number goes to the procedure as it is, so its values cannot be renumbered on this
    // side alone.
    ligaFiltro(cdsCorridasAgrupadas, f, int(a));
    cdsCorridasAgrupadas->open();
}

// The caller chooses the query, which must have the start and the end as its only parameters, at
// positions 0 and 1. The bounds go as given, to the second: for a whole last day, `fim` has to
// carry 23:59:59 already.
void TDMHistorico::AbreEstatistica(db::CachedQuery *cds, const QDateTime &inicio, const QDateTime &fim)
{
    cds->close();
    cds->setParamString(0, TextoDataServidor(inicio));
    cds->setParamString(1, TextoDataServidor(fim));
    cds->open();
}

void TDMHistorico::AbreCaixaPorDia(const QDateTime &inicio, const QDateTime &fim)
{
    AbreEstatistica(cdsCaixaPorDia, inicio, fim);
}

void TDMHistorico::AbreSemRadio(const QDate &dia)
{
    cdsSemRadio->close();
    // The day goes as its midnight, with 00:00:00 as the time. An invalid date makes an invalid
    // moment and is bound as an empty text.
    cdsSemRadio->setParamString(0, TextoDataServidor(QDateTime(dia, QTime(0, 0))));
    cdsSemRadio->open();
}
