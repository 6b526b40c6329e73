/*
 * Drives a dialog by its widgets' names and reads the outcome back from the database. A test hands
 * its steps to naJanela, which arms them, opens the window from the menu and closes it once they
 * end; within those steps preenche fills boxes and clica presses buttons. linhas and valor query
 * through DM's connection, so DM must be connected before either is called.
 */
#include "tests/cadastros/apoio.h"

#include "data/UDM.h"
#include "data/services/locacao.h"
#include "platform/db/directstatement.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace cadastros {

void clica(QDialog *janela, const char *botao)
{
    filho<QPushButton>(janela, botao)->click();
}

QString texto(QDialog *janela, const char *caixa)
{
    return filho<QLineEdit>(janela, caixa)->text();
}

double saldo(const char *matricula)
{
    return BuscaSaldoMotoqueiro(QString::fromLatin1(matricula)).Saldo;
}

void loca(Console &c, const QString &matricula, const QString &radio, const QString &pagamento)
{
    c.caixas().answers({ui::Answer::Yes});
    naJanela(c, "ac_rdLocar", [&](QDialog *j) {
        // Stopped first so that a timeout cannot fire between the typed fields.
        filho<QTimer>(j, "Timer1")->stop();
        focaEDigita(filho<QLineEdit>(j, "edtMatricula"), matricula);
        focaEDigita(filho<QLineEdit>(j, "edtRadio"), radio);
        focaEDigita(filho<QLineEdit>(j, "edtvalorpagamento"), pagamento);
        clica(j, "btnLocar");
        QTRY_VERIFY(texto(j, "edtMatricula").isEmpty());
    });
}

void preenche(QDialog *janela, const QStringList &campos)
{
    for (const QString &campo : campos) {
        // Splits at the first '=', so the text after it may hold more of them.
        const qsizetype igual = campo.indexOf(QLatin1Char('='));
        const QByteArray nome = campo.left(igual).toLatin1();
        const QString texto = campo.mid(igual + 1);
        QWidget *w = testsupport::filho<QWidget>(janela, nome.constData());
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && !combo->isEditable()) {
            // findText gives -1 for an entry that is not there, which leaves the combo with
            // nothing selected.
            combo->setCurrentIndex(combo->findText(texto));
            continue;
        }
        w->setFocus();
        testsupport::apaga(w);
        testsupport::digita(w, texto);
    }
}

void naJanela(testsupport::Console &console, const char *acao, const std::function<void(QDialog *)> &passo)
{
    // Armed before the menu call, because the steps have to run while the window is open. A failed
    // check in passo returns from passo alone, so reject() still closes the window.
    const auto houve = testsupport::dentroDoModal([passo](QDialog *janela) {
        passo(janela);
        janela->reject();
    });
    console.menu(acao);
    QVERIFY2(*houve, acao);
}

QStringList linhas(const QString &sql)
{
    db::DirectStatement q(DM->SQLConnection(), QStringLiteral("verificacao"));
    q.setText(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList celulas;
        for (int i = 0; i < q.fieldCount(); ++i)
            celulas << q.fieldAt(i).asString();
        out << celulas.join(QLatin1Char('|'));
    }
    return out;
}

QVariant valor(const QString &sql)
{
    db::DirectStatement q(DM->SQLConnection(), QStringLiteral("verificacao"));
    q.setText(sql);
    q.open();
    return q.isEmpty() ? QVariant() : q.fieldAt(0).value();
}

QString retratoCadastros(testsupport::AppFixture &fixture)
{
    // Each registry query is ordered by its id, so two snapshots differ only when the data does.
    return fixture.snapshot(QStringList{
                                QStringLiteral("select * from cidade order by id_cidade"),
                                QStringLiteral("select * from bairro order by id_bairro"),
                                QStringLiteral("select * from categoria_valor order by id_categoria_valor"),
                                QStringLiteral("select * from trajeto2009 order by id_trajeto"),
                                QStringLiteral("select * from tb_categoria_diaria order by id_categoria_diaria"),
                            }
                            + testsupport::tabelasDaLocacao());
}

} // namespace cadastros
