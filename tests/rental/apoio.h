#pragma once

#include "platform/db/observer.h"
#include "platform/ui/messages.h"
#include "tests/support/comandos.h"
#include "tests/support/fixture.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <functional>
#include <memory>

// What the rental tests share: the small fixture, a snapshot of the rental
// tables, the types a command was sent with, a database whose server
// procedures can be replaced one by one, and a rental window driven by the
// names of its controls.
namespace apoio {

// Couriers, radios, rentals and movements the rental tests stand on:
//   1001 JOÃO DA SILVA   category 1 (price 15,2), limit 20, balance -4,8
//   1002 MARIA SOUZA     category 2 (price 0), limit 10, balance 0
//   1003 PEDRO DESLIGADO left the company (dt_saida)
//   1004 CARLOS COM RADIO holds radio 103 (open rental 2), limit 50
//   1005 ANA SEM CATEGORIA no daily-fare category
//   radios 101, 102 free; 103 rented to 1004; 104 in repair
QString dadosLocacao();

// Every row of the tables a rental or a return writes, as text.
QString retrato(testsupport::AppFixture &fixture);

// The type a command's parameter was bound as, by name (ignoring case);
// Decimal, which the rental windows never bind, when it has no such parameter.
db::ParamType tipo(const db::CommandEvent &event, const QString &parametro);

// Components of the write commands sent, in order.
QStringList escritas(const testsupport::CommandLog &log);

// A fresh database with the data modules built on it, whose procedures are
// those of the embedded database except the ones given (name -> file text).
class BancoAlterado {
public:
    BancoAlterado(const QString &fixtureSql, const QMap<QString, QString> &procedimentos);
    ~BancoAlterado();
    testsupport::AppFixture &fixture() { return *m_fixture; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<testsupport::AppFixture> m_fixture;
};

// The text of a procedure file of the embedded database.
QString procedimento(const QString &nome);

// A rental window shown and active, so that focus moves as it would on
// screen, and its controls by name (a missing one ends the run).
template <typename TJanela>
class JanelaAtiva {
public:
    JanelaAtiva()
    {
        if (!testsupport::ativa(&w))
            qWarning("the window did not become the active one");
    }
    QLineEdit *caixa(const char *nome) { return testsupport::filho<QLineEdit>(&w, nome); }
    QString texto(const char *nome) { return caixa(nome)->text(); }
    QPushButton *botao(const char *nome) { return testsupport::filho<QPushButton>(&w, nome); }
    QListWidget *lista() { return testsupport::filho<QListWidget>(&w, "lstRadioLocado"); }
    // The texts of the boxes named, in order.
    template <std::size_t N>
    QStringList textos(const char *const (&nomes)[N])
    {
        QStringList out;
        for (const char *nome : nomes)
            out << texto(nome);
        return out;
    }
    // Focus on the box `primeiro`, then Enter `vezes` times: the names of
    // the controls the focus went to.
    QStringList enterAPartirDe(const char *primeiro, int vezes)
    {
        caixa(primeiro)->setFocus(Qt::OtherFocusReason);
        QStringList out;
        for (int i = 0; i < vezes; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            out << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        }
        return out;
    }
    // Focuses the box as Tab would and types into it.
    void digita(const char *nome, const QString &texto)
    {
        caixa(nome)->setFocus(Qt::TabFocusReason);
        testsupport::digita(caixa(nome), texto);
    }

    TJanela w;
};

// What a write the server refuses leaves, in either window: `preenche`
// fills the window `J` (a JanelaAtiva with textos() and confirma()), the
// server refuses the write `quando` (AppFixture::refuseWrites), Yes goes to
// `confirmacao`. Then the refusal is shown after the question, the last
// command sent is `ultimaEnviada`, nothing is committed, the tables are as
// they were and so are the window's boxes.
template <typename J>
void escritaRecusada(const QString &quando, const QString &ultimaEnviada, const QString &confirmacao,
                     const std::function<void(J &)> &preenche)
{
    testsupport::AppFixture fixture(dadosLocacao());
    fixture.refuseWrites(quando, QStringLiteral("falha de teste"));
    const QString antesDaJanela = retrato(fixture);
    ui::ScriptedMessages mensagens;
    J j;
    preenche(j);
    const QStringList antes = j.textos();
    testsupport::CommandLog log;
    j.confirma();

    QCOMPARE(mensagens.texts().size(), 2);
    QCOMPARE(mensagens.texts().at(0), confirmacao);
    QVERIFY2(mensagens.errors().value(0).contains(QStringLiteral("falha de teste")),
             qPrintable(mensagens.texts().join(QLatin1Char('\n'))));
    QCOMPARE(log.writes().last().component, ultimaEnviada);
    QCOMPARE(log.count(db::CommandEvent::Kind::Commit), 0);
    QCOMPARE(retrato(fixture), antesDaJanela);
    QCOMPARE(j.textos(), antes);
}

// No to the window's question writes nothing: only `confirmacao` was shown,
// no write was sent and the tables are as they were; `confere` then checks
// the window (given its boxes as they were before the question).
template <typename J>
void semConfirmacao(const QString &confirmacao, const std::function<void(J &)> &preenche,
                    const std::function<void(J &, const QStringList &)> &confere)
{
    testsupport::AppFixture fixture(dadosLocacao());
    const QString antesDaJanela = retrato(fixture);
    ui::ScriptedMessages mensagens;
    mensagens.answer(ui::Answer::No);
    J j;
    preenche(j);
    const QStringList antes = j.textos();
    testsupport::CommandLog log;
    j.confirma();
    QCOMPARE(mensagens.texts(), QStringList{confirmacao});
    QVERIFY(log.writes().isEmpty());
    QCOMPARE(retrato(fixture), antesDaJanela);
    confere(j, antes);
}

} // namespace apoio
