/*
 * Shows the audit trail in a grid and writes that grid to a CSV file. The constructor makes the
 * manager check, builds the filters and loads the user list; btnConsultarClick queries the
 * database and refills the grid, and btnSalvarCsvClick settles the file name and passes it to
 * SalvaCsv. The grid is the link between searching and saving: the export reads its cells and runs
 * no query, so it holds what the last search showed, or just the headings before the first one.
 */
#include "app/ufrmAuditoria.h"

#include "data/UDM.h"
#include "data/services/acesso.h"
#include "forms/construcao.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/db/directstatement.h"
#include "platform/ui/errorhandler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Shared by all windows of this class: once set, it replaces the save dialog until
// DefineEscolhaDeArquivo is given an empty function.
std::function<QString(const QString &)> g_escolha;

// Quotes a field only when it holds the separator, a quote or a line break, and doubles the inner
// quotes. With ';' as separator, a;"b" becomes "a;""b""" while a,b stays bare.
QString campoCsv(const QString &texto, QChar separador)
{
    if (!texto.contains(separador) && !texto.contains(QLatin1Char('"')) && !texto.contains(QLatin1Char('\n'))
        && !texto.contains(QLatin1Char('\r')))
        return texto;
    QString t = texto;
    t.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

} // namespace

void TfrmAuditoria::DefineEscolhaDeArquivo(std::function<QString(const QString &)> escolha)
{
    g_escolha = std::move(escolha);
}

