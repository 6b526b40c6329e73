#pragma once

#include "platform/backend/backend.h"

#include <memory>

namespace db::detail {

// The embedded database at settings.embeddedPath.
std::unique_ptr<Backend> makeSqliteBackend(const ConnectionSettings &settings, const QString &connectionName);

} // namespace db::detail
