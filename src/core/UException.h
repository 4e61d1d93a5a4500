#pragma once
// Failures travel as exceptions carrying the exact message the user sees.

#include <QString>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Raised for file and folder failures (the platform's input/output error).
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// Message of any exception, for catch-all handlers.
QString ExceptionMessage(const std::exception& e);

// Silent abort: callers stop what they do without showing a message.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};
