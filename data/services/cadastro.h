#pragma once

#include <QString>
#include <QtGlobal>

namespace db {
class CachedQuery;
}

// Steps shared by the registry windows of couriers, radios, places and
// routes, and by the two rental corrections. Each refusal is a
// core::Refusal with a Portuguese message, raised before anything is sent.
namespace cadastro {

// Refuses an empty (or blank) text with `mensagem`.
void exigeTexto(const QString &texto, const QString &mensagem);

// Refuses a text longer than `tamanho` characters, naming the field as its
// label shows it. Blanks around the text do not count (it is sent trimmed).
void limitaTexto(const QString &campo, const QString &texto, int tamanho);

// The same for a text sent as it stands (the console's order, the client and
// street registry): every character counts, blanks included.
void verificaTamanho(const QString &campo, const QString &texto, int tamanho);

// The id of the row of `lista` whose `colunaTexto` is `texto` (whole text,
// blanks around it and case aside), opening the list when it is closed. A
// text that is only the beginning of an entry names no row: "VILA NOVA" is
// not "VILA NOVA ESPERANÇA". No such row: refused with `naoEncontrado`
// (its %1 is the text).
qint32 idDaLista(db::CachedQuery *lista, const QString &colunaTexto, const QString &colunaId,
                 const QString &texto, const QString &naoEncontrado);

// An amount typed in the program locale ("12,50", "40"), at most two
// decimals, from 0 (or above 0 when `maiorQueZero`) up to 9.999.999.999,99.
// Anything else is refused naming the field and the text.
double valorDigitado(const QString &campo, const QString &texto, bool maiorQueZero);

// A code of exactly `digitos` digits (registration number 4, radio 3).
qint32 codigoDigitado(const QString &texto, int digitos, const QString &mensagem);

} // namespace cadastro
