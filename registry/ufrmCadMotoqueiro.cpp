/*
 * Drives the courier registration window: the number box looks up a courier, the other boxes edit
 * it, and one stored procedure saves it as new or as an update. m_matriculaCadastrada ties these
 * together: the lookup sets it, LimpaDados empties it, and a save compares it with the typed
 * number. The name search fills a grid whose chosen row is fed back through the number box, so
 * there is a single loading path. Queries and the category list live in DMMotoqueiro and are
 * shared, so they are closed or reloaded whenever their rows may be stale.
 */
#include "registry/ufrmCadMotoqueiro.h"
#include "ui_ufrmCadMotoqueiro.h"

#include "data/UDM.h"
#include "data/services/acesso.h"
#include "data/udmMotoqueiro.h"
#include "data/services/cadastro.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/db/procedurecomponent.h"
#include "platform/ui/controls.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/messages.h"

#include <QHeaderView>

TfrmCadMotoqueiro *frmCadMotoqueiro = nullptr;

namespace {

constexpr int kDesligado = 1;   // index of "DESLIGADO" in cbbSituacao

// A date-time column: a date-time from SQL Server, ISO text from the
// embedded database.
QDate dataDe(const QVariant &valor)
{
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().date();
    // Only the day part is kept, with either separator: "2024/03/05 14:20:00" is cut to
    // "2024/03/05" and parsed as 2024-03-05. Text of another shape gives an invalid QDate.
    return QDate::fromString(valor.toString().left(10).replace(QLatin1Char('/'), QLatin1Char('-')), Qt::ISODate);
}

} // namespace

