#include "TADOQuery.h"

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
    connection_->Open();
    return connection_->Client()->execute(CommandText());
}

std::vector<Value> TADOQuery::WriteRow(const RowWrite &write)
{
    if (!connection_->Connected())
        DatabaseError(QStringLiteral("Die Verbindung zur Datenbank ist geschlossen"));
    return connection_->Client()->writeRow(Result()->columns, write);
}
