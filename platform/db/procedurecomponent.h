#pragma once

#include "platform/db/connection.h"
#include "platform/backend/types.h"

#include <QObject>
#include <memory>

namespace db {

// A fixed stored procedure with declared '@' parameters, bound by position
// and executed. A text parameter declared with a size refuses a longer value
// before anything is sent (exec).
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

    // The rows of the procedure's last result (often none, e.g. the new
    // row's identity a registration selects).
    std::shared_ptr<ResultSet> exec();

private:
    void bind(int position, ParamType type, const QVariant &value);

    Connection &m_connection;
    QString m_name;
    QString m_procedure;
    QVector<Param> m_params;
};

} // namespace db
