/*
 * Checks typed text and turns it into amounts, codes or row ids, throwing core::Refusal at the
 * first rule broken. Apart from idDaLista, which may open a cached list and moves its cursor, the
 * functions keep no state and change nothing.
 */
#include "data/services/cadastro.h"

#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/db/cachedquery.h"

#include <QRegularExpression>

namespace cadastro {

namespace {

void recusaSeMaior(const QString &campo, qsizetype tem, int tamanho)
{
    // A text of exactly tamanho characters is still accepted.
    if (tem > tamanho)
        throw core::Refusal(QStringLiteral("O campo %1 aceita no máximo %2 caracteres (tem %3).")
                                .arg(campo)
                                .arg(tamanho)
                                .arg(tem));
}

} // namespace

void exigeTexto(const QString &texto, const QString &mensagem)
{
    if (texto.trimmed().isEmpty())
        throw core::Refusal(mensagem);
}

void limitaTexto(const QString &campo, const QString &texto, int tamanho)
{
    recusaSeMaior(campo, texto.trimmed().size(), tamanho);
}

void verificaTamanho(const QString &campo, const QString &texto, int tamanho)
{
    recusaSeMaior(campo, texto.size(), tamanho);
}

qint32 idDaLista(db::CachedQuery *lista, const QString &colunaTexto, const QString &colunaId,
                 const QString &texto, const QString &naoEncontrado)
{
    const QString procurado = texto.trimmed();
    lista->open();   // nothing happens when it is open already
    // The first matching row wins and the cursor stays on it; after a refusal the cursor is past
    // the last row.
    for (lista->first(); !lista->eof(); lista->next()) {
        if (QString::compare(lista->field(colunaTexto).asString().trimmed(), procurado, Qt::CaseInsensitive) == 0)
            return lista->field(colunaId).valueAsInteger();
    }
    throw core::Refusal(naoEncontrado.arg(procurado));
}

double valorDigitado(const QString &campo, const QString &texto, bool maiorQueZero)
{
    const QString t = texto.trimmed();
    const QString invalido = QStringLiteral("O campo %1 não tem um valor válido: \"%2\".").arg(campo, t);
    if (t.isEmpty())
        throw core::Refusal(QStringLiteral("Informe o campo %1.").arg(campo));
    const QChar decimal = core::programLocale().decimalPoint().at(0);
    // The form is checked before converting, so signs, group separators and a third decimal never
    // reach textToFloat. With a decimal comma "12,5" passes, while "1.250,00", "-3" and "12," are
    // refused. The separator is escaped because a point would otherwise match any character.
    const QRegularExpression forma(
        QStringLiteral("^\\d{1,10}(?:%1\\d{1,2})?$").arg(QRegularExpression::escape(QString(decimal))));
    if (!forma.match(t).hasMatch())
        throw core::Refusal(invalido);
    double valor = 0;
    try {
        valor = core::textToFloat(t);
    } catch (const core::Error &) {
        // Turned into the same refusal as a bad form, so callers handle one kind of error.
        throw core::Refusal(invalido);
    }
    if (maiorQueZero && valor <= 0)
        throw core::Refusal(QStringLiteral("O campo %1 deve ser maior que zero.").arg(campo));
    return valor;
}

qint32 codigoDigitado(const QString &texto, int digitos, const QString &mensagem)
{
    const QRegularExpression forma(QStringLiteral("^\\d{%1}$").arg(digitos));
    // With 4 digits "0042" gives 42, while "42" and "0000" are refused. A number too large for int
    // makes toInt return 0, so it is refused as well.
    if (!forma.match(texto).hasMatch() || texto.toInt() == 0)
        throw core::Refusal(mensagem);
    return texto.toInt();
}

} // namespace cadastro
