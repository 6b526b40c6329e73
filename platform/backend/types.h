#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace db {

// Types a parameter can be bound as.
enum class ParamType { Integer, String, Float, Decimal };

// A parameter: its name (without ':' or '@'), the type it was declared with,
// and the value bound (null until bound).
struct Param {
    QString name;
    ParamType declaredType = ParamType::String;
    int size = 0;              // characters, for text parameters of procedures
    ParamType boundType = ParamType::String;
    QVariant value;            // QVariant() is an unbound/null value
};

enum class FieldType { Integer, String, FixedString, WideString, Float, Decimal, DateTime, Boolean };

// A declared field of a dataset. Without declared fields a dataset shows
// whatever columns the server sends; with them, only these.
struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    int precision = 0;
    int scale = 0;
    bool required = false;
    bool money = false;
    // Never read from the server. A calculated field named RecNo is the row
    // counter (computed when read); any other calculated field reads null.
    bool calculated = false;
};

// A value as a field of `type` holds it: text dates become date-times,
// whole numbers of a decimal field become doubles, and so on. What does not
// fit stays as it came.
QVariant asFieldType(const QVariant &value, FieldType type);

} // namespace db
