// The command line and "Sobre": --help and --version answer and end, the
// file options become the program's choice of settings and database, a
// wrong line ends with 2; "Sobre" names the version, the database in use
// and its schema version.
#include "app/opcoes.h"
#include "app/sobre.h"
#include "db/embedded.h"
#include "platform/ui/messages.h"
#include "tests/support/fixture.h"

#include <QAction>
#include <QDir>
#include <QtTest>

using testsupport::AppFixture;

// Runs the command line and the "Sobre" text through their public functions. LeOpcoes turns an
// argument list into an OpcoesPrograma without starting the program, so the table of lines can
// check each outcome as plain values. AplicaOpcoes then carries the chosen files into environment
// variables, which belong to the whole process and therefore have to be put back after the test.
// The last slot needs an AppFixture for an open database, and compares the text built by
// TextoSobre with the box shown by MostraSobre.
class TstOpcoes : public QObject {
    Q_OBJECT
private slots:
    void linhaDeComando_data();
    void linhaDeComando();
    void opcoesValemComoAsVariaveis();
    void sobreNomeiaVersaoEBanco();
};

void TstOpcoes::linhaDeComando_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<bool>("encerra");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("banco");
    QTest::addColumn<bool>("verificar");

    // The expected path is built from the directory the test runs in, so a run in /tmp expects
    // /tmp/copia.db. The file need not exist: absoluteFilePath only composes the name.
    const QString absoluto = QDir::current().absoluteFilePath(QStringLiteral("copia.db"));
    QTest::newRow("nothing: the console") << QStringList{} << false << 0 << QString() << false;
    QTest::newRow("--help") << QStringList{"--help"} << true << 0 << QString() << false;
    QTest::newRow("-h") << QStringList{"-h"} << true << 0 << QString() << false;
    QTest::newRow("--version") << QStringList{"--version"} << true << 0 << QString() << false;
    QTest::newRow("--database, relative path made absolute")
        << QStringList{"--database", "copia.db"} << false << 0 << absoluto << false;
    QTest::newRow("--database=") << QStringList{"--database=copia.db"} << false << 0 << absoluto << false;
    QTest::newRow("--verificar") << QStringList{"--verificar"} << false << 0 << QString() << true;
    // From here down each row ends with 2, where --help ends with 0. Both set encerrar, so only
    // codigoSaida tells a wrong line from an answered one.
    QTest::newRow("unknown option") << QStringList{"--servidor"} << true << 2 << QString() << false;
    QTest::newRow("missing value") << QStringList{"--database"} << true << 2 << QString() << false;
    QTest::newRow("empty database name") << QStringList{"--database="} << true << 2 << QString() << false;
    QTest::newRow("empty settings name") << QStringList{"--config", ""} << true << 2 << QString() << false;
    QTest::newRow("stray argument") << QStringList{"banco.db"} << true << 2 << QString() << false;
}

void TstOpcoes::linhaDeComando()
{
    QFETCH(QStringList, argumentos);
    QFETCH(bool, encerra);
    QFETCH(int, codigo);
    QFETCH(QString, banco);
    QFETCH(bool, verificar);
    // The list starts with the program name, as argv does, so each row holds only what follows it.
    const OpcoesPrograma o = LeOpcoes(QStringList{QStringLiteral("despacho")} + argumentos);
    QCOMPARE(o.encerrar, encerra);
    QCOMPARE(o.codigoSaida, codigo);
    QCOMPARE(o.banco, banco);
    QCOMPARE(o.verificar, verificar);
}

void TstOpcoes::opcoesValemComoAsVariaveis()
{
    const QByteArray antesBanco = qgetenv("DESPACHO_DATABASE");
    const QByteArray antesConfig = qgetenv("DESPACHO_CONFIG");
    // A different value is set first, so finding /tmp/opcao.db afterwards proves that the option
    // wins over a variable already there.
    qputenv("DESPACHO_DATABASE", "/tmp/variavel.db");
    const OpcoesPrograma o = LeOpcoes({QStringLiteral("despacho"), QStringLiteral("--database"),
                                       QStringLiteral("/tmp/opcao.db"), QStringLiteral("--config"),
                                       QStringLiteral("/tmp/outro.ini")});
    AplicaOpcoes(o);
    QCOMPARE(qEnvironmentVariable("DESPACHO_DATABASE"), QStringLiteral("/tmp/opcao.db"));
    QCOMPARE(qEnvironmentVariable("DESPACHO_CONFIG"), QStringLiteral("/tmp/outro.ini"));
    // Without the options the variables stay as they were.
    AplicaOpcoes(LeOpcoes({QStringLiteral("despacho")}));
    // Still the path of the first AplicaOpcoes: an empty banco is not written over the variable.
    QCOMPARE(qEnvironmentVariable("DESPACHO_DATABASE"), QStringLiteral("/tmp/opcao.db"));
    qputenv("DESPACHO_DATABASE", antesBanco);
    qputenv("DESPACHO_CONFIG", antesConfig);
}

void TstOpcoes::sobreNomeiaVersaoEBanco()
{
    AppFixture fx;
    const QString texto = TextoSobre(fx.connection());
    QVERIFY2(texto.contains(QStringLiteral("Versão %1").arg(QStringLiteral(DESPACHO_VERSAO))), qPrintable(texto));
    QVERIFY2(texto.contains(QDir::toNativeSeparators(fx.databasePath())), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("Versão do esquema do banco: %1").arg(dbscripts::VersaoEsquemaPrograma())),
             qPrintable(texto));
    // With an empty version the first check would search only for "Versão " and could pass on any
    // text holding it.
    QVERIFY(!QStringLiteral(DESPACHO_VERSAO).isEmpty());

    // The scripted boxes must exist before MostraSobre, which is then recorded instead of waiting
    // for an operator. Comparing whole lists also proves that exactly one box was shown.
    ui::ScriptedMessages boxes;
    MostraSobre();
    QCOMPARE(boxes.texts(), QStringList{texto});
    QCOMPARE(boxes.boxes().first().title, QStringLiteral("Sobre"));
}

QTEST_MAIN(TstOpcoes)
#include "tst_opcoes.moc"
