/*
 * Registers radios and updates existing ones from one set of boxes. Typing a number runs a lookup
 * that fills the boxes and keeps the number found in m_radioCadastrado; saving compares that with
 * the number box to tell a new radio from an update. A save then runs the procedure, reloads the
 * list behind the grid and empties the form. The queries and the connection come from shared data
 * modules, which must exist before the window is built.
 */
#include "rental/ufrmCadRadio.h"
#include "ui_ufrmCadRadio.h"

#include "data/UDM.h"
#include "data/services/acesso.h"
#include "data/udmLocacao.h"
#include "data/services/cadastro.h"
#include "platform/db/procedurecomponent.h"
#include "platform/ui/controls.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/messages.h"

#include <QHeaderView>

TfrmCadRadio *frmCadRadio = nullptr;

namespace {

// cbbStatus, in its order: the status ids sent.
const int kStatus[] = {1, 3, 4};

// Inverse of kStatus: 3 gives index 1, 4 gives 2 and any other id gives 0, so saving a radio whose
// status is 2 sends 1 unless the operator picks another entry.
int indiceDoStatus(int status)
{
    if (status == 3)
        return 1;
    if (status == 4)
        return 2;
    return 0;   // available, rented (2) or returned (5): free once back
}

} // namespace

TfrmCadRadio::TfrmCadRadio(QWidget *parent)
    : QDialog(parent)
    , form(std::make_unique<Ui::TfrmCadRadio>())
{
    form->setupUi(this);
    proc_CadRadio = new db::ProcedureComponent(DM->SQLConnection(), QStringLiteral("proc_CadRadio"),
                                               QStringLiteral("pri_radio_cad"), this);
    // The order matters: btnGravarClick fills these by index, from 0 for aRadio to 5 for aUsuario.
    proc_CadRadio->addParam(QStringLiteral("aRadio"), db::ParamType::Integer);
    proc_CadRadio->addParam(QStringLiteral("aSerial"), db::ParamType::String, 30);
    proc_CadRadio->addParam(QStringLiteral("aModelo"), db::ParamType::String, 50);
    proc_CadRadio->addParam(QStringLiteral("aIdStatus"), db::ParamType::Integer);
    proc_CadRadio->addParam(QStringLiteral("aNovo"), db::ParamType::Integer);
    proc_CadRadio->addParam(QStringLiteral("aUsuario"), db::ParamType::Integer);

    for (QLineEdit *e : {form->edtRadio, form->edtSerial, form->edtModelo})
        ui::makeUpperCase(e);
    ui::makeDigitsOnly(form->edtRadio);
    ui::installEnterMovesFocus(this);
    ui::installEscCloses(this);

    form->grdRadio->setModel(dmLocacao->dsListaRadio);
    form->grdRadio->horizontalHeader()->setStretchLastSection(true);

    ui::on(form->edtRadio, &QLineEdit::textChanged, this, [this] { edtRadioChange(); });
    ui::on(form->btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    ui::on(form->btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    ui::on(form->btnFechar, &QPushButton::clicked, this, [this] { close(); });
    LimpaDados();
    ui::guarded([this] { AtualizaLista(); });
}

TfrmCadRadio::~TfrmCadRadio() = default;

void TfrmCadRadio::AtualizaLista()
{
    dmLocacao->CdsListaRadio->close();
    dmLocacao->CdsListaRadio->open();
}

void TfrmCadRadio::LimpaDados()
{
    m_radioCadastrado.clear();
    form->edtSerial->clear();
    form->edtModelo->clear();
    form->cbbStatus->setCurrentIndex(0);
    form->edtSituacaoCadastro->setText(QStringLiteral("NOVO RÁDIO"));
}

void TfrmCadRadio::edtRadioChange()
{
    const QString radio = form->edtRadio->text();
    // Below three digits only a registered radio's data is wiped; a serial and model typed for an
    // unregistered one stay until the third digit.
    if (radio.size() < 3) {
        if (!m_radioCadastrado.isEmpty())
            LimpaDados();
        return;
    }
    // Cleared before the query, so that a number not found, or a query that throws, leaves no
    // trace of the earlier radio.
    LimpaDados();
    auto *q = dmLocacao->QryRadio;
    q->setIntegerText(QStringLiteral("aRadio"), radio);
    q->open();
    if (q->isEmpty())
        return;
    m_radioCadastrado = radio;
    form->edtSerial->setText(q->field(QStringLiteral("nr_serial")).asString());
    form->edtModelo->setText(q->field(QStringLiteral("ds_modelo")).asString());
    form->cbbStatus->setCurrentIndex(indiceDoStatus(q->field(QStringLiteral("id_status")).asInteger()));
    const db::Field locacao = q->field(QStringLiteral("matricula_locacao"));
    // The courier's number is padded to four digits: 57 shows as 0057.
    form->edtSituacaoCadastro->setText(
        locacao.isNull() ? QStringLiteral("RÁDIO CADASTRADO")
                         : QStringLiteral("RÁDIO LOCADO AO MOTOQUEIRO %1").arg(locacao.asInteger(), 4, 10, QLatin1Char('0')));
}

void TfrmCadRadio::btnGravarClick()
{
    const QString radio = form->edtRadio->text();
    const qint32 numero = cadastro::codigoDigitado(radio, 3,
                                                   QStringLiteral("O número do rádio deve ter três dígitos, de 001 a 999."));
    const QString serial = form->edtSerial->text().trimmed();
    cadastro::exigeTexto(serial, QStringLiteral("Informe o número de série do rádio."));
    cadastro::limitaTexto(QStringLiteral("Serial"), serial, 30);
    cadastro::limitaTexto(QStringLiteral("Modelo"), form->edtModelo->text(), 50);
    // A combo box without a selection returns -1, which is raised to 0 and sends status 1.
    const int status = kStatus[qBound(0, form->cbbStatus->currentIndex(), 2)];
    // If the lookup found 007, m_radioCadastrado equals the box and aNovo goes as 0; if not, it is
    // empty and aNovo goes as 1.
    const bool novo = m_radioCadastrado != radio;

    proc_CadRadio->setInteger(0, numero);
    proc_CadRadio->setString(1, serial);
    proc_CadRadio->setString(2, form->edtModelo->text().trimmed());
    proc_CadRadio->setInteger(3, status);
    proc_CadRadio->setInteger(4, novo ? 1 : 0);
    proc_CadRadio->setInteger(5, acesso::IdUsuarioAtual());
    proc_CadRadio->exec();

    ui::information(novo ? QStringLiteral("Rádio %1 cadastrado com sucesso!").arg(radio)
                         : QStringLiteral("Rádio %1 atualizado com sucesso!").arg(radio));
    AtualizaLista();
    btnLimparClick();
}

void TfrmCadRadio::btnLimparClick()
{
    form->edtRadio->clear();
    // Clearing the number wipes the other boxes only if a registered radio was shown, so data
    // typed for a new one needs this call.
    LimpaDados();
    form->edtRadio->setFocus();
}
