#include "OdbcStatement.h"

#include "OdbcDriverManager.h"
#include "OdbcError.h"

OdbcStatement::OdbcStatement(const OdbcDriverManager &api, SQLHDBC connection, const QString &secret)
    : api_(api), secret_(secret)
{
    handle_ = allocOdbcHandle(api, SQL_HANDLE_STMT, SQL_HANDLE_DBC, connection, secret);
}

OdbcStatement::~OdbcStatement()
{
    api_.SQLFreeHandle(SQL_HANDLE_STMT, handle_);
}

SQLRETURN OdbcStatement::check(SQLRETURN rc) const
{
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
        return rc;
    throw odbcError(api_, SQL_HANDLE_STMT, handle_, rc, secret_);
}
