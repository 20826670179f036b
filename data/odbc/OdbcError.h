#pragma once

#include "data/client/Exception.h"
#include "data/odbc/OdbcApi.h"

#include <QString>

class OdbcDriverManager;

// The failure of a call on an ODBC handle as the user reads it: every
// diagnostic record of the handle, each cleaned like a provider's message,
// one a line; "OLE-Fehler %.8X" with the return code when the driver says
// nothing. A password that the driver echoes with its connection string
// never appears in it.
EDatabaseError odbcError(const OdbcDriverManager &api, SQLSMALLINT handleType, SQLHANDLE handle, SQLRETURN rc);

// The text with the value of every password keyword masked, and nothing else:
// masking the password wherever else it stands would tell it.
QString withoutPasswords(QString text);

// A new handle of the type under `parent`; a failure gives the parent's
// diagnostics or the code.
SQLHANDLE allocOdbcHandle(const OdbcDriverManager &api, SQLSMALLINT type, SQLSMALLINT parentType, SQLHANDLE parent);
