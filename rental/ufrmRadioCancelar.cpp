/*
 * Finds a courier's open rental and cancels it once a reason is given and the question confirmed.
 * Each change of the registration number drops the rental found before and, from four characters
 * on, looks for another, keeping its id in m_idLocacao and its wording in m_descricao. The button
 * works from these two rather than from the boxes that display the rental, so they have to match
 * the number typed. After the procedure has run, the balance is read and the boxes are emptied.
 */
#include "rental/ufrmRadioCancelar.h"
#include "ui_ufrmRadioCancelar.h"

#include "data/UDM.h"
#include "data/services/acesso.h"
#include "data/udmLocacao.h"
#include "data/services/cadastro.h"
#include "data/services/locacao.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/db/procedurecomponent.h"
#include "platform/ui/controls.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/messages.h"

TfrmRadioCancelar *frmRadioCancelar = nullptr;

TfrmRadioCancelar::TfrmRadioCancelar(QWidget *parent)
    : QDialog(parent)
    , form(std::make_unique<Ui::TfrmRadioCancelar>())
{
    form->setupUi(this);
    proc_CancelaLocacao = new db::ProcedureComponent(DM->SQLConnection(), QStringLiteral("proc_CancelaLocacao"),
                                                     QStringLiteral("pri_locacao_cancela"), this);
    // Filled by index in btnCancelarLocacaoClick, so the order counts: 0 is the rental, 1 the
    // reason, 2 the user.
    proc_CancelaLocacao->addParam(QStringLiteral("aIdLocacao"), db::ParamType::Integer);
    proc_CancelaLocacao->addParam(QStringLiteral("aMotivo"), db::ParamType::String, 200);
    proc_CancelaLocacao->addParam(QStringLiteral("aUsuario"), db::ParamType::Integer);

    ui::makeUpperCase(form->edtMatricula);
    ui::makeDigitsOnly(form->edtMatricula);
    ui::makeUpperCase(form->edtMotivo);
    ui::installEnterMovesFocus(this);
    ui::installEscCloses(this);

    ui::on(form->edtMatricula, &QLineEdit::textChanged, this, [this] { edtMatriculaChange(); });
    ui::on(form->btnCancelarLocacao, &QPushButton::clicked, this, [this] { btnCancelarLocacaoClick(); });
    ui::on(form->btnFechar, &QPushButton::clicked, this, [this] { close(); });
}

TfrmRadioCancelar::~TfrmRadioCancelar() = default;

// Puts m_idLocacao back to 0, the value the button refuses. The reason box is left alone, so a
// reason already typed outlasts a change of number.
void TfrmRadioCancelar::LimpaLocacao()
{
    m_idLocacao = 0;
    m_descricao.clear();
    for (QLineEdit *e : {form->edtMotoqueiro, form->edtRadio, form->edtSerialradio, form->edtDataLocacao,
                         form->edtvalorlocacao, form->edtvalorpagamento})
        e->clear();
}

void TfrmRadioCancelar::edtMatriculaChange()
{
    // Done before the length test, so that deleting one digit of 1001 already lets go of its
    // rental.
    LimpaLocacao();
    const QString matricula = form->edtMatricula->text();
    if (matricula.size() < 4)
        return;
    auto *q = dmLocacao->QryLocacaoAberta;
    q->setIntegerText(QStringLiteral("aMatricula"), matricula);
    q->open();
    if (q->isEmpty()) {
        form->edtMotoqueiro->setText(QStringLiteral("NENHUMA LOCAÇÃO EM ABERTO"));
        return;
    }
    const QString radio = QStringLiteral("%1").arg(q->field(QStringLiteral("cd_radio")).asInteger(), 3, 10,
                                                   QLatin1Char('0'));
    form->edtMotoqueiro->setText(q->field(QStringLiteral("nome")).asString());
    form->edtRadio->setText(radio);
    form->edtSerialradio->setText(q->field(QStringLiteral("nr_serial")).asString());
    form->edtDataLocacao->setText(q->field(QStringLiteral("dt_locacao")).valueAsText());
    form->edtvalorlocacao->setText(core::formatMoney(q->field(QStringLiteral("vl_locacao")).asFloat()));
    form->edtvalorpagamento->setText(core::formatMoney(q->field(QStringLiteral("vl_pagamento")).asFloat()));
    // Set after the boxes are filled: if reading a field above throws, the id stays 0 and the
    // button refuses.
    m_idLocacao = q->field(QStringLiteral("id_locacao")).valueAsInteger();
    // The three-argument arg fills all the places in one pass, so a percent sign followed by a
    // digit in the name is not taken for a placeholder.
    m_descricao = QStringLiteral("rádio %1 do motoqueiro %2 %3").arg(radio, matricula, form->edtMotoqueiro->text());
}

void TfrmRadioCancelar::btnCancelarLocacaoClick()
{
    acesso::ExigeGerente(QStringLiteral("cancelar uma locação"));
    const QString matricula = form->edtMatricula->text();
    cadastro::codigoDigitado(matricula, 4, QStringLiteral("A matrícula deve ter quatro dígitos, de 0001 a 9999."));
    if (m_idLocacao == 0)
        throw core::Refusal(QStringLiteral("O motoqueiro %1 não tem locação em aberto.").arg(matricula));
    const QString motivo = form->edtMotivo->text().trimmed();
    cadastro::exigeTexto(motivo, QStringLiteral("Informe o motivo do cancelamento."));
    cadastro::limitaTexto(QStringLiteral("Motivo do cancelamento"), motivo, 200);
    if (!ui::confirm(QStringLiteral("Deseja cancelar a locação do %1 ?").arg(m_descricao)))
        return;

    proc_CancelaLocacao->setInteger(0, m_idLocacao);
    proc_CancelaLocacao->setString(1, motivo);
    proc_CancelaLocacao->setInteger(2, acesso::IdUsuarioAtual());
    proc_CancelaLocacao->exec();

    // Read after exec, so that the message gives the balance as it stands after the cancellation.
    const double saldo = BuscaSaldoMotoqueiro(matricula).Saldo;
    ui::information(QStringLiteral("Locação cancelada com sucesso! Saldo do motoqueiro: %1").arg(core::formatMoney(saldo)));
    // Clearing the number fires edtMatriculaChange, which resets m_idLocacao, so another click
    // cannot send the same rental again.
    form->edtMatricula->clear();
    form->edtMotivo->clear();
    form->edtMatricula->setFocus();
}
