/*
 * Runs backup, restore and integrity checks of the embedded database file from the console,
 * leaving the file work itself to the copias functions. The menu entries first turn away a SQL
 * Server connection, then take the file path from the global DM connection, while the startup
 * check and the automatic copies work from settings passed to them. Long jobs go to worker
 * threads, and their results return to the interface thread before a widget is touched. A restore
 * closes the connection, swaps the file and then calls a replaceable routine that reopens the
 * program.
 */
#include "utilities/utilitarios.h"

#include "data/UDM.h"
#include "platform/core/errors.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/messages.h"
#include "utilities/copiaseguranca.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>
#include <memory>
#include <optional>

namespace {

// Holds the one reopening routine in a function-local static, built on first use. The reference
// lets DefineReabertura overwrite it and RestauraCopiaEscolhida call it.
std::function<void()> &reabertura()
{
    static std::function<void()> r = [] {
        // The first argument is the program's own path, so mid(1) drops it: a run started as
        // "console x" is started again with just "x".
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        QCoreApplication::quit();
    };
    return r;
}

// Returns true after telling the operator that the server does this work, so a caller only has to
// return. It has to come before banco(), whose path has meaning for the embedded backend alone.
bool noServidor()
{
    if (DM->SQLConnection().backend() == db::Connection::Backend::Embedded)
        return false;
    const db::ConnectionSettings &s = DM->SQLConnection().settings();
    ui::information(QStringLiteral("O banco de dados está no SQL Server %1 (banco %2): as cópias de segurança, "
                                   "a restauração e a verificação são feitas no próprio servidor (BACKUP DATABASE, "
                                   "RESTORE DATABASE, DBCC CHECKDB). Veja no README a seção \"Backups\".")
                        .arg(s.host, s.database),
                    QStringLiteral("Utilitarios"));
    return true;
}

QString banco()
{
    return DM->SQLConnection().settings().embeddedPath;
}

// The case of the letters matters: MM is the month and mm the minutes, with HH on a 24-hour clock.
QString dataHora(const QDateTime &d)
{
    return QLocale().toString(d, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Runs `trabalho` on a worker thread while the event loop goes on (the
// console's timers keep ticking). Rethrows its error here.
template <typename T>
T noTrabalhador(const std::function<T()> &trabalho)
{
    // Filled by the worker and read here only after the thread has ended, so these locals need no
    // lock. Capturing them by reference is valid because this function does not return before
    // then.
    std::optional<T> resultado;
    QString erro;
    bool falhou = false;
    QEventLoop loop;
    QThread *t = QThread::create([&] {
        try {
            resultado = trabalho();
        } catch (const core::Error &e) {
            // An exception cannot cross from one thread to another, so only its text is carried
            // over. The caller therefore catches a plain core::Error, whatever more specific type
            // was thrown.
            erro = e.message();
            falhou = true;
        } catch (const std::exception &e) {
            erro = QString::fromLocal8Bit(e.what());
            falhou = true;
        }
    });
    // Connected before start() so that a very short job cannot finish unnoticed. The quit is
    // queued to this thread and is handled once exec() runs, even if the worker is already done.
    QObject::connect(t, &QThread::finished, &loop, &QEventLoop::quit);
    t->start();
    loop.exec();
    // The finished signal is emitted just before the thread really ends, so wait() is needed
    // before the object can be deleted.
    t->wait();
    delete t;
    if (falhou)
        throw core::Error(erro);
    return *resultado;
}

// Checks the copies in list order, newest first, and stops at the first one without problems. If
// the newest of three is damaged and the second is good, the second is returned and the third is
// not read. With no good copy the result is empty and `quando` stays untouched; it may also be
// null.
QString caminhoDaUltimaBoa(const QString &arquivo, QDateTime *quando)
{
    const copias::ConfiguracaoCopias conf = copias::LeConfiguracaoCopias(arquivo);
    for (const copias::Copia &c : copias::ListaCopias(arquivo, conf.pasta)) {
        if (copias::VerificaArquivo(c.arquivo).isEmpty()) {
            if (quando)
                *quando = c.quando;
            return c.arquivo;
        }
    }
    return {};
}

// A damaged file: what is wrong, and the way out (the newest good copy).
void avisaDanificado(const QString &arquivo, const QStringList &problemas)
{
    // Callers may pass the result of a check as it is: an empty list means a sound file and shows
    // nothing.
    if (problemas.isEmpty())
        return;
    QDateTime quando;
    const QString boa = caminhoDaUltimaBoa(arquivo, &quando);
    const QString saida = boa.isEmpty()
        ? QStringLiteral("Não há cópia de segurança boa para restaurar; chame o suporte antes de continuar.")
        : QStringLiteral("Restaure a última cópia boa, de %1 (Utilitarios › Restaurar uma cópia):\n%2")
              .arg(dataHora(quando), QDir::toNativeSeparators(boa));
    ui::error(QStringLiteral("O banco de dados %1 está danificado:\n%2\n\n%3")
                  .arg(QDir::toNativeSeparators(arquivo), problemas.join(QLatin1Char('\n')), saida));
}

} // namespace

// The routine stays in force for the rest of the run. It must be callable, since an empty
// std::function throws when the restore invokes it.
void DefineReabertura(std::function<void()> reabre)
{
    reabertura() = std::move(reabre);
}

void CopiaAgora()
{
    if (noServidor())
        return;
    // The menu stays reachable until the progress bar shows: a second press
    // meanwhile starts nothing.
    static bool emAndamento = false;
    if (emAndamento)
        return;
    emAndamento = true;
    // Clears the flag on every way out, including cancellation and exceptions; otherwise one
    // failed copy would block this entry until the program ends.
    const auto fim = qScopeGuard([] { emAndamento = false; });
    const QString arquivo = banco();
    const copias::ConfiguracaoCopias conf = copias::LeConfiguracaoCopias(arquivo);

    QProgressDialog progresso(QStringLiteral("Fazendo a cópia de segurança de %1...").arg(QDir::toNativeSeparators(arquivo)),
                              QStringLiteral("Cancelar"), 0, 100, QApplication::activeWindow());
    progresso.setWindowTitle(QStringLiteral("Cópia de segurança"));
    // The dialog appears only if the copy is expected to take longer than 300 ms, so a small file
    // does not make it flash.
    progresso.setMinimumDuration(300);
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setValue(0);
    // Written by the interface thread when Cancel is pressed and read by the worker at each
    // progress call, hence atomic.
    std::atomic<bool> cancelada{false};
    // Progress updates may still be queued when this function returns and the dialog is destroyed.
    // The QPointer then reads as null and the late update does nothing.
    QPointer<QProgressDialog> dialogo(&progresso);
    QObject::connect(&progresso, &QProgressDialog::canceled, [&] { cancelada = true; });

    std::optional<copias::Copia> feita;
    try {
        feita = noTrabalhador<copias::Copia>([&] {
            // This callback runs on the worker thread, so it posts the percentage instead of
            // touching the dialog. Returning false asks FazCopia to stop.
            return copias::FazCopia(arquivo, conf.pasta, [&](int feitas, int total) {
                // The product is computed in 64 bits because feitas * 100 would overflow an int
                // beyond about 21 million. For example, 25 of 200 gives 12, as the division
                // truncates, and a total of 0 counts as 100.
                const int pct = total > 0 ? int(qint64(feitas) * 100 / total) : 100;
                QMetaObject::invokeMethod(qApp, [dialogo, pct] { if (dialogo) dialogo->setValue(pct); }, Qt::QueuedConnection);
                return !cancelada.load();
            });
        });
    } catch (const core::Error &) {
        // Cancelled by the operator: nothing was written and nothing is to
        // be told; any other failure is.
        if (cancelada.load())
            return;
        throw;
    }
    progresso.reset();
    const copias::Copia &c = *feita;
    // Old copies are rotated out only after the new one exists, so a failed or cancelled copy
    // costs none of the earlier ones.
    copias::RotacionaCopias(arquivo, conf.pasta, conf.manter);
    ui::information(QStringLiteral("Cópia de segurança feita:\n%1\n(%2)")
                        .arg(QDir::toNativeSeparators(c.arquivo), copias::TamanhoLegivel(c.tamanho)),
                    QStringLiteral("Cópia de segurança"));
}

// Only chooses a path; checking, confirming and restoring belong to RestauraCopiaEscolhida, which
// runs after this dialog has closed. The handlers capture locals by reference, which holds because
// exec() blocks until the choice is made.
void RestauraUmaCopia()
{
    if (noServidor())
        return;
    const QString arquivo = banco();
    const copias::ConfiguracaoCopias conf = copias::LeConfiguracaoCopias(arquivo);
    const QList<copias::Copia> lista = copias::ListaCopias(arquivo, conf.pasta);

    QDialog dialogo(QApplication::activeWindow());
    dialogo.setObjectName(QStringLiteral("frmRestauraCopia"));
    dialogo.setWindowTitle(QStringLiteral("Restaurar uma cópia"));
    auto *layout = new QVBoxLayout(&dialogo);
    auto *rotulo = new QLabel(QStringLiteral("&Cópias em %1:").arg(QDir::toNativeSeparators(conf.pasta)), &dialogo);
    auto *lstCopias = new QListWidget(&dialogo);
    lstCopias->setObjectName(QStringLiteral("lstCopias"));
    lstCopias->setAccessibleName(QStringLiteral("Cópias"));
    rotulo->setBuddy(lstCopias);
    for (const copias::Copia &c : lista) {
        auto *item = new QListWidgetItem(QStringLiteral("%1  (%2)").arg(dataHora(c.quando), copias::TamanhoLegivel(c.tamanho)), lstCopias);
        // The visible text has just the date and size, so the full path travels with the item for
        // the accept handler to read.
        item->setData(Qt::UserRole, c.arquivo);
    }
    if (lstCopias->count() > 0)
        lstCopias->setCurrentRow(0);
    auto *botoes = new QDialogButtonBox(&dialogo);
    QPushButton *restaurar = botoes->addButton(QStringLiteral("&Restaurar"), QDialogButtonBox::AcceptRole);
    restaurar->setObjectName(QStringLiteral("btnRestaurar"));
    // A button with ActionRole triggers neither accepted nor rejected, so it needs the separate
    // handler connected below.
    QPushButton *outro = botoes->addButton(QStringLiteral("&Outro arquivo..."), QDialogButtonBox::ActionRole);
    outro->setObjectName(QStringLiteral("btnOutroArquivo"));
    botoes->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    layout->addWidget(rotulo);
    layout->addWidget(lstCopias);
    layout->addWidget(botoes);
    QString escolhida;
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, [&] {
        // With an empty list there is no current item, and the dialog stays open for another file
        // or Cancel.
        if (QListWidgetItem *item = lstCopias->currentItem()) {
            escolhida = item->data(Qt::UserRole).toString();
            dialogo.accept();
        }
    });
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    // Activating a row goes through the button, so both ways share the accept handler.
    QObject::connect(lstCopias, &QListWidget::itemActivated, restaurar, &QPushButton::click);
    QObject::connect(outro, &QPushButton::clicked, &dialogo, [&] {
        const QString f = QFileDialog::getOpenFileName(&dialogo, QStringLiteral("Restaurar uma cópia"), conf.pasta,
                                                       QStringLiteral("Bancos de dados (*.db);;Todos os arquivos (*)"));
        // Cancelling the file chooser yields an empty path and returns the operator to the list.
        if (!f.isEmpty()) {
            escolhida = f;
            dialogo.accept();
        }
    });
    if (dialogo.exec() != QDialog::Accepted || escolhida.isEmpty())
        return;
    RestauraCopiaEscolhida(escolhida);
}

// The order protects the current data: the copy is checked and the operator agrees before the
// connection is closed, and only then is the file replaced. Until close(), leaving early changes
// nothing.
void RestauraCopiaEscolhida(const QString &copia)
{
    if (noServidor())
        return;
    const QString arquivo = banco();
    const QStringList problemas = copias::VerificaArquivo(copia);
    if (!problemas.isEmpty())
        throw core::Refusal(QStringLiteral("A cópia %1 está danificada e não pode ser restaurada; nada foi alterado.\n%2")
                                .arg(QDir::toNativeSeparators(copia), problemas.join(QLatin1Char('\n'))));
    const QString perdido = copias::PerdidoDesde(arquivo, copia);
    // The date comes from the file's modification time, so it is also available for a file picked
    // outside the backup list.
    const QDateTime quando = QFileInfo(copia).lastModified();
    if (!ui::confirm(QStringLiteral("Restaurar a cópia de %1?\n%2\n\nSerá perdido o que foi registrado depois dela: %3.\n"
                                    "O banco atual será guardado ao lado, com outro nome.")
                         .arg(dataHora(quando), QDir::toNativeSeparators(copia), perdido),
                     QStringLiteral("Restaurar uma cópia")))
        return;

    // The program's own connection must let go of the file before it is replaced.
    DM->SQLConnection().close();
    QString aparte;
    try {
        aparte = copias::RestauraCopia(arquivo, copia);
    } catch (...) {
        // The program goes on after a failed restore, so the connection is opened again before the
        // error travels up, whatever its type.
        DM->SQLConnection().open();
        throw;
    }
    ui::information(QStringLiteral("Cópia restaurada. O banco anterior foi guardado em:\n%1\nO console será reaberto.")
                        .arg(QDir::toNativeSeparators(aparte)),
                    QStringLiteral("Restaurar uma cópia"));
    // The first call fetches the stored routine and the second runs it. The connection is still
    // closed here, so the routine has to bring up a fresh session.
    reabertura()();
}

void VerificaBanco()
{
    if (noServidor())
        return;
    const QString arquivo = banco();
    // The check runs on a worker while the event loop continues, and the path is captured by
    // value. A failure to run the check arrives as an exception, distinct from a list of problems.
    const QStringList problemas = noTrabalhador<QStringList>([arquivo] { return copias::VerificaArquivo(arquivo); });
    if (problemas.isEmpty()) {
        ui::information(QStringLiteral("O banco de dados %1 está íntegro: nenhuma página ou índice danificado e "
                                       "nenhuma referência quebrada.")
                            .arg(QDir::toNativeSeparators(arquivo)),
                        QStringLiteral("Verificar o banco de dados"));
        return;
    }
    avisaDanificado(arquivo, problemas);
}

// Uses only the given settings, not DM, because it runs before the data modules exist. True lets
// the start continue, either because nothing was found or because a good copy has replaced the
// file; false follows when there is no good copy, the operator declines or the restore fails.
bool VerificaBancoNoInicio(const db::ConnectionSettings &settings)
{
    // A server host, a missing file and a zero-length file all pass, since none of them holds
    // embedded data to check.
    if (!settings.host.isEmpty() || !QFileInfo::exists(settings.embeddedPath)
        || QFileInfo(settings.embeddedPath).size() == 0)
        return true;
    // The header and the schema only: reading every page of a large file here
    // would keep the console waiting; CopiaAutomatica reads them once the
    // console shows.
    const QStringList problemas = copias::VerificaAbertura(settings.embeddedPath);
    if (problemas.isEmpty())
        return true;
    QDateTime quando;
    const QString boa = caminhoDaUltimaBoa(settings.embeddedPath, &quando);
    const QString texto = QStringLiteral("O banco de dados %1 está danificado e não foi aberto:\n%2")
                              .arg(QDir::toNativeSeparators(settings.embeddedPath), problemas.join(QLatin1Char('\n')));
    if (boa.isEmpty()) {
        ui::error(texto + QStringLiteral("\n\nNão há cópia de segurança boa em %1. Chame o suporte; o arquivo não foi alterado.")
                              .arg(QDir::toNativeSeparators(copias::LeConfiguracaoCopias(settings.embeddedPath).pasta)));
        return false;
    }
    if (!ui::confirm(texto + QStringLiteral("\n\nRestaurar agora a última cópia boa, de %1?\n%2\n"
                                            "O arquivo danificado será guardado ao lado, com outro nome.")
                                 .arg(dataHora(quando), QDir::toNativeSeparators(boa)),
                     QStringLiteral("Banco de dados danificado")))
        return false;
    try {
        // No connection is closed or reopened around this restore, as the start opens the file
        // only afterwards.
        const QString aparte = copias::RestauraCopia(settings.embeddedPath, boa);
        ui::information(QStringLiteral("Cópia restaurada. O arquivo danificado foi guardado em:\n%1")
                            .arg(QDir::toNativeSeparators(aparte)),
                        QStringLiteral("Banco de dados danificado"));
    } catch (const core::Error &e) {
        ui::error(e.message());
        return false;
    }
    return true;
}

// Sets the interval but does not start the timer; IniciaCopiasAutomaticas does that. The status
// bar may be null.
CopiaAutomatica::CopiaAutomatica(QString banco, QStatusBar *barra, QObject *parent)
    : QObject(parent), m_banco(std::move(banco)), m_barra(barra)
{
    const copias::ConfiguracaoCopias conf = copias::LeConfiguracaoCopias(m_banco);
    // Hours become milliseconds: 6 hours give 21,600,000.
    m_intervalo.setInterval(conf.intervaloHoras * 3600 * 1000);
    connect(&m_intervalo, &QTimer::timeout, this, &CopiaAutomatica::copiaAgora);
}

CopiaAutomatica::~CopiaAutomatica()
{
    // A pointer still set means its finished handler has not run, so the thread is waited for and
    // deleted here. This can hold up closing the console until the work ends.
    for (QThread *t : {m_trabalhador, m_verificador}) {
        if (t) {
            t->wait();
            delete t;
        }
    }
}

void CopiaAutomatica::copiaAgora()
{
    // The flag is read and written only on this object's thread, never by the worker, so a plain
    // bool is enough.
    if (m_rodando)
        return;
    m_rodando = true;
    // Read again for each copy, so a changed folder or number of copies to keep applies to the
    // next run. The timer keeps the interval set in the constructor.
    const copias::ConfiguracaoCopias conf = copias::LeConfiguracaoCopias(m_banco);
    // The copy runs on its own thread and its own connections; the console
    // goes on taking calls and hears of the result through the signal.
    auto resultado = std::make_shared<std::pair<std::optional<copias::Copia>, QString>>();
    QThread *t = QThread::create([banco = m_banco, conf, resultado] {
        try {
            // The copy is stored before the rotation. If the rotation then throws, the result
            // holds both a copy and an error text, and the run is still reported as successful.
            resultado->first = copias::FazCopia(banco, conf.pasta);
            copias::RotacionaCopias(banco, conf.pasta, conf.manter);
        } catch (const core::Error &e) {
            resultado->second = e.message();
        }
    });
    m_trabalhador = t;
    // Passing `this` as context makes the handler run on the object's thread, where members and
    // the status bar may be used, and drops it if the object is gone.
    connect(t, &QThread::finished, this, [this, t, resultado, conf] {
        t->deleteLater();
        m_trabalhador = nullptr;
        m_rodando = false;
        QString mensagem;
        const bool ok = resultado->first.has_value();
        if (ok) {
            const copias::Copia &c = *resultado->first;
            mensagem = QStringLiteral("Cópia de segurança automática feita às %1: %2 (%3)")
                           .arg(QLocale().toString(c.quando.time(), QStringLiteral("HH:mm")),
                                QDir::toNativeSeparators(c.arquivo), copias::TamanhoLegivel(c.tamanho));
            // A success rearms the failure note, so the next failure is shown again.
            m_falhaMostrada = false;
            if (m_barra)
                m_barra->showMessage(mensagem, 10000);
        } else {
            mensagem = QStringLiteral("A cópia de segurança automática falhou; nova tentativa em %1 h. %2")
                           .arg(conf.intervaloHoras)
                           .arg(resultado->second.section(QLatin1Char('\n'), -1));
            // One failure, one note: a disk that stays full does not fill
            // the status bar at every retry.
            if (m_barra && !m_falhaMostrada)
                m_barra->showMessage(mensagem);
            m_falhaMostrada = true;
        }
        // Emitted after the running flag is cleared, so a receiver may start another copy straight
        // away.
        emit copiaTerminada(ok, mensagem);
    });
    t->start();
}

void CopiaAutomatica::verificaAgora()
{
    // Shared by the worker, which fills it, and the finished handler, which reads it only once the
    // work is over.
    auto problemas = std::make_shared<QStringList>();
    QThread *t = QThread::create([banco = m_banco, problemas] { *problemas = copias::VerificaArquivo(banco, true); });
    connect(t, &QThread::finished, this, [this, t, problemas] {
        t->deleteLater();
        // Cleared only if it still points to this thread, so the end of an earlier check does not
        // erase the pointer to a later one.
        if (m_verificador == t)
            m_verificador = nullptr;
        emit verificacaoTerminada(*problemas);
    });
    m_verificador = t;
    t->start();
}


void IniciaCopiasAutomaticas(QWidget *console, const db::ConnectionSettings &settings)
{
    if (!settings.host.isEmpty())
        return;
    auto *janela = qobject_cast<QMainWindow *>(console);
    // The console is the parent, so closing it destroys this object, and the destructor waits for
    // running work. A console that is not a QMainWindow gets no status bar messages, but the
    // copies still run.
    auto *automatica = new CopiaAutomatica(settings.embeddedPath, janela ? janela->statusBar() : nullptr, console);
    // The first timeout comes only after a whole interval, which is why the day's first copy is
    // scheduled separately below.
    automatica->temporizador().start();
    const copias::ConfiguracaoCopias conf = copias::LeConfiguracaoCopias(settings.embeddedPath);
    const QList<copias::Copia> lista = copias::ListaCopias(settings.embeddedPath, conf.pasta);
    // The first start of the day makes a copy, once the console is up.
    if (lista.isEmpty() || lista.first().quando.date() != QDate::currentDate())
        QTimer::singleShot(5000, automatica, &CopiaAutomatica::copiaAgora);
    // Every page read once, on its own thread, after the console shows.
    const QString arquivo = settings.embeddedPath;
    // The report runs inside ui::guarded because looking for a good copy can throw, and no caller
    // stands above a signal handler to deal with it.
    QObject::connect(automatica, &CopiaAutomatica::verificacaoTerminada, automatica,
                     [arquivo](const QStringList &problemas) { ui::guarded([&] { avisaDanificado(arquivo, problemas); }); });
    // Scheduled after the connection above so the result has a receiver. At 2 seconds it starts
    // ahead of the possible copy at 5, and the two may overlap on their separate threads.
    QTimer::singleShot(2000, automatica, &CopiaAutomatica::verificaAgora);
}
