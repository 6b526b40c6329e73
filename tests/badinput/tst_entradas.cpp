// Bad input in every box whose typed text the program converts, as one
// table: the console's phone and fare, the client's phone, the route
// dialog's ids, the ride correction's order id and fare, the rental's
// registration, radio and payment, the return's payment and the statement's
// courier. Each row types (or, for texts typing cannot produce, sets) one
// input into the real box, runs the window's action, and checks the box's
// text, every message box shown, that nothing was written, and that a valid
// action afterwards goes through in the same window.
//
// Boxes that filter keys (digits only, a maximum length) never hold what was
// typed: the row then states what the box holds, which is what reaches the
// conversion. Where that is a valid value the action is not run (nothing to
// refuse) and the row shows the filtering alone.
#include "tests/support/cenario.h"

#include "data/UDMBUSCA.h"
#include "finance/ufrmExtratoMotoqueiro.h"
#include "registry/ufrmCliente.h"
#include "rental/ufrmRadioLocar.h"
#include "rental/ufrmRadiodevolucao.h"
#include "rides/ufrmAtualizaPedido.h"
#include "routes/ufrmAtualizaValorTrajeto.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace cenario;
using namespace testsupport;
using ui::Answer;

namespace {

QString inteiro(const QString &t)
{
    return QStringLiteral("erro: '%1' is not a valid integer value").arg(t);
}

QString real(const QString &t)
{
    return QStringLiteral("erro: '%1' is not a valid floating point value").arg(t);
}

const QString perguntaPedido =
    QStringLiteral("pergunta: Todos os dados necessários estão corretos você gostaria de fechar o pedido agora?");
const QString semCadastro = QStringLiteral("pergunta: Cliente não cadastrado ,gostaria de cadastra-lo agora ?");
const QString perguntaLocacao = QStringLiteral("pergunta: Deseja concluir a locação ?");
const QString perguntaDevolucao = QStringLiteral("pergunta: Deseja devolver o Rádio ?");
const QString motoNao = QStringLiteral("Motoqueiro não localizado,verifique o numero da matricula !");
const QString radioNao = QStringLiteral("erro: O Rádio selecionado não esta disponivel ");

const QString longo = QStringLiteral("1234567890").repeated(40);

// One window of one row, on a fresh database, prepared up to the box under
// test (which has the focus and is empty).
class Bancada {
public:
    explicit Bancada(const QString &alvo);
    ~Bancada() { m_janela.reset(); }

    testsupport::AppFixture fx{dados()};
    QWidget *caixa = nullptr;
    std::function<void()> age;      // the action that converts the box's text
    std::function<void()> valida;   // a valid action afterwards
    QString sucesso;                // a box the valid action shows ("" = none at all)
    QStringList preparo;            // the boxes shown while preparing

    QString texto() const
    {
        if (auto *combo = qobject_cast<QComboBox *>(caixa))
            return combo->currentText();
        return qobject_cast<QLineEdit *>(caixa)->text();
    }
    void poe(const QString &t) const
    {
        if (auto *combo = qobject_cast<QComboBox *>(caixa))
            combo->setEditText(t);
        else
            qobject_cast<QLineEdit *>(caixa)->setText(t);
    }

private:
    template <typename T>
    T *c(const char *nome) const
    {
        return filho<T>(m_janela.get(), nome);
    }
    void clica(const char *botao) const { c<QPushButton>(botao)->click(); }
    void troca(const char *nome, const QString &t) const
    {
        auto *e = c<QWidget>(nome);
        e->setFocus();
        apaga(e);
        digita(e, t);
    }

