#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one family of failures. The message is exactly what the user reads in
// the error box (before the box adds its full stop).
class Exception : public std::exception
{
public:
    explicit Exception(QString message);

    const QString &message() const noexcept { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }
    // Named in the last-chance report at start-up.
    virtual const char *className() const noexcept { return "Exception"; }
    // The code address that raised it, for the same report.
    const void *raisedAt() const noexcept { return raisedAt_; }

private:
    QString message_;
    QByteArray utf8_;
    const void *raisedAt_;
};

class EDatabaseError : public Exception
{
public:
    using Exception::Exception;
    const char *className() const noexcept override { return "EDatabaseError"; }
};

// The silent failure: the application drops it without a word.
class EAbort : public Exception
{
public:
    EAbort() : Exception(QString()) {}
    const char *className() const noexcept override { return "EAbort"; }
};
