#pragma once

#include "platform/core/errors.h"

namespace db {

// An error reported by the driver or the server. message() is the server's
// text for the operator; statement() and nativeCode() are for a developer.
class DbError : public core::Error {
public:
    DbError(QString message, QString statement = {}, QString nativeCode = {},
            bool connectionLost = false);
    // The server refused the login (wrong user or password), as opposed to
    // a server that could not be reached or did not answer.
    static DbError loginRefused(QString message, QString nativeCode);
    const QString &statement() const noexcept { return m_statement; }
    const QString &nativeCode() const noexcept { return m_nativeCode; }
    bool connectionLost() const noexcept { return m_connectionLost; }
    bool isLoginRefused() const noexcept { return m_loginRefused; }

private:
    QString m_statement;
    QString m_nativeCode;
    bool m_connectionLost;
    bool m_loginRefused = false;
};

} // namespace db
