#include "rental/ufrmRadioLocar.h"
#include "ui_ufrmRadioLocar.h"

#include "data/UDMBUSCA.h"
#include "data/services/acesso.h"
#include "data/services/locacao.h"
#include "data/udmLocacao.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/ui/controls.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "rental/comum.h"

#include <QListWidget>

#include <charconv>

TfrmRadioLocar *frmRadioLocar = nullptr;

namespace {

constexpr qint32 StatusLocado = 2;

// A box's number in extended precision, as the balance arithmetic wants it:
// "15,2" becomes the long double nearest to 15.2, not the double widened, so
// that S + P - V of two-decimal amounts comes out exact once rounded back to
// a double. Text that is no number fails as core::textToFloat fails.
long double textoParaExtendido(const QString &texto)
{
    const double aproximado = core::textToFloat(texto);
    QString normalizado = texto;
    normalizado.replace(core::programLocale().decimalPoint(), QLatin1String("."));
    const QByteArray bytes = normalizado.toLatin1();
    long double valor = 0;
    const auto [fim, erro] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), valor);
    if (erro != std::errc() || fim != bytes.constData() + bytes.size())
        return aproximado;
    return valor;
}

// Whether a payment box holds a number the balance can be reckoned with.
bool pagamentoConverte(const QString &texto)
{
    if (texto.isEmpty())
        return false;
    try {
        core::textToFloat(texto);
    } catch (const core::ConversionError &) {
        return false;
    }
    return true;
}

// Runs the rented-radio list anew on the server and shows it in `lista`.
void mostraRadiosLocados(QListWidget *lista)
{
    DMBUSCA->cdsRelRadioLocado->close();
    DMBUSCA->cdsRelRadioLocado->open();
    const QStringList radios = CarregaRadiosLocados();
    lista->clear();
    lista->addItems(radios);
    ui::fitListWidth(lista, 160);
}

} // namespace

TfrmRadioLocar::TfrmRadioLocar(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmRadioLocar>())
{
    ui->setupUi(this);

    aluguel::preparaCaixas(this,
                           {ui->edtMatricula, ui->edtMotoqueiro, ui->edtRadio, ui->edtSerialradio,
                            ui->edtcategoriaDiaria, ui->edtvalorlocacao, ui->edttotallocacao, ui->edt_ultimalocao,
                            ui->edttotallocacaomes, ui->edtlimitedebito, ui->edtproxlimite, ui->edtvalorpagamento,
                            ui->edtsaldoatual, ui->edtNovoSaldo, ui->edt_idCategoriaMotoqueiro},
                           {ui->edtMatricula, ui->edtRadio, ui->edtvalorpagamento});

    ui::on(ui->edtMatricula, &QLineEdit::textChanged, this, [this] { edtMatriculaChange(); });
    ui::on(ui->edtRadio, &QLineEdit::textChanged, this, [this] { edtRadioChange(); });
    ui::on(ui->edtvalorpagamento, &QLineEdit::textChanged, this, [this] { edtvalorpagamentoChange(); });
    ui::onExit(ui->edtvalorpagamento, [this] { edtvalorpagamentoExit(); });
    ui::on(ui->btnLocar, &QPushButton::clicked, this, [this] { btnLocarClick(); });
    ui::on(ui->Limpar, &QPushButton::clicked, this, [this] { LimparClick(); });
    ui::on(ui->btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });

    // Nothing is fetched at opening: the side list fills at the first tick.
    Timer1 = aluguel::iniciaTimer1(this, [this] { Timer1Timer(); });

    ui->edtMatricula->setFocus();
}

TfrmRadioLocar::~TfrmRadioLocar() = default;

// Runs at every change of the registration number; the six lookups run only
// once it has its four characters.
void TfrmRadioLocar::edtMatriculaChange()
{
    m_matriculaExibida.clear();
    m_semCategoria = false;
    const QString matricula = ui->edtMatricula->text();
    if (matricula.length() < 4)
        return;

    bool encontrado = false;
    const TMotoqueiro motoqueiro = BuscaMotoqueiro(matricula, &encontrado);
    if (encontrado) {
        ui->edtMotoqueiro->setText(motoqueiro.Nome);
        ui->edtcategoriaDiaria->setText(motoqueiro.Diaria);
        // Without a category there is no price: the box stays empty rather
        // than show a rental for nothing.
        ui->edtvalorlocacao->setText(motoqueiro.SemCategoria ? QString() : core::floatToText(motoqueiro.ValorCategoria));
        ui->edtlimitedebito->setText(core::floatToText(motoqueiro.LimiteDebito));
        m_semCategoria = motoqueiro.SemCategoria;
    }
    ui->edttotallocacao->setText(BuscaTotalLocacoes(matricula).Total);
    ui->edt_ultimalocao->setText(BuscaUltimaLocacao(matricula).UltimaLocacao);
    ui->edtproxlimite->setText(core::floatToText(BuscaProximoLimite(matricula).NovoLimite));
    const QString saldo = core::floatToText(BuscaSaldoMotoqueiro(matricula).Saldo);
    ui->edtsaldoatual->setText(saldo);
    ui->edtNovoSaldo->setText(saldo);
    ui->edttotallocacaomes->setText(BuscaTotalLocacaoMes(matricula).TotalMes);

    // Only now do all the boxes hold this courier's values. A payment typed
    // before the number changed is reckoned against this courier; one that
    // is no number leaves N = S here and is reported by "&Locar".
    if (encontrado) {
        m_matriculaExibida = matricula;
        if (!m_semCategoria && pagamentoConverte(ui->edtvalorpagamento->text()))
            edtvalorpagamentoChange();
    }
}

