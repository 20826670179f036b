#pragma once

#include "data/client/ColumnDescription.h"
#include "data/odbc/OdbcApi.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class OdbcDriverManager;

// SQL Server's own description of a result, read once after the result:
// its drivers name the base table and column of a result column only for
// server cursors and FOR BROWSE queries, not for a plain SELECT.

// One row of sys.dm_exec_describe_first_result_set with browse information.
struct SqlServerDescribedColumn
{
    int ordinal = 0;  // the result column, from 1; 0 for an error row
    bool hidden = false; // a key column the browse mode adds beyond the result's own
    QString typeName; // system_type_name: "nvarchar(150)", "timestamp", "datetime"
    QString schema;   // source_schema, source_table, source_column: empty for an expression
    QString table;
    QString column;
    bool uniqueKey = false;
    bool identity = false;
    bool computed = false;
    bool updatable = false;
    bool clrType = false; // a .NET type: its bytes have no "=" the client could use
};

// The description of the result of `commandText`, as the server gives it;
// empty when the server can't give one at all (before SQL Server 2012).
std::vector<SqlServerDescribedColumn> describeSqlServerResult(const OdbcDriverManager &api, SQLHDBC connection,
                                                              const QString &commandText);

// The key of a base table as the catalogue has it; empty without one.
using SqlServerPrimaryKey = std::function<QStringList(const QString &schema, const QString &table)>;

// Fills the columns' origin, key, identity and writability from the
// server's description. A column the description does not cover, or an
// expression, cannot be written; a type the client cannot read or compare
// (xml, sql_variant, datetimeoffset, CLR types) is neither written nor
// compared; a rowversion is compared, never written. The key is the base
// table's primary key, else the unique keys the description marks, where
// the result shows all their columns.
void describeFromSqlServer(std::vector<ColumnDescription> &columns, const std::vector<SqlServerDescribedColumn> &rows,
                           const SqlServerPrimaryKey &primaryKey);