    std::unique_ptr<QWidget> m_janela;
};

Bancada::Bancada(const QString &alvo)
{
    ui::ScriptedMessages preparando;
    const QString janela = alvo.section(QLatin1Char('.'), 0, 0);
    const QString nome = alvo.section(QLatin1Char('.'), 1);

    if (janela == QLatin1String("console")) {
        auto *w = new TfrmPrincipal;
        m_janela.reset(w);
        c<QTimer>("Timer1")->stop();
        c<QTimer>("timer")->stop();
        ativa(w);
        troca("edtTelefone", QStringLiteral("32221111"));
        troca("edtValorDia", QStringLiteral("7,5"));
        caixa = c<QWidget>(nome == QLatin1String("telefone") ? "edtTelefone" : "edtValorDia");
        age = [this] { clica("btnRegistraPD"); };
        valida = [this] {
            troca("edtTelefone", QStringLiteral("32221111"));
            troca("edtValorDia", QStringLiteral("7,5"));
            clica("btnRegistraPD");
        };
        sucesso = QStringLiteral("info: Pedido do cliente cadastrado com sucesso!");
    } else if (janela == QLatin1String("cliente")) {
        auto *w = new TfrmCliente;
        m_janela.reset(w);
        ativa(w);
        troca("edtCliente", QStringLiteral("TESTE"));
        caixa = c<QWidget>("edtTelefone");
        age = [this] { clica("btnCadastrar"); };
        valida = [this] {
            troca("edtTelefone", QStringLiteral("39990000"));
            troca("edtCliente", QStringLiteral("TESTE"));
            clica("btnCadastrar");
        };
        sucesso = QStringLiteral("info: Pedido do cliente cadastrado com sucesso");
    } else if (janela == QLatin1String("trajeto")) {
        DMBUSCA->CdsConsultaTrajeto->setParamString(0, QStringLiteral("CENTRO%"));
        DMBUSCA->CdsConsultaTrajeto->open();
        auto *w = new TfrmAtualizaValorTrajeto;
        m_janela.reset(w);
        ativa(w);
        const QString rota = c<QLineEdit>("edtIdtrajeto")->text();
        caixa = c<QWidget>(nome == QLatin1String("novo") ? "edtidnovovalor" : "edtIdtrajeto");
        age = [this] { clica("btnAtualiza"); };
        valida = [this, rota] {
            c<QLineEdit>("edtIdtrajeto")->setText(rota);
            troca("edtidnovovalor", QStringLiteral("2"));
            clica("btnAtualiza");
        };
        sucesso = QStringLiteral("info: Trajeto foi atualizado");
    } else if (janela == QLatin1String("corrida")) {
        DMBUSCA->cdsMovimentoPedido->close();
        DMBUSCA->cdsMovimentoPedido->open();
        auto *w = new TfrmAtualizaPedido;
        m_janela.reset(w);
        ativa(w);
        const QString pedido = c<QLineEdit>("DBidpedido")->text();
        caixa = c<QWidget>(nome == QLatin1String("valor") ? "DBEvalor" : "DBidpedido");
        age = [this] { clica("btnAtualiza"); };
        valida = [this, pedido] {
            c<QLineEdit>("DBidpedido")->setText(pedido);
            troca("DBEvalor", QStringLiteral("9"));
            clica("btnAtualiza");
        };
        sucesso = QStringLiteral("info: Pedido do cliente atualizado com sucesso!");
    } else if (janela == QLatin1String("locacao")) {
        auto *w = new TfrmRadioLocar;
        m_janela.reset(w);
        w->Timer1->stop();
        ativa(w);
        // The other boxes hold valid values; a payment is typed only once a
        // courier shows (the new balance is reckoned from the boxes).
        if (nome != QLatin1String("matricula"))
            troca("edtMatricula", QStringLiteral("1001"));
        if (nome != QLatin1String("radio"))
            troca("edtRadio", QStringLiteral("101"));
        if (nome == QLatin1String("radio"))
            troca("edtvalorpagamento", QStringLiteral("10"));
        caixa = c<QWidget>(nome == QLatin1String("matricula") ? "edtMatricula"
                           : nome == QLatin1String("radio")   ? "edtRadio"
                                                              : "edtvalorpagamento");
        age = [this] { clica("btnLocar"); };
        valida = [this] {
            troca("edtMatricula", QStringLiteral("1001"));
            troca("edtRadio", QStringLiteral("101"));
            troca("edtvalorpagamento", QStringLiteral("10"));
            clica("btnLocar");
        };
        sucesso = QStringLiteral("info: locacão realizada com sucesso !");
    } else if (janela == QLatin1String("devolucao")) {
        auto *w = new TfrmRadioDevolucao;
        m_janela.reset(w);
        c<QTimer>("Timer1")->stop();
        ativa(w);
        troca("edtMatricula", QStringLiteral("1004"));
        caixa = c<QWidget>("edtvalorpagamento");
        age = [this] { clica("btnLocar"); };
        valida = [this] {
            troca("edtMatricula", QStringLiteral("1004"));
            troca("edtvalorpagamento", QStringLiteral("10"));
            clica("btnLocar");
        };
        sucesso = QStringLiteral("info: Devolulção cadastrada com sucesso !");
    } else if (janela == QLatin1String("extrato")) {
        auto *w = new TfrmExtratoMotoqueiro;
        m_janela.reset(w);
        ativa(w);
        caixa = c<QWidget>("cbbMotoqueiro");
        age = [this] { clica("btnConsulta"); };
        valida = [this] {
            troca("cbbMotoqueiro", QStringLiteral("1001"));
            clica("btnConsulta");
        };
    } else {
        qFatal("unknown box %s", qPrintable(alvo));
    }
    caixa->setFocus();
    apaga(caixa);
    preparo = descreve(preparando);
}

} // namespace

