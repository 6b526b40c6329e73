/*
 * Builds the scene that the rental and order tests act on, then drives its windows by sending key
 * events and triggering actions instead of setting values. Seed rows go into a fixture database,
 * the main window opens on top of it, and message boxes are collected by a scripted driver whose
 * records can be turned into short prefixed strings. Controls are found by object name, and a
 * wrong name or type aborts the run. A step meant for a modal window has to be queued before the
 * action that opens it, because that action does not return until the window closes.
 */
#include "tests/scenarios/apoio/cenario.h"

#include "data/datamodules.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace cenario {

// Parent rows are inserted before the rows that name their ids, so the order of statements matters
// when one is added. The amounts agree across tables: order 3 uses route 202, whose fare category
// 2 has a day value of 12.25, and that is the order's value. Rental 1 likewise has a matching
// movement of 15.20 for courier 1004. The rental and its movement are stamped with the current
// time, so those columns differ from run to run.
QString dados()
{
    return QStringLiteral(R"SQL(
INSERT INTO cidade (id_cidade, cidade, uf) VALUES (1, 'CURITIBA', 'PR');
INSERT INTO bairro (id_bairro, bairro, id_cidade, ponto) VALUES
    (11, 'CENTRO', 1, 'P1'), (12, 'BATEL', 1, 'P2'), (13, 'ÁGUA VERDE', 1, NULL);
INSERT INTO categoria_telefone (id_categoria, categoria_telefone) VALUES
    (1, 'RESIDENCIAL'), (2, 'COMERCIAL'), (3, 'CELULAR');
INSERT INTO logradouro (id_logradouro, logradouro, nome_logradouro, id_bairro, id_cidade, cep, referencia) VALUES
    (100, 'RUA', 'DAS FLORES', 11, 1, '80010-000', 'PERTO DA PRAÇA'),
    (101, 'RUA', 'XV DE NOVEMBRO', 12, 1, '80020-000', NULL);
INSERT INTO cliente (id_cliente, telefone, nome, id_logradouro, numero, complemento, antiga, id_bairro,
                     id_cidade, uf, cep, id_categoria, referencia, id_usuario) VALUES
    (1, 32221111, 'MARIA SOUZA', 100, '120', 'AP 3', '45', 11, 1, 'PR', '80010-000', 1, 'PORTÃO AZUL', 1);
INSERT INTO categoria_valor (id_categoria_valor, descricao, valorDia, valorNoite) VALUES
    (1, 'CURTA', 7.5, 9), (2, 'LONGA', 12.25, 15.5);
INSERT INTO trajeto2009 (id_trajeto, trajeto, id_bairro_origem, id_bairro_destino, id_categoria_valor) VALUES
    (200, 'CENTRO/BATEL', 11, 12, 1), (201, 'BATEL/CENTRO', 12, 11, 1), (202, 'CENTRO/ÁGUA VERDE', 11, 13, 2);
INSERT INTO pedido (id_pedido, telefone, solicitante, id_logradouro, numero, id_bairro, id_destino, id_trajeto,
                    valor, id_motoqueiro, id_categoria, id_usuario, obs, data) VALUES
    (1, 32221111, 'MARIA', 100, '120', 11, 12, 200, 7.5, '1001', 1, 1, '', '2024-05-02 08:00:00'),
    (2, 32221111, 'MARIA', 100, '120', 11, 12, 200, 7.5, '1002', 1, 1, '', '2024-05-02 09:00:00'),
    (3, 32221111, 'JOSÉ', 100, '120', 11, 13, 202, 12.25, '1001', 1, 1, 'PORTÃO', '2024-05-02 10:00:00');
INSERT INTO tb_categoria_diaria (id_categoria_diaria, ds_categoria_diaria, vl_categoria) VALUES
    (1, 'DIARIA COMUM', 15.20), (2, 'ISENTO', 0);
INSERT INTO tb_motoqueiro (nr_matricula, nome, id_categoria_diaria, vl_limite_debito) VALUES
    (1001, 'JOÃO DA SILVA', 1, 20), (1002, 'MARIA SOUZA', 2, 10), (1004, 'CARLOS COM RADIO', 1, 50);
INSERT INTO tb_radio (cd_radio, nr_serial, id_status) VALUES
    (101, 'SN-0101', 1), (102, 'SN-0102', 1), (103, 'SN-0103', 2);
INSERT INTO tb_locacao_radio (id_locacao, nr_matricula, cd_radio, id_tipo_locacao, id_categoria_diaria,
                              vl_locacao, vl_pagamento, dt_locacao, id_usuario, id_status) VALUES
    (1, 1004, 103, 1, 1, 15.20, 0, datetime('now', 'localtime'), 1, 2);
INSERT INTO tb_movimento_motoqueiro (nr_matricula, id_locacao, fl_credito, vl_movimento,
                                     id_tipo_movimento, dt_lancamento, id_usuario) VALUES
    (1004, 1, 0, 15.20, 3, datetime('now', 'localtime'), 1);
)SQL");
}

