#include "registry/ufrmcadLogradouro.h"
#include "ui_ufrmcadLogradouro.h"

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
#include "platform/ui/modal.h"
#include "registry/estado.h"

#include <QKeyEvent>

TfrmCadLogradouro *frmCadLogradouro = nullptr;

namespace {

// One rule for the three list combos: with an entry selected, the first row
// of the list whose match column begins with it gives the id (stored first)
// and the combo's text. Returns false when nothing was resolved.
bool resolveCombo(QComboBox *combo, db::CachedQuery *lista, const QString &colunaBusca,
                  const QString &colunaId, const QString &colunaTexto, qint32 &id,
                  registro::ComboResolvido &resolvido)
{
    if (combo->currentText().isEmpty() || !ui::entrySelected(combo))
        return false;
    lista->open();
    if (!lista->locate(colunaBusca, ui::selectedEntry(combo)))
        return false;
    const qint32 novo = lista->field(colunaId).valueAsInteger();   // a null stops here, id kept
    resolvido.limpa();
    id = novo;
    combo->setEditText(lista->field(colunaTexto).asString());
    resolvido.marca(combo->currentText());
    return true;
}

// The id a registration sends for a combo: the one its exit resolved while
// the combo still shows the text the exit set; otherwise the combo is
// resolved now from its text by the rule of its exit (the id found is kept
// as its exit would keep it), or the registration is refused. An empty combo
// sends 0, "not informed".
qint32 idParaCadastro(QComboBox *combo, db::CachedQuery *lista, const QString &colunaBusca,
                      const QString &colunaId, qint32 &id, registro::ComboResolvido &resolvido,
                      const QString &naoEncontrado)
{
    const QString texto = combo->currentText();
    if (resolvido.vale(texto))
        return id;
    if (texto.isEmpty())
        return 0;
    registro::localizaParaCadastro(lista, colunaBusca, texto, naoEncontrado);
    id = lista->field(colunaId).valueAsInteger();
    resolvido.marca(texto);
    return id;
}

} // namespace

TfrmCadLogradouro::TfrmCadLogradouro(QWidget *parent)
    : QDialog(parent)
    , form(std::make_unique<Ui::TfrmCadLogradouro>())
{
    form->setupUi(this);

    Proc_cadLogradouro = new db::ProcedureComponent(DM->SQLConnection(), QStringLiteral("Proc_cadLogradouro"),
                                                    QStringLiteral("proc_cad_logradouro"), this);
    Proc_cadLogradouro->addParam(QStringLiteral("LOGRADOURO"), db::ParamType::String, 20);
    Proc_cadLogradouro->addParam(QStringLiteral("NOME_LOGRADOURO"), db::ParamType::String, 100);
    Proc_cadLogradouro->addParam(QStringLiteral("IDBAIRRO"), db::ParamType::Integer);
    Proc_cadLogradouro->addParam(QStringLiteral("REFERENCIA"), db::ParamType::String, 200);
    Proc_cadLogradouro->addParam(QStringLiteral("CEP"), db::ParamType::String, 20);
    Proc_cadLogradouro->addParam(QStringLiteral("ANTIGA"), db::ParamType::String, 30);
    Proc_cadLogradouro->addParam(QStringLiteral("idcidade"), db::ParamType::Integer);
    Proc_cadLogradouro->addParam(QStringLiteral("idusuario"), db::ParamType::Integer);
    Proc_cadLogradouro->addParam(QStringLiteral("idbairrof"), db::ParamType::Integer);

    ui::makePickList(form->cbbBairroI);
    ui::makePickList(form->cbbBairroF);
    ui::makePickList(form->cbbCidade);
    ui::installEscCloses(this);
    // No default button: Enter in a box presses nothing, while a focused
    // button takes Enter as a press, as in the other windows.
    for (QPushButton *botao : {form->btnCadastra, form->btnCancela, form->btnAtualiza}) {
        botao->setAutoDefault(false);
        botao->setDefault(false);
    }
    ui::installEnterPressesButtons(this);

    ui::onExit(form->cbbBairroI, [this] { cbbBairroIExit(); });
    ui::onExit(form->cbbBairroF, [this] { cbbBairroFExit(); });
    ui::onExit(form->cbbCidade, [this] { cbbCidadeExit(); });
    ui::on(form->btnCadastra, &QPushButton::clicked, this, [this] { btnCadastraClick(); });
    ui::on(form->btnAtualiza, &QPushButton::clicked, this, [this] { btnAtualizaClick(); });
    ui::on(form->btnCancela, &QPushButton::clicked, this, [this] { btnCancelaClick(); });

    ui::guarded([this] { FormCreate(); });
}

TfrmCadLogradouro::~TfrmCadLogradouro() = default;

void TfrmCadLogradouro::keyPressEvent(QKeyEvent *event)
{
    // Enter reaching the window (from a box) has no meaning here; a focused
    // button has taken its own Enter before this.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmCadLogradouro::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui::centreOnScreen(this);
}

