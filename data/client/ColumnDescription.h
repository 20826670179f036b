#pragma once

#include "data/client/ColumnKind.h"

#include <QString>

// What a client knows about one column of a result.
struct ColumnDescription
{
    QString name;
    ColumnKind kind = ColumnKind::Empty;
    int size = 0; // defined size: characters for text, bytes for binaries
    int precision = 0;
    int scale = 0;

    bool rowIdentifier = false;
    bool fixedLength = false;
    bool updatable = false;
    bool updatabilityUnknown = false;
    bool autoIncrement = false;

    // Where the column comes from, as far as the client can tell (also
    // through views); empty for an expression.
    QString baseSchema;
    QString baseTable;
    QString baseColumn;
    bool primaryKey = false; // part of the base table's primary key
    // The database finds a value as read again with "=" (PostgreSQL's json,
    // xml and geometric types have no such equality).
    bool comparable = true;
    // The database changes it with every write of the row (SQL Server's
    // rowversion): compared whenever the row is written, never written.
    bool rowVersion = false;
    // The server's own name of the column's type, where it tells it
    // ("datetime", "ntext", "time(7)"); empty otherwise.
    QString serverType;
};
