/*
 * Runs a data set's SQL text through the client of its connection, and sends single row writes
 * back through the same client. Reading opens the connection if need be, whereas writing insists
 * that it is still open. Both replace a client error with its explained form when there is one.
 */
#include "data/TADOQuery.h"

#include "data/client/DatabaseWait.h"
#include "data/client/Messages.h"
#include "data/client/ProviderRefusal.h"

TADOQuery::TADOQuery(QObject *owner) : TDataSet(owner) {}

QString TADOQuery::CommandText() const
{
    QString text;
    for (const QString &line : sql_)
        text += line + QStringLiteral("\r\n");
    return text;
}

std::unique_ptr<ResultSet> TADOQuery::OpenResult()
{
    if (!connection_)
        DatabaseError(QStringLiteral("Verbindung fehlt"));
    // Returns at once when the connection is already open, so queries can share it.
    connection_->Open();
    try {
        return connection_->Client()->execute(CommandText());
    } catch (const EDatabaseError &e) {
        if (auto explained = explainedRefusal(e, objectName()))
            throw *explained;
        throw;
    }
}

std::vector<Value> TADOQuery::WriteRow(const RowWrite &write)
{
    if (!connection_->Connected())
        DatabaseError(messages::ConnectionClosed);
    const std::vector<ColumnDescription> &columns = Result()->columns;
    const WaitingForDatabase waiting;
    try {
        return connection_->Client()->writeRow(columns, write);
    } catch (const EDatabaseError &e) {
        // Named by the table the row goes to, where the result tells it.
        QString list = objectName();
        // The first column that knows its base table decides; without one the component name
        // stays.
        for (const ColumnDescription &c : columns)
            if (!c.baseTable.isEmpty()) {
                list = c.baseTable;
                break;
            }
        if (auto explained = explainedRefusal(e, list, columns, &write))
            throw *explained;
        throw;
    }
}
