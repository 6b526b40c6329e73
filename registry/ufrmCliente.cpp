#include "registry/ufrmCliente.h"
#include "ui_ufrmCliente.h"

#include "data/UDM.h"
#include "data/UDMBUSCA.h"
#include "data/services/acesso.h"
#include "data/services/cadastro.h"
#include "data/services/cliente.h"
#include "data/services/listas.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/db/directstatement.h"
#include "platform/backend/errors.h"
#include "platform/dbui/gridlink.h"
#include "platform/db/likepattern.h"
#include "platform/db/procedurecomponent.h"
#include "platform/ui/controls.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "registry/estado.h"
#include "registry/ufrmcadLogradouro.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <iterator>

TfrmCliente *frmCliente = nullptr;

namespace {

// The four grids show the same columns; RecNo on grey.
QVector<db::GridLink::Column> colunasCliente()
{
    const Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    return {
        {QStringLiteral("RecNo"), QStringLiteral("RecNo"), esquerda, esquerda, QColor(Qt::lightGray)},
        {QStringLiteral("TELEFONE"), QStringLiteral("Telefone"), esquerda, esquerda, QColor()},
        {QStringLiteral("NOME"), QStringLiteral("Nome"), esquerda, esquerda, QColor()},
        {QStringLiteral("endereco"), QStringLiteral("Endereço"), esquerda, esquerda, QColor()},
        {QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), esquerda, esquerda, QColor()},
        {QStringLiteral("CATEGORIA_TELEFONE"), QStringLiteral("Categoria telefone"), esquerda, esquerda, QColor()},
        {QStringLiteral("USUARIO"), QStringLiteral("Atendente"), esquerda, esquerda, QColor()},
        {QStringLiteral("DATACAD"), QStringLiteral("Data"), esquerda, esquerda, QColor()},
    };
}

bool colunaDeTexto(const db::FieldDef &campo)
{
    return !campo.calculated
        && (campo.type == db::FieldType::String || campo.type == db::FieldType::FixedString
            || campo.type == db::FieldType::WideString);
}

// A search by the beginning of a name or an address: from four characters
// on, the query runs anew and `total` shows how many clients it found. The
// typed text is matched literally ("50%" is no wildcard). A search that
// fails leaves its grid empty and so its count empty too.
// An id column of a list or of the lookup: a null is "not informed", 0, as
// the procedures take it (a street registered without a neighbourhood).
qint32 idOuZero(const db::Field &campo)
{
    return campo.isNull() ? 0 : campo.valueAsInteger();
}

// The street list's own entry (RuaBairro) for a street, or an empty text when
// the list holds no such street. The list's current row does not move.
QString entradaDaRua(db::CachedQuery *ruas, qint32 idLogradouro)
{
    if (idLogradouro == 0)
        return QString();
    ruas->open();   // nothing happens when it is open already
    const int colunaId = ruas->fieldIndex(QStringLiteral("id_logradouro"));
    const int colunaTexto = ruas->fieldIndex(QStringLiteral("RuaBairro"));
    if (colunaId < 0 || colunaTexto < 0)
        return QString();
    for (int linha = 0; linha < ruas->recordCount(); ++linha) {
        const QVariant id = ruas->value(linha, colunaId);
        if (!id.isNull() && id.toLongLong() == idLogradouro)
            return ruas->value(linha, colunaTexto).toString();
    }
    return QString();
}

void consultaPorInicio(const QString &inicio, db::CachedQuery *consulta, QLabel *total)
{
    if (inicio.size() < 4)
        return;
    consulta->close();
    total->clear();
    consulta->setParamString(0, db::likePrefix(inicio, DM->SQLConnection().backend()));
    consulta->open();
    total->setText(QString::number(consulta->recordCount()));
    // A screen reader hears what the figure counts, not a bare number.
    total->setAccessibleName(QStringLiteral("%1 clientes encontrados").arg(consulta->recordCount()));
}

} // namespace

