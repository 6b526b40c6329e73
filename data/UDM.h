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
    // Embedded: applies the missing upgrade steps. SQL Server: refuses to go
    // on while the server lacks a step, naming the scripts to run.
    void VerificaVersaoEsquema(const db::ConnectionSettings &settings);

    std::unique_ptr<db::Connection> m_connection;
};

extern TDM *DM;
