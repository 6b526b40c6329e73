/*
 * Shows six statistics of a period as charts, one per page, and saves or prints the chart of the
 * current page. A refresh reads the two date boxes, opens the query of each type, turns its rows
 * into a series and builds a new chart from it. The numeric value of the type ties everything
 * together: it indexes the titles, the pages, the views and the stored series, so their orders
 * must agree. The constructor prepares the boxes and the views before the first refresh, which
 * relies on both.
 */
#include "history/ufrmEstatisticas.h"
#include "ui_ufrmEstatisticas.h"

#include "data/UDM.h"
#include "history/impressao.h"
#include "history/periodos.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/db/dataset.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Indexed by the value of the type and, in the constructor, by the page number: a new type needs
// its title at the same position.
const char *const kTitulos[] = {"Chamadas por hora do dia", "Chamadas por dia da semana", "Chamadas e valores por dia",
                                "Os dez motoqueiros com mais corridas", "Os dez destinos mais pedidos",
                                "Locações de rádio e recebimentos por dia"};
const char *const kDiasSemana[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};

db::CachedQuery *consultaDe(TDMHistorico *d, TipoEstatistica t)
{
    switch (t) {
    case TipoEstatistica::Hora: return d->cdsEstatHora;
    case TipoEstatistica::DiaSemana: return d->cdsEstatDiaSemana;
    case TipoEstatistica::Dia: return d->cdsEstatDia;
    case TipoEstatistica::Motoqueiros: return d->cdsEstatMotoqueiros;
    case TipoEstatistica::Destinos: return d->cdsEstatDestinos;
    case TipoEstatistica::Radios: return d->cdsEstatRadios;
    }
    return nullptr;
}

// Serves both as the list a refresh walks through and as the map from page index to type, so its
// order must be that of the pages.
constexpr TipoEstatistica kTipos[] = {TipoEstatistica::Hora, TipoEstatistica::DiaSemana, TipoEstatistica::Dia,
                                      TipoEstatistica::Motoqueiros, TipoEstatistica::Destinos, TipoEstatistica::Radios};

// A chart of bars (the counts), with the money as a line over them where it
// tells something (per day, radios per day).
// An axis from 0 whose labels are whole numbers on its lines: a step of 1,
// 2 or 5 times a power of ten, about four steps up to the largest value.
// (Qt's nice numbers on a small count put lines at 0.25, labelled "0".)
void eixoDeInteiros(QValueAxis *eixo, double maior)
{
    // For a largest value of 37 the raw step is 9.25, the power stays at 1 and the steps 1, 2 and
    // 5 are too small, so 10 is taken: four steps, an axis from 0 to 40. For 230 the raw step is
    // 57.5 and the power 10; 100 is the first step that suffices, giving 0 to 300.
    const double bruto = std::max(1.0, maior / 4);
    double potencia = 1;
    while (potencia * 10 <= bruto)
        potencia *= 10;
    double passo = potencia;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        passo = m * potencia;
        if (passo >= bruto)
            break;
    }
    // The small subtraction keeps a rounding error in the division from adding an empty step when
    // the largest value is an exact multiple. The minimum of 1 gives a chart of zeros the axis 0
    // to 1 rather than an empty range.
    const int passos = std::max(1, int(std::ceil(maior / passo - 1e-9)));
    eixo->setRange(0, passos * passo);
    // One tick more than steps, as both ends of the axis carry one; otherwise the labels would
    // fall between whole steps.
    eixo->setTickCount(passos + 1);
}

