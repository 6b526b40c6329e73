/*
 * Registers a route between two neighbourhoods under a fare category, and can add a category
 * without leaving the dialog. FormCreate fills the three boxes with names; on saving,
 * btnCadastraClick turns the names back into ids and sends those. btnCadastraCategoriaClick saves
 * a description with two fares, then rebuilds the category box and leaves the new description in
 * it for the route. Both saves check, execute, refresh the shared data and then clear fields, so
 * an exception from exec() leaves the input in place.
 */
#include "routes/ufrmCadTrajeto.h"
#include "ui_ufrmCadTrajeto.h"

#include "data/UDM.h"
#include "data/UDMBUSCA.h"
#include "data/services/acesso.h"
#include "data/services/cadastro.h"
#include "data/services/listas.h"
#include "platform/db/procedurecomponent.h"
#include "platform/ui/controls.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/messages.h"

TfrmCadTrajeto *frmCadTrajeto = nullptr;

namespace {

// Collects the descriptions in dataset order. The loop moves the current row of the shared dataset
// and does not put it back.
QStringList categorias()
{
    QStringList nomes;
    auto *lista = DMBUSCA->CdsCategoriaValorCorrida;
    lista->open();
    for (lista->first(); !lista->eof(); lista->next())
        nomes << lista->field(QStringLiteral("Descricao")).asString();
    return nomes;
}

// Gives the id of the neighbourhood named in the box, for either end of the route. An empty box is
// reported with informe, a name outside the list with the %1 message.
qint32 bairro(QComboBox *combo, const QString &informe)
{
    cadastro::exigeTexto(combo->currentText(), informe);
    return cadastro::idDaLista(DMBUSCA->CdsListaBairro, QStringLiteral("bairro"), QStringLiteral("id_bairro"),
                               combo->currentText(), QStringLiteral("O bairro \"%1\" não está na lista de bairros."));
}

} // namespace

TfrmCadTrajeto::TfrmCadTrajeto(QWidget *parent)
    : QDialog(parent)
    , form(std::make_unique<Ui::TfrmCadTrajeto>())
{
    form->setupUi(this);
    proc_CadTrajeto = new db::ProcedureComponent(DM->SQLConnection(), QStringLiteral("proc_CadTrajeto"),
                                                 QStringLiteral("pri_trajeto_cad"), this);
    // Each procedure has its own positions, 0 to 3, in the order of its addParam calls; the click
    // methods set values by those numbers.
    proc_CadTrajeto->addParam(QStringLiteral("aIdOrigem"), db::ParamType::Integer);
    proc_CadTrajeto->addParam(QStringLiteral("aIdDestino"), db::ParamType::Integer);
    proc_CadTrajeto->addParam(QStringLiteral("aIdCategoriaValor"), db::ParamType::Integer);
    proc_CadTrajeto->addParam(QStringLiteral("aUsuario"), db::ParamType::Integer);
    proc_CadCategoria = new db::ProcedureComponent(DM->SQLConnection(), QStringLiteral("proc_CadCategoria"),
                                                   QStringLiteral("pri_categoria_valor_cad"), this);
    proc_CadCategoria->addParam(QStringLiteral("aDescricao"), db::ParamType::String, 100);
    proc_CadCategoria->addParam(QStringLiteral("aValorDia"), db::ParamType::Float);
    proc_CadCategoria->addParam(QStringLiteral("aValorNoite"), db::ParamType::Float);
    proc_CadCategoria->addParam(QStringLiteral("aUsuario"), db::ParamType::Integer);

    for (QComboBox *c : {form->cbbOrigem, form->cbbDestino, form->cbbCategoria})
        ui::makePickList(c);
    ui::makeUpperCase(form->edtDescricaoCategoria);
    ui::installEnterMovesFocus(this);
    ui::installEscCloses(this);

    // editTextChanged follows the text itself, so typing, picking an item and clearing the box
    // from code each bring the route name up to date.
    ui::on(form->cbbOrigem, &QComboBox::editTextChanged, this, [this] { MostraNome(); });
    ui::on(form->cbbDestino, &QComboBox::editTextChanged, this, [this] { MostraNome(); });
    ui::on(form->btnCadastra, &QPushButton::clicked, this, [this] { btnCadastraClick(); });
    ui::on(form->btnCadastraCategoria, &QPushButton::clicked, this, [this] { btnCadastraCategoriaClick(); });
    ui::on(form->btnFechar, &QPushButton::clicked, this, [this] { close(); });
    ui::guarded([this] { FormCreate(); });
}

TfrmCadTrajeto::~TfrmCadTrajeto() = default;