TfrmAuditoria::TfrmAuditoria(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAuditoria"));
    setWindowTitle(QStringLiteral("Auditoria"));
    // Comes before the user query, so a refusal thrown here stops the window before any name is
    // read.
    acesso::ExigeGerente(QStringLiteral("consultar a auditoria"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    dtpInicio = new QDateEdit(QDate::currentDate(), this);
    dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
    dtpInicio->setCalendarPopup(true);
    dtpFim = new QDateEdit(QDate::currentDate(), this);
    dtpFim->setObjectName(QStringLiteral("dtpFim"));
    dtpFim->setCalendarPopup(true);
    cbbUsuario = new QComboBox(this);
    cbbUsuario->setObjectName(QStringLiteral("cbbUsuario"));
    // The item data carries the user id that the search sends; 0 stands for everybody.
    cbbUsuario->addItem(QStringLiteral("Todos"), 0);
    {
        db::DirectStatement qry(DM->SQLConnection(), QStringLiteral("qryUsuarios"));
        qry.setText(QStringLiteral("exec prs_usuarios"));
        qry.open();
        for (qry.first(); !qry.eof(); qry.next())
            cbbUsuario->addItem(qry.field(QStringLiteral("NM_USUARIO")).asString().trimmed(),
                                qry.field(QStringLiteral("ID_USUARIO")).asInteger());
        qry.close();
    }
    form->addRow(QStringLiteral("&De"), dtpInicio);
    form->addRow(QStringLiteral("&Até"), dtpFim);
    form->addRow(QStringLiteral("&Usuário"), cbbUsuario);
    layout->addLayout(form);

    grdAuditoria = janelas::gradeDeConsulta(this, "grdAuditoria",
                                            {QStringLiteral("Data"), QStringLiteral("Usuário"), QStringLiteral("Ação"),
                                             QStringLiteral("Registro"), QStringLiteral("Antes"),
                                             QStringLiteral("Depois")});
    layout->addWidget(grdAuditoria);

    QPushButton *btnConsultar = janelas::botao(this, "btnConsultar", QStringLiteral("&Consultar"));
    QPushButton *btnSalvarCsv = janelas::botao(this, "btnSalvarCsv", QStringLiteral("&Salvar CSV"));
    QPushButton *btnFechar = janelas::botao(this, "btnFechar", QStringLiteral("&Fechar"));
    layout->addLayout(janelas::linhaDeBotoes({btnConsultar, btnSalvarCsv, btnFechar}));
    // These two handlers report trouble by throwing, and Qt does not support exceptions leaving a
    // slot, so they are bound through ui::on; closing the window needs no such care.
    ui::on(btnConsultar, &QPushButton::clicked, this, [this] { btnConsultarClick(); });
    ui::on(btnSalvarCsv, &QPushButton::clicked, this, [this] { btnSalvarCsvClick(); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    ui::installEnterPressesButtons(this);
    ui::installEscCloses(this);
    resize(900, 500);
}

// Repeats the manager check at each search, not just when the window opens. A refusal or a failed
// query leaves as an exception before the grid is touched.
void TfrmAuditoria::btnConsultarClick()
{
    acesso::ExigeGerente(QStringLiteral("consultar a auditoria"));
    // Equal dates pass and search a single day.
    if (dtpFim->date() < dtpInicio->date())
        throw core::Refusal(QStringLiteral("A data final é anterior à inicial."));
    db::DirectStatement qry(DM->SQLConnection(), QStringLiteral("qryAuditoria"));
    qry.setText(QStringLiteral("exec prs_auditoria :ID_GERENTE,:INICIO,:FIM,:ID_USUARIO"));
    qry.setInteger(QStringLiteral("ID_GERENTE"), acesso::IdUsuarioAtual());
    // The times are written out so that both days count whole: the same day in both boxes gives
    // 00:00:00 to 23:59:59.
    qry.setString(QStringLiteral("INICIO"), dtpInicio->date().toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 00:00:00"));
    qry.setString(QStringLiteral("FIM"), dtpFim->date().toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 23:59:59"));
    qry.setInteger(QStringLiteral("ID_USUARIO"), cbbUsuario->currentData().toInt());
    qry.open();
    // Emptied only after open() has succeeded, so a query that throws leaves the earlier rows on
    // show.
    grdAuditoria->setRowCount(0);
    for (qry.first(); !qry.eof(); qry.next()) {
        const int r = grdAuditoria->rowCount();
        grdAuditoria->insertRow(r);
        // Table and record share one cell: a TABELA of X with a REGISTRO of 12 gives "X 12", and a
        // null REGISTRO gives just "X".
        const QString registro = qry.field(QStringLiteral("TABELA")).asString()
                                 + (qry.field(QStringLiteral("REGISTRO")).isNull()
                                        ? QString()
                                        : QLatin1Char(' ') + qry.field(QStringLiteral("REGISTRO")).asString());
        // Cells are placed by position, so this order must match the headings given to
        // gradeDeConsulta in the constructor.
        const QStringList celulas{qry.field(QStringLiteral("DATA")).valueAsText(),
                                  qry.field(QStringLiteral("USUARIO")).asString().trimmed(),
                                  qry.field(QStringLiteral("ACAO")).asString(), registro.trimmed(),
                                  qry.field(QStringLiteral("ANTES")).asString(),
                                  qry.field(QStringLiteral("DEPOIS")).asString()};
        for (int c = 0; c < celulas.size(); ++c)
            grdAuditoria->setItem(r, c, new QTableWidgetItem(celulas.at(c)));
    }
    qry.close();
    grdAuditoria->resizeColumnsToContents();
}

// Builds the whole text in memory and writes it through QSaveFile, which works on a temporary file
// and puts it in place of the target only at commit(). A failure therefore leaves an existing file
// as it was. erro may be null.
bool TfrmAuditoria::SalvaCsv(const QString &caminho, QString *erro) const
{
    QSaveFile arquivo(caminho);
    // Where the decimal sign is a comma the fields are parted by semicolons, so a value such as
    // 1,50 needs no quotes.
    const QChar separador = core::programLocale().decimalPoint() == QLatin1String(",") ? QLatin1Char(';')
                                                                                       : QLatin1Char(',');
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding and show
    // accented letters correctly.
    QByteArray saida("\xEF\xBB\xBF");
    QStringList campos;
    for (int c = 0; c < grdAuditoria->columnCount(); ++c)
        campos << campoCsv(grdAuditoria->horizontalHeaderItem(c)->text(), separador);
    saida += campos.join(separador).toUtf8() + "\r\n";
    for (int r = 0; r < grdAuditoria->rowCount(); ++r) {
        campos.clear();
        // A cell without an item becomes an empty field, which keeps the later columns in line.
        for (int c = 0; c < grdAuditoria->columnCount(); ++c)
            campos << campoCsv(grdAuditoria->item(r, c) ? grdAuditoria->item(r, c)->text() : QString(), separador);
        saida += campos.join(separador).toUtf8() + "\r\n";
    }
    // The tests stop at the first failure, so commit() is reached only when every byte was
    // accepted. The error text is read before cancelWriting().
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(saida) != saida.size() || !arquivo.commit()) {
        if (erro)
            *erro = arquivo.errorString();
        arquivo.cancelWriting();
        return false;
    }
    return true;
}

void TfrmAuditoria::btnSalvarCsvClick()
{
    const QString sugerido = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                             + QStringLiteral("/auditoria.csv");
    // Qt's own overwrite question is turned off because the name can still change below: "notas"
    // becomes "notas.csv", and that final name is the one to look for and ask about.
    QString caminho = g_escolha ? g_escolha(sugerido)
                                : QFileDialog::getSaveFileName(this, QStringLiteral("Salvar a auditoria"), sugerido,
                                                               QStringLiteral("CSV (*.csv)"), nullptr,
                                                               QFileDialog::DontConfirmOverwrite);
    if (caminho.isEmpty())
        return;
    if (QFileInfo(caminho).suffix().isEmpty())
        caminho += QStringLiteral(".csv");
    if (QFileInfo::exists(caminho)
        && !ui::confirm(QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?")
                            .arg(QDir::toNativeSeparators(caminho))))
        return;
    QString erro;
    if (!SalvaCsv(caminho, &erro))
        throw core::Error(QStringLiteral("A auditoria não foi salva em \"%1\": %2")
                              .arg(QDir::toNativeSeparators(caminho), erro));
    ui::information(QStringLiteral("Auditoria salva em \"%1\".").arg(QDir::toNativeSeparators(caminho)));
}