TfrmCliente::TfrmCliente(QWidget *parent)
    : QDialog(parent)
    , form(std::make_unique<Ui::TfrmCliente>())
{
    form->setupUi(this);

    QStyle *estilo = style();
    form->ac_Novo->setIcon(estilo->standardIcon(QStyle::SP_FileIcon));
    form->ac_Filtra->setIcon(estilo->standardIcon(QStyle::SP_FileDialogContentsView));
    form->ac_Lista->setIcon(estilo->standardIcon(QStyle::SP_FileDialogListView));
    form->ac_Cnome->setIcon(estilo->standardIcon(QStyle::SP_FileDialogInfoView));
    form->ac_cEndereco->setIcon(estilo->standardIcon(QStyle::SP_DirHomeIcon));
    form->btnCadlogradouro->setIcon(estilo->standardIcon(QStyle::SP_FileDialogNewFolder));
    form->PageControl1->setTabVisible(form->PageControl1->indexOf(form->tbEstatisticas), false);

    proc_CadCliente = new db::ProcedureComponent(DM->SQLConnection(), QStringLiteral("proc_CadCliente"),
                                                 QStringLiteral("PROC_CAD_CLIENTE"), this);
    proc_CadCliente->addParam(QStringLiteral("TELEFONE"), db::ParamType::Integer);
    proc_CadCliente->addParam(QStringLiteral("NOME"), db::ParamType::String, 80);
    proc_CadCliente->addParam(QStringLiteral("ID_LOGRADOURO"), db::ParamType::Integer);
    proc_CadCliente->addParam(QStringLiteral("NUMERO"), db::ParamType::String, 10);
    proc_CadCliente->addParam(QStringLiteral("COMPLEMENTO"), db::ParamType::String, 60);
    proc_CadCliente->addParam(QStringLiteral("ANTIGA"), db::ParamType::String, 50);
    proc_CadCliente->addParam(QStringLiteral("ID_BAIRRO"), db::ParamType::Integer);
    proc_CadCliente->addParam(QStringLiteral("ID_CIDADE"), db::ParamType::Integer);
    proc_CadCliente->addParam(QStringLiteral("UF"), db::ParamType::String, 2);
    proc_CadCliente->addParam(QStringLiteral("CEP"), db::ParamType::String, 20);
    proc_CadCliente->addParam(QStringLiteral("ID_CATEGORIA"), db::ParamType::Integer);
    proc_CadCliente->addParam(QStringLiteral("ID_USUARIO"), db::ParamType::Integer);
    proc_CadCliente->addParam(QStringLiteral("Referencia"), db::ParamType::String, 300);
    proc_CadCliente->addParam(QStringLiteral("VERSAO"), db::ParamType::Integer);
    QryClienteAtual = new db::DirectStatement(DM->SQLConnection(), QStringLiteral("QryClienteAtual"), this);
    QryClienteAtual->setText(QStringLiteral(
        "select top 1 nome, versao from VW_CONSULTA_CLIENTE_TEL where fone= :aTelefone order by id_cliente desc"));

    dsCliente = new db::GridLink(DMBUSCA->CdsCliente, this);
    dsListaUltimos1000 = new db::GridLink(DMBUSCA->CdsListaUltimos1000cad, this);
    dsClienteEndereco = new db::GridLink(DMBUSCA->CdsclienteEndereco, this);
    dsClienteNome = new db::GridLink(DMBUSCA->CdsClienteNome, this);
    ligaGrade(form->DBGrid2, dsCliente);
    ligaGrade(form->grdListaCliente, dsListaUltimos1000);
    ligaGrade(form->DBGrid1, dsClienteEndereco);
    ligaGrade(form->grdNome, dsClienteNome);

    ui::makeDigitsOnly(form->edtTelefone);
    ui::makePickList(form->cbbEndereco);
    ui::makePickList(form->cbbCategoriaTelefone);
    ui::installEnterMovesFocus(this);
    ui::installEscCloses(this);

    ui::on(form->ac_Novo, &QAction::triggered, this, [this] { form->PageControl1->setCurrentWidget(form->tbCliente); });
    ui::on(form->ac_Filtra, &QAction::triggered, this, [this] { form->PageControl1->setCurrentWidget(form->tbFiltra); });
    ui::on(form->ac_Lista, &QAction::triggered, this, [this] { form->PageControl1->setCurrentWidget(form->tbLista); });
    ui::on(form->ac_Cnome, &QAction::triggered, this,
           [this] { form->PageControl1->setCurrentWidget(form->tbConsultaNome); });
    ui::on(form->ac_cEndereco, &QAction::triggered, this,
           [this] { form->PageControl1->setCurrentWidget(form->tbConsultaEndereco); });
    QObject::connect(form->PageControl1, &QTabWidget::currentChanged, this,
                     [this](int index) { ui::guarded([this, index] { PageControl1Change(index); }); });

    ui::on(form->edtTelefone, &QLineEdit::textChanged, this, [this] { edtTelefoneChange(); });
    ui::onExit(form->cbbEndereco, [this] { cbbEnderecoExit(); });
    ui::onExit(form->cbbCategoriaTelefone, [this] { cbbCategoriaTelefoneExit(); });
    ui::on(form->btnCadastrar, &QPushButton::clicked, this, [this] { btnCadastrarClick(); });
    ui::on(form->btnCadlogradouro, &QPushButton::clicked, this, [this] { btnCadlogradouroClick(); });
    ui::on(form->btnAtualiza, &QPushButton::clicked, this, [this] { btnAtualizaClick(); });
    ui::on(form->btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });

    ui::on(form->Edtconsultanome, &QLineEdit::textChanged, this, [this] { EdtconsultanomeChange(); });
    ui::on(form->btnConsultaCliente, &QPushButton::clicked, this, [this] { btnConsultaClienteClick(); });
    ui::on(form->BtnconsultaEnderco, &QPushButton::clicked, this, [this] { BtnconsultaEndercoClick(); });
    ui::on(form->btnConsulta, &QPushButton::clicked, this, [this] { btnConsultaClick(); });
    ui::on(form->lblDesativarFiltro, &QLabel::linkActivated, this, [this] { lblDesativarFiltroClick(); });

    ui::guarded([this] { FormCreate(); });
}

