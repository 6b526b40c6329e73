#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace core {

// Base of every error the program raises on purpose. The message is what the
// operator reads in the error box; it is kept as QString so that Portuguese
// texts survive untouched.
class Error : public std::exception {
public:
    explicit Error(QString message);
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Typed text (or a stored value) that does not convert to the type asked for.
// The message names the text: "'abc' is not a valid integer value".
class ConversionError : public Error {
public:
    using Error::Error;
};

// One of the program's own refusals ("Motoqueiro já tem Rádio locado ").
class Refusal : public Error {
public:
    using Error::Error;
};

} // namespace core
