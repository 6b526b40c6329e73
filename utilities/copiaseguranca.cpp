/*
 * Makes, lists, prunes, checks and restores dated single-file copies of an SQLite database. A
 * copy's name is built from nomeBase and kFormatoCarimbo and read back through padraoCopia, so
 * listing, ordering and rotation rest on the file name alone. File contents are reached through
 * Banco, a scoped connection, and files are renamed or removed only after the connections opened
 * on them here have closed. Failures travel as core::Error, except that verification turns them
 * into a list of problems; FazCopia and RestauraCopia stop on a non-empty list before the final
 * name is given or the current database is touched.
 */
#include "utilities/copiaseguranca.h"

#include "platform/core/errors.h"
#include "platform/settings/settings.h"
#include "platform/sqlite/sqliteext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <mutex>

namespace copias {

namespace {

// Fixed width with the largest unit first, so sorting names as text also sorts them by time. It
// must stay in step with the digits padraoCopia expects: 20240131-235959 is eight digits, a hyphen
// and six digits.
const char *kFormatoCarimbo = "yyyyMMdd-HHmmss";

// One raw SQLite connection, closed on every path out.
class Banco {
public:
    Banco(const QString &arquivo, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails, and the detailed message
            // lives in it; without a handle only the generic text for the code is available. The
            // handle must be closed here because a constructor that throws never reaches the
            // destructor.
            const QString erro = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close(m_db);
            m_db = nullptr;
            throw core::Error(QStringLiteral("Não foi possível abrir o banco de dados %1: %2")
                                  .arg(QDir::toNativeSeparators(arquivo), erro));
        }
        // Error codes now carry detail in their upper bits, which is why the code further down
        // masks with 0xff before comparing: 261, a kind of busy, becomes 5, SQLITE_BUSY.
        sqlite3_extended_result_codes(m_db, 1);
        // A locked database is retried for up to five seconds before a statement fails;
        // RestauraCopia sets this back to zero.
        sqlite3_busy_timeout(m_db, 5000);
        // The schema's collation CI and functions: without them the checks
        // cannot compare an index with its table.
        db::registerSqliteExtensions(m_db);
    }
    ~Banco() { sqlite3_close_v2(m_db); }
    Banco(const Banco &) = delete;
    Banco &operator=(const Banco &) = delete;
    sqlite3 *get() const { return m_db; }
    QString erro() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

    // Runs `sql`, returning the first column of every row as text.
    QStringList linhas(const char *sql) const
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw core::Error(erro());
        QStringList r;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList colunas;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                colunas << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
            r << colunas.join(QLatin1Char('|'));
        }
        // Read before the statement is released, while the message still belongs to the last step.
        const QString msg = erro();
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw core::Error(msg);
        return r;
    }
    void executa(const char *sql) const
    {
        char *msg = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            // The text sqlite3_exec allocates must be released with sqlite3_free, so it is copied
            // into a QString before the throw.
            const QString e = QString::fromUtf8(msg ? msg : sqlite3_errmsg(m_db));
            sqlite3_free(msg);
            throw core::Error(e);
        }
    }

private:
    sqlite3 *m_db = nullptr;
};

QString nomeBase(const QString &banco)
{
    // Only the last suffix is dropped: "central.norte.db" gives "central.norte". A name with
    // nothing before its suffix, such as ".db", falls back to the fixed word so that copies still
    // get a usable name.
    const QString base = QFileInfo(banco).completeBaseName();
    return base.isEmpty() ? QStringLiteral("despacho") : base;
}

QRegularExpression padraoCopia(const QString &banco)
{
    // Anchored at both ends, with the base name escaped so that a dot in it matches only a dot.
    // For "despacho" it accepts "despacho-20240131-235959.db" and captures the stamp, but rejects
    // partial files and the "-antes-da-restauracao-" files, which rotation therefore leaves alone.
    return QRegularExpression(QStringLiteral("^%1-(\\d{8}-\\d{6})\\.db$")
                                  .arg(QRegularExpression::escape(nomeBase(banco))));
}

void removeComCompanheiros(const QString &arquivo)
{
    // Removing a file that does not exist just returns false, which is ignored, so this serves
    // both before a copy starts and after one fails.
    for (const char *sufixo : {"", "-journal", "-wal", "-shm"})
        QFile::remove(arquivo + QLatin1String(sufixo));
}

