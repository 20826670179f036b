#pragma once

#include "data/client/ColumnDescription.h"
#include "data/client/RowWrite.h"
#include "data/client/RowWriteSql.h"
#include "data/odbc/OdbcConnectionString.h"

#include <QString>
#include <vector>

// How one row is written back through a driver of a family: the statement
// RowWriteSql makes (with what that database can compare with "="), and how
// the row as stored afterwards is read back: defaults, triggers, a new key.
struct OdbcRowWrite
{
    enum class ReadBack {
        None,       // nothing finds the row again: it stays as written
        Returned,   // the statement returns the row (PostgreSQL's RETURNING)
        NextResult, // the statement is a batch whose last result is the row (SQL Server)
        Separate,   // readBackQuery, run after the statement
    };

    RowWriteSql sql;
    QString statement; // what is sent: sql.text, with the read-back where it goes along
    std::vector<Value> parameters;
    std::vector<int> parameterColumns; // the result column each parameter is for
    ReadBack readBack = ReadBack::None;
    // The count is the first result with columns (SQL Server's batches
    // select it themselves); otherwise the driver's row count.
    bool countSelected = false;
    QString readBackQuery;
    std::vector<Value> readBackParameters;
    std::vector<int> readBackParameterColumns;

    // Whether a column read through the family's driver is found again:
    // not where the column says it isn't. SQL Server compares long data in
    // its (max) form, nothing it can't read.
    static bool comparable(OdbcDriverFamily family, const ColumnDescription &column);
    // How it is found again, with one "?" for the value as read. PostgreSQL
    // has no "=" for json, xml and the geometric types: their text is
    // compared. SQLite's driver delivers floating-point and decimal numbers
    // rounded to 15 digits: the stored number is compared rounded alike.
    // Text that is not a key is compared byte for byte (SQLite) or under a
    // binary collation (SQL Server), never under the column's own, which may
    // take a change of case for none.
    static QString condition(OdbcDriverFamily family, const ColumnDescription &column, const QString &quotedName);

    // What a client says when a new row was inserted but its read-back
    // finds it not: the insert is rolled back rather than leave a row the
    // list can't show as stored.
    static QString newRowNotFoundMessage(const QString &table);

    static OdbcRowWrite make(OdbcDriverFamily family, const std::vector<ColumnDescription> &columns,
                             const RowWrite &write, const RowWriteSql::Quote &quote);
    // Every statement of one write (RowWriteSql::makeEach), each with its read-back.
    static std::vector<OdbcRowWrite> makeEach(OdbcDriverFamily family, const std::vector<ColumnDescription> &columns,
                                              const RowWrite &write, const RowWriteSql::Quote &quote);

private:
    static OdbcRowWrite plan(OdbcDriverFamily family, const std::vector<ColumnDescription> &columns,
                             const RowWrite &write, RowWriteSql sql);
};