TfrmCadMotoqueiro::TfrmCadMotoqueiro(QWidget *parent)
    : QDialog(parent)
    , form(std::make_unique<Ui::TfrmCadMotoqueiro>())
{
    form->setupUi(this);
    proc_CadMotoqueiro = new db::ProcedureComponent(DM->SQLConnection(), QStringLiteral("proc_CadMotoqueiro"),
                                                    QStringLiteral("pri_motoqueiro_cad"), this);
    // The saves fill parameters by position, so the order of these calls is the numbering used in
    // btnGravarClick (0 is aMatricula, 7 is aUsuario). Adding or moving one means renumbering
    // there.
    proc_CadMotoqueiro->addParam(QStringLiteral("aMatricula"), db::ParamType::Integer);
    proc_CadMotoqueiro->addParam(QStringLiteral("aNome"), db::ParamType::String, 80);
    proc_CadMotoqueiro->addParam(QStringLiteral("aTelefone"), db::ParamType::String, 20);
    proc_CadMotoqueiro->addParam(QStringLiteral("aIdCategoriaDiaria"), db::ParamType::Integer);
    proc_CadMotoqueiro->addParam(QStringLiteral("aLimiteDebito"), db::ParamType::Float);
    proc_CadMotoqueiro->addParam(QStringLiteral("aDtSaida"), db::ParamType::String, 30);
    proc_CadMotoqueiro->addParam(QStringLiteral("aNovo"), db::ParamType::Integer);
    proc_CadMotoqueiro->addParam(QStringLiteral("aUsuario"), db::ParamType::Integer);
    proc_CadCategoria = new db::ProcedureComponent(DM->SQLConnection(), QStringLiteral("proc_CadCategoriaDiaria"),
                                                   QStringLiteral("pri_categoria_diaria_cad"), this);
    proc_CadCategoria->addParam(QStringLiteral("aDescricao"), db::ParamType::String, 50);
    proc_CadCategoria->addParam(QStringLiteral("aValor"), db::ParamType::Float);
    proc_CadCategoria->addParam(QStringLiteral("aUsuario"), db::ParamType::Integer);

    for (QLineEdit *e : {form->edtMatricula, form->edtNome, form->edtTelefone, form->edtLimiteDebito,
                         form->edtConsultaNome, form->edtDescricaoCategoria, form->edtValorCategoria})
        ui::makeUpperCase(e);
    ui::makeDigitsOnly(form->edtMatricula);
    ui::makePickList(form->cbbCategoriaDiaria);
    ui::installEnterMovesFocus(this);
    ui::installEscCloses(this);

    form->grdMotoqueiro->setModel(DMMotoqueiro->dsConsultaMotoqueiro);
    DMMotoqueiro->dsConsultaMotoqueiro->attach(form->grdMotoqueiro);
    form->grdMotoqueiro->horizontalHeader()->setStretchLastSection(true);

    ui::on(form->edtMatricula, &QLineEdit::textChanged, this, [this] { edtMatriculaChange(); });
    ui::on(form->edtConsultaNome, &QLineEdit::textChanged, this, [this] { edtConsultaNomeChange(); });
    ui::on(form->grdMotoqueiro, &QTableView::doubleClicked, this, [this] { grdMotoqueiroActivated(); });
    ui::on(form->cbbSituacao, &QComboBox::currentIndexChanged, this, [this] { cbbSituacaoChange(); });
    ui::on(form->btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    ui::on(form->btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    ui::on(form->btnCadastraCategoria, &QPushButton::clicked, this, [this] { btnCadastraCategoriaClick(); });
    ui::on(form->btnFechar, &QPushButton::clicked, this, [this] { close(); });
    // Runs last because it uses the handlers connected above: a change of cbbSituacao in
    // LimpaDados already reaches cbbSituacaoChange.
    ui::guarded([this] { FormCreate(); });
}

TfrmCadMotoqueiro::~TfrmCadMotoqueiro()
{
    // The search result belongs to the data module; the next opening starts
    // with an empty grid.
    DMMotoqueiro->CdsConsultaMotoqueiro->close();
}

// The combo is filled before LimpaDados, which then leaves it with no entry chosen.
void TfrmCadMotoqueiro::FormCreate()
{
    DMMotoqueiro->CdsConsultaMotoqueiro->close();
    CarregaCategorias();
    LimpaDados();
}

void TfrmCadMotoqueiro::CarregaCategorias()
{
    QStringList nomes;
    auto *lista = DMMotoqueiro->CdsListaCategoriaDiaria;
    // Closing first forces a new fetch, so a category registered a moment ago is in both the combo
    // and the cached list that a save searches.
    lista->close();
    lista->open();
    for (lista->first(); !lista->eof(); lista->next())
        nomes << lista->field(QStringLiteral("ds_categoria_diaria")).asString();
    ui::replaceItems(form->cbbCategoriaDiaria, nomes);
}

// Empties the courier's boxes but the number.
void TfrmCadMotoqueiro::LimpaDados()
{
    // With the mark gone, the next save is sent as a new courier until a lookup or a save sets it
    // again.
    m_matriculaCadastrada.clear();
    for (QLineEdit *e : {form->edtNome, form->edtTelefone, form->edtLimiteDebito})
        e->clear();
    form->cbbCategoriaDiaria->setCurrentIndex(-1);
    // The index alone is not enough: setEditText puts in a text without choosing an entry, so the
    // index can already be -1 while the old category still shows.
    form->cbbCategoriaDiaria->clearEditText();
    form->cbbSituacao->setCurrentIndex(0);
    form->dtpSaida->setDate(QDate::currentDate());
    // Set directly because setCurrentIndex(0) emits nothing when the index is 0 already, and then
    // cbbSituacaoChange does not run.
    form->dtpSaida->setEnabled(false);
    form->edtSituacaoCadastro->setText(QStringLiteral("NOVO MOTOQUEIRO"));
}

void TfrmCadMotoqueiro::edtMatriculaChange()
{
    const QString matricula = form->edtMatricula->text();
    if (matricula.size() < 4) {
        // Shortening the number of a courier on show, "0012" to "001", empties the boxes so its
        // data cannot be taken for another's. When no registered courier is shown, whatever was
        // typed stays.
        if (!m_matriculaCadastrada.isEmpty())
            LimpaDados();
        return;
    }
    // Clearing before the lookup means an unknown number leaves empty boxes and an empty mark,
    // which is the state of a new courier.
    LimpaDados();
    auto *q = DMMotoqueiro->QryMotoqueiro;
    q->setIntegerText(QStringLiteral("aMatricula"), matricula);
    q->open();
    if (q->isEmpty())
        return;
    m_matriculaCadastrada = matricula;
    form->edtNome->setText(q->field(QStringLiteral("nome")).asString());
    form->edtTelefone->setText(q->field(QStringLiteral("telefone")).asString());
    // Only the text is set here; btnGravarClick finds the category's id from it in the list.
    form->cbbCategoriaDiaria->setEditText(q->field(QStringLiteral("ds_categoria_diaria")).asString());
    form->edtLimiteDebito->setText(core::floatToText(q->field(QStringLiteral("vl_limite_debito")).asFloat()));
    const db::Field saida = q->field(QStringLiteral("dt_saida"));
    if (saida.isNull()) {
        form->cbbSituacao->setCurrentIndex(0);
    } else {
        // The index moves from the 0 left by LimpaDados to 1, so the change signal fires and
        // cbbSituacaoChange enables the date box.
        form->cbbSituacao->setCurrentIndex(kDesligado);
        form->dtpSaida->setDate(dataDe(saida.value()));
    }
    form->edtSituacaoCadastro->setText(QStringLiteral("MOTOQUEIRO CADASTRADO"));
}

void TfrmCadMotoqueiro::edtConsultaNomeChange()
{
    const QString nome = form->edtConsultaNome->text();
    // Below four characters no query runs and the grid keeps the result of the last search.
    if (nome.size() < 4)
        return;
    auto *q = DMMotoqueiro->CdsConsultaMotoqueiro;
    q->close();
    q->setParamString(0, nome + QLatin1Char('%'));
    q->open();
}

void TfrmCadMotoqueiro::grdMotoqueiroActivated()
{
    auto *q = DMMotoqueiro->CdsConsultaMotoqueiro;
    if (q->eof())
        return;
    // Padding to four digits matters: 12 becomes "0012", which is long enough for
    // edtMatriculaChange to look the courier up. The boxes are filled by that handler, not here.
    form->edtMatricula->setText(QStringLiteral("%1").arg(q->field(QStringLiteral("matricula")).asInteger(), 4, 10,
                                                         QLatin1Char('0')));
    form->edtNome->setFocus();
}

void TfrmCadMotoqueiro::cbbSituacaoChange()
{
    form->dtpSaida->setEnabled(form->cbbSituacao->currentIndex() == kDesligado);
}

void TfrmCadMotoqueiro::btnGravarClick()
{
    // Every value is read and checked before the first parameter is set. No result of the checks
    // is tested here, so a refusal has to leave by an exception. The typed text is kept beside the
    // number because the mark and the messages use the four-digit form.
    const QString matricula = form->edtMatricula->text();
    const qint32 numero = cadastro::codigoDigitado(matricula, 4,
                                                   QStringLiteral("A matrícula deve ter quatro dígitos, de 0001 a 9999."));
    const QString nome = form->edtNome->text().trimmed();
    cadastro::exigeTexto(nome, QStringLiteral("Informe o nome do motoqueiro."));
    cadastro::limitaTexto(QStringLiteral("Nome"), nome, 80);
    cadastro::limitaTexto(QStringLiteral("Telefone"), form->edtTelefone->text(), 20);
    cadastro::exigeTexto(form->cbbCategoriaDiaria->currentText(),
                         QStringLiteral("Informe a categoria diária do motoqueiro."));
    const qint32 categoria = cadastro::idDaLista(
        DMMotoqueiro->CdsListaCategoriaDiaria, QStringLiteral("ds_categoria_diaria"),
        QStringLiteral("id_categoria_diaria"), form->cbbCategoriaDiaria->currentText(),
        QStringLiteral("A categoria diária \"%1\" não está na lista de categorias."));
    const double limite = cadastro::valorDigitado(QStringLiteral("Limite de débito"), form->edtLimiteDebito->text(), false);
    const bool desligado = form->cbbSituacao->currentIndex() == kDesligado;
    // The date box holds a day even for a working courier, so its date is sent only when the
    // status is DESLIGADO.
    const QString saida = desligado ? core::dayStart(form->dtpSaida->date()) : QString();
    // With "0012" loaded by the lookup, saving "0012" sends aNovo 0; with an empty mark it sends
    // 1.
    const bool novo = m_matriculaCadastrada != matricula;

    proc_CadMotoqueiro->setInteger(0, numero);
    proc_CadMotoqueiro->setString(1, nome);
    proc_CadMotoqueiro->setString(2, form->edtTelefone->text().trimmed());
    proc_CadMotoqueiro->setInteger(3, categoria);
    proc_CadMotoqueiro->setFloat(4, limite);
    proc_CadMotoqueiro->setString(5, saida);
    proc_CadMotoqueiro->setInteger(6, novo ? 1 : 0);
    proc_CadMotoqueiro->setInteger(7, acesso::IdUsuarioAtual());
    proc_CadMotoqueiro->exec();

    ui::information(novo ? QStringLiteral("Motoqueiro %1 cadastrado com sucesso!").arg(matricula)
                         : QStringLiteral("Motoqueiro %1 atualizado com sucesso!").arg(matricula));
    // Set only after exec() has returned, so a failed save does not mark the courier as
    // registered. A second click on the same number then goes as an update.
    m_matriculaCadastrada = matricula;
    form->edtSituacaoCadastro->setText(QStringLiteral("MOTOQUEIRO CADASTRADO"));
    // The working couriers' list (courier statement) is read anew next time.
    DMMotoqueiro->CdsListaMotoqueiro->close();
    // A search on show is run again with the parameter it already has, so the grid picks up the
    // saved data. With no search open there is nothing to refresh.
    if (DMMotoqueiro->CdsConsultaMotoqueiro->isOpen()) {
        DMMotoqueiro->CdsConsultaMotoqueiro->close();
        DMMotoqueiro->CdsConsultaMotoqueiro->open();
    }
}

void TfrmCadMotoqueiro::btnLimparClick()
{
    form->edtMatricula->clear();
    // Clearing the number empties the other boxes only if a registered courier was shown; this
    // call also drops what was typed for a new one.
    LimpaDados();
    form->edtMatricula->setFocus();
}

void TfrmCadMotoqueiro::btnCadastraCategoriaClick()
{
    const QString descricao = form->edtDescricaoCategoria->text().trimmed();
    cadastro::exigeTexto(descricao, QStringLiteral("Informe a descrição da categoria diária."));
    cadastro::limitaTexto(QStringLiteral("Descrição"), descricao, 50);
    const double valor = cadastro::valorDigitado(QStringLiteral("Valor da diária"), form->edtValorCategoria->text(), false);

    proc_CadCategoria->setString(0, descricao);
    proc_CadCategoria->setFloat(1, valor);
    proc_CadCategoria->setInteger(2, acesso::IdUsuarioAtual());
    proc_CadCategoria->exec();

    ui::information(QStringLiteral("Categoria diária %1 cadastrada com sucesso!").arg(descricao));
    // The reload has to come before the new description is put in the combo: it replaces the
    // combo's items, and a save looks the text up in the reloaded list. The new category is thus
    // already chosen for the courier being edited.
    CarregaCategorias();
    form->cbbCategoriaDiaria->setEditText(descricao);
    form->edtDescricaoCategoria->clear();
    form->edtValorCategoria->clear();
}