class TstEntradas : public QObject {
    Q_OBJECT

private slots:
    void entradaRuim_data();
    void entradaRuim();
};

void TstEntradas::entradaRuim_data()
{
    QTest::addColumn<QString>("alvo");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<bool>("colada");          // set by code: typing cannot produce it
    QTest::addColumn<QString>("naCaixa");      // what the box holds: what reaches the conversion
    QTest::addColumn<bool>("age");             // the action is run
    QTest::addColumn<QStringList>("caixas");   // every message box, entry and action
    QTest::addColumn<bool>("noServidor");      // commands reach the server, which keeps nothing

    struct Entrada {
        const char *nome;
        QString texto;
    };
    const Entrada vazio{"empty", QString()};
    const Entrada letras{"letters", QStringLiteral("abc")};
    const Entrada espacos{"blanks", QStringLiteral("   ")};
    const Entrada virgula{"decimal comma", QStringLiteral("1,5")};
    const Entrada ponto{"decimal point", QStringLiteral("1.5")};
    const Entrada grande{"beyond 32 bits", QStringLiteral("99999999999")};
    const Entrada comprido{"very long", longo};
    const Entrada aspas{"quotes", QStringLiteral("'\"")};
    const Entrada curingas{"percent and underscore", QStringLiteral("%_")};
    const Entrada acentos{"accents", QStringLiteral("ação")};

    const auto linha = [](const char *alvo, const Entrada &e, const QString &naCaixa, bool age,
                          const QStringList &caixas, bool colada = false, bool noServidor = false) {
        QTest::addRow("%s: %s%s", alvo, e.nome, colada ? " (set)" : "")
            << QString::fromLatin1(alvo) << e.texto << colada << naCaixa << age << caixas << noServidor;
    };

    // Console phone: digits only, at most 8 (9 for a mobile, which begins
    // with 9). Eight digits look the phone up (nine for a mobile); an unknown
    // one asks to register it (answered No: the console clears).
    for (const Entrada &e : {vazio, letras, espacos, aspas, curingas, acentos})
        linha("console.telefone", e, QString(), true, {perguntaPedido, inteiro(QString())});
    linha("console.telefone", virgula, QStringLiteral("15"), false, {});
    linha("console.telefone", ponto, QStringLiteral("15"), false, {});
    // Each eighth digit asks (the ninth of a number that begins with 9); No
    // clears the console, and typing goes on in the emptied box.
    linha("console.telefone", grande, QStringLiteral("99"), false, {semCadastro});
    // "1234567890" over and over: 49 numbers, the ones that begin with 9 of
    // nine digits, and "4567890" left in the box.
    QStringList quarentaENoveVezes;
    for (int i = 0; i < 49; ++i)
        quarentaENoveVezes << semCadastro;
    linha("console.telefone", comprido, QStringLiteral("4567890"), false, quarentaENoveVezes);
    linha("console.telefone", {"letters among digits", QStringLiteral("12a4")}, QStringLiteral("12a4"), true,
          {perguntaPedido, inteiro(QStringLiteral("12a4"))}, true);
    linha("console.telefone", comprido, QString(), false, {semCadastro}, true);   // cut to 8, asked, cleared

    // Console day fare: free text, converted to an amount in pt_BR.
    for (const Entrada &e : {vazio, letras, espacos, ponto, comprido, aspas, curingas, acentos})
        linha("console.valor", e, e.texto, true, {perguntaPedido, real(e.texto)});
    linha("console.valor", virgula, QStringLiteral("1,5"), false, {});
    // An amount, but beyond the parameter's decimal(9,2): the server refuses it.
    linha("console.valor", grande, grande.texto, true,
          {perguntaPedido, QStringLiteral("erro: Arithmetic overflow error converting float to data type numeric.")},
          false, true);

    // Client phone: digits only; registering refuses more than nine (the
    // console could not hold them), then converts it.
    for (const Entrada &e : {vazio, letras, espacos, aspas, curingas, acentos})
        linha("cliente.telefone", e, QString(), true, {inteiro(QString())});
    linha("cliente.telefone", virgula, QStringLiteral("15"), false, {});
    linha("cliente.telefone", ponto, QStringLiteral("15"), false, {});
    linha("cliente.telefone", grande, grande.texto, true,
          {QStringLiteral("erro: O campo Telefone aceita no máximo 9 dígitos (tem 11).")});
    linha("cliente.telefone", comprido, longo, true,
          {QStringLiteral("erro: O campo Telefone aceita no máximo 9 dígitos (tem 400).")});
    linha("cliente.telefone", {"letters among digits", QStringLiteral("12a4")}, QStringLiteral("12a4"), true,
          {inteiro(QStringLiteral("12a4"))}, true);

    // Route dialog: the new category id typed, the route id held by the
    // dialog (hidden: set only by code).
    for (const Entrada &e : {vazio, letras, espacos, virgula, ponto, grande, comprido, aspas, curingas, acentos})
        linha("trajeto.novo", e, e.texto, true, {inteiro(e.texto)});
    for (const Entrada &e : {vazio, letras, grande})
        linha("trajeto.rota", e, e.texto, true, {inteiro(e.texto)}, true);

    // Ride correction: the fare typed (upper case, at most 20), an amount in
    // pt_BR; the order id shown in a disabled box (set only by code).
    for (const Entrada &e : {vazio, espacos, ponto, aspas, curingas})
        linha("corrida.valor", e, e.texto, true, {real(e.texto)});
    linha("corrida.valor", letras, QStringLiteral("ABC"), true, {real(QStringLiteral("ABC"))});
    linha("corrida.valor", acentos, QStringLiteral("AÇÃO"), true, {real(QStringLiteral("AÇÃO"))});
    linha("corrida.valor", virgula, QStringLiteral("1,5"), false, {});
    // Amounts, but beyond the column's decimal(9,2): the server refuses them.
    const QString estouro = QStringLiteral("erro: Arithmetic overflow error converting int to data type numeric.");
    linha("corrida.valor", grande, grande.texto, true, {estouro}, false, true);
    linha("corrida.valor", comprido, longo.left(20), true, {estouro}, false, true);
    for (const Entrada &e : {vazio, letras})
        linha("corrida.pedido", e, e.texto, true, {inteiro(e.texto)}, true);

    // Rental registration: digits only, at most 4; four look the courier up.
    // The window rents only to a courier it found.
    for (const Entrada &e : {vazio, letras, espacos, aspas, curingas, acentos})
        linha("locacao.matricula", e, QString(), true, {QStringLiteral("erro: ") + motoNao});
    linha("locacao.matricula", virgula, QStringLiteral("15"), true, {QStringLiteral("erro: ") + motoNao});
    linha("locacao.matricula", ponto, QStringLiteral("15"), true, {QStringLiteral("erro: ") + motoNao});
    linha("locacao.matricula", grande, QStringLiteral("9999"), true,
          {QStringLiteral("info: ") + motoNao, QStringLiteral("erro: ") + motoNao});
    linha("locacao.matricula", comprido, QStringLiteral("1234"), true,
          {QStringLiteral("info: ") + motoNao, QStringLiteral("erro: ") + motoNao});
    linha("locacao.matricula", {"letters among digits", QStringLiteral("12a4")}, QStringLiteral("12a4"), true,
          {QStringLiteral("info: ") + motoNao,
           QStringLiteral("erro: Conversion failed when converting the nvarchar value '12a4' to data type int."),
           QStringLiteral("erro: ") + motoNao},
          true);

    // Rental radio: digits only, at most 3; three check the radio.
    for (const Entrada &e : {vazio, letras, espacos, aspas, curingas, acentos})
        linha("locacao.radio", e, QString(), true, {inteiro(QString())});
    linha("locacao.radio", virgula, QStringLiteral("15"), false, {});
    linha("locacao.radio", ponto, QStringLiteral("15"), false, {});
    linha("locacao.radio", grande, QStringLiteral("999"), true, {radioNao, radioNao});
    linha("locacao.radio", comprido, QStringLiteral("123"), true, {radioNao, radioNao});
    linha("locacao.radio", {"letters among digits", QStringLiteral("1a")}, QStringLiteral("1a"), true,
          {inteiro(QStringLiteral("1a"))}, true);

    // Rental payment: digits only, at most 2. Its change reckons the new
    // balance; the cash book reads it as a whole number. An empty box is a
    // payment of 0: nothing bad to act on.
    for (const Entrada &e : {vazio, letras, espacos, aspas, curingas, acentos})
        linha("locacao.pagamento", e, QString(), false, {});
    linha("locacao.pagamento", virgula, QStringLiteral("15"), false, {});
    linha("locacao.pagamento", ponto, QStringLiteral("15"), false, {});
    linha("locacao.pagamento", grande, QStringLiteral("99"), false, {});
    linha("locacao.pagamento", comprido, QStringLiteral("12"), false, {});
    // Set by code the box still keeps its two characters. A payment that is
    // a number but not a whole one (the cash book takes it whole) is refused
    // before the question, as is one that is no number.
    const Entrada meio{"decimal comma", QStringLiteral(",5")};
    const Entrada duasLetras{"letters", QStringLiteral("abc")};
    linha("locacao.pagamento", meio, QStringLiteral(",5"), true, {inteiro(QStringLiteral(",5"))}, true);
    linha("locacao.pagamento", duasLetras, QStringLiteral("ab"), true,
          {real(QStringLiteral("ab")), real(QStringLiteral("ab"))}, true);

    // Return payment: digits only, at most 2; an empty box is a payment of 0.
    for (const Entrada &e : {vazio, letras, espacos, aspas, curingas, acentos})
        linha("devolucao.pagamento", e, QString(), false, {});
    linha("devolucao.pagamento", virgula, QStringLiteral("15"), false, {});
    linha("devolucao.pagamento", ponto, QStringLiteral("15"), false, {});
    linha("devolucao.pagamento", grande, QStringLiteral("99"), false, {});
    linha("devolucao.pagamento", comprido, QStringLiteral("12"), false, {});
    linha("devolucao.pagamento", meio, QStringLiteral(",5"), true, {perguntaDevolucao, inteiro(QStringLiteral(",5"))},
          true);
    // Its change reckons the new balance, as in the rental window.
    linha("devolucao.pagamento", duasLetras, QStringLiteral("ab"), true,
          {real(QStringLiteral("ab")), real(QStringLiteral("ab"))}, true);

    // Statement courier: an editable combo of the active couriers.
    linha("extrato.motoqueiro", vazio, QString(), true, {QStringLiteral("info: Infome o motoqueiro!")});
    for (const Entrada &e : {letras, espacos, virgula, ponto, grande, comprido, aspas, curingas, acentos})
        linha("extrato.motoqueiro", e, e.texto, true, {inteiro(e.texto)});
}