QChart *montaGrafico(TipoEstatistica tipo, const SerieEstatistica &s)
{
    auto *chart = new QChart;
    chart->setTitle(QString::fromUtf8(kTitulos[int(tipo)]));
    chart->setAnimationOptions(QChart::NoAnimation);
    const bool horizontal = tipo == TipoEstatistica::Motoqueiros || tipo == TipoEstatistica::Destinos;
    const QString nomeQuantidade = tipo == TipoEstatistica::Radios ? QStringLiteral("Locações") : QStringLiteral("Chamadas");
    // Horizontal bars read top-down from the busiest: Qt draws the first
    // category at the bottom, so they go in reversed.
    QStringList rotulos = s.rotulos;
    QVector<double> quantidades = s.quantidades;
    if (horizontal) {
        // Labels and counts are reversed together, on copies, so the stored series keeps the order
        // of the query. The money stays as it is because the horizontal charts draw no line.
        std::reverse(rotulos.begin(), rotulos.end());
        std::reverse(quantidades.begin(), quantidades.end());
    }
    auto *barras = new QBarSet(nomeQuantidade);
    for (double q : quantidades)
        *barras << q;
    QAbstractBarSeries *serie = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                           : static_cast<QAbstractBarSeries *>(new QBarSeries);
    serie->append(barras);
    chart->addSeries(serie);

    auto *categorias = new QBarCategoryAxis;
    categorias->append(rotulos);
    // A month of days reads only standing up.
    if (!horizontal && rotulos.size() > 12)
        categorias->setLabelsAngle(-90);
    auto *eixoQuantidade = new QValueAxis;
    eixoQuantidade->setLabelFormat(QStringLiteral("%d"));
    // On an empty list max_element returns the end iterator, which must not be dereferenced; 0
    // then stands in as the largest value.
    const double maior = quantidades.isEmpty() ? 0 : *std::max_element(quantidades.begin(), quantidades.end());
    eixoDeInteiros(eixoQuantidade, maior);
    // Series and axis must both be in the chart before they are attached to each other, or Qt
    // refuses the attachment.
    chart->addAxis(categorias, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(eixoQuantidade, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    serie->attachAxis(categorias);
    serie->attachAxis(eixoQuantidade);

    if (tipo == TipoEstatistica::Dia || tipo == TipoEstatistica::Radios) {
        auto *linha = new QLineSeries;
        linha->setName(tipo == TipoEstatistica::Radios ? QStringLiteral("Recebido (R$)") : QStringLiteral("Valores (R$)"));
        // The category axis centres category i on the coordinate i, so the index as x puts each
        // point of the line over the bar of the same day.
        for (int i = 0; i < s.valores.size(); ++i)
            linha->append(i, s.valores.at(i));
        chart->addSeries(linha);
        // The money has its own scale on the right: on the axis of the counts, sums far larger
        // than them would flatten the bars.
        auto *eixoValor = new QValueAxis;
        const double maiorValor = s.valores.isEmpty() ? 0 : *std::max_element(s.valores.begin(), s.valores.end());
        eixoDeInteiros(eixoValor, maiorValor);
        eixoValor->setLabelFormat(QStringLiteral("%.0f"));
        chart->addAxis(eixoValor, Qt::AlignRight);
        linha->attachAxis(categorias);
        linha->attachAxis(eixoValor);
    }
    chart->legend()->setVisible(tipo == TipoEstatistica::Dia || tipo == TipoEstatistica::Radios);
    return chart;
}

} // namespace

// Takes one of two paths. Hours and weekdays get a fixed number of slots filled by key, whatever
// the rows hold; the other types get one bar per row, in the order the query returns them. In
// both, the three lists of the result end up with the same length, which the chart counts on when
// it pairs labels, bars and points.
SerieEstatistica SerieDe(TipoEstatistica tipo, db::Dataset *dados)
{
    SerieEstatistica s;
    const int chave = dados->fieldIndex(QStringLiteral("CHAVE"));
    const int rotulo = dados->fieldIndex(QStringLiteral("ROTULO"));
    const int quantidade = dados->fieldIndex(QStringLiteral("QUANTIDADE"));
    const int valor = dados->fieldIndex(QStringLiteral("VALOR"));
    if (tipo == TipoEstatistica::Hora || tipo == TipoEstatistica::DiaSemana) {
        const int n = tipo == TipoEstatistica::Hora ? 24 : 7;
        s.quantidades.fill(0, n);
        s.valores.fill(0, n);
        for (int i = 0; i < n; ++i)
            s.rotulos << (tipo == TipoEstatistica::Hora ? QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))
                                                        : QString::fromUtf8(kDiasSemana[i]));
        for (int r = 0; r < dados->recordCount(); ++r) {
            const int k = dados->value(r, chave).toInt();
            // The key is used as an index below, so one outside the slots is skipped. An hour key
            // of 13 fills slot 13, labelled "13"; a weekday key of 0 fills "dom". Values are
            // assigned, not added: if a key came twice, the later row would stand.
            if (k < 0 || k >= n)
                continue;
            s.quantidades[k] = dados->value(r, quantidade).toDouble();
            s.valores[k] = dados->value(r, valor).toDouble();
        }
        return s;
    }
    const QLocale l;
    for (int r = 0; r < dados->recordCount(); ++r) {
        QString texto;
        // The first ten characters are the date part, so a key such as "2026-12-01T00:00:00"
        // parses as a plain date and reads "01/12".
        if (tipo == TipoEstatistica::Dia || tipo == TipoEstatistica::Radios)
            texto = l.toString(QDate::fromString(dados->value(r, chave).toString().left(10), Qt::ISODate),
                               QStringLiteral("dd/MM"));
        else
            texto = dados->value(r, rotulo).toString();
        s.rotulos << texto;
        s.quantidades << dados->value(r, quantidade).toDouble();
        s.valores << dados->value(r, valor).toDouble();
    }
    return s;
}