void TfrmRadioLocar::edtRadioChange()
{
    const QString radio = ui->edtRadio->text();
    const TRadio disponivel = VerificaRadioDisponivel(radio);
    if (radio.length() >= 3)
        ui->edtSerialradio->setText(disponivel.Serial);
}

// N = S + P - V, summed in extended precision and shown in the general form
// (15,2 and never 15,200000000000001).
void TfrmRadioLocar::edtvalorpagamentoChange()
{
    if (ui->edtvalorpagamento->text().isEmpty())
        return;
    const long double saldo = textoParaExtendido(ui->edtsaldoatual->text());
    const long double pagamento = textoParaExtendido(ui->edtvalorpagamento->text());
    const long double valor = textoParaExtendido(ui->edtvalorlocacao->text());
    ui->edtNovoSaldo->setText(core::floatToText(double(saldo + pagamento - valor)));
}

void TfrmRadioLocar::edtvalorpagamentoExit()
{
    if (ui->edtvalorpagamento->text().isEmpty())
        ui->edtvalorpagamento->setText(QStringLiteral("0"));
}

// The rental. The checks come first, every box they read converted before
// anything is asked; the new balance is reckoned afresh, in cents, from the
// boxes of the courier now in the registration box (the "Novo saldo" box only
// shows it). After the confirmation the rental, the new limit, the courier
// movement and the cash-book entry are written in one transaction, so a
// failure at any step leaves nothing written; pri_locacao checks the limit
// once more inside it. The messages and the console's board follow the
// commit.
void TfrmRadioLocar::btnLocarClick()
{
    if (m_matriculaExibida.isEmpty() || m_matriculaExibida != ui->edtMatricula->text())
        throw core::Refusal(QStringLiteral("Motoqueiro não localizado,verifique o numero da matricula !"));
    if (m_semCategoria)
        throw core::Refusal(QStringLiteral("Motoqueiro sem categoria de diária cadastrada: "
                                           "não há valor para a locação !"));

    // An empty payment is a payment of 0, shown as such.
    if (ui->edtvalorpagamento->text().isEmpty())
        ui->edtvalorpagamento->setText(QStringLiteral("0"));
    core::textToInteger(ui->edtMatricula->text());
    core::textToInteger(ui->edtRadio->text());
    const double pagamento = core::textToFloat(ui->edtvalorpagamento->text());
    core::textToInteger(ui->edtvalorpagamento->text());   // the cash book takes it whole
    if (pagamento < 0)
        throw core::Refusal(QStringLiteral("O valor do pagamento não pode ser negativo !"));
    const double valor = core::textToFloat(ui->edtvalorlocacao->text());
    const double saldo = core::textToFloat(ui->edtsaldoatual->text());
    const double limite = core::textToFloat(ui->edtlimitedebito->text());
    if (valor <= 0)
        core::textToFloat(ui->edtproxlimite->text());   // becomes the limit

    const qint64 novoSaldo = aluguel::centavos(saldo) + aluguel::centavos(pagamento) - aluguel::centavos(valor);
    ui->edtNovoSaldo->setText(core::floatToText(double(novoSaldo) / 100.0));
    if (-novoSaldo > aluguel::centavos(limite))
        throw core::Refusal(QStringLiteral("Limite do motoqueiro insuficiente para uma nova locação !"));

    VerificaMotoqueiroComRadio(ui->edtMatricula->text());
    VerificaRadioDisponivel(ui->edtRadio->text());

    if (!ui::confirm(QStringLiteral("Deseja concluir a locação ?")))
        return;

    {
        db::Transaction transacao(dmLocacao->qryIdLocacao->connection());
        GravaLocacao();
        GravaNovoLimite();
        LancaMovimentoMotoqueiro();
        LancaCaixa();
        transacao.commit();
    }

    ui::information(QStringLiteral("locacão realizada com sucesso !"));
    AtualizaPainelPrincipal();
    if (valor > 0)
        ui::information(QStringLiteral("LANCEI COMO  DEBITO para esse camarada falo !!!! "));
    else
        ui::information(QStringLiteral("lancamento normal "));
    LimpaCampos();
}