QString mensagemDeEscrita(int rc, const QString &detalhe)
{
    // The text is tested as well as the code, because a caller that caught a core::Error has only
    // the message left to tell a full disk by.
    if ((rc & 0xff) == SQLITE_FULL || detalhe.contains(QLatin1String("full"), Qt::CaseInsensitive))
        return QStringLiteral("não há espaço livre suficiente no disco (%1)").arg(detalhe);
    return detalhe;
}

int contaLinhas(const Banco &b, const char *sql)
{
    // Takes the first row as a number; no row, or text that is not a number, gives 0.
    const QStringList r = b.linhas(sql);
    return r.isEmpty() ? 0 : r.first().toInt();
}

QString plural(int n, const char *um, const char *varios)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? um : varios));
}

} // namespace

ConfiguracaoCopias LeConfiguracaoCopias(const QString &banco)
{
    ConfiguracaoCopias c;
    QSettings s(db::settingsFilePath(), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("backup"));
    c.pasta = s.value(QStringLiteral("folder")).toString().trimmed();
    bool ok = false;
    // A missing key yields the default, which passes through the clamp unchanged. Text that is not
    // a number clears ok and also leaves the default, while 0 becomes 1 and 500 becomes 168.
    const int horas = s.value(QStringLiteral("intervalHours"), c.intervaloHoras).toInt(&ok);
    if (ok)
        c.intervaloHoras = std::clamp(horas, 1, 168);
    const int manter = s.value(QStringLiteral("keep"), c.manter).toInt(&ok);
    if (ok)
        c.manter = std::clamp(manter, 1, 1000);
    s.endGroup();
    // A folder setting made only of spaces was trimmed to nothing and counts as not set.
    if (c.pasta.isEmpty())
        c.pasta = QFileInfo(banco).absoluteDir().filePath(QStringLiteral("copias"));
    return c;
}

