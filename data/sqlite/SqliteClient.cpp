#include "SqliteClient.h"

#include "Exception.h"

SqliteClient::SqliteClient(QString dataFolder) : dataFolder_(std::move(dataFolder)) {}
SqliteClient::~SqliteClient() = default;
void SqliteClient::connect(const QString &) { throw EDatabaseError(QStringLiteral("not built yet")); }
void SqliteClient::close() {}
bool SqliteClient::isConnected() const { return false; }
std::unique_ptr<ResultSet> SqliteClient::execute(const QString &) { return nullptr; }
QString SqliteClient::databaseFile(const QString &catalog) const { return catalog; }
