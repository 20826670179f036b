#pragma once

#include "data/client/ColumnDescription.h"
#include "data/client/Value.h"
#include "data/odbc/OdbcApi.h"

#include <QString>

// What SQL Server (through Microsoft's driver or FreeTDS) needs of a write
// that other databases do not.

// Whether a column read by the client can be found again: not a column the
// client cannot read (its values arrive as NULL) or that has no "=".
bool sqlServerComparable(const ColumnDescription &column);

// The test of a column against its original, a "?" parameter. datetime and
// smalldatetime are compared with the parameter cast to their own type
// (the drivers send time stamps as datetime2, which a datetime does not
// equal exactly); text, ntext and image, which have no "=", as their (max)
// counterparts. Text that is not a key is compared under a binary
// collation: the usual case-insensitive ones take a change of case (or of ß
// to ss) for none.
QString sqlServerCondition(const ColumnDescription &column, const QString &quotedName);

// The statement as a batch that reports its own count as the first result
// with columns, whatever triggers, the server's NOCOUNT setting or the
// driver make of the counts: "SET NOCOUNT ON; <statement>; SELECT @@ROWCOUNT".
QString sqlServerCountedBatch(const QString &statement);

// How a parameter for the column is declared: text beyond 4,000 characters
// (varchar and binaries beyond 8,000 bytes) and long data as the (max)
// types, time as the server's time type with its fraction. Adjusts the SQL
// type and column size the column's kind gave.
void sqlServerParameterType(const ColumnDescription &column, const Value &value, SQLSMALLINT &sqlType,
                            SQLULEN &size, SQLSMALLINT &digits);
