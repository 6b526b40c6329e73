// The SQL Server password stays a secret: it is never written to the
// settings file, never reaches the command observer, and never shows in a
// message (the error's text, the error box, Qt's own log) — neither as typed
// nor in the braced form the connection string carries.
#include "app/inicio.h"
#include "app/nomes.h"
#include "app/ufrmPrincipal.h"
#include "data/UDM.h"
#include "data/datamodules.h"
#include "platform/backend/errors.h"
#include "platform/db/observer.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "tests/support/fixture.h"

#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString senha = QStringLiteral("S3nh@Secreta}x");

// Any part of the password long enough to give it away, as typed or braced
// with its '}' doubled.
bool revela(const QString &texto)
{
    return texto.contains(QLatin1String("Secreta"), Qt::CaseInsensitive)
        || texto.contains(QLatin1String("S3nh@"), Qt::CaseInsensitive)
        || texto.contains(QLatin1String("}}x"));
}

QStringList logDoQt;
void guardaLog(QtMsgType, const QMessageLogContext &, const QString &texto)
{
    logDoQt << texto;
}

db::ConnectionSettings servidorFechado()
{
    db::ConnectionSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = 1;                       // nothing listens there
    s.database = QStringLiteral("db_Teste");
    s.user = QStringLiteral("sa");
    s.password = senha;
    s.loginTimeoutSeconds = 2;
    return s;
}

} // namespace

class TstSegredos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void naoVaiParaOArquivoDeConfiguracao();
    void naoPassaPeloObservadorNemPelasMensagens();

private:
    QTemporaryDir m_pasta;
};

void TstSegredos::initTestCase()
{
    DeclaraNomesDoPrograma();
    QVERIFY(m_pasta.isValid());
    qputenv("DESPACHO_CONFIG", m_pasta.filePath(QStringLiteral("despacho.ini")).toLocal8Bit());
}

void TstSegredos::cleanupTestCase()
{
    qunsetenv("DESPACHO_CONFIG");
}

void TstSegredos::naoVaiParaOArquivoDeConfiguracao()
{
    db::ConnectionSettings s = servidorFechado();
    db::saveConnectionSettings(s);
    // Asked for and "kept": with no keyring in the test run it stays in
    // memory, and nothing is written in its place.
    const QString dada = db::obtainPassword(s, [](QString *p, bool *guardar) {
        *p = senha;
        *guardar = true;
        return true;
    });
    QCOMPARE(dada, senha);
    db::saveConnectionSettings(s);

    QFile ini(m_pasta.filePath(QStringLiteral("despacho.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QString conteudo = QString::fromUtf8(ini.readAll());
    QVERIFY2(conteudo.contains(QLatin1String("127.0.0.1")), qPrintable(conteudo));   // the file is the one written
    QVERIFY2(!revela(conteudo), qPrintable(conteudo));
    QVERIFY(!conteudo.contains(QLatin1String("password"), Qt::CaseInsensitive));
    QVERIFY(!conteudo.contains(QLatin1String("pwd"), Qt::CaseInsensitive));
    // No other file beside it holds it either.
    QDirIterator arquivos(m_pasta.path(), QDir::Files, QDirIterator::Subdirectories);
    while (arquivos.hasNext()) {
        QFile f(arquivos.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(!revela(QString::fromUtf8(f.readAll())), qPrintable(f.fileName()));
    }

    const db::ConnectionSettings lidas = db::loadConnectionSettings();
    QCOMPARE(lidas.host, s.host);
    QCOMPARE(lidas.user, s.user);
    QVERIFY(lidas.password.isEmpty());
}

void TstSegredos::naoPassaPeloObservadorNemPelasMensagens()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        QSKIP("Qt's ODBC driver is not installed");
    logDoQt.clear();
    const QtMessageHandler anterior = qInstallMessageHandler(guardaLog);
    testsupport::CommandLog log;
    QString texto, comando, codigo, what;
    QStringList caixas;
    {
        try {
            CriaDataModules(servidorFechado());
        } catch (const db::DbError &e) {
            texto = e.message();
            comando = e.statement();
            codigo = e.nativeCode();
            what = QString::fromUtf8(e.what());
        }
        ui::ScriptedMessages boxes;
        std::unique_ptr<TfrmPrincipal> console = IniciaPrograma(servidorFechado());
        caixas = boxes.texts();
        QVERIFY(!console);
    }
    qInstallMessageHandler(anterior);

    QVERIFY(!texto.isEmpty());   // it failed, with a message
    QVERIFY2(!revela(texto) && !revela(comando) && !revela(codigo) && !revela(what),
             qPrintable(texto + QLatin1Char('|') + comando + QLatin1Char('|') + what));
    QCOMPARE(caixas.size(), 1);
    QVERIFY2(!revela(caixas.first()), qPrintable(caixas.first()));
    QVERIFY(!log.events().isEmpty());
    for (const db::CommandEvent &e : log.events()) {
        QVERIFY2(!revela(e.text) && !revela(e.component), qPrintable(e.text));
        QVERIFY(!e.text.contains(QLatin1String("PWD"), Qt::CaseInsensitive));
        for (const db::Param &p : e.params)
            QVERIFY(!revela(p.value.toString()));
    }
    for (const QString &linha : std::as_const(logDoQt))
        QVERIFY2(!revela(linha), qPrintable(linha));
}

QTEST_MAIN(TstSegredos)
#include "tst_segredos.moc"
