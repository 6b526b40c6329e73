#pragma once

#include "platform/dbui/gridlink.h"
#include "platform/backend/types.h"

#include <QString>

// Short forms for the field declarations of the data modules.
namespace campos {

enum Flag { Nenhum = 0, Obrigatorio = 1, Moeda = 2, Calculado = 4 };

db::FieldDef inteiro(const QString &name, int flags = Nenhum);
db::FieldDef texto(const QString &name, int size, int flags = Nenhum);
db::FieldDef textoFixo(const QString &name, int size, int flags = Nenhum);
db::FieldDef textoLargo(const QString &name, int size, int flags = Nenhum);
db::FieldDef decimal(const QString &name, int precision, int scale, int flags = Nenhum);
db::FieldDef dataHora(const QString &name, int flags = Nenhum);
db::FieldDef logico(const QString &name, int flags = Nenhum);

// A grid column, left-aligned, without a background of its own.
db::GridLink::Column coluna(const QString &field, const QString &title);

} // namespace campos
