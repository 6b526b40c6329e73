/*
 * Adds a neighbourhood to a city chosen by name. The constructor declares the procedure's
 * parameters and links the grid to the shared DMBUSCA->CdsListaBairro; FormCreate then fills the
 * city box and opens that list. A save checks the input, turns the city name into its id, runs the
 * procedure and refreshes the shared list, which the grid shows.
 */
#include "routes/ufrmCadBairro.h"
#include "ui_ufrmCadBairro.h"

#include "data/UDM.h"
#include "data/campos.h"
#include "data/UDMBUSCA.h"
#include "data/services/acesso.h"
#include "data/services/cadastro.h"
#include "data/services/listas.h"
#include "platform/db/procedurecomponent.h"
#include "platform/ui/controls.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/messages.h"

#include <QHeaderView>

TfrmCadBairro *frmCadBairro = nullptr;

TfrmCadBairro::TfrmCadBairro(QWidget *parent)
    : QDialog(parent)
    , form(std::make_unique<Ui::TfrmCadBairro>())
{
    form->setupUi(this);
    proc_CadBairro = new db::ProcedureComponent(DM->SQLConnection(), QStringLiteral("proc_CadBairro"),
                                                QStringLiteral("pri_bairro_cad"), this);
    // btnCadastraClick sets these by position, 0 to 2, so the order of the calls matters. The size
    // 50 is repeated there in limitaTexto; change both together.
    proc_CadBairro->addParam(QStringLiteral("aBairro"), db::ParamType::String, 50);
    proc_CadBairro->addParam(QStringLiteral("aIdCidade"), db::ParamType::Integer);
    proc_CadBairro->addParam(QStringLiteral("aUsuario"), db::ParamType::Integer);

    ui::makeUpperCase(form->edtBairro);
    ui::makePickList(form->cbbCidade);
    ui::installEnterMovesFocus(this);
    ui::installEscCloses(this);

    auto *lista = new db::GridLink(DMBUSCA->CdsListaBairro, this);
    lista->setColumns({campos::coluna(QStringLiteral("bairro"), QStringLiteral("Bairro"))});
    form->grdBairro->setModel(lista);
    form->grdBairro->horizontalHeader()->setStretchLastSection(true);

    ui::on(form->btnCadastra, &QPushButton::clicked, this, [this] { btnCadastraClick(); });
    ui::on(form->btnFechar, &QPushButton::clicked, this, [this] { close(); });
    ui::guarded([this] { FormCreate(); });
}

TfrmCadBairro::~TfrmCadBairro() = default;

void TfrmCadBairro::FormCreate()
{
    ui::replaceItems(form->cbbCidade, CarregaCidades());
    // The box starts with no city, so that exigeTexto in btnCadastraClick stops a save until one
    // is given.
    form->cbbCidade->setCurrentIndex(-1);
    form->cbbCidade->clearEditText();
    DMBUSCA->CdsListaBairro->open();
}

void TfrmCadBairro::btnCadastraClick()
{
    // Trimmed before the checks, so a name of blanks counts as empty and the limit of 50 applies
    // to the text that is sent.
    const QString bairro = form->edtBairro->text().trimmed();
    cadastro::exigeTexto(bairro, QStringLiteral("Informe o nome do bairro."));
    cadastro::limitaTexto(QStringLiteral("Bairro"), bairro, 50);
    cadastro::exigeTexto(form->cbbCidade->currentText(), QStringLiteral("Informe a cidade do bairro."));
    // The procedure takes an id, so the text in the box must first match a row of CdsListaCidade.
    const qint32 cidade = cadastro::idDaLista(DMBUSCA->CdsListaCidade, QStringLiteral("cidade"),
                                              QStringLiteral("id_cidade"), form->cbbCidade->currentText(),
                                              QStringLiteral("A cidade \"%1\" não está na lista de cidades."));

    proc_CadBairro->setString(0, bairro);
    proc_CadBairro->setInteger(1, cidade);
    proc_CadBairro->setInteger(2, acesso::IdUsuarioAtual());
    proc_CadBairro->exec();

    ui::information(QStringLiteral("Bairro %1 cadastrado com sucesso!").arg(bairro));
    // Reached only when exec() returns: an exception from it skips the refresh and the clearing
    // below, and the typed name stays for another try.
    DMBUSCA->AtualizaLista(DMBUSCA->CdsListaBairro);
    // The city stays chosen, for the next neighbourhood of the same city.
    form->edtBairro->clear();
    form->edtBairro->setFocus();
}
