#pragma once

#include "data/odbc/OdbcApi.h"

#include <QString>

class OdbcDriverManager;

// The text as the wide-character arguments of ODBC calls take it, valid while
// `text` lives unchanged.
inline SQLWCHAR *odbcText(const QString &text)
{
    return const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(text.utf16()));
}

// One statement handle, freed with the object; check() turns a failed call
// on it into the driver's error.
class OdbcStatement
{
public:
    OdbcStatement(const OdbcDriverManager &api, SQLHDBC connection);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement &) = delete;
    OdbcStatement &operator=(const OdbcStatement &) = delete;

    const OdbcDriverManager &api() const { return api_; }
    SQLHSTMT handle() const { return handle_; }

    // Returns rc when it is a success or SQL_NO_DATA; else throws.
    SQLRETURN check(SQLRETURN rc) const;
    // Column `number` of the row the statement stands on, as text of at most
    // 511 characters (enough for the catalogue's names); null for NULL.
    QString text(SQLUSMALLINT number) const;

private:
    const OdbcDriverManager &api_;
    SQLHSTMT handle_ = SQL_NULL_HSTMT;
};
