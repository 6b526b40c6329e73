// Backups of the embedded database: a copy taken while another connection
// writes is one consistent, complete moment; the rotation keeps the newest
// copies and a failed copy deletes none; a full disk leaves no partial file;
// a restore puts the copy in place, keeps the current file aside and the
// program reads the restored rows; a damaged copy, or a file another
// workstation holds open, is refused; a damaged database is reported at
// start-up with the way out.
#include "app/nomes.h"
#include "data/UDM.h"
#include "platform/core/errors.h"
#include "platform/ui/messages.h"
#include "tests/support/fixture.h"
#include "utilities/copiaseguranca.h"
#include "utilities/utilitarios.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>
#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <thread>

using testsupport::AppFixture;

namespace {

// The rows are ordered so that each reference finds its target: the city comes before the district
// that names it. Later counts start from here, above all the single row in pedido.
const char *kDados = R"SQL(
INSERT INTO cidade (id_cidade, cidade, uf) VALUES (1, 'VALE SERENO', 'MG');
INSERT INTO bairro (id_bairro, bairro, id_cidade) VALUES (1, 'CENTRO', 1);
INSERT INTO tb_motoqueiro (nr_matricula, nome) VALUES (1001, 'JOÃO DA SILVA');
INSERT INTO pedido (id_pedido, telefone, solicitante, data) VALUES (1, 33334444, 'ANA', '2026-12-20 10:00:00');
)SQL";

QStringList arquivosEm(const QString &pasta)
{
    // Plain files sorted by name, without subfolders. Tests compare the whole list, so a partial
    // copy or a journal left beside the expected files makes them fail.
    return QDir(pasta).entryList(QDir::Files, QDir::Name);
}

// Reads one number through a read-only SQLite connection of its own, apart from the connections
// under test. It returns -1 if the query does not compile or gives no row, a value that count(*)
// cannot produce.
int conta(const QString &arquivo, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    // The statement has to go before the connection, because sqlite3_close refuses while one is
    // open. Finalizing a null statement does nothing, so the failed path needs no branch.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// Overwrites `n` bytes at `pos` with garbage.
void estraga(const QString &arquivo, qint64 pos, int n)
{
    QFile f(arquivo);
    // ReadWrite keeps the contents; WriteOnly alone would truncate the file. The size stays the
    // same as long as pos + n lies within it.
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.seek(pos);
    f.write(QByteArray(n, '\x5a'));
}

// Limits the size of any file this process writes, as a full disk would.
class DiscoCheio {
public:
    explicit DiscoCheio(rlim_t bytes)
    {
        // Writing past the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored the write fails with an error instead, which is how a full disk looks to
        // the code under test.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_antes);
        rlimit r = m_antes;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    // The limit holds for the whole process, worker threads included, so tests keep the object in
    // a block of its own and check the results after it ends, also when a copy throws.
    ~DiscoCheio() { setrlimit(RLIMIT_FSIZE, &m_antes); }

private:
    rlimit m_antes{};
};

} // namespace

// Each test builds its own database and temporary folders, so files are not shared between tests.
// What they do share is process-wide: the DESPACHO_CONFIG variable, the file size limit and the
// reopening callback, which the tests that set them put back at their end.
class TstCopias : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { DeclaraNomesDoPrograma(); }
    void copiaDuranteEscritaEhConsistente();
    void rotacaoMantemAsMaisNovas();
    void discoCheioNaoDeixaCopiaParcial();
    void copiaAutomaticaQueFalhaNaoApagaNenhuma();
    void restauracaoPoeACopiaNoLugar();
    void copiaDanificadaRecusada();
    void outraEstacaoAbertaRecusa();
    void bancoDanificadoNoInicio();
    void verificacaoDizEmPortugues();
    void duasCopiasAoMesmoTempo();
    void copiaInterrompidaNaoDeixaNada();
    void paginaDanificadaVistaDepoisDoInicio();
    void verificarPeloMenuDaASaida();
};

