#pragma once

#include <QString>
#include <QStringList>

// Courier and rental queries: each takes the text as typed, sends one
// command and returns a record (empty texts, zero numbers when nothing is
// found or the text is too short to query), or throws.

struct TMotoqueiro {
    QString Nome;
    double LimiteDebito = 0;
    QString Diaria;
    double ValorCategoria = 0;
    QString UltimaLocacao;
    double Saldo = 0;
    // BuscaMotoqueiro: the courier has no daily-fare category (Diaria and
    // Vl_Categoria null), so no price of a rental is known.
    bool SemCategoria = false;
};

struct TDevolucaoRadio {
    QString Motoqueiro;
    QString Radio;
    QString Serial;
    QString CategoriaDiaria;
    double LimiteDebito = 0;
    double ValorLocacao = 0;
    qint32 IdLocacao = 0;
};

struct TTotalLocacoes {
    QString Total;
    QString TotalMes;
};

struct TRadio {
    QString Serial;
};

struct TProximoLimite {
    double NovoLimite = 0;
};

// Whether the last BuscaMotoqueiro call found a courier (false also when the
// text was too short to query).
TMotoqueiro BuscaMotoqueiro(const QString &matricula, bool *encontrado = nullptr);
TMotoqueiro BuscaSaldoMotoqueiro(const QString &matricula);
TProximoLimite BuscaProximoLimite(const QString &matricula);
TTotalLocacoes BuscaTotalLocacaoMes(const QString &matricula);
TMotoqueiro BuscaUltimaLocacao(const QString &matricula);
TTotalLocacoes BuscaTotalLocacoes(const QString &matricula);
TDevolucaoRadio BuscaDevolucaoRadio(const QString &matricula, bool *encontrado = nullptr);
void VerificaMotoqueiroComRadio(const QString &matricula);       // throws core::Refusal
TRadio VerificaRadioDisponivel(const QString &radio);             // throws core::Refusal
QStringList CarregaRadiosLocados();   // DMBUSCA->cdsRelRadioLocado, radiomoto, as it is

// The two bookkeeping statements that the rental and the return both write,
// on dmLocacao's statements, their text set anew on each call. The
// registration number goes as typed and is sent as a whole number (a
// conversion error names the text); the user is 1.

// A courier movement: the debit of a rental's price (credit type 0,
// movement type 3, the amount bound as aVlMovimento) or a payment (credit
// type 1, movement type 1, the amount bound as aPagamento).
enum class TMovimentoMotoqueiro { DebitoLocacao, Pagamento };

// pri_motoqueiro_movimento through qryMovMotoqueiro, opened as a query (its
// result is not read), for the rental `idLocacao`.
void GravaMovimentoMotoqueiro(const QString &matricula, qint32 idLocacao, TMovimentoMotoqueiro tipo, double valor);

// pri_movimento_Caixa through qrylancaCaixa, executed: `valor` received, in
// cash book 15 with entry type 1.
void GravaMovimentoCaixa(const QString &matricula, double valor);
