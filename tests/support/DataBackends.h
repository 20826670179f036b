#pragma once

#include "data/module/ConnectionSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

// One row of the table of backends that the data-layer suites run over: the
// SQLite client on a file, the ODBC client through SQLite's driver on the
// same kind of file, and the ODBC client to PostgreSQL in the cluster that
// scripts/test starts. A test makes its database with create(), reaches it
// with the settings it returns, and plays the other user with run() and
// scalar() over a connection of their own.
class DataBackend
{
public:
    enum class Kind { Sqlite, OdbcSqlite, OdbcPostgreSql };
    static constexpr Kind All[] = {Kind::Sqlite, Kind::OdbcSqlite, Kind::OdbcPostgreSql};

    explicit DataBackend(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    QString name() const;
    bool pg() const { return kind_ == Kind::OdbcPostgreSql; }
    // Why this backend cannot run here; empty when it can.
    QString missing() const;

    // A new database for the running test (one made before for it is
    // dropped) after the statements, which are written for SQLite and SQL
    // Server alike: PostgreSQL gets its own names for the types (NVARCHAR,
    // NTEXT, DATETIME, FLOAT, TINYINT, MONEY, BIT, UNIQUEIDENTIFIER,
    // VARBINARY(n), INTEGER PRIMARY KEY), and its tables go to schema dbo, which comes first in its
    // search path.
    ConnectionSettings create(const QStringList &statements);
    // Settings for a database that does not exist.
    ConnectionSettings absent() const;

    // The other user, on the database create() made last.
    void run(const QStringList &statements) const;
    // The other user holds a lock until the returned object goes that keeps
    // this connection's writes to `table` from ending: a read transaction on
    // a SQLite file (no writer can commit), a share lock on PostgreSQL's
    // table (no row of it can change).
    std::shared_ptr<void> holdLock(const QString &table) const;
    // The first cell of the first row as text ("NULL", "<keine Zeile>").
    QByteArray scalar(const QString &sql) const;

    // The text of a statement as this backend's database takes it.
    QString dialect(QString statement) const;

private:
    ConnectionSettings settings(const QString &catalog) const;
    // The running test's suite and name, short enough for a database name.
    static QString TestName();

    Kind kind_;
    QString catalog_; // the file, or PostgreSQL's database
};

// Test names: "Sqlite", "OdbcSqlite", "OdbcPostgreSql".
struct DataBackendName
{
    template <class Info>
    std::string operator()(const Info &info) const
    {
        return DataBackend(info.param).name().toStdString();
    }
};
