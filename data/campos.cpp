/*
 * Builds field declarations and grid columns as plain values for the data modules. The typed field
 * helpers all go through make, which fills in name, type, size and flags; decimal is the one that
 * then adds to the result.
 */
#include "data/campos.h"

namespace campos {

namespace {

db::FieldDef make(const QString &name, db::FieldType type, int size, int flags)
{
    db::FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    // Each flag is a bit of its own, so flags combine with |: Obrigatorio | Moeda is 3, which sets
    // required and money and leaves calculated false.
    def.required = flags & Obrigatorio;
    def.money = flags & Moeda;
    def.calculated = flags & Calculado;
    return def;
}

} // namespace

db::FieldDef inteiro(const QString &name, int flags)
{
    return make(name, db::FieldType::Integer, 0, flags);
}

db::FieldDef texto(const QString &name, int size, int flags)
{
    return make(name, db::FieldType::String, size, flags);
}

db::FieldDef textoFixo(const QString &name, int size, int flags)
{
    return make(name, db::FieldType::FixedString, size, flags);
}

db::FieldDef textoLargo(const QString &name, int size, int flags)
{
    return make(name, db::FieldType::WideString, size, flags);
}

db::FieldDef decimal(const QString &name, int precision, int scale, int flags)
{
    // Size stays 0 for a decimal; precision and scale describe its digits instead.
    db::FieldDef def = make(name, db::FieldType::Decimal, 0, flags);
    def.precision = precision;
    def.scale = scale;
    return def;
}

db::FieldDef dataHora(const QString &name, int flags)
{
    return make(name, db::FieldType::DateTime, 0, flags);
}

db::FieldDef logico(const QString &name, int flags)
{
    return make(name, db::FieldType::Boolean, 0, flags);
}

db::GridLink::Column coluna(const QString &field, const QString &title)
{
    db::GridLink::Column c;
    c.field = field;
    c.title = title;
    return c;
}

} // namespace campos
