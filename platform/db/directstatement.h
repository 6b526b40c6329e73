#pragma once

#include "platform/db/dataset.h"

namespace db {

// A statement whose text is set at run time; parameters bound by marker name
// without regard to case. open() reads rows; exec() runs it without rows.
class DirectStatement : public Dataset {
    Q_OBJECT
public:
    DirectStatement(Connection &connection, QString name, QObject *parent = nullptr);

    void clearText();
    void setText(const QString &text);     // parses the markers
    QString text() const { return m_text; }

    // Binding by name ignoring case; an unknown name throws DbError
    // "Parameter 'x' not found".
    void setString(const QString &name, const QString &value);
    void setInteger(const QString &name, qint32 value);
    void setFloat(const QString &name, double value);
    void setIntegerText(const QString &name, const QString &text);   // converts
    void setFloatText(const QString &name, const QString &text);     // converts
    // A money amount (core::textToCurrency), bound as a decimal.
    void setCurrencyText(const QString &name, const QString &text);
    const QVector<Param> &params() const { return m_params; }

    void open();                 // always runs the statement (closes first)
    // The same for a statement that changes data and gives rows back (a
    // procedure that writes and returns the new row's key): a write, never
    // repeated after a lost link.
    void openWrite();
    // A write, never retried. Returns the rows the statement itself
    // inserted, changed or deleted (-1 when the backend cannot tell).
    qint64 exec();

private:
    Param &paramNamed(const QString &name);
    QString m_text;
    QVector<Param> m_params;     // one per distinct name, in first-seen order
};

} // namespace db
