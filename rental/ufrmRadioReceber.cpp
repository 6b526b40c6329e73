/*
 * Takes a courier's payment against a debt. Typing a registration number looks up the courier and
 * the balance, which are kept in m_matricula and m_saldo; typing an amount uses them to preview
 * the new balance. The button handler does not rely on that preview: it checks both boxes again,
 * rereads the balance, refuses a payment without a debt or above it, and asks for confirmation
 * before the stored procedure runs. A negative balance is a debt, so a payment is added to it.
 */
#include "rental/ufrmRadioReceber.h"
#include "ui_ufrmRadioReceber.h"

#include "data/UDM.h"
#include "data/services/acesso.h"
#include "data/udmMotoqueiro.h"
#include "data/services/cadastro.h"
#include "data/services/locacao.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/db/procedurecomponent.h"
#include "platform/ui/controls.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/messages.h"

#include <cmath>

TfrmRadioReceber *frmRadioReceber = nullptr;

TfrmRadioReceber::TfrmRadioReceber(QWidget *parent)
    : QDialog(parent)
    , form(std::make_unique<Ui::TfrmRadioReceber>())
{
    form->setupUi(this);
    proc_Recebimento = new db::ProcedureComponent(DM->SQLConnection(), QStringLiteral("proc_Recebimento"),
                                                  QStringLiteral("pri_motoqueiro_recebimento"), this);
    // The order of these three matters: btnReceberClick fills them by position, 0 to 2.
    proc_Recebimento->addParam(QStringLiteral("aMatricula"), db::ParamType::Integer);
    proc_Recebimento->addParam(QStringLiteral("aValor"), db::ParamType::Float);
    proc_Recebimento->addParam(QStringLiteral("aUsuario"), db::ParamType::Integer);

    ui::makeUpperCase(form->edtMatricula);
    ui::makeDigitsOnly(form->edtMatricula);
    ui::makeUpperCase(form->edtvalorpagamento);
    ui::installEnterMovesFocus(this);
    ui::installEscCloses(this);

    ui::on(form->edtMatricula, &QLineEdit::textChanged, this, [this] { edtMatriculaChange(); });
    ui::on(form->edtvalorpagamento, &QLineEdit::textChanged, this, [this] { edtvalorpagamentoChange(); });
    ui::on(form->btnReceber, &QPushButton::clicked, this, [this] { btnReceberClick(); });
    ui::on(form->btnFechar, &QPushButton::clicked, this, [this] { close(); });
}

// Defined here, where the Ui class is complete, because the unique_ptr cannot delete a type that
// is only forward-declared in the header.
TfrmRadioReceber::~TfrmRadioReceber() = default;

// A courier who left still pays what he owes: found whether working or not.
void TfrmRadioReceber::edtMatriculaChange()
{
    // Forgotten before any lookup, so each early return below leaves no courier selected and
    // btnReceberClick refuses the number.
    m_matricula.clear();
    m_saldo = 0;
    for (QLineEdit *e : {form->edtMotoqueiro, form->edtsaldoatual, form->edtNovoSaldo})
        e->clear();
    const QString matricula = form->edtMatricula->text();
    if (matricula.size() < 4)
        return;
    auto *q = DMMotoqueiro->QryMotoqueiro;
    q->setIntegerText(QStringLiteral("aMatricula"), matricula);
    q->open();
    if (q->isEmpty()) {
        form->edtMotoqueiro->setText(QStringLiteral("MOTOQUEIRO NÃO CADASTRADO"));
        return;
    }
    form->edtMotoqueiro->setText(q->field(QStringLiteral("nome")).asString());
    // Read before m_matricula is set: if this throws, the number does not count as found.
    m_saldo = BuscaSaldoMotoqueiro(matricula).Saldo;
    m_matricula = matricula;
    form->edtsaldoatual->setText(core::formatMoney(m_saldo));
    // The amount may have been typed before the number, so its preview is worked out now.
    edtvalorpagamentoChange();
}

void TfrmRadioReceber::edtvalorpagamentoChange()
{
    form->edtNovoSaldo->clear();
    if (m_matricula.isEmpty() || form->edtvalorpagamento->text().trimmed().isEmpty())
        return;
    try {
        const double valor = cadastro::valorDigitado(QStringLiteral("Valor Pagamento"), form->edtvalorpagamento->text(), true);
        // With a balance of -50.00 and a payment of 20.00 the box shows -30.00.
        form->edtNovoSaldo->setText(core::formatMoney(m_saldo + valor));
    } catch (const core::Refusal &) {
        // A value still being typed shows no new balance; Receber says why.
    }
}

void TfrmRadioReceber::btnReceberClick()
{
    const QString matricula = form->edtMatricula->text();
    cadastro::codigoDigitado(matricula, 4, QStringLiteral("A matrícula deve ter quatro dígitos, de 0001 a 9999."));
    if (m_matricula != matricula)
        throw core::Refusal(QStringLiteral("Motoqueiro %1 não cadastrado.").arg(matricula));
    const double valor = cadastro::valorDigitado(QStringLiteral("Valor Pagamento"), form->edtvalorpagamento->text(), true);
    // The balance may have moved since it was shown (another workstation).
    m_saldo = BuscaSaldoMotoqueiro(matricula).Saldo;
    form->edtsaldoatual->setText(core::formatMoney(m_saldo));
    // A balance of -35.50 gives a debt of 35.50; zero or a credit gives 0 and is refused next.
    const double divida = m_saldo < 0 ? -m_saldo : 0;
    if (divida <= 0)
        throw core::Refusal(QStringLiteral("O motoqueiro %1 não tem dívida a pagar.").arg(matricula));
    // Compared in whole cents, so a binary fraction cannot refuse an exact settlement: a debt held
    // as 29.999999999999996 and a payment of 30.00 both round to 3000, while 30.01 gives 3001 and
    // is refused.
    if (std::round(valor * 100) > std::round(divida * 100))
        throw core::Refusal(QStringLiteral("O valor recebido (%1) é maior que a dívida do motoqueiro (%2).")
                                .arg(core::formatMoney(valor), core::formatMoney(divida)));
    const double novoSaldo = m_saldo + valor;
    form->edtNovoSaldo->setText(core::formatMoney(novoSaldo));
    // Answering no writes nothing and leaves both boxes as typed.
    if (!ui::confirm(QStringLiteral("Saldo atual: %1\nValor recebido: %2\nNovo saldo: %3\n\nConfirma o recebimento ?")
                         .arg(core::formatMoney(m_saldo), core::formatMoney(valor), core::formatMoney(novoSaldo))))
        return;

    proc_Recebimento->setInteger(0, matricula.toInt());
    proc_Recebimento->setFloat(1, valor);
    proc_Recebimento->setInteger(2, acesso::IdUsuarioAtual());
    proc_Recebimento->exec();

    // The balance is read again after the write, so the message shows the stored figure and not
    // the sum computed above.
    ui::information(QStringLiteral("Recebimento registrado com sucesso! Novo saldo: %1")
                        .arg(core::formatMoney(BuscaSaldoMotoqueiro(matricula).Saldo)));
    // Emptying the number fires edtMatriculaChange, which drops the courier and balance before the
    // next payment.
    form->edtMatricula->clear();
    form->edtvalorpagamento->clear();
    form->edtMatricula->setFocus();
}
