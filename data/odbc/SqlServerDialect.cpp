#include "data/odbc/SqlServerDialect.h"

namespace {

// "datetime2(7)" → "datetime2"
QString typeBase(const QString &serverType)
{
    return serverType.section(u'(', 0, 0).trimmed().toLower();
}

// What the long types of old are compared as; empty for every other type.
QString comparedAs(const ColumnDescription &column)
{
    const QString type = typeBase(column.serverType);
    if (type == u"ntext" || (type.isEmpty() && column.kind == ColumnKind::LongVarWChar))
        return QStringLiteral("nvarchar(max)");
    if (type == u"text" || (type.isEmpty() && column.kind == ColumnKind::LongVarChar))
        return QStringLiteral("varchar(max)");
    if (type == u"image" || (type.isEmpty() && column.kind == ColumnKind::LongVarBinary))
        return QStringLiteral("varbinary(max)");
    return {};
}

constexpr SQLULEN LongestSizedText = 4000;   // nvarchar(n), characters
constexpr SQLULEN LongestSizedBytes = 8000;  // varchar(n), varbinary(n)

} // namespace

bool sqlServerComparable(const ColumnDescription &column)
{
    return column.comparable && column.kind != ColumnKind::Empty;
}

QString sqlServerCondition(const ColumnDescription &column, const QString &quotedName)
{
    const QString type = typeBase(column.serverType);
    if (type == u"datetime" || type == u"smalldatetime")
        return QStringLiteral("%1 = CAST(? AS %2)").arg(quotedName, type);
    const QString collate =
        isTextKind(column.kind) && !column.primaryKey ? QStringLiteral(" COLLATE Latin1_General_BIN2") : QString();
    const QString as = comparedAs(column);
    if (!as.isEmpty())
        return QStringLiteral("CAST(%1 AS %2) = ?").arg(quotedName, as) + collate;
    return quotedName + QStringLiteral(" = ?") + collate;
}

QString sqlServerCountedBatch(const QString &statement)
{
    return QStringLiteral("SET NOCOUNT ON; %1; SELECT @@ROWCOUNT").arg(statement);
}

void sqlServerParameterType(const ColumnDescription &column, const Value &value, SQLSMALLINT &sqlType,
                            SQLULEN &size, SQLSMALLINT &digits)
{
    switch (sqlType) {
    case SQL_TYPE_TIME:
        // time(n) as itself: SQL_TYPE_TIME has no fraction of a second.
        sqlType = SQL_SS_TIME2_TYPE;
        digits = SQLSMALLINT(column.scale);
        size = column.scale > 0 ? SQLULEN(9 + column.scale) : 8;
        return;
    case SQL_WCHAR: case SQL_WVARCHAR: case SQL_WLONGVARCHAR: {
        // Long text goes as nvarchar, which ntext takes and compares as
        // nvarchar(max); the size is in characters (UTF-16 units).
        const auto characters = SQLULEN(value.type() == Value::Type::Text ? value.toText().size() : 0);
        if (sqlType == SQL_WLONGVARCHAR)
            sqlType = SQL_WVARCHAR;
        if (characters > LongestSizedText) {
            sqlType = SQL_WVARCHAR;
            size = 0; // SQL_SS_LENGTH_UNLIMITED: nvarchar(max)
        }
        return;
    }
    case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR:
        if (sqlType == SQL_LONGVARCHAR)
            sqlType = SQL_VARCHAR;
        // Measured in bytes as UTF-8, the widest a server code page makes them.
        if (SQLULEN(value.bytes().size()) > LongestSizedBytes) {
            sqlType = SQL_VARCHAR;
            size = 0;
        }
        return;
    case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY:
        if (sqlType == SQL_LONGVARBINARY)
            sqlType = SQL_VARBINARY;
        if (SQLULEN(value.bytes().size()) > LongestSizedBytes) {
            sqlType = SQL_VARBINARY;
            size = 0;
        }
        return;
    default:
        return;
    }
}
