#pragma once

#include "ColumnKind.h"

#include <QString>

// What a client knows about one column of a result.
struct ColumnDescription
{
    QString name;
    ColumnKind kind = ColumnKind::Empty;
    int size = 0;       // defined size: characters for text, bytes for binaries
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
};
