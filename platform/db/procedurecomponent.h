#pragma once

#include "platform/db/connection.h"
#include "platform/db/types.h"

#include <QObject>

namespace db {

// A fixed stored procedure with declared '@' parameters, bound by position
// and executed; no rows are read.
class ProcedureComponent : public QObject {
    Q_OBJECT
public:
    // `name` is also the object name (findChild finds the component by it).
    ProcedureComponent(Connection &connection, QString name, QString procedure,
                       QObject *parent = nullptr);

    QString name() const { return m_name; }
    QString procedure() const { return m_procedure; }

    void addParam(const QString &name, ParamType type, int size = 0);
    int paramCount() const { return int(m_params.size()); }
    const Param &param(int position) const { return m_params.at(position); }
    void setString(int position, const QString &value);
    void setInteger(int position, qint32 value);
    void setFloat(int position, double value);
    void setDecimal(int position, double value);
    void setIntegerText(int position, const QString &text);     // converts
    void setCurrencyText(int position, const QString &text);    // converts

    void exec();

private:
    Connection &m_connection;
    QString m_name;
    QString m_procedure;
    QVector<Param> m_params;
};

} // namespace db