// pri_locacao returns the new rental's identity as ID_LOCACAO. Without it the
// rental stops here (the transaction is rolled back), so that no movement is
// ever tied to another rental.
void TfrmRadioLocar::GravaLocacao()
{
    IdLocacaoAtual = 0;
    db::DirectStatement *qry = dmLocacao->qryIdLocacao;
    qry->close();
    qry->clearText();
    qry->setText(QStringLiteral("exec pri_locacao :aRadio,:aMatricula,:aUsuario,:aCategoria,:aPagamento,:aValor,:aStatus "));
    qry->setIntegerText(QStringLiteral("aRadio"), ui->edtRadio->text());
    qry->setIntegerText(QStringLiteral("aMatricula"), ui->edtMatricula->text());
    qry->setInteger(QStringLiteral("aUsuario"), acesso::IdUsuarioAtual());
    qry->setIntegerText(QStringLiteral("aCategoria"), ui->edt_idCategoriaMotoqueiro->text());
    qry->setFloatText(QStringLiteral("aPagamento"), ui->edtvalorpagamento->text());
    qry->setFloatText(QStringLiteral("aValor"), ui->edtvalorlocacao->text());
    qry->setInteger(QStringLiteral("aStatus"), StatusLocado);
    qry->openWrite();
    if (qry->isEmpty())
        throw core::Refusal(QStringLiteral("A locação não foi registrada: o servidor não devolveu o número da locação."));
    qry->first();
    const db::Field id = qry->field(QStringLiteral("ID_LOCACAO"));
    if (id.isNull())
        throw core::Refusal(QStringLiteral("A locação não foi registrada: o servidor não devolveu o número da locação."));
    IdLocacaoAtual = id.valueAsInteger();
}

// A rental that costs nothing makes the next limit the courier's debit limit.
void TfrmRadioLocar::GravaNovoLimite()
{
    if (core::textToFloat(ui->edtvalorlocacao->text()) > 0)
        return;
    db::DirectStatement *qry = dmLocacao->qryAtualizaLimiteMotoqueiro;
    qry->close();
    qry->clearText();
    qry->setText(QStringLiteral("update tb_motoqueiro set vl_limite_debito =:aLimite where nr_matricula =:aMotoqueiro"));
    qry->setIntegerText(QStringLiteral("aMotoqueiro"), ui->edtMatricula->text());
    qry->setFloatText(QStringLiteral("aLimite"), ui->edtproxlimite->text());
    qry->exec();
}

// A rental with a price posts the debit of the price; one without posts the
// payment.
void TfrmRadioLocar::LancaMovimentoMotoqueiro()
{
    const double valor = core::textToFloat(ui->edtvalorlocacao->text());
    if (valor > 0)
        GravaMovimentoMotoqueiro(ui->edtMatricula->text(), IdLocacaoAtual, TMovimentoMotoqueiro::DebitoLocacao, valor);
    else
        GravaMovimentoMotoqueiro(ui->edtMatricula->text(), IdLocacaoAtual, TMovimentoMotoqueiro::Pagamento,
                                 core::textToFloat(ui->edtvalorpagamento->text()));
}

// Only a payment greater than zero, read as a whole number, goes to the cash
// book.
void TfrmRadioLocar::LancaCaixa()
{
    if (core::textToInteger(ui->edtvalorpagamento->text()) <= 0)
        return;
    GravaMovimentoCaixa(ui->edtMatricula->text(), core::textToFloat(ui->edtvalorpagamento->text()));
}

// Rebuilds the console's radio board from a fresh run of the rented-radio
// list. Without a console (a window shown on its own) there is no board.
void TfrmRadioLocar::AtualizaPainelPrincipal()
{
    if (QListWidget *painel = ui::mainWindowChild<QListWidget>("lstMotoqueiroRadio"))
        mostraRadiosLocados(painel);
}

// Empties every edit box, registration number first; each change runs its
// own handling, which does nothing for an empty box. The rental category
// stays. The focus goes to the registration box before anything is emptied:
// a payment box that still had it (the button pressed by its accelerator) is
// left while it holds the payment, so its exit does not put "0" into the
// emptied window and reckon a balance from empty boxes.
void TfrmRadioLocar::LimpaCampos()
{
    ui->edtMatricula->setFocus();
    for (QLineEdit *edit : {ui->edtMatricula, ui->edtMotoqueiro, ui->edtRadio, ui->edtSerialradio,
                            ui->edtcategoriaDiaria, ui->edtvalorlocacao, ui->edttotallocacao,
                            ui->edt_ultimalocao, ui->edttotallocacaomes, ui->edtlimitedebito,
                            ui->edtproxlimite, ui->edtvalorpagamento, ui->edtsaldoatual,
                            ui->edtNovoSaldo})
        edit->clear();
}

void TfrmRadioLocar::LimparClick()
{
    LimpaCampos();
}

void TfrmRadioLocar::btnCancelarClick()
{
    reject();
}

void TfrmRadioLocar::Timer1Timer()
{
    mostraRadiosLocados(ui->lstRadioLocado);
}
