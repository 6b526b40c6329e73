#pragma once

// What the picture programs share. They run as "<program> <folder> [demo]"
// under a display (e.g. xvfb-run): the folder to write the pictures to, and
// the database the windows show: the demo rows with "demo", a program's own
// small rows otherwise. Message boxes are scripted, never shown.

#include "platform/ui/messages.h"
#include "tests/support/fixture.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

class Capturas {
public:
    Capturas(const QStringList &argumentos, const QString &dados);

    bool demo() const { return m_demo; }
    AppFixture &fixture() { return m_fixture; }
    ui::ScriptedMessages &mensagens() { return m_mensagens; }
    QString arquivo(const QString &nome) const { return m_destino.filePath(nome); }
    // The window as it stands once its layout settled.
    static QImage imagem(QWidget *janela);
    void salva(QWidget *janela, const QString &nome) const;

private:
    QDir m_destino;
    bool m_demo;
    AppFixture m_fixture;
    ui::ScriptedMessages m_mensagens;
};

} // namespace testsupport
