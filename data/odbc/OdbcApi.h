#pragma once

// The ODBC types and constants, from the driver manager's own headers. No
// function declared there is called directly: the driver manager is loaded
// at run time (OdbcDriverManager), and its functions are reached through it.
#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

// SQL Server's own type codes, not in the ODBC headers.
constexpr SQLSMALLINT SQL_SS_TIME2_TYPE = -154;