TfrmCliente::~TfrmCliente() = default;

void TfrmCliente::ligaGrade(QTableView *grade, db::GridLink *link)
{
    link->setColumns(colunasCliente());
    link->attach(grade);
    grade->setWordWrap(false);
    grade->verticalHeader()->setDefaultSectionSize(grade->fontMetrics().height() + 6);
    grade->horizontalHeader()->setStretchLastSection(true);
    const int larguras[] = {50, 90, 260, 320, 180, 140, 100};   // the date column takes the rest
    for (int coluna = 0; coluna < int(std::size(larguras)); ++coluna)
        grade->setColumnWidth(coluna, larguras[coluna]);
}

void TfrmCliente::FormCreate()
{
    // The filter criteria: the declared text columns of the client file.
    QStringList criterios;
    for (const db::FieldDef &campo : DMBUSCA->CdsCliente->declaredFields())
        if (colunaDeTexto(campo))
            criterios << campo.name;
    form->cbbCriterio->clear();
    form->cbbCriterio->addItems(criterios);
    form->cbbCriterio->setCurrentIndex(-1);
    form->cbbCriterio->clearEditText();

    form->PageControl1->setCurrentWidget(form->tbCliente);
    form->edtTelefone->setFocus();   // the first control, not the page tabs

    // A non-empty phone is a change of the box: the phone rule runs now.
    if (auto *telefoneConsole = ui::mainWindowChild<QLineEdit>("edtTelefone"))
        form->edtTelefone->setText(telefoneConsole->text());

    ui::replaceItems(form->cbbEndereco, ui::sortedItems(CarregaRuasBairros()));
    ui::replaceItems(form->cbbCategoriaTelefone, CarregaCategoriasTelefone());
}

