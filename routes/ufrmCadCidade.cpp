/*
 * Adds a city with its two-character state code. The constructor declares the procedure's
 * parameters, links the grid to the shared DMBUSCA->CdsListaCidade and opens it; btnCadastraClick
 * checks both texts, runs the procedure, refreshes that list and empties the boxes for the next
 * city.
 */
#include "routes/ufrmCadCidade.h"
#include "ui_ufrmCadCidade.h"

#include "data/UDM.h"
#include "data/campos.h"
#include "data/UDMBUSCA.h"
#include "data/services/acesso.h"
#include "data/services/cadastro.h"
#include "platform/core/errors.h"
#include "platform/db/procedurecomponent.h"
#include "platform/ui/controls.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/messages.h"

#include <QHeaderView>

TfrmCadCidade *frmCadCidade = nullptr;

TfrmCadCidade::TfrmCadCidade(QWidget *parent)
    : QDialog(parent)
    , form(std::make_unique<Ui::TfrmCadCidade>())
{
    form->setupUi(this);
    proc_CadCidade = new db::ProcedureComponent(DM->SQLConnection(), QStringLiteral("proc_CadCidade"),
                                                QStringLiteral("pri_cidade_cad"), this);
    // The order gives the positions 0 to 2 used in btnCadastraClick, and the sizes 50 and 2 match
    // its checks. A change here has to be made there too.
    proc_CadCidade->addParam(QStringLiteral("aCidade"), db::ParamType::String, 50);
    proc_CadCidade->addParam(QStringLiteral("aUf"), db::ParamType::String, 2);
    proc_CadCidade->addParam(QStringLiteral("aUsuario"), db::ParamType::Integer);

    ui::makeUpperCase(form->edtCidade);
    ui::makeUpperCase(form->edtUf);
    ui::installEnterMovesFocus(this);
    ui::installEscCloses(this);

    auto *lista = new db::GridLink(DMBUSCA->CdsListaCidade, this);
    lista->setColumns({campos::coluna(QStringLiteral("cidade"), QStringLiteral("Cidade")), campos::coluna(QStringLiteral("uf"), QStringLiteral("UF"))});
    form->grdCidade->setModel(lista);
    form->grdCidade->horizontalHeader()->setStretchLastSection(true);

    ui::on(form->btnCadastra, &QPushButton::clicked, this, [this] { btnCadastraClick(); });
    ui::on(form->btnFechar, &QPushButton::clicked, this, [this] { close(); });
    // Opened last, once the grid is linked and the buttons are connected.
    ui::guarded([] { DMBUSCA->CdsListaCidade->open(); });
}

TfrmCadCidade::~TfrmCadCidade() = default;

void TfrmCadCidade::btnCadastraClick()
{
    const QString cidade = form->edtCidade->text().trimmed();
    const QString uf = form->edtUf->text().trimmed();
    cadastro::exigeTexto(cidade, QStringLiteral("Informe o nome da cidade."));
    cadastro::limitaTexto(QStringLiteral("Cidade"), cidade, 50);
    // Tested after trimming: " SP " passes as "SP", while "S" and an empty box are refused, so the
    // code needs no exigeTexto of its own.
    if (uf.size() != 2)
        throw core::Refusal(QStringLiteral("Informe a UF com duas letras."));

    proc_CadCidade->setString(0, cidade);
    proc_CadCidade->setString(1, uf);
    proc_CadCidade->setInteger(2, acesso::IdUsuarioAtual());
    proc_CadCidade->exec();

    // The two-argument arg() fills both places in one pass, so a "%2" inside the city name would
    // stay as typed.
    ui::information(QStringLiteral("Cidade %1/%2 cadastrada com sucesso!").arg(cidade, uf));
    DMBUSCA->AtualizaLista(DMBUSCA->CdsListaCidade);
    // Both boxes are emptied after a successful save; when exec() throws, they keep their text.
    form->edtCidade->clear();
    form->edtUf->clear();
    form->edtCidade->setFocus();
}
