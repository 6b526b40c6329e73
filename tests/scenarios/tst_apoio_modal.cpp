// The modal-window step of the GUI tests fails fast: a check that fails
// inside a window, or a step that leaves its window open, ends that test
// function with the failure instead of waiting on the window until the
// harness gives up. The failing cases run in a child process of this same
// program (they are meant to fail); the test looks at how the child ended.
#include "tests/support/gui.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTest>

using testsupport::dentroDoModal;

// The cases meant to fail, run only in the child.
class Filho : public QObject {
    Q_OBJECT
private slots:
    void verificacaoFalhaDentro()
    {
        QDialog janela;
        janela.setObjectName(QStringLiteral("janela"));
        const auto houve = dentroDoModal([](QDialog *j) {
            QCOMPARE(j->objectName(), QStringLiteral("outra"));
            j->reject();
        });
        janela.exec();
        QVERIFY(*houve);
    }

    void janelaEsquecidaAberta()
    {
        QDialog janela;
        janela.setObjectName(QStringLiteral("esquecida"));
        dentroDoModal([](QDialog *) {});
        janela.exec();
    }

    // The check fails in a window opened over the first one: both close.
    void falhaNaJanelaDeCima()
    {
        QDialog baixo;
        baixo.setObjectName(QStringLiteral("baixo"));
        dentroDoModal([](QDialog *b) {
            QDialog cima(b);
            cima.setObjectName(QStringLiteral("cima"));
            dentroDoModal([](QDialog *c) { QVERIFY2(c->objectName() == QLatin1String("x"), "a janela de cima"); });
            cima.exec();
        });
        baixo.exec();
        QVERIFY(!QApplication::activeModalWidget());
    }
};

class TstApoioModal : public QObject {
    Q_OBJECT
private slots:
    void falhaSemEsperar_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("dito");
        QTest::newRow("a failed check inside") << "verificacaoFalhaDentro" << "\"janela\"";
        QTest::newRow("a window left open") << "janelaEsquecidaAberta" << "the window esquecida was still open";
        QTest::newRow("a failed check in a window over it") << "falhaNaJanelaDeCima" << "a janela de cima";
    }

    void falhaSemEsperar()
    {
        QFETCH(QString, caso);
        QFETCH(QString, dito);
        QProcess filho;
        filho.setProcessChannelMode(QProcess::MergedChannels);
        filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--filho"), caso});
        QVERIFY(filho.waitForStarted());
        // A guard against hanging, not a measure of speed.
        const bool terminou = filho.waitForFinished(60000);
        const QString saida = QString::fromUtf8(filho.readAll());
        if (!terminou) {
            filho.kill();
            filho.waitForFinished();
        }
        QVERIFY2(terminou, qPrintable(QStringLiteral("the child waited on its window:\n") + saida));
        QCOMPARE(filho.exitStatus(), QProcess::NormalExit);
        QVERIFY2(filho.exitCode() == 1, qPrintable(saida));
        QVERIFY2(saida.contains(QLatin1String("FAIL!  : Filho::") + caso), qPrintable(saida));
        QVERIFY2(saida.contains(dito), qPrintable(saida));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("--filho")) {
        Filho filho;
        return QTest::qExec(&filho, {args.at(0), args.at(2)});
    }
    TstApoioModal teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_apoio_modal.moc"
