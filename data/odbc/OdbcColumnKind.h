#pragma once

#include "data/client/ColumnKind.h"
#include "data/odbc/OdbcApi.h"

// The column kind of a column of an ODBC SQL type (its concise type code);
// Empty for a type that has none, which the data set leaves out. A tiny
// integer is unsigned unless the driver says otherwise (SQL Server's is).
ColumnKind odbcColumnKind(SQLSMALLINT sqlType, bool isSigned = false);
