/*
 * Ties an ODBC statement handle to an object's lifetime and turns failed return codes into
 * exceptions through check.
 */
#include "data/odbc/OdbcStatement.h"

#include "data/odbc/OdbcDriverManager.h"
#include "data/odbc/OdbcError.h"

OdbcStatement::OdbcStatement(const OdbcDriverManager &api, SQLHDBC connection)
    : api_(api), handle_(allocOdbcHandle(api, SQL_HANDLE_STMT, SQL_HANDLE_DBC, connection))
{
}

OdbcStatement::~OdbcStatement()
{
    api_.SQLFreeHandle(SQL_HANDLE_STMT, handle_);
}

SQLRETURN OdbcStatement::check(SQLRETURN rc) const
{
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
        return rc;
    throw odbcError(api_, SQL_HANDLE_STMT, handle_, rc);
}

QString OdbcStatement::text(SQLUSMALLINT number) const
{
    SQLWCHAR text[512] = {};
    SQLLEN ind = 0;
    // The zeroed array with one element kept back ends the text; a longer value arrives cut, since
    // success with info passes check.
    check(api_.SQLGetData(handle_, number, SQL_C_WCHAR, text, sizeof text - sizeof(SQLWCHAR), &ind));
    return ind == SQL_NULL_DATA ? QString() : QString::fromUtf16(reinterpret_cast<const char16_t *>(text));
}
