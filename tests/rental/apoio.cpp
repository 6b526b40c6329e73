/*
 * Supplies the seed data and helpers the rental tests stand on, including a database that runs on
 * a temporary copy of the procedure folder. A test names the procedures to change in a map; the
 * constructor copies the originals, overwrites the named ones, and only then builds the fixture
 * and the data modules. The smaller helpers turn a fixture, a command or a log into plain values
 * that can be compared before and after an action.
 */
#include "tests/rental/apoio.h"

#include "data/datamodules.h"
#include "db/embedded.h"

#include <QDir>
#include <QFile>

namespace apoio {

// Rental 1 is returned and dated January 2024, while rental 2 is open and dated at the moment of
// insertion. That is why 1004 has one rental in the current month and 1001 has none. The single
// movement of 1001, 4.80 with fl_credito 0, gives the balance of -4.8.
QString dadosLocacao()
{
    return QStringLiteral(R"SQL(
INSERT INTO tb_categoria_diaria (id_categoria_diaria, ds_categoria_diaria, vl_categoria) VALUES
    (1, 'DIARIA COMUM', 15.20),
    (2, 'ISENTO', 0);
INSERT INTO tb_motoqueiro (nr_matricula, nome, id_categoria_diaria, vl_limite_debito, dt_saida) VALUES
    (1001, 'JOÃO DA SILVA', 1, 20, NULL),
    (1002, 'MARIA SOUZA', 2, 10, NULL),
    (1003, 'PEDRO DESLIGADO', 1, 20, '2024-01-31 18:00:00'),
    (1004, 'CARLOS COM RADIO', 1, 50, NULL),
    (1005, 'ANA SEM CATEGORIA', NULL, 30, NULL);
INSERT INTO tb_radio (cd_radio, nr_serial, id_status) VALUES
    (101, 'SN-0101', 1),
    (102, 'SN-0102', 1),
    (103, 'SN-0103', 2),
    (104, 'SN-0104', 3);
INSERT INTO tb_locacao_radio (id_locacao, nr_matricula, cd_radio, id_tipo_locacao, id_categoria_diaria,
                              vl_locacao, vl_pagamento, dt_locacao, id_usuario, id_status,
                              dt_devolucao, vl_pagamento_devolucao, id_usuario_devolucao) VALUES
    (1, 1001, 101, 1, 1, 15.20, 0, '2024-01-10 08:00:00', 1, 5, '2024-01-10 20:00:00', 0, 1),
    (2, 1004, 103, 1, 1, 15.20, 0, datetime('now', 'localtime'), 1, 2, NULL, NULL, NULL);
INSERT INTO tb_movimento_motoqueiro (nr_matricula, id_locacao, fl_credito, vl_movimento,
                                     id_tipo_movimento, dt_lancamento, id_usuario) VALUES
    (1001, 1, 0, 4.80, 3, '2024-01-10 08:00:00', 1),
    (1004, 2, 0, 15.20, 3, datetime('now', 'localtime'), 1);
)SQL");
}

QString retrato(testsupport::AppFixture &fixture)
{
    return fixture.snapshot(testsupport::tabelasDaLocacao());
}

db::ParamType tipo(const db::CommandEvent &event, const QString &parametro)
{
    for (const db::Param &p : event.params) {
        if (p.name.compare(parametro, Qt::CaseInsensitive) == 0)
            return p.boundType;
    }
    return db::ParamType::Decimal;   // never bound by the rental windows: "absent"
}

QStringList escritas(const testsupport::CommandLog &log)
{
    return testsupport::componentes(log.writes());
}

// A file that cannot be opened gives empty text, not an error.
QString procedimento(const QString &nome)
{
    QFile f(QString::fromLatin1(dbscripts::procedureDir()) + QLatin1Char('/') + nome + QStringLiteral(".sql"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

BancoAlterado::BancoAlterado(const QString &fixtureSql, const QMap<QString, QString> &procedimentos)
{
    // The procedure files and the shared parts they include.
    for (const QString &pasta : {QString(), QStringLiteral("shared")}) {
        // Only plain files are listed below, so the subfolder needs its own pass.
        const QDir origem(QString::fromLatin1(dbscripts::procedureDir()) + QLatin1Char('/') + pasta);
        const QDir destino(m_dir.filePath(pasta));
        QDir().mkpath(destino.path());
        for (const QString &arquivo : origem.entryList(QDir::Files)) {
            QFile::copy(origem.filePath(arquivo), destino.filePath(arquivo));
            // A copy keeps the permissions of its source; a read-only one could not be overwritten
            // in the next loop.
            QFile::setPermissions(destino.filePath(arquivo), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
    for (auto it = procedimentos.cbegin(); it != procedimentos.cend(); ++it) {
        // The key must match the file name; another name adds a file and leaves the original
        // procedure in use.
        QFile f(m_dir.filePath(it.key() + QStringLiteral(".sql")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(it.value().toUtf8());
    }
    m_fixture = std::make_unique<testsupport::AppFixture>(fixtureSql, false, false);
    // Everything but the procedure folder is taken over from the fixture, so the modules open the
    // same database.
    db::ConnectionSettings settings = m_fixture->settings();
    settings.procedureDir = m_dir.path();
    CriaDataModules(settings);
}

// The modules go first, while the fixture and the folder still exist; members are destroyed after
// this body, the fixture before the folder.
BancoAlterado::~BancoAlterado()
{
    DestroiDataModules();
}

} // namespace apoio
