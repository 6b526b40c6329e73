#pragma once

// What the scenario, fault and bad-input tests share: the rows of a small
// working day, a console on its own database, and the few steps of driving
// windows as an operator does (typing, leaving a box, working inside a modal
// window opened by the console).

#include "app/ufrmPrincipal.h"
#include "platform/db/connection.h"
#include "platform/ui/messages.h"
#include "tests/support/fixture.h"

#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>


namespace cenario {

// One city; neighbourhoods 11 CENTRO, 12 BATEL, 13 ÁGUA VERDE; streets
// 100 RUA DAS FLORES (CENTRO), 101 RUA XV DE NOVEMBRO (BATEL); phone
// categories 1 RESIDENCIAL, 2 COMERCIAL, 3 CELULAR; fare categories 1 CURTA
// (7,5 / 9) and 2 LONGA (12,25 / 15,5); routes 200 CENTRO/BATEL (1),
// 201 BATEL/CENTRO (1), 202 CENTRO/ÁGUA VERDE (2); the client 32221111
// MARIA SOUZA at RUA DAS FLORES 120 with orders 1 to 3; couriers
// 1001 JOÃO DA SILVA (daily fare 15,2, limit 20, balance 0),
// 1002 MARIA SOUZA (no fare, limit 10), 1004 CARLOS COM RADIO (holds radio
// 103, open rental 1); radios 101 and 102 free.
QString dados();

// Every row of the tables a rental or a return writes, as text.
QString retrato(testsupport::AppFixture &fixture);

// A box as the scripted driver saw it: "erro: ...", "info: ...",
// "pergunta: ...".
QString descreve(const ui::BoxRecord &box);
QStringList descreve(const ui::ScriptedMessages &boxes);

// The dispatch console on a fresh database holding `sql`, shown and active,
// with scripted message boxes. Its two timers are stopped: a test ticks them
// by hand (tick()), so no second passes by itself.
//
// With `ajusta` the data modules are built on the settings it returns (it
// receives the fixture's), e.g. a short busy timeout.
class Console {
public:
    explicit Console(const QString &sql = dados(),
                     const std::function<db::ConnectionSettings(db::ConnectionSettings)> &ajusta = {});
    ~Console();

    testsupport::AppFixture &fixture() { return *m_fixture; }
    ui::ScriptedMessages &caixas() { return *m_caixas; }
    TfrmPrincipal &janela() { return *m_janela; }

    template <typename T = QWidget>
    T *get(const char *nome) const;
    // Both timers once, through their own connections (the error handler
    // included).
    void tick();
    // Types a phone into the emptied phone box.
    void chama(const QString &telefone);
    // Runs the menu action (ac_rdLocar, ac_CaixaDia...).
    void menu(const char *acao);

private:
    std::unique_ptr<testsupport::AppFixture> m_fixture;
    bool m_modulosProprios = false;
    std::unique_ptr<ui::ScriptedMessages> m_caixas;
    std::unique_ptr<TfrmPrincipal> m_janela;
};

// A named child of `janela`; fails the test (qFatal) when there is none, so
// a renamed control shows at once.
QObject *filhoObjeto(QObject *janela, const char *nome);
template <typename T>
T *filho(QObject *janela, const char *nome)
{
    T *c = qobject_cast<T *>(filhoObjeto(janela, nome));
    if (!c)
        qFatal("%s is not of the expected kind", nome);
    return c;
}

template <typename T>
T *Console::get(const char *nome) const
{
    return filho<T>(m_janela.get(), nome);
}

// Shows a window and makes it the active one, so that focus and "leaving"
// a box happen as for an operator.
bool ativa(QWidget *janela);

// Runs `passo` inside the next modal window's loop (the window that the
// following action opens); `passo` gets that window and closes it. Returns a
// flag that tells afterwards whether a modal window was there. A window the
// step leaves open (a check inside it failed, or it was never closed) is
// closed here, with the windows over it, and the test fails at once instead
// of waiting on it.
std::shared_ptr<bool> dentroDoModal(std::function<void(QDialog *)> passo);
// Closes the modal windows from the topmost down to `janela`, inclusive.
void fechaModaisAte(QWidget *janela);

// Types `texto` key by key into `w` (accented letters too).
void digita(QWidget *w, const QString &texto);
// Empties a box as an operator does: select all, Backspace.
void apaga(QWidget *w);
// Enter or Tab on the focused control.
void enter();
void tab();
// Focus on `w` and type there.
void focaEDigita(QWidget *w, const QString &texto);

QStringList linhas(const QListWidget *lista);
QStringList itens(const QComboBox *combo);
// The text of a grid cell, the column found by its title.
QString celula(const QTableView *grade, int linha, const QString &titulo);

// Commands of a kind sent for a component (by name, ignoring case).
int enviados(const testsupport::CommandLog &log, const QString &componente, db::CommandEvent::Kind tipo);

} // namespace cenario