void TfrmCadTrajeto::FormCreate()
{
    ui::replaceItems(form->cbbOrigem, CarregaBairros());
    ui::replaceItems(form->cbbDestino, CarregaBairros());
    ui::replaceItems(form->cbbCategoria, categorias());
    // All three boxes start blank, so that a route cannot be saved with an end or a category that
    // was merely first in its list.
    for (QComboBox *c : {form->cbbOrigem, form->cbbDestino, form->cbbCategoria}) {
        c->setCurrentIndex(-1);
        c->clearEditText();
    }
}

// The name the route will have, as the server makes it.
void TfrmCadTrajeto::MostraNome()
{
    const QString origem = form->cbbOrigem->currentText().trimmed();
    const QString destino = form->cbbDestino->currentText().trimmed();
    // With "Centro " and "Lapa" the name is "CENTRO/LAPA"; while either end is blank it is empty.
    // This text is for display and for the success message: the procedure gets ids.
    form->edtTrajeto->setText(origem.isEmpty() || destino.isEmpty()
                                  ? QString()
                                  : (origem + QLatin1Char('/') + destino).toUpper());
}

void TfrmCadTrajeto::btnCadastraClick()
{
    // The three ids are found before the first parameter is set, so an exception on the way leaves
    // proc_CadTrajeto as it was.
    const qint32 origem = bairro(form->cbbOrigem, QStringLiteral("Informe o bairro de origem."));
    const qint32 destino = bairro(form->cbbDestino, QStringLiteral("Informe o bairro de destino."));
    cadastro::exigeTexto(form->cbbCategoria->currentText(), QStringLiteral("Informe a categoria de valor."));
    const qint32 categoria = cadastro::idDaLista(
        DMBUSCA->CdsCategoriaValorCorrida, QStringLiteral("Descricao"), QStringLiteral("id_categoria_valor"),
        form->cbbCategoria->currentText(), QStringLiteral("A categoria \"%1\" não está na lista de categorias."));

    proc_CadTrajeto->setInteger(0, origem);
    proc_CadTrajeto->setInteger(1, destino);
    proc_CadTrajeto->setInteger(2, categoria);
    proc_CadTrajeto->setInteger(3, acesso::IdUsuarioAtual());
    proc_CadTrajeto->exec();

    // Has to come before the destination is cleared below, since that clearing makes MostraNome
    // empty edtTrajeto.
    ui::information(QStringLiteral("Trajeto %1 cadastrado com sucesso!").arg(form->edtTrajeto->text()));
    DMBUSCA->AtualizaLista(DMBUSCA->CdsListaTrajeto);
    // The route table shows the result of its last search: run again, it
    // shows the new route when the search takes it in.
    if (DMBUSCA->CdsConsultaTrajeto->isOpen())
        DMBUSCA->AtualizaLista(DMBUSCA->CdsConsultaTrajeto);
    // Origin and category stay chosen, so the next route from the same origin needs just a new
    // destination.
    form->cbbDestino->setCurrentIndex(-1);
    form->cbbDestino->clearEditText();
    form->cbbDestino->setFocus();
}

void TfrmCadTrajeto::btnCadastraCategoriaClick()
{
    const QString descricao = form->edtDescricaoCategoria->text().trimmed();
    cadastro::exigeTexto(descricao, QStringLiteral("Informe a descrição da categoria."));
    // The limit equals the size declared for aDescricao in the constructor.
    cadastro::limitaTexto(QStringLiteral("Descrição"), descricao, 100);
    const double dia = cadastro::valorDigitado(QStringLiteral("Valor dia"), form->edtValorDia->text(), true);
    const double noite = cadastro::valorDigitado(QStringLiteral("Valor noite"), form->edtValorNoite->text(), true);

    proc_CadCategoria->setString(0, descricao);
    proc_CadCategoria->setFloat(1, dia);
    proc_CadCategoria->setFloat(2, noite);
    proc_CadCategoria->setInteger(3, acesso::IdUsuarioAtual());
    proc_CadCategoria->exec();

    ui::information(QStringLiteral("Categoria %1 cadastrada com sucesso!").arg(descricao));
    // The order matters: the dataset is refreshed first, so that categorias() reads the new row,
    // and the box text is set after its items are replaced.
    DMBUSCA->AtualizaLista(DMBUSCA->CdsCategoriaValorCorrida);
    ui::replaceItems(form->cbbCategoria, categorias());
    // btnCadastraClick looks the category up by the text of the box, so the description is enough
    // to use the new category in the next route.
    form->cbbCategoria->setEditText(descricao);
    for (QLineEdit *e : {form->edtDescricaoCategoria, form->edtValorDia, form->edtValorNoite})
        e->clear();
    // Focus returns to the start of the route, which can now be completed with the new category.
    form->cbbOrigem->setFocus();
}
