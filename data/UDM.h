#pragma once

#include "platform/db/connection.h"

#include <QObject>
#include <memory>

// The connection data module: holds the program's one database connection.
// Creating it opens the connection (a failure throws and ends start-up).
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(db::ConnectionSettings settings, QObject *parent = nullptr);
    ~TDM() override;
    db::Connection &SQLConnection() { return *m_connection; }

private:
    std::unique_ptr<db::Connection> m_connection;
};

extern TDM *DM;
