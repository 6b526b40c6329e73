/*
 * Converts a value to the form that a dataset field of a given type holds. asFieldType() switches
 * on the target type, then on the value's own type id, and returns the input unchanged when no
 * conversion applies, so callers must be ready for a value of another type.
 */
#include "platform/backend/types.h"

#include "platform/backend/packedresult.h"
#include "platform/core/convert.h"

#include <cmath>
#include <limits>

namespace db {

QVariant asFieldType(const QVariant &v, FieldType type)
{
    if (v.isNull())
        return v;
    const int id = v.typeId();
    switch (type) {
    case FieldType::DateTime:
        if (id == QMetaType::QString) {
            const QByteArray utf8 = v.toString().toUtf8();
            const QDateTime dt = parseDateTimeText(utf8.constData(), int(utf8.size()));
            if (dt.isValid())
                return dt;
        } else if (id == QMetaType::QDate) {
            return QDateTime(v.toDate(), QTime(0, 0));
        }
        return v;
    case FieldType::Float:
    case FieldType::Decimal:
        if (core::isIntegerType(id))
            return v.toDouble();
        return v;
    case FieldType::Integer:
        if (core::isRealType(id)) {
            const double d = v.toDouble();
            // The 9.0e18 bound keeps the cast to qint64 in range and turns away infinities; NaN
            // fails the equality. So 3.0 becomes int 3, 3000000000.0 becomes a qint64, and 2.5
            // stays as it came.
            if (d == std::trunc(d) && std::fabs(d) < 9.0e18) {
                const qint64 n = qint64(d);
                if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                    return int(n);
                return n;
            }
        }
        return v;
    case FieldType::Boolean:
        if (core::isIntegerType(id) || core::isRealType(id))
            return v.toDouble() != 0;
        if (id == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            if (s == QLatin1String("true") || s == QLatin1String("1"))
                return true;
            if (s == QLatin1String("false") || s == QLatin1String("0"))
                return false;
        }
        return v;
    default:
        return v;
    }
}

} // namespace db