void TstEntradas::entradaRuim()
{
    QFETCH(QString, alvo);
    QFETCH(QString, entrada);
    QFETCH(bool, colada);
    QFETCH(QString, naCaixa);
    QFETCH(bool, age);
    QFETCH(QStringList, caixas);
    QFETCH(bool, noServidor);

    Bancada b(alvo);
    QVERIFY2(!b.preparo.join('|').contains(QLatin1String("erro:")), qPrintable(b.preparo.join('|')));
    const QString antes = retrato(b.fx);

    QStringList vistas;
    QString texto;
    {
        testsupport::CommandLog log;
        {
            // A question while typing (the console's unknown phone) is
            // answered No.
            ui::ScriptedMessages digitando;
            for (int i = 0; i < 100; ++i)
                digitando.answer(Answer::No);
            if (colada)
                b.poe(entrada);
            else
                digita(b.caixa, entrada);
            texto = b.texto();
            vistas = descreve(digitando);
            if (age) {
                ui::ScriptedMessages agindo;
                agindo.answers({Answer::Yes, Answer::No});
                b.age();
                vistas += descreve(agindo);
            }
        }
        if (!noServidor) {
            QStringList escritas;
            for (const db::CommandEvent &e : log.writes())
                escritas << e.component + QLatin1Char(' ') + e.text;
            QVERIFY2(escritas.isEmpty(), qPrintable(escritas.join('|')));
        }
        QCOMPARE(log.count(QStringLiteral("CdsExtratoDiaria")), 0);
    }
    QCOMPARE(texto, naCaixa);
    QCOMPARE(vistas, caixas);
    QCOMPARE(retrato(b.fx), antes);

    // The window goes on: a valid action now works.
    testsupport::CommandLog depois;
    ui::ScriptedMessages validando;
    validando.answers({Answer::Yes, Answer::No});
    b.valida();
    const QStringList fim = descreve(validando);
    QVERIFY2(!fim.join('|').contains(QLatin1String("erro:")), qPrintable(fim.join('|')));
    if (b.sucesso.isEmpty()) {
        QVERIFY2(fim.isEmpty(), qPrintable(fim.join('|')));
        QCOMPARE(depois.count(QStringLiteral("CdsExtratoDiaria")), 1);
    } else {
        QVERIFY2(fim.contains(b.sucesso), qPrintable(fim.join('|')));
        QVERIFY(!depois.writes().isEmpty());
        QVERIFY(retrato(b.fx) != antes);
    }
}

QTEST_MAIN(TstEntradas)
#include "tst_entradas.moc"
