#pragma once

#include "platform/backend/backend.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace db::detail {

// The SQL Server at settings.host, through QODBC and FreeTDS.
std::unique_ptr<Backend> makeOdbcBackend(const ConnectionSettings &settings, const QString &connectionName);

// The DSN-less connection string of the SQL Server backend. It holds the
// password: never log it, never put it in a message.
QString odbcConnectionString(const ConnectionSettings &settings);

// The ODBC handle held by what a QODBC driver or result gives out as its
// handle(). False when `handle` holds no ODBC handle.
bool odbcHandle(const QVariant &handle, void **out);

} // namespace db::detail
