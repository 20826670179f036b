#pragma once

#include <QString>
#include <QStringList>

// How a driver wants its connection keywords.
enum class OdbcDriverFamily { SqlServer, FreeTds, PostgreSql, Sqlite, Other };

OdbcDriverFamily odbcDriverFamily(const QString &driverName);

// The driver to take when none is configured: Microsoft's newest ODBC
// Driver for SQL Server, else its Native Client, else FreeTDS, else the
// old "SQL Server" driver of Windows; empty when none of them is installed.
QString sqlServerDriver(const QStringList &installedDrivers);

// Rows that PostgreSQL's driver fetches from its cursor at a time: a
// multiple of the reader's blocks of rows.
constexpr int PostgreSqlFetchRows = 16384;

// What the client needs to connect through one driver or data source.
struct OdbcConnectRequest
{
    QString connectionString;  // the driver's keywords; holds the password
    unsigned packetSize = 0;   // set as connection attribute when not 0
    QString attachAsDbo;       // a database file to attach as schema dbo
};

// Turns the pairs of an OLE DB connection string (Provider, Data Source,
// Initial Catalog, User ID, Password, Packet Size, Use Encryption for Data,
// Trust Server Certificate, Auto Translate) into the keywords of the driver's family. `target` is a
// driver name, or a data source name when `dataSource` is set.
OdbcConnectRequest odbcConnectRequest(const QString &oleDbConnectionString, const QString &target,
                                      bool dataSource, OdbcDriverFamily family);
