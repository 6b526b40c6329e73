#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace testsupport {

// A listener on 127.0.0.1 (a free port) that the SQL Server driver connects
// to as to a server, and that answers as a hostile or a plain one:
//   Silent       accepts, reads, never answers
//   Trickle      accepts, then sends one byte every 200 ms for 30 s
//   Garbage      answers the first packet with text that is not the protocol
//   RefuseLogin  answers the pre-login, then refuses the login with error
//                18456 and `message` (a server that echoes the password)
//   AcceptLogin  accepts the login and answers every later request with an
//                empty result
// It serves one connection at a time on a thread of its own, so a caller that
// blocks while connecting is still answered. Stops when destroyed.
class FakeSqlServer {
public:
    enum class Mode { Silent, Trickle, Garbage, RefuseLogin, AcceptLogin };
    explicit FakeSqlServer(Mode mode, const QString &message = QString());
    ~FakeSqlServer();
    FakeSqlServer(const FakeSqlServer &) = delete;
    FakeSqlServer &operator=(const FakeSqlServer &) = delete;

    quint16 port() const;
    int connections() const;         // accepted so far

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace testsupport
