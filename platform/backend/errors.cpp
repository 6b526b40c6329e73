/*
 * Builds the database exception; loginRefused goes through the public constructor, then sets the
 * one flag it has no parameter for, leaving connectionLost false.
 */
#include "platform/backend/errors.h"

namespace db {

DbError::DbError(QString message, QString statement, QString nativeCode, bool connectionLost)
    : core::Error(std::move(message))
    , m_statement(std::move(statement))
    , m_nativeCode(std::move(nativeCode))
    , m_connectionLost(connectionLost)
{
}

DbError DbError::loginRefused(QString message, QString nativeCode)
{
    DbError e(std::move(message), QString(), std::move(nativeCode));
    e.m_loginRefused = true;
    return e;
}

} // namespace db
