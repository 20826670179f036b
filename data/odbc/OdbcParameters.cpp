/*
 * Binds values to the parameter markers of a statement, in the order of the calls to bind. Each
 * call copies the value into an entry of held_, chooses the C type from the value and the SQL type
 * from the column (or from the value for a database that stores values as given), works out size
 * and digits, and hands the driver pointers into that entry. The driver reads through them only
 * when the statement runs, so the object must live until then.
 */
#include "data/odbc/OdbcParameters.h"

#include "data/client/DecimalText.h"
#include "data/client/ExactDecimal.h"
#include "data/odbc/OdbcDriverManager.h"
#include "data/odbc/OdbcStatement.h"
#include "data/odbc/SqlServerDialect.h"

namespace {

// The SQL type of a column of this kind.
SQLSMALLINT sqlTypeOf(ColumnKind kind)
{
    using K = ColumnKind;
    // Not an exact inverse of odbcColumnKind: a column reported as SQL_DECIMAL is read as Numeric
    // and so goes back as SQL_NUMERIC.
    switch (kind) {
    case K::VarChar: return SQL_VARCHAR;
    case K::Char: return SQL_CHAR;
    case K::WChar: return SQL_WCHAR;
    case K::LongVarChar: return SQL_LONGVARCHAR;
    case K::LongVarWChar: return SQL_WLONGVARCHAR;
    case K::BigInt: case K::UnsignedBigInt: return SQL_BIGINT;
    case K::Integer: case K::UnsignedInt: case K::Error: return SQL_INTEGER;
    case K::SmallInt: case K::UnsignedSmallInt: return SQL_SMALLINT;
    case K::TinyInt: case K::UnsignedTinyInt: return SQL_TINYINT;
    case K::Boolean: return SQL_BIT;
    case K::Single: return SQL_REAL;
    case K::Double: return SQL_DOUBLE;
    case K::Decimal: return SQL_DECIMAL;
    case K::Numeric: case K::VarNumeric: case K::Currency: return SQL_NUMERIC;
    case K::Date: case K::FileTime: case K::DBTimeStamp: case K::DBFileTime: return SQL_TYPE_TIMESTAMP;
    case K::DBDate: return SQL_TYPE_DATE;
    case K::DBTime: return SQL_TYPE_TIME;
    case K::GUID: return SQL_GUID;
    case K::Binary: return SQL_BINARY;
    case K::VarBinary: return SQL_VARBINARY;
    case K::LongVarBinary: return SQL_LONGVARBINARY;
    // VarWChar lands here, as does a kind without a case of its own: both go as wide text.
    default: return SQL_WVARCHAR;
    }
}

// The SQL type that says what a value is, for a database without column types.
SQLSMALLINT storedType(Value::Type type)
{
    switch (type) {
    case Value::Type::Integer: return SQL_BIGINT;
    case Value::Type::Real: return SQL_DOUBLE;
    case Value::Type::Blob: return SQL_VARBINARY;
    default: return SQL_WVARCHAR;
    }
}

// For these types bind takes the declared size from the value, not from the column.
bool isCharacterType(SQLSMALLINT type)
{
    return type == SQL_VARCHAR || type == SQL_CHAR || type == SQL_WCHAR || type == SQL_WVARCHAR
        || type == SQL_LONGVARCHAR || type == SQL_WLONGVARCHAR;
}

bool isBinaryType(SQLSMALLINT type)
{
    return type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
}

// Decimal text of a whole number ("12", "-7.000") as that number: SQLite
// would read it through a double and lose the digits beyond one's.
Value wholeNumber(const Value &value)
{
    if (value.type() != Value::Type::Text)
        return value;
    // "-7.000" becomes the integer -7; "12.5", or text that is no number, goes on unchanged as
    // text.
    const std::optional<DecimalNumber> number = readDecimal(value.bytes());
    return number && number->whole ? Value::integer(number->integer) : value;
}

} // namespace

