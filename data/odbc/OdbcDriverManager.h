#pragma once

#include "data/odbc/OdbcApi.h"

#include <QLibrary>
#include <QString>

// The ODBC driver manager, loaded when the client is made, so that the
// program starts on a machine without it. Each member points to the
// driver manager's function of the same name.
class OdbcDriverManager
{
public:
    // The library's usual name on this system: odbc32.dll, libodbc.so.2.
    static QString defaultLibrary();

    // Throws Exception with the message for a missing data-access runtime
    // when the library cannot be loaded or lacks a function.
    explicit OdbcDriverManager(const QString &library = defaultLibrary());
    OdbcDriverManager(const OdbcDriverManager &) = delete;
    OdbcDriverManager &operator=(const OdbcDriverManager &) = delete;

// The argument is the member's name, which no parentheses may enclose.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define ZELM_ODBC_FUNCTION(name) decltype(&::name) name = nullptr;
#include "data/odbc/OdbcFunctions.inc"
#undef ZELM_ODBC_FUNCTION

private:
    QLibrary library_;
};
