#pragma once

#include "data/client/DatabaseClient.h"

#include <QObject>
#include <QString>
#include <memory>

// The one database connection. Its client is given by whoever knows the
// settings; the connection string holds the login and is never shown.
class TADOConnection : public QObject
{
    Q_OBJECT
public:
    explicit TADOConnection(QObject *owner);
    ~TADOConnection() override;

    QString ConnectionString() const { return connectionString_; }
    void SetConnectionString(const QString &s) { connectionString_ = s; }
    QString Provider() const { return provider_; }
    void SetProvider(const QString &p) { provider_ = p; }
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool prompt) { loginPrompt_ = prompt; }

    void SetClient(std::unique_ptr<DatabaseClient> client);
    DatabaseClient *Client() const { return client_.get(); }

    // Opening an open connection does nothing; a failure leaves it closed
    // and raises the client's error unchanged.
    void Open();
    void Close();
    bool Connected() const;
    void SetConnected(bool connected) { connected ? Open() : Close(); }

private:
    QString connectionString_;
    QString provider_;
    bool loginPrompt_ = true;
    std::unique_ptr<DatabaseClient> client_;
};