void TfrmCliente::FormClose()
{
    DMBUSCA->CdsClienteNome->close();
    DMBUSCA->CdsclienteEndereco->close();
    DMBUSCA->CdsCliente->close();
}

void TfrmCliente::done(int result)
{
    ui::guarded([this] { FormClose(); });
    QDialog::done(result);
}

void TfrmCliente::PageControl1Change(int index)
{
    QWidget *pagina = form->PageControl1->widget(index);
    if (pagina == form->tbFiltra)
        tbFiltraShow();
    else if (pagina == form->tbLista)
        tbListaShow();
    else if (pagina == form->tbConsultaEndereco)
        tbConsultaEnderecoShow();
}

void TfrmCliente::tbFiltraShow()
{
    DMBUSCA->CdsCliente->open();
}

void TfrmCliente::tbListaShow()
{
    // Fetched once per run: clients registered later do not appear here.
    DMBUSCA->CdsListaUltimos1000cad->open();
}

void TfrmCliente::tbConsultaEnderecoShow()
{
    DMBUSCA->CdsClienteNome->close();
}

void TfrmCliente::edtTelefoneChange()
{
    const QString telefone = form->edtTelefone->text();
    if (telefone.size() < 8)
        return;
    const TCliente cliente = BuscaClienteTelefone(telefone);
    // The lookup sets both combos' texts: what an exit resolved no longer
    // stands for them, even where the text comes out the same.
    m_endereco.limpa();
    m_categoria.limpa();
    m_enderecoCliente.limpa();
    m_categoriaCliente.limpa();

    // The client's own keys, from the row the lookup left open: they stand
    // for the two combos while these show what the lookup set, so that a
    // client saved again keeps its street, neighbourhood, city and category
    // without the operator choosing them again.
    db::DirectStatement *achado = DMBUSCA->QryConsultaCliente;
    IdsEndereco idsCliente;
    qint32 categoriaCliente = 0;
    QString enderecoCliente = cliente.NomeLogradouro;
    if (!achado->isEmpty()) {
        idsCliente.logradouro = idOuZero(achado->field(QStringLiteral("id_logradouro")));
        idsCliente.bairro = idOuZero(achado->field(QStringLiteral("id_bairro")));
        idsCliente.cidade = idOuZero(achado->field(QStringLiteral("id_cidade")));
        categoriaCliente = idOuZero(achado->field(QStringLiteral("id_categoria")));
        // The street list's entry, which a registration finds in the list;
        // the bare street name begins none.
        const QString entrada = entradaDaRua(DMBUSCA->CdsListaRuabairro, idsCliente.logradouro);
        if (!entrada.isEmpty())
            enderecoCliente = entrada;
    }

    // Every box the client has; a phone without a client empties them all,
    // so nothing of the previous client goes with the new phone.
    form->edtCliente->setText(cliente.Nome);
    form->edtLogradouro->setText(cliente.Logradouro);
    form->cbbEndereco->setEditText(enderecoCliente);
    form->edtNumero->setText(cliente.Numero);
    form->edtAntiga->setText(cliente.Antiga);
    form->edtComplemento->setText(cliente.Complemento);
    form->edtBairro->setText(cliente.Bairro);
    form->edtCidade->setText(cliente.Cidade);
    form->edtUf->setText(cliente.UF);
    form->edtCep->setText(cliente.Cep);
    form->cbbCategoriaTelefone->setEditText(cliente.CategoriaTelefone);
    form->edtReferencia->setText(cliente.PontoReferencia);

    m_telefoneMostrado = telefone;
    m_versaoMostrada = achado->isEmpty() ? 0 : idOuZero(achado->field(QStringLiteral("versao")));
    if (!achado->isEmpty()) {
        m_idsCliente = idsCliente;
        m_idCategoriaCliente = categoriaCliente;
        m_enderecoCliente.marca(form->cbbEndereco->currentText());
        m_categoriaCliente.marca(form->cbbCategoriaTelefone->currentText());
    }
}