// Copies a database of about 48 MB (24000 rows of 2000 bytes) while a second thread keeps
// committing pairs of rows. The number of pairs committed before and after the copy brackets the
// moment it may show.
void TstCopias::copiaDuranteEscritaEhConsistente()
{
    AppFixture fx(QString::fromUtf8(kDados), false, false);
    fx.exec(QStringLiteral("CREATE TABLE par (id INTEGER PRIMARY KEY, lado TEXT)"));
    // Make the database big enough for many steps of the copy.
    fx.exec(QStringLiteral("CREATE TABLE lastro (x BLOB); "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 24000) "
                           "INSERT INTO lastro SELECT randomblob(2000) FROM n"));
    QTemporaryDir pasta;

    // Another workstation writes pairs of rows, each pair in one
    // transaction, all through the copy.
    std::atomic<bool> parar{false};
    // Counts pairs whose COMMIT succeeded. It is atomic because the writer raises it while the
    // main thread reads it.
    std::atomic<int> pares{0};
    std::thread escritor([&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(fx.databasePath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // Makes the writer wait up to five seconds for a lock instead of failing at once with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db, 5000);
        while (!parar) {
            // IMMEDIATE takes the write lock at the start, and both rows become visible together
            // at COMMIT. A copy that held an A without its B would have mixed two moments.
            if (sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO par (lado) VALUES ('A'); "
                                 "INSERT INTO par (lado) VALUES ('B'); COMMIT;",
                             nullptr, nullptr, nullptr) == SQLITE_OK)
                ++pares;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sqlite3_close(db);
    });
    // Waits until the writer is known to be at work, so antes is at least 5.
    while (pares < 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int antes = pares;
    int passos = 0;
    // The callback runs as the copy advances, and its pause gives the writer, which rests 1 ms
    // between pairs, time to commit. Returning true lets the copy go on;
    // copiaInterrompidaNaoDeixaNada shows what false does.
    const copias::Copia c = copias::FazCopia(fx.databasePath(), pasta.path(), [&](int, int) {
        ++passos;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return true;
    });
    // Read before the writer is told to stop, so it bounds the copy from above. With 5 pairs
    // before and 40 after, a copy holding anything from 5 to 40 whole pairs is accepted.
    const int depois = pares;
    parar = true;
    // The join comes before the first check: a failed QVERIFY returns from the function, and
    // destroying a thread that was not joined ends the program.
    escritor.join();

    QVERIFY2(passos > 5, "the copy ran in one step: the test would not see writes between steps");
    QVERIFY2(depois > antes + 5, "no writes happened during the copy");
    // VerificaArquivo gives a list of problems, so an empty one means that none was found.
    QVERIFY(copias::VerificaArquivo(c.arquivo).isEmpty());
    QCOMPARE(arquivosEm(pasta.path()), QStringList{QFileInfo(c.arquivo).fileName()});
    // One moment: whole pairs only, none of those written after it.
    const int a = conta(c.arquivo, "SELECT count(*) FROM par WHERE lado = 'A'");
    const int b = conta(c.arquivo, "SELECT count(*) FROM par WHERE lado = 'B'");
    QCOMPARE(a, b);
    QVERIFY(a >= antes && a <= depois);
    QCOMPARE(conta(c.arquivo, "SELECT count(*) FROM lastro"), 24000);
    QCOMPARE(conta(c.arquivo, "SELECT count(*) FROM tb_motoqueiro"), 1);
    // Rows still in a -wal file would be lost if the copy were moved alone, so the copy has to be
    // complete in its single file.
    QVERIFY(!QFile::exists(c.arquivo + QStringLiteral("-wal")));
    QCOMPARE(c.tamanho, QFileInfo(c.arquivo).size());
}

void TstCopias::rotacaoMantemAsMaisNovas()
{
    AppFixture fx(QString::fromUtf8(kDados), false, false);
    QTemporaryDir pasta;
    const copias::Copia nova = copias::FazCopia(fx.databasePath(), pasta.path());
    // Three older copies, by the times in their names.
    for (const char *carimbo : {"20261201-080000", "20261210-080000", "20261215-080000"})
        QVERIFY(QFile::copy(nova.arquivo, pasta.filePath(QStringLiteral("despacho-%1.db").arg(QLatin1String(carimbo)))));
    // A file that is not a copy: the listing must leave it out and the rotation must not delete
    // it.
    QFile outro(pasta.filePath(QStringLiteral("notas.txt")));
    QVERIFY(outro.open(QIODevice::WriteOnly));
    outro.close();

    // The list runs from newest to oldest and takes the time from the name, since all four files
    // were written just now: 20261201-080000 reads as 1 December 2026, 08:00.
    const QList<copias::Copia> lista = copias::ListaCopias(fx.databasePath(), pasta.path());
    QCOMPARE(lista.size(), 4);
    QCOMPARE(lista.first().arquivo, nova.arquivo);
    QCOMPARE(lista.last().quando, QDateTime(QDate(2026, 12, 1), QTime(8, 0)));

    // Keeping 2 of the 4 copies removes the two oldest, those of 1 and 10 December.
    const QStringList removidas = copias::RotacionaCopias(fx.databasePath(), pasta.path(), 2);
    QCOMPARE(removidas.size(), 2);
    QCOMPARE(arquivosEm(pasta.path()),
             (QStringList{"despacho-20261215-080000.db", QFileInfo(nova.arquivo).fileName(), "notas.txt"}));
}

void TstCopias::discoCheioNaoDeixaCopiaParcial()
{
    AppFixture fx(QString::fromUtf8(kDados), false, false);
    fx.exec(QStringLiteral("CREATE TABLE lastro (x BLOB); "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                           "INSERT INTO lastro SELECT randomblob(4000) FROM n"));
    QTemporaryDir pasta;
    QString mensagem;
    {
        // A complete copy cannot fit in half the size of the database file, so the copy begins and
        // then runs out of room.
        DiscoCheio cheio(QFileInfo(fx.databasePath()).size() / 2);
        try {
            copias::FazCopia(fx.databasePath(), pasta.path());
        } catch (const core::Error &e) {
            mensagem = e.message();
        }
    }
    QVERIFY2(mensagem.contains(QStringLiteral("falhou")), qPrintable(mensagem));
    // The reason may be worded in Portuguese or in English, so either word will do.
    QVERIFY2(mensagem.contains(QStringLiteral("espaço")) || mensagem.contains(QStringLiteral("disk")),
             qPrintable(mensagem));
    // What was written before the failure has to be gone as well.
    QCOMPARE(arquivosEm(pasta.path()), QStringList());
}

void TstCopias::copiaAutomaticaQueFalhaNaoApagaNenhuma()
{
    AppFixture fx(QString::fromUtf8(kDados), false, false);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("despacho.ini"));
    {
        // The block closes the file, so its text is on disk before the program reads it.
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Keeping a single copy is the tightest case: a rotation that ran after a failed copy
        // could delete the only good one.
        f.write(QStringLiteral("[backup]\nfolder=%1\nkeep=1\n").arg(dir.filePath(QStringLiteral("copias"))).toUtf8());
    }
    // Set before the CopiaAutomatica is built and removed at the end, because the variable
    // outlives this test while the temporary folder does not.
    qputenv("DESPACHO_CONFIG", ini.toLocal8Bit());
    const QString pasta = dir.filePath(QStringLiteral("copias"));
    QDir().mkpath(pasta);
    const copias::Copia boa = copias::FazCopia(fx.databasePath(), pasta);

    CopiaAutomatica automatica(fx.databasePath(), nullptr);
    QSignalSpy fim(&automatica, &CopiaAutomatica::copiaTerminada);
    // The disk is full: the copy fails, the good one stays.
    {
        DiscoCheio cheio(4096);
        // Names carry the time to the second, so waiting 1.1 s puts this attempt in a later second
        // than the good copy.
        QThread::msleep(1100);
        automatica.copiaAgora();
        // copiaAgora reports its result through the signal, and wait runs the event loop until it
        // arrives or 20 s pass. The size limit must still be in force then, which is why the wait
        // is inside the block.
        QVERIFY(fim.wait(20000));
    }
    // The signal's first argument tells success and the second carries the message.
    QCOMPARE(fim.first().at(0).toBool(), false);
    QVERIFY2(fim.first().at(1).toString().contains(QStringLiteral("falhou")), qPrintable(fim.first().at(1).toString()));
    QCOMPARE(arquivosEm(pasta), QStringList{QFileInfo(boa.arquivo).fileName()});

    // Room again: the next one succeeds and, keeping one, replaces the old.
    QThread::msleep(1100);
    automatica.copiaAgora();
    QVERIFY(fim.wait(20000));
    // The spy holds both results by now, so last() is the new one and first() is still the
    // failure.
    QCOMPARE(fim.last().at(0).toBool(), true);
    const QStringList agora = arquivosEm(pasta);
    QCOMPARE(agora.size(), 1);
    // A count of one would also fit a copy that was never replaced; the different name shows that
    // the new one stayed and the old one went.
    QVERIFY(agora.first() != QFileInfo(boa.arquivo).fileName());
    qunsetenv("DESPACHO_CONFIG");
}

