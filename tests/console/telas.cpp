// Pictures of every window, for the README and for looking at the layouts:
// run under a display of the size named (e.g. xvfb-run -s "-screen 0
// 1366x768x24") with the folder to write to; the demo data fills them.
//   telas docs 1366x768
// writes docs/<window>-1366x768.png. QT_SCALE_FACTOR=1.5 shows the same
// windows as a desktop at 150 % does.
#include "app/ufrmPrincipal.h"
#include "finance/ufrmExtratoMotoqueiro.h"
#include "history/ufrmFinanceiro.h"
#include "history/ufrmHistoricoCorridas.h"
#include "platform/ui/messages.h"
#include "registry/ufrmCliente.h"
#include "registry/ufrmcadLogradouro.h"
#include "rental/ufrmRadioLocar.h"
#include "rental/ufrmRadiodevolucao.h"
#include "rides/ufrmMovimentoCorridas.h"
#include "routes/ufrmAtualizaValorTrajeto.h"
#include "routes/ufrmTrajeto.h"
#include "tests/support/fixture.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Types into a box of the window, as an operator does after clicking it.
void digita(QWidget *janela, const char *caixa, const QString &texto)
{
    testsupport::focaEDigita(testsupport::filho<QLineEdit>(janela, caixa), texto);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QDir destino(args.value(1, QStringLiteral(".")));
    const QString tamanho = args.value(2, QStringLiteral("1366x768"));
    const QString so = args.value(3);
    testsupport::AppFixture fixture(QString(), true);
    ui::ScriptedMessages mensagens;

    struct Janela {
        const char *nome;
        std::function<QWidget *()> abre;
        std::function<void(QWidget *)> preenche;
    };
    const std::vector<Janela> janelas = {
        {"console", [] { return new TfrmPrincipal; },
         [](QWidget *w) { digita(w, "edtTelefone", QStringLiteral("33963929")); }},
        {"locacao", [] { return new TfrmRadioLocar; },
         [](QWidget *w) { digita(w, "edtMatricula", QStringLiteral("1001")); }},
        {"devolucao", [] { return new TfrmRadioDevolucao; },
         [](QWidget *w) { digita(w, "edtMatricula", QStringLiteral("1011")); }},
        {"cliente", [] { return new TfrmCliente; }, {}},
        {"ruas", [] { return new TfrmCadLogradouro; }, {}},
        {"trajetos", [] { return new TfrmTrajeto; }, {}},
        {"valor-trajeto", [] { return new TfrmAtualizaValorTrajeto; }, {}},
        {"movimento", [] { return new TfrmMovimentoCorridas; }, {}},
        {"extrato", [] { return new TfrmExtratoMotoqueiro; }, {}},
        {"corridas", [] { return new TfrmHistoricoCorridas(PresetPeriodo::Ano, 0); }, {}},
        {"financeiro", [] { return new TfrmFinanceiro; }, {}},
    };
    for (const Janela &j : janelas) {
        if (!so.isEmpty() && so != QLatin1String(j.nome))
            continue;
        std::unique_ptr<QWidget> w(j.abre());
        // The maximised windows fill the screen (set here: a bare display has
        // no window manager to maximise them); the others keep their size.
        const bool maximizada = w->property("openMaximized").toBool()
                                || (w->windowState() & Qt::WindowMaximized) || qobject_cast<TfrmPrincipal *>(w.get());
        w->show();
        QTest::qWait(100);
        if (maximizada) {
            w->setWindowState(Qt::WindowNoState);
            w->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        }
        QTest::qWait(200);
        if (j.preenche)
            j.preenche(w.get());
        QTest::qWait(1300);   // the console's radio board fills at its first tick
        w->grab().save(destino.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(j.nome), tamanho)));
        w->close();
    }
    return 0;
}
