// Screenshot of the radio rental and return windows for the README: run
// under a display (e.g. xvfb-run) with the folder to write to; "demo" uses
// the demo data.
//   rental_capturas docs [demo]
#include "tests/rental/apoio.h"
#include "tests/support/capturas.h"

#include "platform/ui/messages.h"
#include "rental/ufrmRadioLocar.h"
#include "rental/ufrmRadiodevolucao.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

namespace {

// Moves the focus to the same box in both windows and drops any selection, so neither picture
// shows highlighted text.
QImage captura(QDialog &janela)
{
    testsupport::ativa(&janela);
    auto *matricula = testsupport::filho<QLineEdit>(&janela, "edtMatricula");
    matricula->setFocus();
    matricula->deselect();
    return testsupport::Capturas::imagem(&janela);
}

void digita(QDialog &janela, const char *caixa, const QString &texto)
{
    testsupport::focaEDigita(testsupport::filho<QLineEdit>(&janela, caixa), texto);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    testsupport::Capturas capturas(app.arguments(), apoio::dadosLocacao());
    testsupport::AppFixture &fixture = capturas.fixture();

    // Pads with zeros to the full width, so 7 with four places becomes 0007. The lookups ignore
    // some texts that are too short, and an unpadded number could leave the window empty.
    const auto numero = [&](const char *sql, int casas) {
        return QStringLiteral("%1").arg(fixture.scalar(QString::fromLatin1(sql)).toInt(), casas, 10, QLatin1Char('0'));
    };
    // The lowest-numbered courier who has not left, has a category and holds no radio. With the
    // test data this is 1001, whose only rental has been returned.
    const QString livre = numero("select nr_matricula from tb_motoqueiro m where dt_saida is null "
                                 "and m.id_categoria_diaria is not null and not exists (select 1 from "
                                 "tb_locacao_radio r where r.nr_matricula = m.nr_matricula and "
                                 "r.dt_devolucao is null) order by nr_matricula limit 1", 4);
    // With the test data this is 101: its status is allowed and its rental is closed.
    const QString radio = numero("select cd_radio from tb_radio d where id_status not in (3, 4) and not exists "
                                 "(select 1 from tb_locacao_radio r where r.cd_radio = d.cd_radio and "
                                 "r.dt_devolucao is null) order by cd_radio limit 1", 3);
    // The oldest open rental decides; with the test data it belongs to 1004.
    const QString comRadio = numero("select nr_matricula from tb_locacao_radio where dt_devolucao is null "
                                    "order by id_locacao limit 1", 4);

    // Declared outside the blocks because the pictures outlive their windows; each window is
    // destroyed before the next step.
    QImage locar, devolver;
    {
        TfrmRadioLocar janela;
        janela.resize(900, 560);
        digita(janela, "edtMatricula", livre);
        digita(janela, "edtRadio", radio);
        digita(janela, "edtvalorpagamento", QStringLiteral("10"));
        // Called directly, as nothing here waits for a timer to fire.
        janela.Timer1Timer();
        locar = captura(janela);
    }
    {
        TfrmRadioDevolucao janela;
        janela.resize(900, 560);
        digita(janela, "edtMatricula", comRadio);
        digita(janela, "edtvalorpagamento", QStringLiteral("5"));
        devolver = captura(janela);
    }

    // Stacked with a gap of 12 pixels: two pictures of 900 by 560 give a sheet of 900 by 1132.
    QImage ambas(qMax(locar.width(), devolver.width()), locar.height() + devolver.height() + 12,
                 QImage::Format_RGB32);
    ambas.fill(Qt::white);
    {
        // The block ends the painter before the image is saved.
        QPainter p(&ambas);
        p.drawImage(0, 0, locar);
        p.drawImage(0, locar.height() + 12, devolver);
    }
    ambas.save(capturas.arquivo(QStringLiteral("locacao.png")));
    // Boxes raised along the way are printed as warnings; the picture is still written and the
    // exit code stays 0.
    if (!capturas.mensagens().texts().isEmpty())
        qWarning().noquote() << capturas.mensagens().texts().join(QLatin1Char('\n'));
    return 0;
}
