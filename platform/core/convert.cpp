/*
 * Turns text into numbers, and numbers, dates and variants into text. programLocale() supplies the
 * locale for floating-point, money and date-time forms, while whole numbers and the day strings do
 * not depend on it. The variant functions choose by type id and hand strings to the text parsers,
 * so a stored string obeys the same rules as typed text. Input that does not parse or fit throws
 * ConversionError.
 */
#include "platform/core/convert.h"

#include "platform/core/errors.h"

#include <cmath>

namespace core {

QLocale programLocale()
{
    QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    return system;
}

qint32 textToInteger(const QString &text)
{
    bool ok = false;
    // Plain decimal digits with an optional sign, as typed; no blanks.
    qlonglong v = 0;
    // The parser itself tolerates surrounding blanks, so they are checked here. Skipping the parse
    // leaves ok false, which makes "" and " 7" fail below.
    if (!text.isEmpty() && !text.front().isSpace() && !text.back().isSpace())
        v = text.toLongLong(&ok, 10);
    // Parsing into 64 bits first lets 2147483648 reach this range check instead of wrapping in the
    // cast.
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return qint32(v);
}

double textToFloat(const QString &text)
{
    QLocale locale = programLocale();
    // Under pt_BR "1.234" is therefore rejected rather than read as 1234.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double v = 0;
    if (!text.isEmpty() && !text.front().isSpace() && !text.back().isSpace())
        v = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

double textToCurrency(const QString &text)
{
    double v = textToFloat(text);
    // 1.23456 scales to 12345.6, rounds to 12346 and comes back as 1.2346.
    return std::round(v * 10000.0) / 10000.0;
}

QString floatToText(double value)
{
    QLocale locale = programLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // 15 significant digits hide the binary noise of sums such as 10.1 + 5.1.
    QString s = locale.toString(value, 'g', 15);
    // 'g' switches to exponent form for large values; the boxes hold amounts
    // far below that, but keep a plain form anyway.
    if (s.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        s = locale.toString(value, 'f', 2);
    return s;
}

// The sign goes in front of the symbol ("-R$ 20,00"): the locale's own
// negative form puts it after the symbol (pt_BR) or uses brackets (en_US),
// neither of which reads as a negative amount at a glance on paper.
QString formatMoney(double value)
{
    // Rounding comes before the sign test, so -0.004 becomes zero and is shown without a minus
    // sign.
    const double rounded = std::round(value * 100.0) / 100.0;
    // The null symbol makes the locale supply its own; the absolute value keeps the locale's
    // negative form out of play.
    const QString amount = programLocale().toCurrencyString(std::abs(rounded), QString(), 2);
    return rounded < 0 ? QLatin1Char('-') + amount : amount;
}

QString formatMoneyPattern(double value)
{
    const double rounded = std::round(value * 100.0) / 100.0;
    // The symbol is fixed here whatever the locale, while grouping and the decimal separator still
    // follow it.
    const QString amount = QStringLiteral("R$") + programLocale().toString(std::abs(rounded), 'f', 2);
    return rounded < 0 ? QLatin1Char('-') + amount : amount;
}

QString formatPlainAmount(double value)
{
    QLocale locale = programLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const double rounded = std::round(value * 100.0) / 100.0;
    // Rounding -0.004 yields negative zero, which compares equal to 0; replacing it with plain 0.0
    // keeps a minus sign out of the text.
    return locale.toString(rounded == 0 ? 0.0 : rounded, 'f', 2);
}

QString formatDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    return programLocale().toString(value, QLocale::ShortFormat);
}

QString dayStart(const QDate &date)
{
    // Year, month and day come in that order with fixed widths, so these strings sort by date as
    // plain text.
    return date.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 00:00:00");
}

QString dayEnd(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 23:59:59");
}

bool isIntegerType(int typeId)
{
    // Bool is left out so that callers can give it a form of its own, such as 1/0 or
    // "True"/"False".
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isRealType(int typeId)
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

namespace {

QString variantTypeName(const QVariant &v)
{
    const int id = v.typeId();
    if (id == QMetaType::QString)
        return QStringLiteral("UnicodeString");
    if (isIntegerType(id))
        return QStringLiteral("Integer");
    if (isRealType(id))
        return QStringLiteral("Double");
    if (id == QMetaType::QDateTime || id == QMetaType::QDate)
        return QStringLiteral("Date");
    if (id == QMetaType::Bool)
        return QStringLiteral("Boolean");
    return QString::fromLatin1(v.typeName());
}

} // namespace

ConversionError cannotConvert(const QVariant &v, const char *to)
{
    // A null variant can still carry a type id, so null is tested before the type is named.
    const QString from = v.isNull() ? QStringLiteral("Null") : variantTypeName(v);
    return ConversionError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                     .arg(from, QLatin1String(to)));
}

// The general text form of a non-null value (asString, filter, locate).
QString variantText(const QVariant &v)
{
    const int id = v.typeId();
    if (id == QMetaType::QString)
        return v.toString();
    if (isIntegerType(id))
        return QString::number(v.toLongLong());
    if (isRealType(id))
        return floatToText(v.toDouble());
    if (id == QMetaType::QDateTime)
        return formatDateTime(v.toDateTime());
    // A bare date is given midnight so that it shares the date-time form.
    if (id == QMetaType::QDate)
        return formatDateTime(QDateTime(v.toDate(), QTime(0, 0)));
    if (id == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (id == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

double variantToFloat(const QVariant &v)
{
    const int id = v.typeId();
    if (isRealType(id) || isIntegerType(id))
        return v.toDouble();
    if (id == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    if (id == QMetaType::QString)
        return textToFloat(v.toString());
    // An untyped null matches no branch above and ends here, reported as "Null".
    throw cannotConvert(v, "Double");
}

qint32 variantToInteger(const QVariant &v)
{
    const int id = v.typeId();
    if (isIntegerType(id)) {
        // The value is widened to 64 bits so that an unsigned 4000000000 is refused below instead
        // of turning negative.
        const qint64 n = v.toLongLong();
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(n));
        return qint32(n);
    }
    if (isRealType(id)) {
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The range check works on the
        // rounded value, so 2147483647.4 passes and 2147483647.5 throws.
        const double d = std::round(v.toDouble());
        if (!std::isfinite(d) || d < std::numeric_limits<qint32>::min() || d > std::numeric_limits<qint32>::max())
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value")
                                            .arg(floatToText(v.toDouble())));
        return qint32(d);
    }
    if (id == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (id == QMetaType::QString)
        return textToInteger(v.toString());
    throw cannotConvert(v, "Integer");
}

} // namespace core
