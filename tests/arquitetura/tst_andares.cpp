// The floors of docs/architecture.md hold in the code: a file includes, and a
// library links, only folders on the floors below its own.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file that cannot be opened reads as empty text, just like an empty one. Callers notice only
// because their patterns then match nothing.
QString leTexto(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Folder -> floor, from the table of the note: "| 3 | `platform/sqlite` | ...".
QHash<QString, int> andaresDaNota(const QString &raiz)
{
    QHash<QString, int> andares;
    // The first cell must be digits, so the heading and dashes rows are passed over.
    // MultilineOption lets ^ match at the start of each row, not just at the start of the note.
    static const QRegularExpression linha(QStringLiteral("^\\| (\\d+) \\| ([^|]+) \\|"),
                                          QRegularExpression::MultilineOption);
    // One row may name several folders: "| 2 | `alto`, `vizinho` |" gives two entries, both on
    // floor 2. A folder named in two rows keeps the floor of the later one.
    static const QRegularExpression pasta(QStringLiteral("`([^`]+)`"));
    const QString nota = leTexto(raiz + QStringLiteral("/docs/architecture.md"));
    for (auto m = linha.globalMatch(nota); m.hasNext();) {
        const auto l = m.next();
        for (auto p = pasta.globalMatch(l.captured(2)); p.hasNext();)
            andares.insert(p.next().captured(1), l.captured(1).toInt());
    }
    return andares;
}

// The folder of the floors table a path lies in (the longest that holds it).
QString pastaDe(const QHash<QString, int> &andares, const QString &caminho)
{
    QString melhor;
    for (auto it = andares.constBegin(); it != andares.constEnd(); ++it) {
        const QString &p = it.key();
        // The added slash keeps a folder `data` from claiming "database/x.h". The size test makes
        // the result independent of the hash's order: with both `platform` and `platform/sqlite`
        // in the table, "platform/sqlite/a.cpp" belongs to the second. A path in no listed folder
        // gives an empty string.
        if ((caminho == p || caminho.startsWith(p + QLatin1Char('/'))) && p.size() > melhor.size())
            melhor = p;
    }
    return melhor;
}

bool livre(const QString &pasta)
{
    // The top floor may use anything.
    return pasta == QLatin1String("tests") || pasta == QLatin1String("bench") || pasta == QLatin1String("packaging");
}

// Every include and every link that does not go to a lower floor.
QStringList subidas(const QString &raiz)
{
    const QHash<QString, int> andares = andaresDaNota(raiz);
    QStringList erros;
    // With an empty table no path would have a folder, every file would be skipped and the check
    // would pass without looking at anything.
    if (andares.isEmpty())
        return {QStringLiteral("docs/architecture.md has no floors table")};
    // Only quoted includes match, and the path is taken as written, from the root of the tree. A
    // bare "x.h" names no folder of the table and is passed over.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression biblioteca(QStringLiteral("add_library\\(\\s*(\\w+)"));
    static const QRegularExpression liga(QStringLiteral("target_link_libraries\\(\\s*([\\w-]+)([^)]*)\\)"));
    // Links are judged only after the walk, because a CMakeLists.txt may link a library declared
    // in one that is read later. Until then its text waits in cmakes with its folder.
    QHash<QString, QString> pastaDoAlvo;
    QVector<QPair<QString, QString>> cmakes;
    QDirIterator it(raiz, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("CMakeLists.txt")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The table's folders are relative to the root, so the path must be too before pastaDe can
        // match it.
        const QString arquivo = QDir(raiz).relativeFilePath(it.next());
        if (arquivo.startsWith(QLatin1String("build")) || arquivo.contains(QLatin1String("node_modules")))
            continue;
        const QString pasta = pastaDe(andares, arquivo);
        if (pasta.isEmpty() || livre(pasta))
            continue;
        const QString texto = leTexto(raiz + QLatin1Char('/') + arquivo);
        if (arquivo.endsWith(QLatin1String("CMakeLists.txt"))) {
            for (auto m = biblioteca.globalMatch(texto); m.hasNext();)
                pastaDoAlvo.insert(m.next().captured(1), pasta);
            cmakes.append({pasta, texto});
            continue;
        }
        for (auto m = include.globalMatch(texto); m.hasNext();) {
            const QString incluido = m.next().captured(1);
            const QString destino = pastaDe(andares, incluido);
            // A folder may include itself, but not another on its own floor: from `alto` to
            // `vizinho`, both on 2, 2 >= 2 is reported, while from `alto` to `baixo` 1 >= 2 is
            // false and passes.
            if (!destino.isEmpty() && destino != pasta && andares.value(destino) >= andares.value(pasta))
                erros << QStringLiteral("%1 includes %2 (floor %3 from floor %4)")
                             .arg(arquivo, incluido).arg(andares.value(destino)).arg(andares.value(pasta));
        }
    }
    for (const auto &[pasta, texto] : cmakes) {
        for (auto m = liga.globalMatch(texto); m.hasNext();) {
            const auto l = m.next();
            const QStringList alvos = l.captured(2).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            for (const QString &alvo : alvos) {
                // Words such as PUBLIC and libraries not declared in the walked folders have no
                // entry here, so they give an empty folder and are ignored.
                const QString destino = pastaDoAlvo.value(alvo);
                if (!destino.isEmpty() && destino != pasta && andares.value(destino) >= andares.value(pasta))
                    erros << QStringLiteral("%1 links %2 of %3 (floor %4 from floor %5)")
                                 .arg(l.captured(1), alvo, destino)
                                 .arg(andares.value(destino))
                                 .arg(andares.value(pasta));
            }
        }
    }
    return erros;
}

void escreve(const QString &caminho, const QByteArray &texto)
{
    // Opening a file for writing does not create its folders. The file closes when f goes out of
    // scope, so the text is on disk before subidas reads the tree.
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

} // namespace

class TstAndares : public QObject {
    Q_OBJECT
private slots:
    void notaListaCadaPastaConstruida();
    void nadaSobeDeAndar();
    void subidaEhAchada_data();
    void subidaEhAchada();
};

// The floors table names every folder the build adds, and only those.
void TstAndares::notaListaCadaPastaConstruida()
{
    const QString raiz = qEnvironmentVariable("DESPACHO_SOURCE_DIR");
    const QString topo = leTexto(raiz + QStringLiteral("/CMakeLists.txt"));
    const QRegularExpression lista(QStringLiteral("set\\(DESPACHO_FOLDERS([^)]*)\\)"));
    const auto m = lista.match(topo);
    QVERIFY(m.hasMatch());
    QStringList construidas = m.captured(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Hash keys come in no fixed order, so both lists are sorted before they are compared.
    QStringList naNota = andaresDaNota(raiz).keys();
    construidas.sort();
    naNota.sort();
    QCOMPARE(naNota, construidas);
}

void TstAndares::nadaSobeDeAndar()
{
    const QStringList erros = subidas(qEnvironmentVariable("DESPACHO_SOURCE_DIR"));
    // The failure message lists every offence, one per line, so a single run shows them all.
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
}

// A small tree with the same table shows that a reach up is found.
void TstAndares::subidaEhAchada_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<int>("erros");
    QTest::newRow("include de baixo") << "alto/a.cpp" << QByteArray("#include \"baixo/b.h\"\n") << 0;
    QTest::newRow("include de cima") << "baixo/b.cpp" << QByteArray("#include \"alto/a.h\"\n") << 1;
    QTest::newRow("include do mesmo andar") << "alto/a.cpp" << QByteArray("#include \"vizinho/v.h\"\n") << 1;
    QTest::newRow("link para cima")
        << "baixo/CMakeLists.txt" << QByteArray("add_library(baixo STATIC b.cpp)\ntarget_link_libraries(baixo PUBLIC alto)\n") << 1;
    QTest::newRow("tests usa tudo") << "tests/t.cpp" << QByteArray("#include \"alto/a.h\"\n") << 0;
}

void TstAndares::subidaEhAchada()
{
    QFETCH(QString, arquivo);
    QFETCH(QByteArray, texto);
    QFETCH(int, erros);
    // Each row gets its own tree, deleted at the end of the row, so files of one row never count
    // in another.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    escreve(dir.filePath(QStringLiteral("docs/architecture.md")),
            "| floor | folder |\n| --- | --- |\n| 1 | `baixo` | x |\n| 2 | `alto`, `vizinho` | y |\n| 3 | `tests` | z |\n");
    // This declares the target `alto`, which the link row needs: without it the name would have no
    // folder and that row would find 0 errors instead of 1.
    escreve(dir.filePath(QStringLiteral("alto/CMakeLists.txt")), "add_library(alto STATIC a.cpp)\n");
    escreve(dir.filePath(arquivo), texto);
    const QStringList achados = subidas(dir.path());
    QVERIFY2(achados.size() == erros, qPrintable(achados.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstAndares)
#include "tst_andares.moc"
