#pragma once

#include "platform/db/observer.h"
#include "tests/support/fixture.h"

#include <QMainWindow>
#include <QString>
#include <QVariantList>

class QLineEdit;
class QWidget;

// What the registry tests share: the small fixture, a stand-in for the
// console's phone box and order panel, and a few steps of driving a window.
namespace apoio {

// Cities, neighbourhoods (server order 10 CENTRO, 11 VILA NOVA ESPERANÇA,
// 12 VILA NOVA, 13 ÁGUA BRANCA), phone categories 1 RESIDENCIAL,
// 2 COMERCIAL, 3 CELULAR, streets and clients:
//   100 Rua DAS FLORES, CENTRO          101 Avenida BRASIL, VILA NOVA ESPERANÇA
//   102 Rua DAS FLORES, VILA NOVA       103 Travessa SEM BAIRRO (no neighbourhood)
//   104 Alameda DOS ANJOS, ÁGUA BRANCA (no client)
//   32345678 JOÃO DA SILVA    33334444 joana d'arc
//   35556666 Érico Veríssimo  36667777 JOSÉ 50% [A]*
QString dadosCadastro();

// The console as the registry window sees it: the phone box edtTelefone,
// the order panel pnPedido (hidden) and the requester box edtSolicitante.
// Its phone rule looks the phone up at 8 characters and, when a client is
// found, shows the order panel and focuses the requester box.
class ConsoleFalso : public QMainWindow {
public:
    ConsoleFalso();
    QLineEdit *edtTelefone;
    QWidget *pnPedido;
    QLineEdit *edtSolicitante;
    int consultas = 0;
};

// A control of the window by name; a missing one ends the test run.
template <typename T>
T *filho(QWidget *janela, const char *nome)
{
    T *w = janela->findChild<T *>(QString::fromLatin1(nome));
    if (!w)
        qFatal("control %s not found", nome);
    return w;
}

// Shows a window and waits until it is the active one, so focus moves
// (and so "leaving" a control) happen as for an operator.
bool ativa(QWidget *janela);

// Leaves the focused control by Tab.
void tab();

// Values of a command in binding order.
QVariantList valores(const db::CommandEvent &event);

// Commands sent for a component (by name), in order.
QVector<db::CommandEvent> enviados(const testsupport::CommandLog &log, const QString &componente,
                                   db::CommandEvent::Kind tipo);

} // namespace apoio
