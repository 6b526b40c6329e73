#pragma once

#include "platform/db/dataset.h"

namespace db {

// A command text with colon markers whose rows are fetched into memory, whole
// at open or (setFetchOnDemand) as they are read.
// Parameters are bound by position (marker order). Opening an open cached
// query does not query again: to refresh, close first.
class CachedQuery : public Dataset {
    Q_OBJECT
public:
    CachedQuery(Connection &connection, QString name, QString commandText,
                QObject *parent = nullptr);

    QString commandText() const { return m_text; }
    void setCommandText(const QString &text);

    // Declares the type of parameter `position` (0-based, marker order).
    void declareParam(int position, ParamType type);
    int paramCount() const;
    const Param &param(int position) const;
    void setParamString(int position, const QString &value);
    void setParamInteger(int position, qint32 value);
    void setParamFloat(int position, double value);
    // Converts typed text to an integer as it binds (ConversionError on failure).
    void setParamIntegerText(int position, const QString &text);

    // Rows fetched as they are read (a grid fetches those it paints) rather
    // than all at open, where the backend allows it; what the dataset shows
    // stays the same (see Dataset::setResult with a cursor). Off by default.
    void setFetchOnDemand(bool on) { m_onDemand = on; }
    bool fetchOnDemand() const { return m_onDemand; }
    // For a query fetched on demand: a text that counts the rows of the
    // command text more cheaply (a view's joins that never add nor drop a
    // row left out), with the same markers in the same order. It must count
    // exactly the same rows: recordCount() is its answer. Without one the
    // command text itself is counted.
    void setCountText(const QString &text) { m_countText = text; }
    QString countText() const { return m_countText; }

    void open();                          // no-op when already open

private:
    QString m_text;
    QVector<Param> m_params;
    bool m_onDemand = false;
    QString m_countText;
};

} // namespace db
