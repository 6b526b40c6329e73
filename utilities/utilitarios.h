#pragma once

#include "platform/db/connection.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QStatusBar;
class QThread;

// The entries of the console's "Utilitarios" menu that keep the embedded
// database safe: a backup now, the restore of a copy, the check of the
// file; and the automatic backups while the console runs. On a SQL Server
// each entry says that backups are the server's.

// Utilitarios > "Fazer cópia de segurança agora": the copy with a progress
// bar, then its path and size. The console keeps working meanwhile.
void CopiaAgora();

// Utilitarios > "Restaurar uma cópia...": the operator picks one of the
// copies (newest first) or another file, then RestauraCopiaEscolhida.
void RestauraUmaCopia();

// Asks, naming the copy's date and what will be lost since; on Yes closes
// the program's connection, restores (the current file kept aside) and
// reopens the console on the restored file. A refusal (another workstation
// has the file open, a damaged copy) is shown and nothing changes.
void RestauraCopiaEscolhida(const QString &copia);

// Utilitarios > "Verificar o banco de dados": integrity and foreign keys,
// the result in plain Portuguese, and the way out when damaged.
void VerificaBanco();

// How the console is reopened after a restore: by default the program
// starts itself again and this run ends. Tests put a routine of their own.
void DefineReabertura(std::function<void()> reabre);

// Before the data modules: an embedded file whose header or schema cannot
// be read (damaged, not a database) is not opened silently; the pages are
// read after the start (IniciaCopiasAutomaticas). The operator
// is told, with the way out: restore the newest good copy, now, or end.
// Returns false when the program must end. A missing file (first start) or
// a SQL Server passes.
bool VerificaBancoNoInicio(const db::ConnectionSettings &settings);

// The automatic backups of one console: at the first start of a day (a few
// seconds after the console shows) and every N hours, on a worker thread,
// keeping the last K copies. A failure is shown once in the status bar and
// retried at the next interval; nothing opens a box. IniciaCopiasAutomaticas
// also has it read every page of the file once after the start and report a
// damaged file.
class CopiaAutomatica : public QObject {
    Q_OBJECT
public:
    CopiaAutomatica(QString banco, QStatusBar *barra, QObject *parent = nullptr);
    // Waits for a copy still running.
    ~CopiaAutomatica() override;
    // Starts one automatic copy now (the timers call it; so do tests). It
    // runs on a worker thread; copiaTerminada tells how it ended. A copy
    // still running is not started twice.
    void copiaAgora();
    // Reads every page of the database once (quick_check and foreign keys)
    // on a worker thread; verificacaoTerminada gives what it found.
    void verificaAgora();
    QTimer &temporizador() { return m_intervalo; }

signals:
    void copiaTerminada(bool ok, const QString &mensagem);
    void verificacaoTerminada(const QStringList &problemas);

private:
    QString m_banco;
    QStatusBar *m_barra;
    QTimer m_intervalo;
    bool m_falhaMostrada = false;
    bool m_rodando = false;
    QThread *m_trabalhador = nullptr;
    QThread *m_verificador = nullptr;
};

// Starts the automatic backups for the console (embedded database only).
void IniciaCopiasAutomaticas(QWidget *console, const db::ConnectionSettings &settings);