// Each query has a fixed order, so two snapshots of unchanged tables compare equal whatever order
// the engine would return rows in. Orders, clients and routes are included too, which exposes a
// change outside the rental tables.
QString retrato(testsupport::AppFixture &fixture)
{
    return fixture.snapshot({
        "select * from tb_locacao_radio order by id_locacao",
        "select * from tb_motoqueiro order by nr_matricula",
        "select * from tb_radio order by cd_radio",
        "select * from tb_movimento_motoqueiro order by id_movimentacao",
        "select * from tb_lancamento_caixa order by id_lancamento",
        "select * from pedido order by id_pedido",
        "select * from cliente order by id_cliente",
        "select * from trajeto2009 order by id_trajeto",
    });
}

QString descreve(const ui::BoxRecord &box)
{
    // Information leaves the switch and shares the final return, so a kind outside these three
    // would also read as "info: ".
    switch (box.kind) {
    case ui::BoxRecord::Kind::Error:
        return QStringLiteral("erro: ") + box.text;
    case ui::BoxRecord::Kind::Confirmation:
        return QStringLiteral("pergunta: ") + box.text;
    case ui::BoxRecord::Kind::Information:
        break;
    }
    return QStringLiteral("info: ") + box.text;
}

QStringList descreve(const ui::ScriptedMessages &boxes)
{
    QStringList out;
    for (const ui::BoxRecord &b : boxes.boxes())
        out << descreve(b);
    return out;
}

Console::Console(const QString &sql,
                 const std::function<db::ConnectionSettings(db::ConnectionSettings)> &ajusta)
{
    // An empty function converts to false; the flag is kept because the destructor must tear down
    // the modules only if they were created here.
    m_modulosProprios = bool(ajusta);
    m_fixture = std::make_unique<testsupport::AppFixture>(sql, false, !m_modulosProprios);
    if (m_modulosProprios)
        CriaDataModules(ajusta(m_fixture->settings()));
    m_caixas = std::make_unique<ui::ScriptedMessages>();
    m_janela = std::make_unique<TfrmPrincipal>();
    // Both timers stop before the window is activated, since waiting for activation runs the event
    // loop and could let a tick through.
    filho<QTimer>(m_janela.get(), "Timer1")->stop();
    filho<QTimer>(m_janela.get(), "timer")->stop();
    // A failed activation only warns; the test goes on, and steps that depend on focus may then
    // misbehave.
    if (!ativa(m_janela.get()))
        qWarning("the console did not become the active window");
}

Console::~Console()
{
    // The window goes first, while the boxes and data modules it works with still exist. Default
    // member destruction would leave no place to drop the modules between the window and the
    // fixture, hence the explicit resets.
    m_janela.reset();
    m_caixas.reset();
    if (m_modulosProprios)
        DestroiDataModules();
    m_fixture.reset();
}

void Console::tick()
{
    // Emitting the signal by name runs the connected slots although the timer itself is stopped.
    QMetaObject::invokeMethod(filho<QTimer>(m_janela.get(), "Timer1"), "timeout");
    QMetaObject::invokeMethod(filho<QTimer>(m_janela.get(), "timer"), "timeout");
}

void Console::chama(const QString &telefone)
{
    auto *fone = get<QLineEdit>("edtTelefone");
    fone->setFocus();
    apaga(fone);
    digita(fone, telefone);
}

void Console::menu(const char *acao)
{
    // If the action opens a modal window, this call returns only after that window closes.
    filho<QAction>(m_janela.get(), acao)->trigger();
}

QObject *filhoObjeto(QObject *janela, const char *nome)
{
    QObject *c = janela->findChild<QObject *>(QString::fromLatin1(nome));
    if (!c)
        qFatal("no control %s in %s", nome, janela->metaObject()->className());
    return c;
}