void TstCopias::restauracaoPoeACopiaNoLugar()
{
    AppFixture fx(QString::fromUtf8(kDados));
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("despacho.ini"));
    qputenv("DESPACHO_CONFIG", ini.toLocal8Bit());
    const copias::Copia c = copias::FazCopia(fx.databasePath(), dir.filePath(QStringLiteral("copias")));
    // After the copy: two orders and a cash entry that the restore loses,
    // written through the program's own connection (the only one open).
    QSqlQuery q(DM->SQLConnection().database());
    // These rows are what the restore will discard. The confirmation has to count them: 2 orders
    // and 1 cash entry.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO pedido (telefone, solicitante, data) VALUES (33334444, 'BIA', '2026-12-20 11:00:00'), "
                                  "(33334444, 'CAIO', '2026-12-20 11:05:00')")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO tb_lancamento_caixa (id_caixa, id_tipo_lancamento, vl_lancamento) VALUES (15, 1, 20)")));
    // Ends the query, so that no open statement holds the database while the restore replaces the
    // file.
    q.finish();

    bool reaberto = false;
    // The restore calls this to get the program's connection back once the new file is in place.
    // The lambda holds a reference to a local variable, so it is taken out again before the test
    // returns.
    DefineReabertura([&] {
        DM->SQLConnection().open();
        reaberto = true;
    });
    ui::ScriptedMessages boxes;
    // One answer is enough: only the first of the two boxes asks something.
    boxes.answer(ui::Answer::Yes);
    RestauraCopiaEscolhida(c.arquivo);
    QVERIFY2(boxes.errors().isEmpty(), qPrintable(boxes.errors().join('\n')));
    QVERIFY(reaberto);
    QCOMPARE(boxes.boxes().size(), 2);
    QVERIFY2(boxes.texts().first().contains(QStringLiteral("2 pedidos e 1 lançamento de caixa")),
             qPrintable(boxes.texts().first()));
    QVERIFY(boxes.texts().first().contains(QDir::toNativeSeparators(c.arquivo)));

    QSqlQuery depois(DM->SQLConnection().database());
    QVERIFY(depois.exec(QStringLiteral("SELECT count(*) FROM pedido")) && depois.next());
    // Back to the one order of the copy, read through the reopened connection; BIA and CAIO are
    // gone.
    QCOMPARE(depois.value(0).toInt(), 1);
    // The file it replaced is kept aside, with everything it held.
    const QStringList aparte = QDir(QFileInfo(fx.databasePath()).absolutePath())
                                   .entryList({QStringLiteral("despacho-antes-da-restauracao-*.db")});
    QCOMPARE(aparte.size(), 1);
    // Three orders: the one from the start plus the two added after the copy, so the file set
    // aside is the state just before the restore.
    QCOMPARE(conta(QFileInfo(fx.databasePath()).absoluteDir().filePath(aparte.first()), "SELECT count(*) FROM pedido"), 3);
    DefineReabertura({});
    qunsetenv("DESPACHO_CONFIG");
}

