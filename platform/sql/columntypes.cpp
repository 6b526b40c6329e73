/*
 * Maps a declared SQL type name to the kind of value it holds, by cutting it down to its bare name
 * and looking that up in a fixed table.
 */
#include "platform/sql/columntypes.h"

#include <QString>

namespace sql {

std::optional<TypeFamily> typeFamily(QStringView declared)
{
    QStringView t = declared.trimmed();
    // The size goes first, then the blanks left before it: "DECIMAL (10, 2)" is cut at index 8 to
    // "DECIMAL " and trimmed again.
    const qsizetype paren = t.indexOf(QLatin1Char('('));
    if (paren >= 0)
        t = t.left(paren).trimmed();
    using F = TypeFamily;
    static const struct {
        const char *name;
        F family;
    } types[] = {
        {"integer", F::Integer},   {"int", F::Integer},        {"bigint", F::Integer},
        {"smallint", F::Integer},  {"tinyint", F::Integer},    {"bit", F::Integer},
        {"text", F::Text},         {"varchar", F::Text},       {"nvarchar", F::Text},
        {"char", F::Text},         {"nchar", F::Text},         {"string", F::Text},
        {"float", F::Float},       {"real", F::Float},         {"double", F::Float},
        {"decimal", F::Decimal},   {"numeric", F::Decimal},    {"money", F::Decimal},
        {"datetime", F::DateTime}, {"date", F::DateTime},      {"smalldatetime", F::DateTime},
    };
    // The whole name must match, so "double precision" finds nothing although "double" is listed.
    for (const auto &type : types) {
        if (t.compare(QLatin1String(type.name), Qt::CaseInsensitive) == 0)
            return type.family;
    }
    return std::nullopt;
}

} // namespace sql
