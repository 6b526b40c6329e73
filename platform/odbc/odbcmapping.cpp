/*
 * Converts in both directions between the program's data and QODBC's. On the way out, a
 * parameter's bound type, more than the type of its value, decides which QVariant is bound. On the
 * way back, a cursor already standing on its first result is read to its end, and the column types
 * the driver declares steer how each cell is stored. Message text is cleaned separately, and no
 * state is kept between calls.
 */
#include "platform/odbc/odbcmapping.h"

#include "platform/backend/backend.h"
#include "platform/backend/packedresult.h"

#include <QRegularExpression>
#include <QSqlField>

namespace db::detail {

QVariant odbcBindValue(const Param &p)
{
    if (p.value.isNull()) {
        switch (p.boundType) {
        case ParamType::Integer:
            return QVariant(QMetaType::fromType<int>());
        case ParamType::Float:
        case ParamType::Decimal:
            return QVariant(QMetaType::fromType<double>());
        case ParamType::String:
            return QVariant(QMetaType::fromType<QString>());
        }
    }
    switch (p.boundType) {
    case ParamType::Integer:
        if (p.value.typeId() == QMetaType::QString)
            return p.value;
        return p.value.toInt();
    case ParamType::Float:
        return p.value.toDouble();
    case ParamType::Decimal:
        // QODBC would send a double as SQL_DOUBLE; the text keeps the digits.
        if (p.value.typeId() == QMetaType::QString)
            return p.value;
        // Fixed notation pads or rounds to four places and never gives an exponent: 2.5 becomes
        // "2.5000". Text given by the caller has returned above with its own digits, unrounded.
        return QString::number(p.value.toDouble(), 'f', 4);
    case ParamType::String:
        return p.value;
    }
    return p.value;
}

std::shared_ptr<ResultSet> readOdbcResults(ResultCursor &q)
{
    std::shared_ptr<ResultSet> last;
    do {
        const QSqlRecord record = q.record();
        const int columns = record.count();
        // In a do-while, `continue` jumps to the condition, so nextResult() still runs and the
        // loop moves on.
        if (columns == 0)
            continue;   // a row count or an empty result
        QStringList names;
        QVector<ColumnKind> kinds;
        QVector<int> types;
        for (int c = 0; c < columns; ++c) {
            const QSqlField f = record.field(c);
            names.append(f.name());
            // The declared type sets the kind once per column; single values may still arrive as
            // text, which the row loop handles.
            const int t = f.metaType().id();
            types.append(t);
            switch (t) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                kinds.append(ColumnKind::Integer);
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                kinds.append(ColumnKind::Double);
                break;
            case QMetaType::QDateTime:
            case QMetaType::QDate:
            case QMetaType::QTime:
                kinds.append(ColumnKind::DateTime);
                break;
            case QMetaType::Bool:
                kinds.append(ColumnKind::Boolean);
                break;
            case QMetaType::QString:
                kinds.append(ColumnKind::Text);
                break;
            default:
                kinds.append(ColumnKind::Auto);
                break;
            }
        }
        auto result = std::make_shared<PackedResultSet>(names, kinds);
        while (q.next()) {
            // Cells go in row by row without an index, so each pass must add exactly one, nulls
            // included, or later cells would shift.
            for (int c = 0; c < columns; ++c) {
                const QVariant v = q.value(c);
                if (v.isNull()) {
                    result->addNull();
                } else if (kinds.at(c) == ColumnKind::Double && v.typeId() == QMetaType::QString) {
                    bool ok = false;
                    const double d = v.toString().toDouble(&ok);
                    if (ok)
                        result->addReal(d);
                    else
                        result->addVariant(v);
                } else if (kinds.at(c) == ColumnKind::Integer && v.typeId() == QMetaType::QString) {
                    bool ok = false;
                    // Beyond 9223372036854775807 `ok` is false and the digits stay as text instead
                    // of being cut.
                    const qlonglong n = v.toString().toLongLong(&ok);
                    if (ok)
                        result->addInteger(n);
                    else
                        result->addVariant(v);
                } else {
                    result->addVariant(v);
                }
            }
        }
        result->finish();
        // Replaces the rows of an earlier result; a row count that follows leaves these in place.
        last = std::move(result);
    } while (q.nextResult());
    return last ? last : emptyResult();
}

QString odbcServerText(QString message)
{
    // Matches a bracket by how its text begins, anywhere in the message: "[ODBC Driver]" goes,
    // "[dbo]" stays.
    static const QRegularExpression marks(
        QStringLiteral("\\[(?:FreeTDS|SQL Server|unixODBC|Microsoft|ODBC)[^\\]]*\\]"));
    message.remove(marks);
    return message.simplified();
}

} // namespace db::detail
