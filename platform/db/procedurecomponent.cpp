/*
 * Describes one stored procedure call and sends it over a Connection, which is held by reference
 * and must outlive the component. Parameters are declared first with addParam, whose order fixes
 * their zero-based positions; the setters fill them through bind, and exec checks text lengths and
 * hands the list to callProcedure. Values stay bound after exec, so a repeated call sends the old
 * ones unless they are set again.
 */
#include "platform/db/procedurecomponent.h"

#include "platform/core/convert.h"
#include "platform/core/errors.h"

namespace db {

ProcedureComponent::ProcedureComponent(Connection &connection, QString name, QString procedure,
                                       QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_name(std::move(name))
    , m_procedure(std::move(procedure))
{
    setObjectName(m_name);
}

void ProcedureComponent::addParam(const QString &name, ParamType type, int size)
{
    Param p;
    // The name is kept without its leading '@', so @id and id declare the same name.
    p.name = name.startsWith(QLatin1Char('@')) ? name.mid(1) : name;
    p.declaredType = type;
    p.boundType = type;
    p.size = size;
    m_params.append(p);
}

// The reference is good until the next addParam, whose append may move the list.
static Param &at(QVector<Param> &params, int position, const QString &component)
{
    if (position < 0 || position >= params.size())
        throw DbError(QStringLiteral("%1: parameter %2 out of range (%3 declared)")
                          .arg(component)
                          .arg(position)
                          .arg(params.size()));
    return params[position];
}

void ProcedureComponent::bind(int position, ParamType type, const QVariant &value)
{
    Param &p = at(m_params, position, m_name);
    // Only boundType follows the setter; declaredType keeps what addParam was given.
    p.boundType = type;
    p.value = value;
}

void ProcedureComponent::setString(int position, const QString &value)
{
    bind(position, ParamType::String, value);
}

void ProcedureComponent::setInteger(int position, qint32 value)
{
    bind(position, ParamType::Integer, value);
}

void ProcedureComponent::setFloat(int position, double value)
{
    bind(position, ParamType::Float, value);
}

void ProcedureComponent::setDecimal(int position, double value)
{
    bind(position, ParamType::Decimal, value);
}

// A text that does not convert leaves the parameter as it was.
void ProcedureComponent::setIntegerText(int position, const QString &text)
{
    // The conversion runs before bind is entered, so an exception from it changes neither type nor
    // value.
    bind(position, ParamType::Integer, core::textToInteger(text));
}

void ProcedureComponent::setCurrencyText(int position, const QString &text)
{
    bind(position, ParamType::Decimal, core::textToCurrency(text));
}

std::shared_ptr<ResultSet> ProcedureComponent::exec()
{
    // A text longer than its declared size would reach SQL Server's
    // parameter of that size and be cut there without a word: refused here,
    // on either backend, before anything is sent.
    for (const Param &p : m_params) {
        // A size of 0 means no limit. The length counts UTF-16 units: with size 10, ten pass and
        // eleven are refused.
        if (p.size > 0 && p.boundType == ParamType::String && !p.value.isNull()) {
            const qsizetype length = p.value.toString().size();
            if (length > p.size)
                throw core::Refusal(QStringLiteral("O texto de %1 tem %2 caracteres; cabem %3. Nada foi gravado.")
                                        .arg(p.name)
                                        .arg(length)
                                        .arg(p.size));
        }
    }
    return m_connection.callProcedure(m_name, m_procedure, m_params);
}

} // namespace db