void TfrmCliente::cbbEnderecoExit()
{
    if (!ui::entrySelected(form->cbbEndereco))
        return;
    db::CachedQuery *ruas = DMBUSCA->CdsListaRuabairro;
    ruas->open();
    if (!ruas->locate(QStringLiteral("RuaBairro"), ui::selectedEntry(form->cbbEndereco)))
        return;
    m_endereco.limpa();
    m_enderecoCliente.limpa();
    form->cbbEndereco->setEditText(ruas->field(QStringLiteral("Nome_logradouro")).asString());
    // A street without a neighbourhood (or city) sends 0, "not informed".
    IdLogradouroCadCliente = ruas->field(QStringLiteral("id_logradouro")).valueAsInteger();
    IdCidadeCadCliente = idOuZero(ruas->field(QStringLiteral("id_cidade")));
    IdBairroCadCliente = idOuZero(ruas->field(QStringLiteral("id_bairro")));
    // The ids stand for the street while the combo shows the name set here.
    m_endereco.marca(form->cbbEndereco->currentText());
    form->edtLogradouro->setText(ruas->field(QStringLiteral("LOGRADOURO")).asString());
    form->edtBairro->setText(ruas->field(QStringLiteral("bairro")).asString());
    form->edtCidade->setText(ruas->field(QStringLiteral("Cidade")).asString());
    form->edtCep->setText(ruas->field(QStringLiteral("cep")).asString());
    form->edtUf->setText(ruas->field(QStringLiteral("uf")).asString());
    form->edtReferencia->setText(ruas->field(QStringLiteral("referencia")).asString());
    ui::information(QStringLiteral("id do logradouro é ") + QString::number(IdLogradouroCadCliente));
    ui::information(QStringLiteral("id_cidade") + QString::number(IdCidadeCadCliente));
}

void TfrmCliente::cbbCategoriaTelefoneExit()
{
    if (!ui::entrySelected(form->cbbCategoriaTelefone))
        return;
    db::CachedQuery *categorias = DMBUSCA->CdsCategoriaTelefone;
    categorias->open();
    if (!categorias->locate(QStringLiteral("CATEGORIA_TELEFONE"), ui::selectedEntry(form->cbbCategoriaTelefone)))
        return;
    m_categoria.limpa();
    m_categoriaCliente.limpa();
    IdCategoriaCadCliente = categorias->field(QStringLiteral("id_categoria")).valueAsInteger();
    form->cbbCategoriaTelefone->setEditText(categorias->field(QStringLiteral("categoria_telefone")).asString());
    m_categoria.marca(form->cbbCategoriaTelefone->currentText());
    ui::information(QStringLiteral("var k ") + QString::number(IdCategoriaCadCliente));
}

// The ids a registration sends for a combo: those its exit resolved while
// the combo still shows the text the exit set, or the client's own while it
// shows the text the phone lookup set; otherwise the combo is resolved now
// from its text by the rule of its exit (the ids found are kept as its exit
// would keep them), or the registration is refused. An empty combo sends 0,
// "not informed".
TfrmCliente::IdsEndereco TfrmCliente::ResolveEndereco()
{
    const QString texto = form->cbbEndereco->currentText();
    if (m_endereco.vale(texto))
        return {IdLogradouroCadCliente, IdBairroCadCliente, IdCidadeCadCliente};
    if (m_enderecoCliente.vale(texto))
        return m_idsCliente;
    if (texto.isEmpty())
        return {0, 0, 0};
    db::CachedQuery *ruas = DMBUSCA->CdsListaRuabairro;
    registro::localizaParaCadastro(ruas, QStringLiteral("RuaBairro"), texto,
                                   QStringLiteral("O endereço \"%1\" não está na lista de ruas: escolha um endereço da lista."));
    IdsEndereco ids;
    ids.logradouro = ruas->field(QStringLiteral("id_logradouro")).valueAsInteger();
    ids.cidade = idOuZero(ruas->field(QStringLiteral("id_cidade")));
    ids.bairro = idOuZero(ruas->field(QStringLiteral("id_bairro")));
    IdLogradouroCadCliente = ids.logradouro;
    IdCidadeCadCliente = ids.cidade;
    IdBairroCadCliente = ids.bairro;
    m_endereco.marca(texto);
    return ids;
}

