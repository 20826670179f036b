#include "SqliteClient.h"

#include "Exception.h"

void SqliteClient::connect(const QString &) { throw EDatabaseError(QStringLiteral("not built yet")); }
void SqliteClient::close() {}
bool SqliteClient::isConnected() const { return false; }
std::unique_ptr<ResultSet> SqliteClient::execute(const QString &) { return nullptr; }
