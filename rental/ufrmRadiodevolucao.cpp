#include "rental/ufrmRadiodevolucao.h"
#include "ui_ufrmRadiodevolucao.h"

#include "data/services/acesso.h"
#include "data/services/listas.h"
#include "data/services/locacao.h"
#include "data/udmLocacao.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/messages.h"
#include "rental/comum.h"

#include <QListWidget>

TfrmRadioDevolucao *frmRadioDevolucao = nullptr;

namespace {

constexpr qint32 StatusDevolvido = 5;

// The radio number as the boards show it: three digits, "007".
QString numeroDoRadio(const QString &radio)
{
    bool numero = false;
    const int n = radio.toInt(&numero);
    return numero && n >= 0 ? QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) : radio;
}

} // namespace

TfrmRadioDevolucao::TfrmRadioDevolucao(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmRadioDevolucao>())
{
    ui->setupUi(this);

    aluguel::preparaCaixas(this,
                           {ui->edtMatricula, ui->edtMotoqueiro, ui->edtRadio, ui->edtSerialradio,
                            ui->edtcategoriaDiaria, ui->edtvalorlocacao, ui->edttotallocacao, ui->edtultimalocao,
                            ui->edttotallocacaomes, ui->edtlimitedebito, ui->edtvalorpagamento},
                           {ui->edtMatricula, ui->edtRadio, ui->edtvalorpagamento});

    ui::on(ui->edtMatricula, &QLineEdit::textChanged, this, [this] { edtMatriculaChange(); });
    ui::on(ui->edtvalorpagamento, &QLineEdit::textChanged, this, [this] { edtvalorpagamentoChange(); });
    ui::on(ui->btnLocar, &QPushButton::clicked, this, [this] { btnLocarClick(); });
    ui::on(ui->btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    ui::on(ui->btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });

    ui->lstRadioLocado->addItems(CarregaPainelRadios());

    Timer1 = aluguel::iniciaTimer1(this, [this] { Timer1Timer(); });

    ui->edtMatricula->setFocus();
}

TfrmRadioDevolucao::~TfrmRadioDevolucao() = default;

// Runs at every change of the registration number, whatever its length; the
// open rental's boxes are filled only for a four-character number.
void TfrmRadioDevolucao::edtMatriculaChange()
{
    m_matriculaLocacao.clear();
    IdLocacaoAtual = 0;
    const QString matricula = ui->edtMatricula->text();

    bool encontrada = false;
    const TDevolucaoRadio devolucao = BuscaDevolucaoRadio(matricula, &encontrada);
    if (matricula.length() == 4 && encontrada) {
        ui->edtMotoqueiro->setText(devolucao.Motoqueiro);
        ui->edtRadio->setText(numeroDoRadio(devolucao.Radio));
        ui->edtSerialradio->setText(devolucao.Serial);
        ui->edtcategoriaDiaria->setText(devolucao.CategoriaDiaria);
        ui->edtvalorlocacao->setText(core::floatToText(devolucao.ValorLocacao));
        ui->edtlimitedebito->setText(core::floatToText(devolucao.LimiteDebito));
        IdLocacaoAtual = devolucao.IdLocacao;
        m_saldoCentavos = aluguel::centavos(BuscaSaldoMotoqueiro(matricula).Saldo);
        ui->edtsaldoatual->setText(core::floatToText(double(m_saldoCentavos) / 100.0));
        m_matriculaLocacao = matricula;
        try {
            edtvalorpagamentoChange();
        } catch (const core::ConversionError &) {
            // a payment that is no number: "&Devolver" reports it
        }
    } else {
        // The balance boxes belong to the open rental of the number typed.
        ui->edtsaldoatual->clear();
        ui->edtNovoSaldo->clear();
    }
    ui->edttotallocacao->setText(BuscaTotalLocacoes(matricula).Total);
    ui->edttotallocacaomes->setText(BuscaTotalLocacaoMes(matricula).TotalMes);
    ui->edtultimalocao->setText(BuscaUltimaLocacao(matricula).UltimaLocacao);
}