qint32 TfrmCliente::ResolveCategoria()
{
    const QString texto = form->cbbCategoriaTelefone->currentText();
    if (m_categoria.vale(texto))
        return IdCategoriaCadCliente;
    if (m_categoriaCliente.vale(texto))
        return m_idCategoriaCliente;
    if (texto.isEmpty())
        return 0;
    db::CachedQuery *categorias = DMBUSCA->CdsCategoriaTelefone;
    registro::localizaParaCadastro(categorias, QStringLiteral("CATEGORIA_TELEFONE"), texto,
                                   QStringLiteral("A categoria \"%1\" não está na lista de categorias de telefone."));
    IdCategoriaCadCliente = categorias->field(QStringLiteral("id_categoria")).valueAsInteger();
    m_categoria.marca(texto);
    return IdCategoriaCadCliente;
}

void TfrmCliente::btnCadastrarClick()
{
    // Everything is checked before anything is sent. The phone goes back to
    // the console, which holds nine digits at most (a mobile).
    if (form->edtTelefone->text().size() > 9)
        throw core::Refusal(QStringLiteral("O campo Telefone aceita no máximo 9 dígitos (tem %1).")
                                .arg(form->edtTelefone->text().size()));
    const qint32 telefone = core::textToInteger(form->edtTelefone->text());
    cadastro::verificaTamanho(QStringLiteral("Cliente"), form->edtCliente->text(), 80);
    cadastro::verificaTamanho(QStringLiteral("Número"), form->edtNumero->text(), 10);
    cadastro::verificaTamanho(QStringLiteral("Complemento"), form->edtComplemento->text(), 60);
    cadastro::verificaTamanho(QStringLiteral("Antiga"), form->edtAntiga->text(), 50);
    cadastro::verificaTamanho(QStringLiteral("Uf"), form->edtUf->text(), 2);
    cadastro::verificaTamanho(QStringLiteral("Cep"), form->edtCep->text(), 20);
    cadastro::verificaTamanho(QStringLiteral("Refencia"), form->edtReferencia->text(), 300);
    const IdsEndereco endereco = ResolveEndereco();
    const qint32 categoria = ResolveCategoria();

    proc_CadCliente->setInteger(0, telefone);
    proc_CadCliente->setString(1, form->edtCliente->text());
    proc_CadCliente->setInteger(2, endereco.logradouro);
    proc_CadCliente->setString(3, form->edtNumero->text());
    proc_CadCliente->setString(4, form->edtComplemento->text());
    proc_CadCliente->setString(5, form->edtAntiga->text());
    proc_CadCliente->setInteger(6, endereco.bairro);
    proc_CadCliente->setInteger(7, endereco.cidade);
    proc_CadCliente->setString(8, form->edtUf->text());
    proc_CadCliente->setString(9, form->edtCep->text());
    proc_CadCliente->setInteger(10, categoria);
    proc_CadCliente->setInteger(11, acesso::IdUsuarioAtual());
    proc_CadCliente->setString(12, form->edtReferencia->text());
    // The version of the client this window showed for this phone; a phone
    // not looked up here showed none.
    qint32 versao = form->edtTelefone->text() == m_telefoneMostrado ? m_versaoMostrada : 0;
    for (;;) {
        proc_CadCliente->setInteger(13, versao);
        try {
            proc_CadCliente->exec();
            break;
        } catch (const db::DbError &e) {
            if (!e.message().startsWith(registro::clienteGravadoEmOutraEstacao()))
                throw;
        }
        // Another station saved this phone's client after it was shown here:
        // nothing was written. Overwrite only when the operator says so, and
        // only the version now read (a further save in between asks again).
        const QString telefoneTexto = form->edtTelefone->text();
        const ClienteAtual atual = LeClienteAtual(telefoneTexto);
        const QString quem = atual.nome.isEmpty() ? QString()
                                                  : QStringLiteral(" (agora em nome de \"%1\")").arg(atual.nome);
        const QString oQue = versao == 0
            ? QStringLiteral("O telefone %1 foi cadastrado em outra estação depois de aberta esta tela%2.")
            : QStringLiteral("O cliente do telefone %1 foi gravado em outra estação depois de mostrado aqui%2.");
        if (!ui::confirm(oQue.arg(telefoneTexto, quem) + QStringLiteral("\n\nGravar por cima com os dados desta tela?")))
            return;   // the window stays as it is, nothing written
        versao = atual.versao;
    }

    ui::information(QStringLiteral("Pedido do cliente cadastrado com sucesso"));

    // Hand the phone back: the console's own phone rule finds the new client.
    if (auto *telefoneConsole = ui::mainWindowChild<QLineEdit>("edtTelefone")) {
        telefoneConsole->clear();
        telefoneConsole->setText(form->edtTelefone->text());
    }
    auto *pnPedido = ui::mainWindowChild<QWidget>("pnPedido");
    auto *edtSolicitante = ui::mainWindowChild<QWidget>("edtSolicitante");
    if (pnPedido && edtSolicitante && pnPedido->isVisible())
        edtSolicitante->setFocus();
    close();
}

