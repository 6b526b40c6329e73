#pragma once

// What the commands recorded by a CommandLog carry.

#include "tests/support/fixture.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace testsupport {

// Commands of a kind sent for a component (by name, ignoring case), in order.
QVector<db::CommandEvent> enviados(const CommandLog &log, const QString &componente, db::CommandEvent::Kind tipo);
// The components of the commands, in order.
QStringList componentes(const QVector<db::CommandEvent> &eventos);
// The values of a command in binding order.
QVariantList valores(const db::CommandEvent &event);

// The queries whose rows, as text, show that a rental, a return or a
// correction of either wrote nothing (AppFixture::snapshot): rentals,
// couriers, radios, courier movements, cash entries.
QStringList tabelasDaLocacao();

} // namespace testsupport