bool ativa(QWidget *janela)
{
    janela->show();
    janela->activateWindow();
    QApplication::setActiveWindow(janela);
    return QTest::qWaitForWindowActive(janela);
}

std::shared_ptr<bool> dentroDoModal(std::function<void(QDialog *)> passo)
{
    // The flag is shared because the queued lambda runs after this function has returned, while
    // the caller keeps its own copy to read later.
    auto houve = std::make_shared<bool>(false);
    // A zero timer fires on the next pass of an event loop, normally the modal window's own. If a
    // loop runs before the window opens, no modal is found, the step is skipped and the flag stays
    // false.
    QTimer::singleShot(0, qApp, [houve, passo = std::move(passo)] {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal)
            return;
        *houve = true;
        QApplication::setActiveWindow(modal);
        // Becomes null if closing the window also deletes it, so the check after the step never
        // touches a dead object.
        QPointer<QDialog> janela(modal);
        passo(modal);
        // A step always closes its window. One still open means a check
        // failed inside the step (a failed QVERIFY returns from it) or the
        // step forgot to close it: either way the test would wait on the
        // window until the harness kills it. The window goes, with every
        // window opened over it, and the test fails with what went wrong.
        if (!janela || !janela->isVisible())
            return;
        // A failure already recorded inside the step is kept as the only message.
        if (!QTest::currentTestFailed())
            QTest::qFail(qPrintable(QStringLiteral("the window %1 was still open after its step")
                                        .arg(janela->objectName())),
                         __FILE__, __LINE__);
        fechaModaisAte(janela);
    });
    return houve;
}

void fechaModaisAte(QWidget *janela)
{
    // With B opened over A and C over B, the turns close C, B, then A. The limit of 20 ends the
    // loop if a window refuses to close.
    for (int i = 0; i < 20 && janela && janela->isVisible(); ++i) {
        QWidget *topo = QApplication::activeModalWidget();
        if (!topo)
            topo = janela;
        if (auto *d = qobject_cast<QDialog *>(topo))
            d->reject();
        else
            topo->close();
        // Stops before the loop condition reads the pointer again, as closing may have deleted the
        // window.
        if (topo == janela)
            break;
    }
}

void digita(QWidget *w, const QString &texto)
{
    for (QChar c : texto) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            // Qt key codes match Latin-1 capitals: 'ç' (U+00E7) gives key 0xC7 while the text sent
            // stays 'ç'. The capital of 'ÿ' is U+0178, above 0xff, so it goes as an unknown key
            // that still carries its text.
            const char16_t up = c.toUpper().unicode();
            const Qt::Key key = up <= 0xff ? Qt::Key(up) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
        }
    }
}

void apaga(QWidget *w)
{
    QLineEdit *edit = qobject_cast<QLineEdit *>(w);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        edit = combo->lineEdit();
    if (edit) {
        // An empty box gets no key at all, so its key handlers do not run.
        if (edit->text().isEmpty())
            return;
        edit->selectAll();
    }
    QTest::keyClick(w, Qt::Key_Backspace);
}

void enter()
{
    // The focused widget is looked up at the moment of the press, so some control must hold the
    // focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

void tab()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

// Does not empty the box first: text already there stays, unlike in chama().
void focaEDigita(QWidget *w, const QString &texto)
{
    // Keys go to the focused widget, as from a keyboard: for an editable
    // combo the combo itself, which hands them to its line edit after its
    // own filters (the pick lists' type-ahead) have seen them.
    w->setFocus();
    digita(w, texto);
}

QStringList linhas(const QListWidget *lista)
{
    QStringList out;
    for (int i = 0; i < lista->count(); ++i)
        out << lista->item(i)->text();
    return out;
}

QStringList itens(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

QString celula(const QTableView *grade, int linha, const QString &titulo)
{
    const QAbstractItemModel *m = grade->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        // Titles must match exactly, case included, and the first matching column wins, even one
        // hidden in the view.
        if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == titulo)
            return m->data(m->index(linha, c), Qt::DisplayRole).toString();
    }
    qFatal("no column %s", qPrintable(titulo));
    return QString();
}

// Counts over all events the log holds, so to measure one action compare the count before and
// after it.
int enviados(const testsupport::CommandLog &log, const QString &componente, db::CommandEvent::Kind tipo)
{
    int n = 0;
    for (const db::CommandEvent &e : log.events())
        if (e.kind == tipo && e.component.compare(componente, Qt::CaseInsensitive) == 0)
            ++n;
    return n;
}

} // namespace cenario