void TfrmCadLogradouro::FormCreate()
{
    ui::replaceItems(form->cbbBairroI, CarregaBairros());
    ui::replaceItems(form->cbbBairroF, CarregaBairros());
    ui::replaceItems(form->cbbCidade, CarregaCidades());
    for (QComboBox *combo : {form->cbbLogradouro, form->cbbBairroI, form->cbbBairroF, form->cbbCidade}) {
        combo->setCurrentIndex(-1);
        combo->clearEditText();
    }
}

void TfrmCadLogradouro::cbbBairroIExit()
{
    if (resolveCombo(form->cbbBairroI, DMBUSCA->CdsListaBairro, QStringLiteral("bairro"), QStringLiteral("ID_BAIRRO"),
                     QStringLiteral("bairro"), IdBairroInicioLogradouro, m_bairroInicio))
        ui::information(QStringLiteral("Vbairro inicio  ") + QString::number(IdBairroInicioLogradouro));
}

void TfrmCadLogradouro::cbbBairroFExit()
{
    if (resolveCombo(form->cbbBairroF, DMBUSCA->CdsListaBairro, QStringLiteral("bairro"), QStringLiteral("id_bairro"),
                     QStringLiteral("bairro"), IdBairroFimLogradouro, m_bairroFim))
        ui::information(QStringLiteral("bairro f ") + QString::number(IdBairroFimLogradouro));
}

void TfrmCadLogradouro::cbbCidadeExit()
{
    if (resolveCombo(form->cbbCidade, DMBUSCA->CdsListaCidade, QStringLiteral("CIDADE"), QStringLiteral("id_cidade"),
                     QStringLiteral("cidade"), IdCidadeLogradouro, m_cidade))
        ui::information(QStringLiteral("variavel cidade ") + QString::number(IdCidadeLogradouro));
}

void TfrmCadLogradouro::btnCadastraClick()
{
    // Everything is checked before anything is sent.
    cadastro::verificaTamanho(QStringLiteral("Logradouro"), form->cbbLogradouro->currentText(), 20);
    cadastro::verificaTamanho(QStringLiteral("Nome Logradouro"), form->edtNomeLogradouro->text(), 100);
    cadastro::verificaTamanho(QStringLiteral("Referencia"), form->edtReferencia->text(), 200);
    cadastro::verificaTamanho(QStringLiteral("Cep"), form->edtCep->text(), 20);
    cadastro::verificaTamanho(QStringLiteral("Antiga"), form->edtAntiga->text(), 30);
    const QString naoEhBairro = QStringLiteral("O bairro \"%1\" não está na lista de bairros.");
    const qint32 bairroInicio = idParaCadastro(form->cbbBairroI, DMBUSCA->CdsListaBairro, QStringLiteral("bairro"),
                                               QStringLiteral("ID_BAIRRO"), IdBairroInicioLogradouro,
                                               m_bairroInicio, naoEhBairro);
    const qint32 bairroFim = idParaCadastro(form->cbbBairroF, DMBUSCA->CdsListaBairro, QStringLiteral("bairro"),
                                            QStringLiteral("id_bairro"), IdBairroFimLogradouro, m_bairroFim,
                                            naoEhBairro);
    const qint32 cidade = idParaCadastro(form->cbbCidade, DMBUSCA->CdsListaCidade, QStringLiteral("CIDADE"),
                                         QStringLiteral("id_cidade"), IdCidadeLogradouro, m_cidade,
                                         QStringLiteral("A cidade \"%1\" não está na lista de cidades."));

    Proc_cadLogradouro->setString(0, form->cbbLogradouro->currentText());
    Proc_cadLogradouro->setString(1, form->edtNomeLogradouro->text());
    Proc_cadLogradouro->setInteger(2, bairroInicio);
    Proc_cadLogradouro->setString(3, form->edtReferencia->text());
    Proc_cadLogradouro->setString(4, form->edtCep->text());
    Proc_cadLogradouro->setString(5, form->edtAntiga->text());
    Proc_cadLogradouro->setInteger(6, cidade);
    Proc_cadLogradouro->setInteger(7, acesso::IdUsuarioAtual());
    Proc_cadLogradouro->setInteger(8, bairroFim);
    Proc_cadLogradouro->exec();

    ui::information(QStringLiteral("Logradouro cadastrado com sucesso!"));
    AtualizaListaRuas();
    // The window stays open with its boxes, for a further street.
}

// Makes every later reader of the street list (the next client window, the
// console's pickup address) see the server's current rows. A failing fetch
// leaves the list closed; its next reader opens it.
void TfrmCadLogradouro::AtualizaListaRuas()
{
    DMBUSCA->CdsListaRuabairro->close();
    DMBUSCA->CdsListaRuabairro->open();
}

void TfrmCadLogradouro::btnAtualizaClick()
{
    AtualizaListaRuas();
}

void TfrmCadLogradouro::btnCancelaClick()
{
    close();
}
