#pragma once

#include "DatabaseClient.h"

// The embedded client, on SQLite's C API.
class SqliteClient : public DatabaseClient
{
public:
    void connect(const QString &connectionString) override;
    void close() override;
    bool isConnected() const override;
    std::unique_ptr<ResultSet> execute(const QString &commandText) override;
};
