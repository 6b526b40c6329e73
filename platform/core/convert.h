#pragma once

#include "platform/core/errors.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

// Conversions between typed text and values, in the operator's locale.
// Every failing conversion throws core::ConversionError with a message that
// names the text.
namespace core {

// The locale the program formats and parses with: the system's, or pt_BR
// where the system says only "C".
QLocale programLocale();

// Whole number within the 32-bit signed range; surrounding blanks are not
// accepted. Fails with "'<text>' is not a valid integer value".
qint32 textToInteger(const QString &text);

// Number in the program locale (its decimal separator, no grouping).
// Fails with "'<text>' is not a valid floating point value".
double textToFloat(const QString &text);

// Currency amount: as textToFloat, rounded to four decimals.
double textToCurrency(const QString &text);

// General float-to-text form: no thousands separator, the locale's decimal
// separator, no trailing zeros, at most 15 significant digits (so 15.2 never
// shows as 15,200000000000001).
QString floatToText(double value);

// Money in the locale's money form, e.g. "R$ 1.234,50" under pt_BR; a
// negative amount has its sign in front: "-R$ 20,00".
QString formatMoney(double value);

// "R$##,##0.00" pattern: "R$" then the amount with grouping and two decimals;
// a negative amount reads "-R$20,00".
QString formatMoneyPattern(double value);

// An amount as a spreadsheet reads a number: two decimals with the locale's
// separator, no grouping, no symbol ("-1234,50").
QString formatPlainAmount(double value);

// Date and time in the locale's short form.
QString formatDateTime(const QDateTime &value);

// The program's date strings: "yyyy/MM/dd 00:00:00" and "yyyy/MM/dd 23:59:59".
QString dayStart(const QDate &date);
QString dayEnd(const QDate &date);

// Values as the data layer holds them (QVariant).

// A value of this type id is a whole number: every signed and unsigned
// integer type, char included; bool is not.
bool isIntegerType(int typeId);
// double or float.
bool isRealType(int typeId);

// The error of a value that cannot be read as `to` ("Double", "Integer"):
// "Could not convert variant of type (<its type>) into type (<to>)".
ConversionError cannotConvert(const QVariant &value, const char *to);

// The general text form of a non-null value: whole numbers as digits, reals
// in the float-to-text form, dates in the locale's short form, booleans
// "True"/"False".
QString variantText(const QVariant &value);

// A non-null value as a number: numbers as they are, booleans 1/0, text as
// typed (textToFloat/textToInteger); an integer outside the 32-bit range, a
// real that rounds outside it, or another type throws ConversionError.
double variantToFloat(const QVariant &value);
qint32 variantToInteger(const QVariant &value);

} // namespace core