// Keeps a reference only, so the statement must outlive this object.
OdbcParameters::OdbcParameters(const OdbcStatement &statement, bool asStored, bool sqlServer)
    : statement_(statement), asStored_(asStored), sqlServer_(sqlServer)
{
}

void OdbcParameters::bind(const Value &given, const ColumnDescription &column)
{
    const bool decimalAsStored = asStored_ && isDecimalKind(column.kind);
    if (decimalAsStored && given.type() == Value::Type::Text)
        checkSqliteHoldsExactly(given.bytes(), column.name, SqliteReadBack::FifteenDigits);
    // Converted before the SQL type is chosen, as storedType goes by the converted value: "7.000"
    // is declared SQL_BIGINT, "12.5" SQL_WVARCHAR.
    const Value value = decimalAsStored ? wholeNumber(given) : given;
    // A deque leaves its entries in place when it grows at the end; in a vector, growth could move
    // them and leave earlier parameters pointing at freed memory.
    Held &held = held_.emplace_back();
    SQLSMALLINT sqlType = asStored_ ? storedType(value.type()) : sqlTypeOf(column.kind);
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLPOINTER data = nullptr;
    SQLLEN room = 0;
    switch (value.type()) {
    case Value::Type::Null:
        // The length alone marks the null: data stays a null pointer, while the SQL type is still
        // declared.
        held.length = SQL_NULL_DATA;
        break;
    case Value::Type::Integer:
        held.integer = value.toInteger();
        cType = SQL_C_SBIGINT, data = &held.integer;
        break;
    case Value::Type::Real:
        held.real = value.toReal();
        cType = SQL_C_DOUBLE, data = &held.real;
        break;
    case Value::Type::Text:
        held.text = value.toText();
        // In bytes, whereas the size declared below counts UTF-16 units: "Menge" has length 10 and
        // size 5.
        held.length = SQLLEN(held.text.size()) * SQLLEN(sizeof(SQLWCHAR));
        room = held.length;
        cType = SQL_C_WCHAR, data = held.text.data();
        break;
    case Value::Type::Blob:
        held.bytes = value.bytes();
        held.length = SQLLEN(held.bytes.size());
        room = held.length;
        cType = SQL_C_BINARY, data = held.bytes.data();
        break;
    }

    // Texts and binaries as long as the value; numbers, dates and times as
    // their column describes them.
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    // At least 1, even for an empty text or a null, since drivers may refuse a size of 0. The real
    // length still goes in held.length, so an empty text stays empty.
    if (isCharacterType(sqlType))
        size = SQLULEN(std::max<qsizetype>(1, value.type() == Value::Type::Text ? held.text.size() : 0));
    else if (isBinaryType(sqlType))
        size = SQLULEN(std::max<qsizetype>(1, held.bytes.size()));
    else if (sqlType == SQL_GUID)
        size = 36;
    else if (sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL)
        size = SQLULEN(column.precision > 0 ? column.precision : 38), digits = SQLSMALLINT(column.scale);
    else if (sqlType == SQL_TYPE_TIMESTAMP)
        size = SQLULEN(column.precision > 0 ? column.precision : 29), digits = SQLSMALLINT(column.scale);
    else if (sqlType == SQL_TYPE_TIME)
        size = SQLULEN(column.precision > 0 ? column.precision : 8), digits = SQLSMALLINT(column.scale);
    else if (sqlType == SQL_TYPE_DATE)
        size = 10;
    // Comes last so that it starts from the general declaration and can replace type, size and
    // digits.
    if (sqlServer_)
        sqlServerParameterType(column, value, sqlType, size, digits);

    const OdbcDriverManager &api = statement_.api();
    // Parameters count from 1, and the entry just added makes held_.size() this one's number.
    statement_.check(api.SQLBindParameter(statement_.handle(), SQLUSMALLINT(held_.size()), SQL_PARAM_INPUT, cType,
                                          sqlType, size, digits, data, room, &held.length));
}
