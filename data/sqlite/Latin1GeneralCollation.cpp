/*
 * Lets an SQLite connection sort through latin1GeneralCompare, which gets each text as UTF-8 bytes
 * with an explicit length.
 */
#include "data/sqlite/Latin1GeneralCollation.h"

#include <sqlite3.h>

namespace {

int compareCallback(void *, int aSize, const void *a, int bSize, const void *b)
{
    return latin1GeneralCompare(static_cast<const char *>(a), aSize, static_cast<const char *>(b), bSize);
}

} // namespace

void registerLatin1GeneralCollation(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, Latin1GeneralCollationName, SQLITE_UTF8, nullptr, compareCallback, nullptr);
}
