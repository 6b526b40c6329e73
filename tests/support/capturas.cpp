/*
 * Builds a fixture from a program's arguments and saves pictures of its windows.
 */
#include "tests/support/capturas.h"

#include <QTest>
#include <QWidget>

namespace testsupport {

// m_demo must stay declared before m_fixture, whose initialiser reads it.
Capturas::Capturas(const QStringList &argumentos, const QString &dados)
    : m_destino(argumentos.value(1, QStringLiteral(".")))
    , m_demo(argumentos.contains(QStringLiteral("demo")))
    , m_fixture(m_demo ? QString() : dados, m_demo)
{
}

QImage Capturas::imagem(QWidget *janela)
{
    // The wait runs the event loop, so pending layout and paint events are handled before the
    // grab.
    QTest::qWait(300);
    return janela->grab().toImage();
}

void Capturas::salva(QWidget *janela, const QString &nome) const
{
    imagem(janela).save(arquivo(nome));
}

} // namespace testsupport
