/*
 * Sets up the courier data: lists for selection, the name search, the registry lookup and the
 * statement of daily payments with its grid and report. The constructor declares everything and
 * opens nothing; callers bind the parameters and open what they need. Each grid link is created
 * after the query it shows. The statement's grid and its report share one cached query, so
 * reopening it for another courier or period changes the source of both.
 */
#include "data/udmMotoqueiro.h"

#include "data/campos.h"

// Null until assigned from outside, as the constructor does not do it; BuscaUltimaLocacao uses it
// without a test.
TDMMotoqueiro *DMMotoqueiro = nullptr;

using namespace campos;

TDMMotoqueiro::TDMMotoqueiro(db::Connection &connection, QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DMMotoqueiro"));

    // Only couriers without a leaving date. There is no order by, so the order of the rows is
    // whatever the server returns.
    CdsListaMotoqueiro = new db::CachedQuery(connection, QStringLiteral("CdsListaMotoqueiro"),
                                             QStringLiteral("Select * from tb_motoqueiro where dt_saida is null "), this);
    CdsListaMotoPlantao = new db::CachedQuery(connection, QStringLiteral("CdsListaMotoPlantao"),
                                              QStringLiteral("prs_radio_locado"), this);

    // The courier is bound at position 0 and the period's start and end at 1 and 2, as text that
    // the caller has already formatted.
    CdsExtratoDiaria = new db::CachedQuery(connection, QStringLiteral("CdsExtratoDiaria"),
                                           QStringLiteral("proc_extrato_diaria :aMoto,:aDataI,:aDataF"), this);
    CdsExtratoDiaria->declareParam(0, db::ParamType::Integer);
    CdsExtratoDiaria->declareParam(1, db::ParamType::String);
    CdsExtratoDiaria->declareParam(2, db::ParamType::String);
    CdsExtratoDiaria->declareField(inteiro(QStringLiteral("ID_MOVIMENTACAO"), Obrigatorio));
    CdsExtratoDiaria->declareField(dataHora(QStringLiteral("DT_LANCAMENTO"), Obrigatorio));
    CdsExtratoDiaria->declareField(decimal(QStringLiteral("VL_LANCAMENTO"), 12, 2, Moeda | Obrigatorio));
    CdsExtratoDiaria->declareField(inteiro(QStringLiteral("NR_MATRICULA")));
    CdsExtratoDiaria->declareField(texto(QStringLiteral("NM_FUNCIONARIO"), 100));
    // Adds up the amounts of the statement's rows: 20.00 and 15.50 give 35.50. The field is
    // declared in capitals and named here in small letters, so the expression counts on names
    // being matched without regard to case.
    CdsExtratoDiaria->declareAggregate(QStringLiteral("Vl_pago"), QStringLiteral("sum (vl_lancamento)"));

    // The courier's name for the statement's page foot; couriers who have
    // left are found too, as the statement accepts their numbers.
    CdsNomeMotoqueiro = new db::CachedQuery(connection, QStringLiteral("CdsNomeMotoqueiro"),
                                            QStringLiteral("select nome from tb_motoqueiro where nr_matricula = :aMoto"),
                                            this);
    CdsNomeMotoqueiro->declareParam(0, db::ParamType::Integer);

    // Text set on every call of the last-rental lookup.
    qryUltimalocacao = new db::DirectStatement(connection, QStringLiteral("qryUltimalocacao"), this);

    CdsListaCategoriaDiaria = new db::CachedQuery(
        connection, QStringLiteral("CdsListaCategoriaDiaria"),
        QStringLiteral("select * from tb_categoria_diaria order by ds_categoria_diaria"), this);
    QryMotoqueiro = new db::DirectStatement(connection, QStringLiteral("QryMotoqueiro"), this);
    // The left join keeps a courier without a daily category, whose description is then null.
    // Leaving dates are not tested, so a courier who has left is found as well, unlike in
    // CdsListaMotoqueiro.
    QryMotoqueiro->setText(QStringLiteral(
        "select m.nr_matricula, m.nome, m.telefone, m.id_categoria_diaria, m.vl_limite_debito, "
        "m.dt_entrada, m.dt_saida, c.ds_categoria_diaria "
        "from tb_motoqueiro m left join tb_categoria_diaria c on c.id_categoria_diaria = m.id_categoria_diaria "
        "where m.nr_matricula = :aMatricula"));
    // The text adds no wildcard, so the caller must put it in the value: "JO%" finds the names
    // that begin with JO, while "JO" finds only that exact name. Unlike BuscaMotoqueiro on the
    // same view, it sets no condition on dt_saida, and the grid shows that date.
    CdsConsultaMotoqueiro = new db::CachedQuery(
        connection, QStringLiteral("CdsConsultaMotoqueiro"),
        QStringLiteral("select * from VW_CAD_MOTOQUEIRO where nome like :aNome order by nome"), this);
    CdsConsultaMotoqueiro->declareParam(0, db::ParamType::String);
    // The view calls the registration number matricula, where the table has nr_matricula.
    CdsConsultaMotoqueiro->declareField(inteiro(QStringLiteral("matricula"), Obrigatorio));
    CdsConsultaMotoqueiro->declareField(texto(QStringLiteral("nome"), 80, Obrigatorio));
    CdsConsultaMotoqueiro->declareField(texto(QStringLiteral("Diaria"), 50));
    CdsConsultaMotoqueiro->declareField(decimal(QStringLiteral("LIMITE_DEBITO"), 12, 2, Moeda));
    CdsConsultaMotoqueiro->declareField(dataHora(QStringLiteral("dt_saida")));
    dsConsultaMotoqueiro = new db::GridLink(CdsConsultaMotoqueiro, this);
    dsConsultaMotoqueiro->setObjectName(QStringLiteral("dsConsultaMotoqueiro"));
    // The first text of each column must be the name of a field declared above; the second is the
    // title shown.
    dsConsultaMotoqueiro->setColumns({
        coluna(QStringLiteral("matricula"), QStringLiteral("Matrícula")),
        coluna(QStringLiteral("nome"), QStringLiteral("Nome")),
        coluna(QStringLiteral("Diaria"), QStringLiteral("Categoria diária")),
        coluna(QStringLiteral("LIMITE_DEBITO"), QStringLiteral("Limite de débito")),
        coluna(QStringLiteral("dt_saida"), QStringLiteral("Saída")),
    });

    dsExtratoDiaria = new db::GridLink(CdsExtratoDiaria, this);
    dsExtratoDiaria->setObjectName(QStringLiteral("dsExtratoDiaria"));
    const Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignVCenter;
    // Written out in full, because coluna takes only a name and a title, while these columns carry
    // their own alignments: the courier's number is centred and the others are set to the left.
    dsExtratoDiaria->setColumns({
        {QStringLiteral("ID_MOVIMENTACAO"), QStringLiteral("Cupon"), esquerda, esquerda, {}},
        {QStringLiteral("DT_LANCAMENTO"), QStringLiteral("Data recebimento"), esquerda, esquerda, {}},
        {QStringLiteral("VL_LANCAMENTO"), QStringLiteral("Valor"), esquerda, esquerda, {}},
        {QStringLiteral("NR_MATRICULA"), QStringLiteral("Moto"), centro, centro, {}},
        {QStringLiteral("NM_FUNCIONARIO"), QStringLiteral("Funcionario"), esquerda, esquerda, {}},
    });

    // The path begins with ":/", so the report is read from the resources built into the program,
    // not from a file on disk.
    rvMotoqueiro = std::make_unique<report::ReportProject>(QStringLiteral(":/RELATORIOS/Motoqueiro"));
    // The view name has to match the one used inside the report project. The report gets the query
    // itself, so it must be opened with the wanted courier and period before printing.
    rvMotoqueiro->setDataView(QStringLiteral("rptExtratopagamentoDiaria"), CdsExtratoDiaria);
}

// The members go first and the QObject base deletes its children afterwards, so the report project
// is gone before the query it was given.
TDMMotoqueiro::~TDMMotoqueiro() = default;
