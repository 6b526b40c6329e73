/*
 * A dataset that runs a command text with parameters through its connection and keeps the result.
 * Setting the text parses its markers and rebuilds the parameter list, which is then addressed by
 * zero-based position. Types are declared and values bound after that, and open() passes text and
 * parameters on, storing either a cursor's rows or a whole result.
 */
#include "platform/db/cachedquery.h"

#include "platform/core/convert.h"
#include "platform/backend/markers.h"

namespace db {

CachedQuery::CachedQuery(Connection &connection, QString name, QString commandText, QObject *parent)
    : Dataset(connection, std::move(name), parent)
{
    setCommandText(commandText);
}

void CachedQuery::setCommandText(const QString &text)
{
    m_text = text;
    const QVector<Marker> markers = parseMarkers(text);
    // New entries start with a null value, so earlier bindings are dropped even where a type
    // carries over. Types carry over by position: changing from :a, :b to :b, :a loses both.
    QVector<Param> params(markers.size());
    for (int i = 0; i < markers.size(); ++i) {
        params[i].name = markers.at(i).name;
        // A position that keeps its name keeps its declared type.
        if (i < m_params.size() && m_params.at(i).name.compare(params[i].name, Qt::CaseInsensitive) == 0) {
            params[i].declaredType = m_params.at(i).declaredType;
            params[i].boundType = m_params.at(i).declaredType;
        }
    }
    m_params = std::move(params);
}

static DbError noSuchPosition(const QString &dataset, int position, int count)
{
    return DbError(QStringLiteral("%1: parameter %2 out of range (the text has %3)")
                       .arg(dataset)
                       .arg(position)
                       .arg(count));
}

void CachedQuery::declareParam(int position, ParamType type)
{
    if (position < 0 || position >= m_params.size())
        throw noSuchPosition(name(), position, int(m_params.size()));
    m_params[position].declaredType = type;
    // Declaring also resets the bound type but leaves any value already bound.
    m_params[position].boundType = type;
}

int CachedQuery::paramCount() const
{
    return int(m_params.size());
}

const Param &CachedQuery::param(int position) const
{
    if (position < 0 || position >= m_params.size())
        throw noSuchPosition(name(), position, int(m_params.size()));
    // The reference points into m_params, so it must not be kept across setCommandText().
    return m_params.at(position);
}

void CachedQuery::setParamString(int position, const QString &value)
{
    if (position < 0 || position >= m_params.size())
        throw noSuchPosition(name(), position, int(m_params.size()));
    // Binding changes only boundType; declaredType stays, and is what a later command text can
    // inherit.
    m_params[position].boundType = ParamType::String;
    m_params[position].value = value;
}

void CachedQuery::setParamInteger(int position, qint32 value)
{
    if (position < 0 || position >= m_params.size())
        throw noSuchPosition(name(), position, int(m_params.size()));
    m_params[position].boundType = ParamType::Integer;
    m_params[position].value = value;
}

void CachedQuery::setParamFloat(int position, double value)
{
    if (position < 0 || position >= m_params.size())
        throw noSuchPosition(name(), position, int(m_params.size()));
    m_params[position].boundType = ParamType::Float;
    m_params[position].value = value;
}

void CachedQuery::setParamIntegerText(int position, const QString &text)
{
    // The text is converted first, so a ConversionError leaves the parameter as it was.
    setParamInteger(position, core::textToInteger(text));
}

void CachedQuery::open()
{
    // Values bound while the dataset is open have no effect on the current result; they are used
    // by the next open() that finds it closed.
    if (isOpen())
        return;
    if (m_onDemand) {
        // The first rows a grid shows (and the widths of its columns) at once.
        setResult(connection().openCursor(CommandEvent::Kind::CachedOpen, name(), m_text, m_params, 256,
                                           m_countText));
        return;
    }
    setResult(connection().query(CommandEvent::Kind::CachedOpen, name(), m_text, m_params, false));
}

} // namespace db
