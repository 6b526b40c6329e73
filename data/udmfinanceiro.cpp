/*
 * Builds the cash report's data: two stored-procedure queries, their field lists and the report
 * project that reads one of them. The caller sets parameters 0 and 1 of cdsCaixa and opens it,
 * then runs the report, which takes its rows from that same dataset. The constructor only declares
 * all this and opens neither query.
 */
#include "data/udmfinanceiro.h"

#include "data/campos.h"

TDmFinanceiro *DmFinanceiro = nullptr;

using namespace campos;

TDmFinanceiro::TDmFinanceiro(db::Connection &connection, QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DmFinanceiro"));

    cdsCaixa = new db::CachedQuery(connection, QStringLiteral("cdsCaixa"),
                                   QStringLiteral("PRS_CONSULTA_CAIXA_RELATORIO :datainicial ,:datafinal "), this);
    cdsCaixa->declareParam(0, db::ParamType::String);
    cdsCaixa->declareParam(1, db::ParamType::String);
    cdsCaixa->declareField(textoFixo(QStringLiteral("HORA"), 6));
    cdsCaixa->declareField(textoFixo(QStringLiteral("DS_TIPO_LANCAMENTO"), 100, Obrigatorio));
    cdsCaixa->declareField(decimal(QStringLiteral("VL_LANCAMENTO"), 12, 2, Moeda | Obrigatorio));
    cdsCaixa->declareField(inteiro(QStringLiteral("NR_MATRICULA")));
    cdsCaixa->declareField(textoFixo(QStringLiteral("Nm_Usuario"), 100, Obrigatorio));
    cdsCaixa->declareField(decimal(QStringLiteral("VL_DESPESA"), 12, 2, Moeda | Obrigatorio));
    cdsCaixa->declareField(decimal(QStringLiteral("VL_RECEITA"), 12, 2, Moeda | Obrigatorio));
    // The balance is declared one digit wider than the amounts, 13 against 12, and is the one
    // money field without Obrigatorio.
    cdsCaixa->declareField(decimal(QStringLiteral("VL_SALDO"), 13, 2, Moeda));
    cdsCaixa->declareField(logico(QStringLiteral("Fl_Receita"), Obrigatorio));
    cdsCaixa->declareField(inteiro(QStringLiteral("RecNo"), Calculado));

    // The server's clock: the cash report's day is the day the server
    // stamps the entries with.
    cdsDataServidor = new db::CachedQuery(connection, QStringLiteral("cdsDataServidor"),
                                          QStringLiteral("prs_data_servidor"), this);
    cdsDataServidor->declareField(dataHora(QStringLiteral("DATA_SERVIDOR"), Obrigatorio));

    rvFinanceiro = std::make_unique<report::ReportProject>(QStringLiteral(":/RELATORIOS/Financeiro"));
    rvFinanceiro->setDataView(QStringLiteral("RptMovimentoCaixa"), cdsCaixa);
}

// The report project holds a pointer to cdsCaixa. As a member it is destroyed before the QObject
// base deletes the child queries, so the report goes first.
TDmFinanceiro::~TDmFinanceiro() = default;