// "Novo saldo": the balance after the return, the current balance plus the
// payment typed (an empty box pays 0). A payment that is no number stops
// with a conversion error and leaves it as it was.
void TfrmRadioDevolucao::edtvalorpagamentoChange()
{
    if (m_matriculaLocacao.isEmpty())
        return;
    const QString texto = ui->edtvalorpagamento->text();
    const double pagamento = texto.isEmpty() ? 0.0 : core::textToFloat(texto);
    ui->edtNovoSaldo->setText(core::floatToText(double(m_saldoCentavos + aluguel::centavos(pagamento)) / 100.0));
}

// The return. It acts only on the open rental found for the number now in
// the box. The return, the courier movement and the cash-book entry are
// written in one transaction; the messages and the receipt question follow
// the commit.
void TfrmRadioDevolucao::btnLocarClick()
{
    if (ui->edtvalorpagamento->text().isEmpty())
        ui->edtvalorpagamento->setText(QStringLiteral("0"));
    const double pagamento = core::textToFloat(ui->edtvalorpagamento->text());

    if (m_matriculaLocacao.isEmpty() || m_matriculaLocacao != ui->edtMatricula->text())
        throw core::Refusal(QStringLiteral("Nenhuma locação em aberto para a matricula informada !"));

    if (ui::confirm(QStringLiteral("Deseja devolver o Rádio ?"))) {
        {
            db::Transaction transacao(dmLocacao->QryLancaDevoluca->connection());
            GravaDevolucao(core::textToInteger(ui->edtvalorpagamento->text()));
            LancaMovimentoMotoqueiro(pagamento);
            if (pagamento > 0)
                LancaCaixa(pagamento);
            transacao.commit();
        }
        ui::information(QStringLiteral("Devolulção cadastrada com sucesso !"));
        if (pagamento > 0) {
            ui::information(QStringLiteral("inserindo no caixa "));
            if (ui::confirm(QStringLiteral("Deseja imprimir um comprovante de pagamento para o Motoqueiro ?")))
                ui::information(QStringLiteral("Implemtação futura"));
        }
        LimpaCampos();
    }
    LimpaCampos();
}

void TfrmRadioDevolucao::GravaDevolucao(qint32 pagamento)
{
    db::DirectStatement *qry = dmLocacao->QryLancaDevoluca;
    qry->close();
    qry->clearText();
    qry->setText(QStringLiteral("exec pri_devolucao :aIdLocacao,:aUsuario,:aVlpagamento,:aIdstatusRadio"));
    qry->setInteger(QStringLiteral("aIdLocacao"), IdLocacaoAtual);
    qry->setInteger(QStringLiteral("aUsuario"), acesso::IdUsuarioAtual());
    qry->setInteger(QStringLiteral("aVlpagamento"), pagamento);
    qry->setInteger(QStringLiteral("aIdstatusRadio"), StatusDevolvido);
    qry->exec();
}

// The payment goes to the courier's movements also when it is 0.
void TfrmRadioDevolucao::LancaMovimentoMotoqueiro(double pagamento)
{
    GravaMovimentoMotoqueiro(ui->edtMatricula->text(), IdLocacaoAtual, TMovimentoMotoqueiro::Pagamento, pagamento);
}

void TfrmRadioDevolucao::LancaCaixa(double pagamento)
{
    GravaMovimentoCaixa(ui->edtMatricula->text(), pagamento);
}

// Empties every edit box, registration number first (its change handling
// runs with the empty text), and gives the focus to the registration box.
void TfrmRadioDevolucao::LimpaCampos()
{
    for (QLineEdit *edit : {ui->edtMatricula, ui->edtMotoqueiro, ui->edtRadio, ui->edtSerialradio,
                            ui->edtcategoriaDiaria, ui->edtvalorlocacao, ui->edttotallocacao,
                            ui->edtultimalocao, ui->edttotallocacaomes, ui->edtlimitedebito,
                            ui->edtvalorpagamento, ui->edtsaldoatual, ui->edtNovoSaldo})
        edit->clear();
    ui->edtMatricula->setFocus();
}

void TfrmRadioDevolucao::btnLimparClick()
{
    LimpaCampos();
}

void TfrmRadioDevolucao::btnCancelarClick()
{
    reject();
}

void TfrmRadioDevolucao::Timer1Timer()
{
    const QStringList radios = CarregaPainelRadios();
    ui->lstRadioLocado->clear();
    ui->lstRadioLocado->addItems(radios);
}
