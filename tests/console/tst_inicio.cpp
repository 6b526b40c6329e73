// Start-up: data modules, then the console with its lists; a connection that
// cannot be opened ends before any window.
#include "app/inicio.h"
#include "app/ufrmPrincipal.h"
#include "data/UDM.h"
#include "data/UDMBUSCA.h"
#include "data/udmMotoqueiro.h"
#include "platform/ui/messages.h"
#include "tests/console/dados.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::AppFixture;
using testsupport::CommandLog;
using Kind = db::CommandEvent::Kind;

namespace {

bool haJanelaPrincipal()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w))
            return true;
    return false;
}

} // namespace

class TstInicio : public QObject {
    Q_OBJECT
private slots:
    void iniciaNaOrdem();
    void falhaAntesDoConsole_data();
    void falhaAntesDoConsole();
};

void TstInicio::iniciaNaOrdem()
{
    AppFixture fx(dadosConsole(), false, false);
    ui::ScriptedMessages boxes;
    CommandLog log;
    std::unique_ptr<TfrmPrincipal> console = IniciaPrograma(fx.settings());
    QVERIFY(console);
    QCOMPARE(frmPrincipal, console.get());

    // The connection, DMBUSCA's rented-radio list opened at load, then the
    // console's four lists in their order.
    QStringList ordem;
    for (const db::CommandEvent &e : log.events()) {
        if (e.kind == Kind::Connect)
            ordem << QStringLiteral("connect");
        else if (e.kind == Kind::CachedOpen)
            ordem << e.component;
    }
    while (ordem.size() > 1 && ordem.at(1) == QLatin1String("connect"))
        ordem.removeAt(1);
    QCOMPARE(ordem.first(), QStringLiteral("connect"));
    ordem.removeAll(QStringLiteral("connect"));
    QCOMPARE(ordem, (QStringList{"cdsRelRadioLocado", "CdsListaBairro", "CdsListaRuabairro", "CdsListaRadioMoto",
                                 "CdsListaTrajeto"}));
    QVERIFY(boxes.boxes().isEmpty());

    EncerraPrograma(std::move(console));
    QVERIFY(!DM && !DMBUSCA && !DMMotoqueiro);
    QVERIFY(!frmPrincipal);
}

void TstInicio::falhaAntesDoConsole_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("embedded file that cannot be made") << QString() << 0;
    QTest::newRow("server port closed") << QStringLiteral("127.0.0.1") << 1;
}

void TstInicio::falhaAntesDoConsole()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("arquivo")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    db::ConnectionSettings settings;
    settings.host = host;
    settings.port = port;
    settings.loginTimeoutSeconds = 2;
    settings.password = QStringLiteral("x");
    settings.embeddedPath = dir.filePath(QStringLiteral("arquivo/despacho.db"));

    ui::ScriptedMessages boxes;
    std::unique_ptr<TfrmPrincipal> console = IniciaPrograma(settings);
    QVERIFY(!console);
    QCOMPARE(boxes.errors().size(), 1);
    QVERIFY(!boxes.errors().first().isEmpty());
    QVERIFY(!DM && !DMBUSCA && !DMMotoqueiro);
    QVERIFY(!haJanelaPrincipal());
}

QTEST_MAIN(TstInicio)
#include "tst_inicio.moc"
