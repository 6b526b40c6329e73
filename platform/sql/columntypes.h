#pragma once

#include <QStringView>

#include <optional>

namespace sql {

// What the program makes of a declared type, in both dialects: the kind of
// value a column or a procedure's parameter of that type holds.
enum class TypeFamily { Integer, Text, Float, Decimal, DateTime };

// The family of a type name ("int", "nvarchar(60)", "DECIMAL (10, 2)"),
// ignoring case, blanks and a size in parentheses. The integer types are
// integer, int, bigint, smallint, tinyint and bit. No value for a name the
// program does not know.
std::optional<TypeFamily> typeFamily(QStringView declared);

} // namespace sql