void TstCopias::copiaDanificadaRecusada()
{
    AppFixture fx(QString::fromUtf8(kDados), false, false);
    QTemporaryDir pasta;
    const copias::Copia c = copias::FazCopia(fx.databasePath(), pasta.path());
    // The first 100 bytes are SQLite's file header, without which the file is not accepted as a
    // database.
    estraga(c.arquivo, 0, 100);
    // The whole file is read before the attempt and compared byte by byte after it, to show that
    // the copy is refused before the current database is touched.
    const QByteArray antes = [&] { QFile f(fx.databasePath()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    QString mensagem;
    try {
        copias::RestauraCopia(fx.databasePath(), c.arquivo);
    } catch (const core::Error &e) {
        mensagem = e.message();
    }
    QVERIFY2(mensagem.contains(QStringLiteral("danificada")), qPrintable(mensagem));
    QFile f(fx.databasePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), antes);
}

void TstCopias::outraEstacaoAbertaRecusa()
{
    AppFixture fx(QString::fromUtf8(kDados), false, false);
    QTemporaryDir pasta;
    const copias::Copia c = copias::FazCopia(fx.databasePath(), pasta.path());
    // The fixture's connection stays open: another workstation at work.
    QCOMPARE(fx.scalar(QStringLiteral("SELECT count(*) FROM pedido")).toInt(), 1);
    QString mensagem;
    try {
        copias::RestauraCopia(fx.databasePath(), c.arquivo);
    } catch (const core::Error &e) {
        mensagem = e.message();
    }
    QVERIFY2(mensagem.contains(QStringLiteral("Outra estação")), qPrintable(mensagem));
    // No file was set aside, so the refusal came before the first step of the exchange.
    QCOMPARE(QDir(QFileInfo(fx.databasePath()).absolutePath()).entryList({QStringLiteral("*antes-da-restauracao*")}),
             QStringList());
}

void TstCopias::bancoDanificadoNoInicio()
{
    QTemporaryDir dir;
    const QString banco = dir.filePath(QStringLiteral("despacho.db"));
    const QString ini = dir.filePath(QStringLiteral("despacho.ini"));
    // The ini file is not written, so the copies are looked for in the default folder. The checks
    // below show that the one named copias beside the database is found.
    qputenv("DESPACHO_CONFIG", ini.toLocal8Bit());
    {
        AppFixture fx(QString::fromUtf8(kDados), false, false);
        // Moves the contents of the write-ahead log into the main file; copying the .db alone
        // would otherwise leave recent rows behind.
        fx.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QVERIFY(QFile::copy(fx.databasePath(), banco));
    }
    db::ConnectionSettings s;
    s.embeddedPath = banco;
    {
        ui::ScriptedMessages boxes;
        QVERIFY(VerificaBancoNoInicio(s));
        QVERIFY(boxes.boxes().isEmpty());
    }
    // Taken while the database is still sound, so there is something to go back to.
    const copias::Copia c = copias::FazCopia(banco, dir.filePath(QStringLiteral("copias")));
    // The first 16 bytes hold the string by which SQLite knows its own files.
    estraga(banco, 0, 16);

    {
        // The operator says No: the program ends, the file is untouched.
        ui::ScriptedMessages boxes;
        boxes.answer(ui::Answer::No);
        QVERIFY(!VerificaBancoNoInicio(s));
        QCOMPARE(boxes.boxes().size(), 1);
        QVERIFY2(boxes.texts().first().contains(QStringLiteral("danificado")), qPrintable(boxes.texts().first()));
        // The question names the copy that would be used, so the operator can tell what a Yes
        // brings back.
        QVERIFY(boxes.texts().first().contains(QDir::toNativeSeparators(c.arquivo)));
    }
    {
        // Yes: the newest good copy takes its place and the start goes on.
        ui::ScriptedMessages boxes;
        boxes.answer(ui::Answer::Yes);
        QVERIFY(VerificaBancoNoInicio(s));
        // The start returning true is not enough: the file itself must pass the check and hold the
        // row of the copy.
        QVERIFY(copias::VerificaArquivo(banco).isEmpty());
        QCOMPARE(conta(banco, "SELECT count(*) FROM pedido"), 1);
    }
    // With no good copy the way out is the support, and the start ends.
    QFile::remove(c.arquivo);
    // The Yes above repaired the database, so it has to be damaged again.
    estraga(banco, 0, 16);
    {
        ui::ScriptedMessages boxes;
        // No answer is scripted here, because without a copy there is nothing to ask and the box
        // only reports an error.
        QVERIFY(!VerificaBancoNoInicio(s));
        QCOMPARE(boxes.errors().size(), 1);
        QVERIFY(boxes.errors().first().contains(QStringLiteral("Não há cópia de segurança boa")));
    }
    qunsetenv("DESPACHO_CONFIG");
}

void TstCopias::verificacaoDizEmPortugues()
{
    AppFixture fx(QString::fromUtf8(kDados), false, false);
    QVERIFY(copias::VerificaArquivo(fx.databasePath()).isEmpty());
    // A reference that names nothing.
    fx.exec(QStringLiteral("PRAGMA foreign_keys = OFF; INSERT INTO bairro (id_bairro, bairro, id_cidade) VALUES (9, 'LONGE', 77)"));
    // The row got in because enforcement was turned off on that connection. The file itself is
    // sound; the one problem is that district 9 names city 77 while only city 1 exists.
    const QStringList problemas = copias::VerificaArquivo(fx.databasePath());
    QCOMPARE(problemas.size(), 1);
    // The sentence names both tables, the one that refers and the one referred to, in the
    // operator's language.
    QVERIFY2(problemas.first().contains(QStringLiteral("tabela bairro aponta para um registro de cidade que não existe")),
             qPrintable(problemas.first()));
}

void TstCopias::duasCopiasAoMesmoTempo()
{
    // The automatic copy and one from the menu, started together.
    AppFixture fx(QString::fromUtf8(kDados), false, false);
    QTemporaryDir pasta;
    // Each thread writes only its own slot and the slots are read after both joins, so they need
    // no lock.
    QString erros[2];
    QString arquivos[2];
    // An exception that left the thread function would end the program, so it is caught inside and
    // its text is carried out for the check.
    std::thread a([&] { try { arquivos[0] = copias::FazCopia(fx.databasePath(), pasta.path()).arquivo; } catch (const core::Error &e) { erros[0] = e.message(); } });
    std::thread b([&] { try { arquivos[1] = copias::FazCopia(fx.databasePath(), pasta.path()).arquivo; } catch (const core::Error &e) { erros[1] = e.message(); } });
    a.join();
    b.join();
    QVERIFY2(erros[0].isEmpty() && erros[1].isEmpty(), qPrintable(erros[0] + erros[1]));
    // Both copies can start in the same second, when a name made from the time alone would be the
    // same for the two.
    QVERIFY(arquivos[0] != arquivos[1]);
    for (const QString &f : arquivos)
        QVERIFY2(copias::VerificaArquivo(f).isEmpty(), qPrintable(f));
    QCOMPARE(arquivosEm(pasta.path()).size(), 2);
}

void TstCopias::copiaInterrompidaNaoDeixaNada()
{
    AppFixture fx(QString::fromUtf8(kDados), false, false);
    QTemporaryDir pasta;
    QString mensagem;
    try {
        // The callback refuses at its first call. The copy then stops and reports it as a
        // core::Error, just as it does for a failure.
        copias::FazCopia(fx.databasePath(), pasta.path(), [](int, int) { return false; });
    } catch (const core::Error &e) {
        mensagem = e.message();
    }
    QVERIFY2(mensagem.contains(QStringLiteral("interrompida")), qPrintable(mensagem));
    QCOMPARE(arquivosEm(pasta.path()), QStringList());
}

void TstCopias::paginaDanificadaVistaDepoisDoInicio()
{
    QTemporaryDir dir;
    const QString banco = dir.filePath(QStringLiteral("despacho.db"));
    {
        AppFixture fx(QString::fromUtf8(kDados), false, false);
        fx.exec(QStringLiteral("CREATE TABLE lastro (x TEXT); "
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                               "INSERT INTO lastro SELECT printf('%0500d', i) FROM n; CREATE INDEX ix_lastro ON lastro (x);"));
        // The 2000 rows of 500 digits take about 1 MB and the index repeats the text, so these
        // pages make up the bulk of the file. The log is emptied into it before the file is
        // copied.
        fx.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QVERIFY(QFile::copy(fx.databasePath(), banco));
    }
    // A page in the middle of the file, far from the header and the schema.
    estraga(banco, QFileInfo(banco).size() / 2, 4096);
    // The start reads the header and the schema only: it goes on.
    db::ConnectionSettings s;
    s.embeddedPath = banco;
    {
        ui::ScriptedMessages boxes;
        QVERIFY(VerificaBancoNoInicio(s));
        QVERIFY(boxes.boxes().isEmpty());
    }
    // Once the console shows, every page is read and the damage is found.
    CopiaAutomatica automatica(banco, nullptr);
    // The spy is connected before the check starts, so its signal cannot be missed.
    QSignalSpy fim(&automatica, &CopiaAutomatica::verificacaoTerminada);
    automatica.verificaAgora();
    QVERIFY(fim.wait(20000));
    const QStringList problemas = fim.first().at(0).toStringList();
    // What is reported depends on which page the garbage hits, so the test asks only that
    // something is.
    QVERIFY2(!problemas.isEmpty(), "the damaged page was not seen");
}

void TstCopias::verificarPeloMenuDaASaida()
{
    AppFixture fx(QString::fromUtf8(kDados));
    QTemporaryDir dir;
    // Again no ini file is written, so the default folder applies; it holds no copy until one is
    // made further down.
    qputenv("DESPACHO_CONFIG", dir.filePath(QStringLiteral("despacho.ini")).toLocal8Bit());
    {
        ui::ScriptedMessages boxes;
        VerificaBanco();
        // A sound database is also answered with a box, unlike at start-up, because here the
        // operator asked.
        QCOMPARE(boxes.boxes().size(), 1);
        QVERIFY2(boxes.texts().first().contains(QStringLiteral("está íntegro")), qPrintable(boxes.texts().first()));
    }
    // A reference that names nothing, and no copy to go back to.
    fx.exec(QStringLiteral("PRAGMA foreign_keys = OFF; INSERT INTO bairro (id_bairro, bairro, id_cidade) VALUES (9, 'LONGE', 77)"));
    {
        ui::ScriptedMessages boxes;
        VerificaBanco();
        // With no copy at hand the same box has to tell of the damage and say that there is
        // nothing to restore.
        QCOMPARE(boxes.errors().size(), 1);
        QVERIFY2(boxes.errors().first().contains(QStringLiteral("está danificado")), qPrintable(boxes.errors().first()));
        QVERIFY(boxes.errors().first().contains(QStringLiteral("Não há cópia de segurança boa")));
    }
    // With a good copy, the way out names it.
    fx.exec(QStringLiteral("DELETE FROM bairro WHERE id_bairro = 9"));
    // The bad row is deleted before this copy and inserted again after it, so the copy is good
    // while the database is damaged once more.
    const copias::Copia c = copias::FazCopia(fx.databasePath(), QFileInfo(fx.databasePath()).absoluteDir().filePath(QStringLiteral("copias")));
    fx.exec(QStringLiteral("PRAGMA foreign_keys = OFF; INSERT INTO bairro (id_bairro, bairro, id_cidade) VALUES (9, 'LONGE', 77)"));
    {
        ui::ScriptedMessages boxes;
        VerificaBanco();
        QCOMPARE(boxes.errors().size(), 1);
        // Still an error box with no answer scripted: the menu's check names the copy to use but
        // does not restore it.
        QVERIFY2(boxes.errors().first().contains(QDir::toNativeSeparators(c.arquivo)), qPrintable(boxes.errors().first()));
    }
    qunsetenv("DESPACHO_CONFIG");
}

QTEST_MAIN(TstCopias)
#include "tst_copias.moc"