// The phone's newest client as it stands now; version 0 when there is none.
TfrmCliente::ClienteAtual TfrmCliente::LeClienteAtual(const QString &telefone)
{
    QryClienteAtual->setString(QStringLiteral("aTelefone"), telefone);
    QryClienteAtual->open();
    ClienteAtual atual;
    if (!QryClienteAtual->isEmpty()) {
        atual.versao = idOuZero(QryClienteAtual->field(QStringLiteral("versao")));
        atual.nome = QryClienteAtual->field(QStringLiteral("nome")).asString();
    }
    QryClienteAtual->close();
    return atual;
}

void TfrmCliente::btnCadlogradouroClick()
{
    // The street list of cbbEndereco is not rebuilt: the next opening offers
    // a street registered there.
    AbreFormModal(frmCadLogradouro);
}

void TfrmCliente::btnAtualizaClick()
{
    repaint();
}

void TfrmCliente::btnCancelarClick()
{
    close();
}

void TfrmCliente::EdtconsultanomeChange()
{
    ConsultaNome();
}

// The Consulta button of the page Nome repeats that page's search.
void TfrmCliente::btnConsultaClienteClick()
{
    ConsultaNome();
}

void TfrmCliente::BtnconsultaEndercoClick()
{
    ConsultaEndereco();
}

void TfrmCliente::ConsultaNome()
{
    consultaPorInicio(form->Edtconsultanome->text(), DMBUSCA->CdsClienteNome, form->lbltotalnome);
}

void TfrmCliente::ConsultaEndereco()
{
    consultaPorInicio(form->edtconsultaEndereco->text(), DMBUSCA->CdsclienteEndereco, form->lblTotalendereco);
}

void TfrmCliente::btnConsultaClick()
{
    const QString criterio = form->cbbCriterio->currentText();
    const QString valor = form->edtvalor->text();
    if (criterio.isEmpty() || valor.isEmpty())
        return;
    db::CachedQuery *clientes = DMBUSCA->CdsCliente;
    clientes->open();
    if (clientes->fieldIndex(criterio) < 0)
        throw core::Refusal(QStringLiteral("Opção de filtro inválida: \"%1\" não é uma coluna da lista de clientes.")
                                .arg(criterio));
    // Runs over the rows in memory; the value is matched literally.
    clientes->setFilter(criterio, valor);
    form->lblTotal->setText(QString::number(clientes->recordCount()));
    form->lblTotal->setAccessibleName(QStringLiteral("%1 clientes encontrados").arg(clientes->recordCount()));
}

void TfrmCliente::lblDesativarFiltroClick()
{
    DMBUSCA->CdsCliente->clearFilter();
    form->lblTotal->setText(QStringLiteral("?"));
}
