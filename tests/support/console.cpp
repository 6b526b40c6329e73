/*
 * Brings up the dispatch window on its own database and drives it by typing, triggering actions
 * and firing its timers. Construction goes from fixture to data modules, scripted boxes and
 * window; destruction runs back in the reverse order, so the window goes while what it works on
 * still exists.
 */
#include "tests/support/console.h"

#include "data/datamodules.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTimer>

namespace testsupport {

Console::Console(const QString &sql, const std::function<db::ConnectionSettings(db::ConnectionSettings)> &ajusta)
{
    // With ajusta the fixture must not create the data modules, because they are to be built on
    // the altered settings. The same flag later tells the destructor that they are this object's
    // to destroy.
    m_modulosProprios = bool(ajusta);
    m_fixture = std::make_unique<AppFixture>(sql, false, !m_modulosProprios);
    if (m_modulosProprios)
        CriaDataModules(ajusta(m_fixture->settings()));
    m_caixas = std::make_unique<ui::ScriptedMessages>();
    m_janela = std::make_unique<TfrmPrincipal>();
    filho<QTimer>(m_janela.get(), "Timer1")->stop();
    filho<QTimer>(m_janela.get(), "timer")->stop();
    if (!ativa(m_janela.get()))
        qWarning("the console did not become the active window");
}

Console::~Console()
{
    m_janela.reset();
    m_caixas.reset();
    if (m_modulosProprios)
        DestroiDataModules();
    m_fixture.reset();
}

QString Console::focado()
{
    QWidget *f = QApplication::focusWidget();
    if (f && qobject_cast<QComboBox *>(f->parentWidget()))
        f = f->parentWidget();
    return f ? f->objectName() : QString();
}

void Console::tick()
{
    // Emitting the signal by name runs the connected slots even though the timer is stopped.
    QMetaObject::invokeMethod(filho<QTimer>(m_janela.get(), "Timer1"), "timeout");
    QMetaObject::invokeMethod(filho<QTimer>(m_janela.get(), "timer"), "timeout");
}

void Console::chama(const QString &telefone)
{
    auto *fone = caixa("edtTelefone");
    fone->setFocus();
    apaga(fone);
    digita(fone, telefone);
}

void Console::menu(const char *acao)
{
    filho<QAction>(m_janela.get(), acao)->trigger();
}

} // namespace testsupport
