#pragma once

#include "data/client/Latin1GeneralOrder.h"

struct sqlite3;

// Makes the collation known to the connection under its name, so that
// columns and indexes declared with it sort as the server's do.
void registerLatin1GeneralCollation(sqlite3 *db);
