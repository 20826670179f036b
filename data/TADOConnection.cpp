/*
 * Holds one database client and connects it on demand with the stored connection string, giving a
 * refused login an explained error where there is one.
 */
#include "data/TADOConnection.h"

#include "data/client/DatabaseWait.h"
#include "data/client/Exception.h"
#include "data/client/ProviderRefusal.h"

TADOConnection::TADOConnection(QObject *owner) : QObject(owner) {}

TADOConnection::~TADOConnection()
{
    Close();
}

void TADOConnection::SetClient(std::unique_ptr<DatabaseClient> client)
{
    // The old client is disconnected here, before the assignment below destroys it.
    Close();
    client_ = std::move(client);
}

void TADOConnection::Open()
{
    if (Connected())
        return;
    if (!client_)
        throw EDatabaseError(QStringLiteral("%1: Keine Datenbankverbindung eingerichtet").arg(objectName()));
    const WaitingForDatabase waiting;
    try {
        client_->connect(connectionString_);
    } catch (const EDatabaseError &e) {
        if (auto explained = explainedRefusal(e, objectName()))
            throw *explained;
        // With no explanation found, the client's own exception goes on, its type intact.
        throw;
    }
}

void TADOConnection::Close()
{
    if (client_ && client_->isConnected())
        client_->close();
}

bool TADOConnection::Connected() const
{
    return client_ && client_->isConnected();
}
