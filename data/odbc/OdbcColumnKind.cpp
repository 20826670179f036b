/*
 * Translates the type code a driver reports for a result column into the ColumnKind by which the
 * result reader chooses how to fetch and store its values. It is one switch without state, and
 * codes that share a kind can't be told apart afterwards.
 */
#include "data/odbc/OdbcColumnKind.h"

ColumnKind odbcColumnKind(SQLSMALLINT sqlType, bool isSigned)
{
    switch (sqlType) {
    case SQL_WVARCHAR: return ColumnKind::VarWChar;
    case SQL_VARCHAR: return ColumnKind::VarChar;
    case SQL_WCHAR: return ColumnKind::WChar;
    case SQL_CHAR: return ColumnKind::Char;
    case SQL_WLONGVARCHAR: return ColumnKind::LongVarWChar;
    case SQL_LONGVARCHAR: return ColumnKind::LongVarChar;
    case SQL_BIGINT: return ColumnKind::BigInt;
    case SQL_INTEGER: return ColumnKind::Integer;
    case SQL_SMALLINT: return ColumnKind::SmallInt;
    // The sign matters for this type alone; the others ignore isSigned.
    case SQL_TINYINT: return isSigned ? ColumnKind::TinyInt : ColumnKind::UnsignedTinyInt;
    case SQL_BIT: return ColumnKind::Boolean;
    case SQL_DECIMAL:
    case SQL_NUMERIC: return ColumnKind::Numeric;
    case SQL_DOUBLE:
    case SQL_FLOAT: return ColumnKind::Double;
    case SQL_REAL: return ColumnKind::Single;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return ColumnKind::DBTimeStamp; // the second: drivers of ODBC 2
    case SQL_TYPE_DATE:
    case SQL_DATE: return ColumnKind::DBDate;
    case SQL_TYPE_TIME:
    case SQL_TIME:
    case SQL_SS_TIME2_TYPE: return ColumnKind::DBTime;
    case SQL_GUID: return ColumnKind::GUID;
    case SQL_BINARY: return ColumnKind::Binary;
    case SQL_VARBINARY: return ColumnKind::VarBinary;
    case SQL_LONGVARBINARY: return ColumnKind::LongVarBinary;
    // The reader plans such a column as skipped: it is never bound, and each row gets a null for
    // it.
    default: return ColumnKind::Empty;
    }
}
