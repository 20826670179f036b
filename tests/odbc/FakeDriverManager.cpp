// A driver manager that loads but cannot make handles: the failure the
// real one cannot be made to show. ZELM_FAKE_FAIL=env refuses the
// environment handle without a word; otherwise the connection handle is
// refused with diagnostic records on the environment.
#include "data/odbc/OdbcApi.h"

#include <cstdlib>
#include <cstring>

namespace {

bool refuseEnvironment()
{
    const char *fail = std::getenv("ZELM_FAKE_FAIL");
    return fail && std::strcmp(fail, "env") == 0;
}

int environment;
bool listed;

void copy(SQLWCHAR *out, SQLSMALLINT room, const char *text, SQLSMALLINT *length)
{
    SQLSMALLINT n = 0;
    for (; text[n] && n + 1 < room; ++n)
        out[n] = SQLWCHAR(static_cast<unsigned char>(text[n]));
    out[n] = 0;
    if (length)
        *length = n;
}

} // namespace

extern "C" {

SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE, SQLHANDLE *out)
{
    *out = SQL_NULL_HANDLE;
    if (type == SQL_HANDLE_ENV && !refuseEnvironment()) {
        *out = &environment;
        return SQL_SUCCESS;
    }
    return SQL_ERROR;
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT, SQLHANDLE) { return SQL_SUCCESS; }

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) { return SQL_SUCCESS; }

SQLRETURN SQL_API SQLDriversW(SQLHENV, SQLUSMALLINT direction, SQLWCHAR *name, SQLSMALLINT room, SQLSMALLINT *length,
                              SQLWCHAR *attributes, SQLSMALLINT attributesRoom, SQLSMALLINT *attributesLength)
{
    if (direction == SQL_FETCH_FIRST)
        listed = false;
    if (listed)
        return SQL_NO_DATA;
    listed = true;
    copy(name, room, "Fake", length);
    copy(attributes, attributesRoom, "", attributesLength);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR *state,
                                 SQLINTEGER *native, SQLWCHAR *text, SQLSMALLINT room, SQLSMALLINT *length)
{
    // Two records, the second repeated: every record is told, each once.
    static const char *const records[] = {"[Fake]Zu wenig Speicher. \r\n", "[Fake]Kein Handle angelegt.",
                                          "[Fake]Kein Handle angelegt"};
    if (handle != &environment || record > 3)
        return SQL_NO_DATA;
    copy(state, 6, "HY001", nullptr);
    *native = 0;
    copy(text, room, records[record - 1], length);
    return SQL_SUCCESS;
}

} // extern "C"
