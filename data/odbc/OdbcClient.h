#pragma once

#include "data/client/DatabaseClient.h"
#include "data/odbc/OdbcApi.h"
#include "data/odbc/OdbcConnectionString.h"
#include "data/odbc/OdbcDriverManager.h"
#include "data/odbc/OdbcResultReader.h"

#include <QString>
#include <QStringList>
#include <memory>

class OdbcCatalog;
class OdbcStatement;

// The client for database servers, through an ODBC driver: SQL Server (with
// Microsoft's driver or FreeTDS), and PostgreSQL or SQLite through theirs.
class OdbcClient : public DatabaseClient
{
public:
    static constexpr int LoginTimeoutSeconds = 15;
    // How much longer than its time-out a statement may go without a word
    // from the server before the connection is taken for dead: by then a
    // live server has answered its own time-out.
    static constexpr int SilenceGraceSeconds = 5;

    // `driver` names an installed ODBC driver or a configured data source;
    // empty: the SQL Server driver that is installed. Loads the driver
    // manager (Exception when it cannot be loaded).
    explicit OdbcClient(QString driver, const QString &driverManager = OdbcDriverManager::defaultLibrary());
    ~OdbcClient() override;
    OdbcClient(const OdbcClient &) = delete;
    OdbcClient &operator=(const OdbcClient &) = delete;

    // Takes the OLE DB pairs (Data Source, Initial Catalog, User ID,
    // Password, ...) and gives the driver its own keywords for them. With
    // SQLite's driver the file is attached a second time as schema dbo.
    void connect(const QString &connectionString) override;
    void close() override;
    // Also while a lost connection waits to be opened again by the next
    // execute or write.
    bool isConnected() const override;
    void setCommandTimeout(int seconds) override { queryTimeoutSeconds_ = seconds; }
    std::unique_ptr<ResultSet> execute(const QString &commandText) override;
    // One statement in a transaction of its own, committed only when it
    // affected exactly one row; reads the row back where the driver can
    // find it again (by its key, or the number a new row was given).
    std::vector<Value> writeRow(const std::vector<ColumnDescription> &columns, const RowWrite &write) override;

    // The name in the quotes the driver uses for identifiers.
    QString quoteIdentifier(const QString &name) const;

    // What the driver manager lists.
    QStringList installedDrivers() const;

private:
    struct DataSource
    {
        QString name;
        QString driver;
    };
    QList<DataSource> dataSources() const;
    // The statement's current result, its columns described as this
    // driver needs (SQLite's by their declared types).
    std::unique_ptr<ResultSet> readResult(const OdbcStatement &statement, OdbcCatalog &catalog) const;
    // Each column's key, and what the catalogue knows of its writing.
    void describeBaseColumns(std::vector<ColumnDescription> &columns, OdbcCatalog &catalog) const;
    // Microsoft's driver or FreeTDS: SQL Server's own description of a
    // result, its batches and types.
    bool sqlServer() const
    {
        return family_ == OdbcDriverFamily::SqlServer || family_ == OdbcDriverFamily::FreeTds;
    }
    // Prepares the text as this driver takes it.
    void prepare(const OdbcStatement &statement, const QString &text) const;

    // Runs work on the connection, opening a lost one again first. A server
    // that stops answering, or a connection that breaks, leaves the
    // connection lost and fails with a German message before the driver's.
    template <class Work>
    auto answered(Work &&work) -> decltype(work());
    bool connectionDead() const;
    std::unique_ptr<ResultSet> runExecute(const QString &commandText);
    std::vector<Value> runWriteRow(const std::vector<ColumnDescription> &columns, const RowWrite &write);

    std::unique_ptr<OdbcDriverManager> api_;
    QString driver_;
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    QString quote_;
    OdbcDriverFamily family_ = OdbcDriverFamily::Other;
    bool textAsUtf8_ = false; // the command text goes to the narrow entry point, in UTF-8
    bool readOnly_ = false;   // the data source says it can't be written
    OdbcReadOptions readOptions_;
    int queryTimeoutSeconds_ = 30;
    QString connectionString_; // of the last connect, for opening a lost connection again
    bool lost_ = false;        // the connection broke; the next call opens it again
    std::vector<int> sockets_; // the connection's TCP sockets
};
