#pragma once

#include "ColumnKind.h"

#include <QByteArrayView>

// What SQL Server reports for a column of a declared type: the kind, the
// defined size (characters for text, bytes for binaries), precision, scale
// and whether the length is fixed.
struct DeclaredType
{
    ColumnKind kind = ColumnKind::Empty;
    int size = 0;
    int precision = 0;
    int scale = 0;
    bool fixedLength = false;

    friend bool operator==(const DeclaredType &, const DeclaredType &) = default;
};

// The SQL Server reading of a declaration such as "NVARCHAR(150)",
// "decimal(18, 2)" or "VARCHAR(MAX)". A name SQL Server does not have is read
// by SQLite's affinity rules; an empty declaration (an expression) gives kind
// Empty.
DeclaredType declaredType(QByteArrayView declaration);
