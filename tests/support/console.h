#pragma once

// The dispatch console on a database of its own, as the GUI tests drive it.

#include "app/ufrmPrincipal.h"
#include "platform/db/connection.h"
#include "platform/ui/messages.h"
#include "tests/support/fixture.h"
#include "tests/support/gui.h"

#include <QLineEdit>
#include <QString>
#include <functional>
#include <memory>

namespace testsupport {

// The console on a fresh database holding `sql`, shown and active, with
// scripted message boxes. Its two timers are stopped: a test ticks them by
// hand (tick()), so no second passes by itself.
//
// With `ajusta` the data modules are built on the settings it returns (it
// receives the fixture's), e.g. a short busy timeout.
class Console {
public:
    explicit Console(const QString &sql,
                     const std::function<db::ConnectionSettings(db::ConnectionSettings)> &ajusta = {});
    ~Console();

    AppFixture &fixture() { return *m_fixture; }
    ui::ScriptedMessages &caixas() { return *m_caixas; }
    TfrmPrincipal &janela() { return *m_janela; }

    // A control of the console by name (testsupport::filho).
    template <typename T = QWidget>
    T *get(const char *nome) const
    {
        return filho<T>(m_janela.get(), nome);
    }
    QLineEdit *caixa(const char *nome) const { return get<QLineEdit>(nome); }
    QString texto(const char *nome) const { return caixa(nome)->text(); }
    // The name of the control with the focus (the edit inside a combo counts
    // as the combo).
    static QString focado();

    // Both timers once, through their own connections (the error handler
    // included).
    void tick();
    // Types a phone into the emptied phone box.
    void chama(const QString &telefone);
    // Runs the menu action (ac_rdLocar, ac_CaixaDia...).
    void menu(const char *acao);

private:
    std::unique_ptr<AppFixture> m_fixture;
    bool m_modulosProprios = false;
    std::unique_ptr<ui::ScriptedMessages> m_caixas;
    std::unique_ptr<TfrmPrincipal> m_janela;
};

} // namespace testsupport
