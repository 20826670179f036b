#pragma once

#include "data/client/ColumnKind.h"

#include <QByteArrayView>
#include <QString>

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
// Empty. A size below 1, a precision outside 1 to 38 or a scale outside 0 to
// the precision is refused with a message that names the column.
DeclaredType declaredType(QByteArrayView declaration, const QString &column);