TfrmEstatisticas::TfrmEstatisticas(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmEstatisticas>()),
      m_dados(std::make_unique<TDMHistorico>(DM->SQLConnection()))
{
    ui->setupUi(this);
    PreparaJanelaDePeriodo(this, ui->dtpInicio, ui->dtpFim, PresetPeriodo::Mes);

    // The refresh at the end of the constructor assigns by index, so this list needs its full size
    // beforehand, just as the views must already exist.
    m_series.resize(6);
    for (int i = 0; i < 6; ++i) {
        auto *view = new QChartView(ui->pgcGraficos->widget(i));
        view->setObjectName(QStringLiteral("grafico%1").arg(i));
        view->setAccessibleName(QString::fromUtf8(kTitulos[i]));
        view->setRenderHint(QPainter::Antialiasing);
        ui->pgcGraficos->widget(i)->layout()->addWidget(view);
        m_graficos << view;
    }
    ui::on(ui->btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    ui::on(ui->btnSalvarImagem, &QPushButton::clicked, this, [this] { btnSalvarImagemClick(); });
    ui::on(ui->btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    ui::on(ui->btnFechar, &QPushButton::clicked, this, [this] { close(); });
    btnAtualizarClick();
}

TfrmEstatisticas::~TfrmEstatisticas() = default;

QChartView *TfrmEstatisticas::grafico(TipoEstatistica tipo) const
{
    return m_graficos.at(int(tipo));
}

const SerieEstatistica &TfrmEstatisticas::serie(TipoEstatistica tipo) const
{
    return m_series.at(int(tipo));
}

TipoEstatistica TfrmEstatisticas::tipoAtual() const
{
    // A tab widget without a current page reports -1, which the clamp turns into the first type
    // instead of an index out of range.
    return kTipos[std::clamp(ui->pgcGraficos->currentIndex(), 0, 5)];
}

void TfrmEstatisticas::btnAtualizarClick()
{
    // Read before any query: a period that ends before it starts throws here and leaves the charts
    // as they were.
    const auto [inicio, fim] = PeriodoDasCaixas(ui->dtpInicio, ui->dtpFim);
    for (TipoEstatistica t : kTipos) {
        db::CachedQuery *cds = consultaDe(m_dados.get(), t);
        m_dados->AbreEstatistica(cds, inicio, fim);
        m_series[int(t)] = SerieDe(t, cds);
        QChart *antigo = m_graficos.at(int(t))->chart();
        m_graficos.at(int(t))->setChart(montaGrafico(t, m_series.at(int(t))));
        // The view hands the replaced chart back to the caller, so it is deleted here, after the
        // new one is in place. On the first refresh it is the empty chart the view was created
        // with.
        delete antigo;
    }
    m_inicio = inicio;
    m_fim = fim;
}

bool TfrmEstatisticas::SalvaImagem(const QString &arquivo, QString *erro) const
{
    QChartView *view = m_graficos.at(int(tipoAtual()));
    // The image is the view as laid out at that moment, so its size in pixels follows the window.
    const QImage imagem = view->grab().toImage();
    // The data goes to a temporary file that replaces the target on commit; until then an existing
    // image stays untouched.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    QImageWriter w(&f, "png");
    if (!w.write(imagem)) {
        if (erro)
            *erro = w.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    return true;
}

void TfrmEstatisticas::btnSalvarImagemClick()
{
    QString arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar imagem do gráfico"), QString(),
                                                   QStringLiteral("Imagem PNG (*.png)"), nullptr,
                                                   QFileDialog::DontConfirmOverwrite);
    if (arquivo.isEmpty())
        return;
    // The extension is added before the check for an existing file: "grafico" becomes
    // "grafico.png", a name the dialog never saw, which is why its own overwrite question is
    // switched off.
    if (!arquivo.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".png");
    // Asked once the final name is known.
    if (QFileInfo::exists(arquivo)
        && !ui::confirm(QStringLiteral("O arquivo %1 já existe. Substituir?").arg(arquivo), QStringLiteral("Salvar imagem")))
        return;
    QString erro;
    if (!SalvaImagem(arquivo, &erro))
        throw core::Error(QStringLiteral("Não foi possível salvar a imagem em %1: %2").arg(arquivo, erro));
}

void TfrmEstatisticas::btnImprimirClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromUtf8(kTitulos[int(tipoAtual())]));
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialogo(&printer, this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // Declared after the printer, so it is destroyed first: an exception on the way never leaves
    // it painting on a printer that is gone.
    QPainter painter;
    if (!painter.begin(&printer))
        throw core::Error(QStringLiteral("Não foi possível começar a impressão."));
    const QRect pagina = painter.viewport();
    QFont fonte = painter.font();
    fonte.setPointSize(10);
    painter.setFont(fonte);
    // Two text lines are set aside at the top for the period; the chart gets the rest of the page
    // and is scaled into it, keeping its proportions.
    const int alturaTexto = painter.fontMetrics().height() * 2;
    painter.drawText(QRect(pagina.left(), pagina.top(), pagina.width(), alturaTexto), Qt::AlignLeft | Qt::AlignVCenter,
                     TextoPeriodo(m_inicio, m_fim));
    m_graficos.at(int(tipoAtual()))->render(&painter, QRectF(pagina.adjusted(0, alturaTexto, 0, 0)));
    if (!painter.end())
        throw core::Error(QStringLiteral("A impressão falhou."));
}

void AbreEstatisticas()
{
    ui::openModal([](QWidget *parent) -> QDialog * { return new TfrmEstatisticas(parent); });
}
