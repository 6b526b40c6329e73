/*
 * Runs a statement whose text and values are supplied at run time. setText() scans the text for
 * markers and keeps one parameter per distinct name, and the setters fill these in by name.
 * open(), openWrite() and exec() scan the text again to lay the values out one per marker, then
 * hand both to the connection. Set the text before binding, since setting it discards the
 * parameters and their values.
 */
#include "platform/db/directstatement.h"

#include "platform/core/convert.h"
#include "platform/backend/markers.h"

namespace db {

DirectStatement::DirectStatement(Connection &connection, QString name, QObject *parent)
    : Dataset(connection, std::move(name), parent)
{
}

void DirectStatement::clearText()
{
    m_text.clear();
    m_params.clear();
}

void DirectStatement::setText(const QString &text)
{
    m_text = text;
    m_params.clear();
    for (const Marker &m : parseMarkers(text)) {
        bool seen = false;
        // Names that differ only in case are one parameter: :Id and :ID give a single entry, under
        // the spelling seen first.
        for (const Param &p : std::as_const(m_params))
            seen = seen || p.name.compare(m.name, Qt::CaseInsensitive) == 0;
        if (!seen) {
            Param p;
            p.name = m.name;
            m_params.append(p);
        }
    }
}

// The reference points into m_params, so it must not be kept past the next setText() or
// clearText().
Param &DirectStatement::paramNamed(const QString &name)
{
    for (Param &p : m_params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    }
    throw DbError(QStringLiteral("Parameter '%1' not found").arg(name));
}

void DirectStatement::setString(const QString &name, const QString &value)
{
    Param &p = paramNamed(name);
    p.declaredType = p.boundType = ParamType::String;
    p.value = value;
}

void DirectStatement::setInteger(const QString &name, qint32 value)
{
    Param &p = paramNamed(name);
    p.declaredType = p.boundType = ParamType::Integer;
    p.value = value;
}

void DirectStatement::setFloat(const QString &name, double value)
{
    Param &p = paramNamed(name);
    p.declaredType = p.boundType = ParamType::Float;
    p.value = value;
}

void DirectStatement::setIntegerText(const QString &name, const QString &text)
{
    Param &p = paramNamed(name);   // an unknown name fails before the text is read
    p.declaredType = p.boundType = ParamType::Integer;
    p.value = core::textToInteger(text);
}

void DirectStatement::setFloatText(const QString &name, const QString &text)
{
    Param &p = paramNamed(name);
    p.declaredType = p.boundType = ParamType::Float;
    p.value = core::textToFloat(text);
}

void DirectStatement::setCurrencyText(const QString &name, const QString &text)
{
    Param &p = paramNamed(name);
    p.declaredType = p.boundType = ParamType::Decimal;
    p.value = core::textToCurrency(text);
}

// One value per marker occurrence, in text order: a name used twice binds
// both places.
static QVector<Param> occurrences(const QString &text, const QVector<Param> &byName)
{
    // With markers :a, :b, :A and two parameters, this gives three entries: a, b, a.
    QVector<Param> out;
    for (const Marker &m : parseMarkers(text)) {
        for (const Param &p : byName) {
            if (p.name.compare(m.name, Qt::CaseInsensitive) == 0) {
                out.append(p);
                break;
            }
        }
    }
    return out;
}

void DirectStatement::open()
{
    // Closing first means a query that throws does not leave the previous rows on show.
    close();
    setResult(connection().query(CommandEvent::Kind::DirectOpen, name(), m_text,
                                 occurrences(m_text, m_params), false));
}

void DirectStatement::openWrite()
{
    close();
    // The final true marks the command as a write, which open() does not do.
    setResult(connection().query(CommandEvent::Kind::DirectOpen, name(), m_text,
                                 occurrences(m_text, m_params), true));
}

qint64 DirectStatement::exec()
{
    close();
    connection().query(CommandEvent::Kind::DirectExec, name(), m_text, occurrences(m_text, m_params), true);
    // The count belongs to the connection, so it is read before another command runs there.
    return connection().rowsAffected();
}

} // namespace db
