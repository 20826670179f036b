#pragma once

#include "data/client/DatabaseClient.h"

#include <QString>

struct sqlite3;

// The embedded client, on SQLite's C API. The catalog of the connection
// string names the database file; the file is attached a second time as
// schema dbo, so "dbo.table" works as on SQL Server.
class SqliteClient : public DatabaseClient
{
public:
    // A catalog named without a folder is the file <dataFolder>/<name>.sqlite.
    explicit SqliteClient(QString dataFolder);
    ~SqliteClient() override;
    SqliteClient(const SqliteClient &) = delete;
    SqliteClient &operator=(const SqliteClient &) = delete;

    // Fails, creating nothing, when the file does not exist.
    void connect(const QString &connectionString) override;
    void close() override;
    bool isConnected() const override;
    // Statements without result columns run to their end; the first
    // statement with result columns is read whole and returned, and the
    // statements after it are not run.
    std::unique_ptr<ResultSet> execute(const QString &commandText) override;
    // In a transaction of its own; reads the row back as stored (defaults,
    // triggers, a new rowid).
    std::vector<Value> writeRow(const std::vector<ColumnDescription> &columns, const RowWrite &write) override;

    // How long an execution may wait for the database, for its first row
    // and then for each next one, 30 seconds unless set; 0: no limit.
    void setCommandTimeout(int seconds) override;

    // The file that a catalog name stands for.
    QString databaseFile(const QString &catalog) const;

private:
    QString dataFolder_;
    sqlite3 *db_ = nullptr;
    int commandTimeoutSeconds_ = 30;
};
