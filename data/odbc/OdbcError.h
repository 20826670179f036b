#pragma once

#include "data/client/Exception.h"
#include "data/odbc/OdbcApi.h"

#include <QString>

class OdbcDriverManager;

// The failure of a call on an ODBC handle as the user reads it: every
// diagnostic record of the handle, each cleaned like a provider's message,
// one a line; "OLE-Fehler %.8X" with the return code when the driver says
// nothing. `secret` (the password) never appears in it.
EDatabaseError odbcError(const OdbcDriverManager &api, SQLSMALLINT handleType, SQLHANDLE handle,
                         SQLRETURN rc, const QString &secret);

// The text with the secret and every password keyword's value masked.
QString withoutSecret(QString text, const QString &secret);

// A new handle of the type under `parent`; a failure gives the parent's
// diagnostics or the code.
SQLHANDLE allocOdbcHandle(const OdbcDriverManager &api, SQLSMALLINT type, SQLSMALLINT parentType,
                          SQLHANDLE parent, const QString &secret);