Copia FazCopia(const QString &banco, const QString &pasta, const Progresso &progresso)
{
    // The automatic copy and one asked for from the menu run one after the
    // other: the second then finds the first's name taken and waits for the
    // next second instead of writing the same file.
    static std::mutex umaDeCadaVez;
    // Held until the function returns, through the waits, the copy and its verification, so a
    // second caller in this process blocks for all of that time.
    const std::lock_guard<std::mutex> vez(umaDeCadaVez);
    if (!QFileInfo::exists(banco))
        throw core::Error(QStringLiteral("O banco de dados %1 não existe.").arg(QDir::toNativeSeparators(banco)));
    if (!QDir().mkpath(pasta))
        throw core::Error(QStringLiteral("Não foi possível criar a pasta das cópias %1.").arg(QDir::toNativeSeparators(pasta)));

    const QDateTime agora = QDateTime::currentDateTime();
    QString final = QDir(pasta).filePath(QStringLiteral("%1-%2.db").arg(nomeBase(banco), agora.toString(QLatin1String(kFormatoCarimbo))));
    for (int n = 1; QFileInfo::exists(final); ++n) {
        // Two copies in one second: the second waits for the next one.
        QThread::msleep(1000);
        final = QDir(pasta).filePath(QStringLiteral("%1-%2.db").arg(nomeBase(banco),
                                     QDateTime::currentDateTime().toString(QLatin1String(kFormatoCarimbo))));
        if (n > 3)
            throw core::Error(QStringLiteral("Já existe a cópia %1.").arg(QDir::toNativeSeparators(final)));
    }
    // Another console on this machine may copy the same file in the same
    // second: each writes a partial file of its own.
    const QString parcial = final + QStringLiteral(".parcial-%1").arg(QCoreApplication::applicationPid());
    // Anything left under this name would otherwise be opened as the destination.
    removeComCompanheiros(parcial);

    try {
        {
            Banco origem(banco, SQLITE_OPEN_READWRITE);
            Banco destino(parcial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            // One read transaction for the whole copy: every step reads the
            // same moment of the database, and writers elsewhere go on (WAL).
            origem.executa("BEGIN");
            // BEGIN alone takes no snapshot; the first read does. This query fixes the moment that
            // the backup steps then share. Without it each step would start its own read, and a
            // write from another connection could make the backup start over.
            origem.linhas("SELECT count(*) FROM sqlite_master");
            sqlite3_backup *b = sqlite3_backup_init(destino.get(), "main", origem.get(), "main");
            if (!b)
                throw core::Error(destino.erro());
            int rc;
            do {
                // Copies up to 1024 pages a turn. With 2500 pages the callback sees 1024, 2048 and
                // then 2500 of 2500.
                rc = sqlite3_backup_step(b, 1024);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                    QThread::msleep(20);
                    // In a do-while this jumps to the condition, which accepts both codes, so the
                    // same step is tried again after the pause without reporting progress.
                    continue;
                }
                if (progresso && !progresso(sqlite3_backup_pagecount(b) - sqlite3_backup_remaining(b),
                                            sqlite3_backup_pagecount(b))) {
                    // The backup must be finished before the throw, since unwinding closes both
                    // connections and an open backup still uses them.
                    sqlite3_backup_finish(b);
                    throw core::Error(QStringLiteral("A cópia foi interrompida; nada foi gravado."));
                }
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            const int fim = sqlite3_backup_finish(b);
            origem.executa("COMMIT");
            // The step's code comes first because it names the original failure; the code from
            // finishing matters only when every page was copied.
            if (rc != SQLITE_DONE || fim != SQLITE_OK)
                throw core::Error(mensagemDeEscrita(rc != SQLITE_DONE ? rc : fim, destino.erro()));
            // The copy stands alone: one file, no write-ahead log beside it.
            try {
                // The backup copies the database header too, including its write-ahead mode, so
                // the copy of a WAL database would otherwise be in that mode as well.
                destino.executa("PRAGMA journal_mode = DELETE");
            } catch (const core::Error &e) {
                // The exception carries no SQLite code, so a general one is passed and a full disk
                // is recognised by the message text.
                throw core::Error(mensagemDeEscrita(SQLITE_IOERR, e.message()));
            }
        }
        // Both connections have closed at the brace above, so the check opens the finished file
        // afresh and the rename meets no handle of this function.
        const QStringList problemas = VerificaArquivo(parcial);
        if (!problemas.isEmpty())
            throw core::Error(QStringLiteral("a cópia escrita não passou na verificação: %1").arg(problemas.join(QStringLiteral("; "))));
        // QFile::rename does not overwrite: if another process took the final name meanwhile, this
        // copy fails and the existing one stays.
        if (!QFile::rename(parcial, final))
            throw core::Error(QStringLiteral("não foi possível dar o nome final à cópia"));
    } catch (const core::Error &e) {
        removeComCompanheiros(parcial);
        throw core::Error(QStringLiteral("A cópia de segurança de %1 em %2 falhou; nenhuma cópia foi deixada pela metade.\n%3")
                              .arg(QDir::toNativeSeparators(banco), QDir::toNativeSeparators(pasta), e.message()));
    }
    Copia c;
    c.arquivo = final;
    c.tamanho = QFileInfo(final).size();
    // Parsed from the final name rather than taken from agora, because waiting for a free name may
    // have moved the stamp on by some seconds.
    c.quando = QDateTime::fromString(padraoCopia(banco).match(QFileInfo(final).fileName()).captured(1),
                                     QLatin1String(kFormatoCarimbo));
    return c;
}

QList<Copia> ListaCopias(const QString &banco, const QString &pasta)
{
    const QRegularExpression padrao = padraoCopia(banco);
    QList<Copia> r;
    // Reverse name order is newest first, since accepted names differ only in their stamp.
    // RotacionaCopias depends on this order.
    const QFileInfoList arquivos = QDir(pasta).entryInfoList(QDir::Files, QDir::Name | QDir::Reversed);
    for (const QFileInfo &f : arquivos) {
        const QRegularExpressionMatch m = padrao.match(f.fileName());
        if (!m.hasMatch())
            continue;
        Copia c;
        c.arquivo = f.absoluteFilePath();
        c.tamanho = f.size();
        c.quando = QDateTime::fromString(m.captured(1), QLatin1String(kFormatoCarimbo));
        r << c;
    }
    return r;
}

QStringList RotacionaCopias(const QString &banco, const QString &pasta, int manter)
{
    QStringList removidas;
    const QList<Copia> lista = ListaCopias(banco, pasta);
    // Index 0 is the newest, so deletion starts just past the copies to keep: with 16 copies and
    // manter 14, indexes 14 and 15 go. At least one copy is kept even for zero or a negative
    // number. A file that cannot be removed is left out of the result.
    for (int i = std::max(manter, 1); i < lista.size(); ++i) {
        if (QFile::remove(lista.at(i).arquivo))
            removidas << lista.at(i).arquivo;
    }
    return removidas;
}

namespace {

// `integridade`: the pragma that reads the pages, or none to read the
// schema only; `chaves`: check the foreign keys too.
QStringList verifica(const QString &arquivo, const char *integridade, bool chaves)
{
    if (!QFileInfo::exists(arquivo))
        return {QStringLiteral("o arquivo %1 não existe").arg(QDir::toNativeSeparators(arquivo))};
    QStringList problemas;
    try {
        Banco b(arquivo, SQLITE_OPEN_READWRITE);
        // SQLite opens files lazily, so a file that is not a database is noticed only at this
        // first read of the header and schema.
        b.linhas("SELECT count(*) FROM sqlite_master");
        if (integridade) {
            const QStringList linhas = b.linhas(integridade);
            // A sound file gives exactly one row, "ok"; otherwise each row is one problem.
            if (!(linhas.size() == 1 && linhas.first() == QLatin1String("ok")))
                for (const QString &linha : linhas)
                    problemas << QStringLiteral("página ou índice danificado: %1").arg(linha);
        }
        if (chaves) {
            const QStringList linhas = b.linhas("PRAGMA foreign_key_check");
            // At most 20 broken references are reported. Each row holds table, row id, parent
            // table and key number, so "pedido|42|cliente|0" reports row 42 of pedido pointing at
            // a missing row of cliente.
            for (const QString &linha : linhas.mid(0, 20)) {
                const QStringList partes = linha.split(QLatin1Char('|'));
                problemas << QStringLiteral("a linha %1 da tabela %2 aponta para um registro de %3 que não existe")
                                 .arg(partes.value(1), partes.value(0), partes.value(2));
            }
        }
    } catch (const core::Error &e) {
        // A failure to open or read becomes one more entry, after the problems already found, so
        // callers see an unreadable file as a non-empty list and not as an exception.
        QString motivo = e.message();
        if (motivo.contains(QLatin1String("not a database")) || motivo.contains(QLatin1String("malformed")))
            motivo = QStringLiteral("o arquivo não é um banco de dados legível (%1)").arg(e.message());
        problemas << motivo;
    }
    return problemas;
}

} // namespace

QStringList VerificaArquivo(const QString &arquivo, bool rapido)
{
    return verifica(arquivo, rapido ? "PRAGMA quick_check(20)" : "PRAGMA integrity_check(20)", true);
}

QStringList VerificaAbertura(const QString &arquivo)
{
    return verifica(arquivo, nullptr, false);
}

QString RestauraCopia(const QString &banco, const QString &copia)
{
    const QStringList problemas = VerificaArquivo(copia);
    if (!problemas.isEmpty())
        throw core::Error(QStringLiteral("A cópia %1 está danificada e não foi restaurada; nada foi alterado.\n%2")
                              .arg(QDir::toNativeSeparators(copia), problemas.join(QLatin1Char('\n'))));
    if (QFileInfo::exists(banco)) {
        // Leaving the write-ahead log needs the only connection to the file:
        // it fails while another workstation has the database open. It also
        // folds the log into the file, so the file alone is the database.
        Banco b(banco, SQLITE_OPEN_READWRITE);
        // Fail at once instead of waiting five seconds for a lock that another console may hold
        // for hours.
        sqlite3_busy_timeout(b.get(), 0);
        QString modo;
        bool emUso = false;
        try {
            const QStringList r = b.linhas("PRAGMA journal_mode = DELETE");
            modo = r.value(0);
            // SQLite may answer with the mode still in force instead of raising an error, so any
            // answer other than "delete" counts as in use.
            emUso = modo.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0;
        } catch (const core::Error &) {
            // A damaged file cannot say; a busy one can.
            const int rc = sqlite3_errcode(b.get()) & 0xff;
            // Errors other than busy or locked let the restore go on, because replacing a damaged
            // database is a main use of this function.
            emUso = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
        }
        if (emUso)
            throw core::Error(QStringLiteral("Outra estação está usando o banco de dados %1. Feche os outros "
                                             "consoles que usam este banco e tente de novo; nada foi alterado.")
                                  .arg(QDir::toNativeSeparators(banco)));
    }

    const QString carimbo = QDateTime::currentDateTime().toString(QLatin1String(kFormatoCarimbo));
    const QFileInfo info(banco);
    const QString aparte = info.absoluteDir().filePath(
        QStringLiteral("%1-antes-da-restauracao-%2.db").arg(nomeBase(banco), carimbo));
    // The copy is first brought beside the database, so the slow step that can fill the disk
    // happens while the current file is untouched; after it only renames remain.
    const QString novo = banco + QStringLiteral(".restaurando");
    // QFile::copy refuses an existing target, so a leftover from an interrupted restore has to go
    // first.
    QFile::remove(novo);
    if (!QFile::copy(copia, novo)) {
        QFile::remove(novo);
        throw core::Error(QStringLiteral("Não foi possível copiar %1 para junto do banco de dados (disco cheio?); nada foi alterado.")
                              .arg(QDir::toNativeSeparators(copia)));
    }
    if (QFileInfo::exists(banco)) {
        if (!QFile::rename(banco, aparte)) {
            QFile::remove(novo);
            throw core::Error(QStringLiteral("Não foi possível guardar o banco atual como %1; nada foi alterado.")
                                  .arg(QDir::toNativeSeparators(aparte)));
        }
        // These belong to the file just set aside; left here, SQLite would take them for the
        // restored database's own.
        QFile::remove(banco + QStringLiteral("-shm"));
        QFile::remove(banco + QStringLiteral("-wal"));
    }
    if (!QFile::rename(novo, banco)) {
        // Undoes the earlier rename; when there was no database to set aside, it simply fails and
        // changes nothing.
        QFile::rename(aparte, banco);
        QFile::remove(novo);
        throw core::Error(QStringLiteral("Não foi possível pôr a cópia no lugar do banco de dados; o banco atual foi mantido."));
    }
    // Empty when there was no database to set aside.
    return QFileInfo::exists(aparte) ? aparte : QString();
}

QString PerdidoDesde(const QString &banco, const QString &copia)
{
    // Ids only grow (AUTOINCREMENT): what the database holds above the
    // copy's highest id of a table came after the copy.
    struct Tabela { const char *maior; const char *depois; const char *um; const char *varios; };
    // Each entry pairs the query for the copy's highest id with the one that counts higher ids in
    // the current database. If the copy ends at pedido 100 and the database holds 101 to 112, the
    // result is "12 pedidos". An empty table in the copy gives 0, so every current row with a
    // positive id counts.
    static const Tabela tabelas[] = {
        {"SELECT coalesce(max(id_pedido), 0) FROM pedido",
         "SELECT count(*) FROM pedido WHERE id_pedido > ?", "pedido", "pedidos"},
        {"SELECT coalesce(max(id_locacao), 0) FROM tb_locacao_radio",
         "SELECT count(*) FROM tb_locacao_radio WHERE id_locacao > ?", "locação", "locações"},
        {"SELECT coalesce(max(id_lancamento), 0) FROM tb_lancamento_caixa",
         "SELECT count(*) FROM tb_lancamento_caixa WHERE id_lancamento > ?", "lançamento de caixa",
         "lançamentos de caixa"},
    };
    QStringList partes;
    Banco atual(banco, SQLITE_OPEN_READWRITE);
    Banco antigo(copia, SQLITE_OPEN_READONLY);
    for (const Tabela &t : tabelas) {
        const qint64 ultimo = contaLinhas(antigo, t.maior);
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(atual.get(), t.depois, -1, &st, nullptr) != SQLITE_OK)
            throw core::Error(atual.erro());
        sqlite3_bind_int64(st, 1, ultimo);
        const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
        sqlite3_finalize(st);
        if (n > 0)
            partes << plural(n, t.um, t.varios);
    }
    if (partes.isEmpty())
        return QStringLiteral("nada");
    if (partes.size() == 1)
        return partes.first();
    // The last part is taken off so that it follows " e " instead of a comma: three parts read "a,
    // b e c" and two read "a e b".
    const QString ultimo = partes.takeLast();
    return partes.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
}

QString TamanhoLegivel(qint64 bytes)
{
    // SI units count in thousands, so 12300000 bytes is 12.3 MB, with the decimal separator of the
    // default locale.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace copias
