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

// A failure the database or its client reports. Beside the message it keeps
// what the provider said in codes, for telling one refusal from another
// without reading its words.
class EDatabaseError : public Exception
{
public:
    explicit EDatabaseError(QString message, QString sqlState = {}, qint64 nativeCode = 0)
        : Exception(std::move(message)), sqlState_(std::move(sqlState)), nativeCode_(nativeCode)
    {
    }
    const char *className() const noexcept override { return "EDatabaseError"; }

    // The ODBC driver's five-character SQLSTATE; empty from other clients.
    const QString &sqlState() const noexcept { return sqlState_; }
    // The database's own code: SQLite's extended result code, the ODBC
    // driver's native error; 0 when there is none.
    qint64 nativeCode() const noexcept { return nativeCode_; }

private:
    QString sqlState_;
    qint64 nativeCode_;
};

// The silent failure: the application drops it without a word.
class EAbort : public Exception
{
public:
    EAbort() : Exception(QString()) {}
    const char *className() const noexcept override { return "EAbort"; }
};
