/*
 * Pins the mapping from an ODBC type code and its signedness to a ColumnKind, using one table of
 * inputs and expected kinds that is run row by row through odbcColumnKind.
 */
#include "data/odbc/OdbcColumnKind.h"

#include <gtest/gtest.h>

namespace {

TEST(OdbcColumnKindTest, EveryOdbcTypeHasItsColumnKind)
{
    using K = ColumnKind;
    // The flag makes the difference only for SQL_TINYINT here: unsigned gives UnsignedTinyInt,
    // signed gives TinyInt. SQL_FLOAT goes with SQL_DOUBLE because ODBC's float has double
    // precision; single precision is SQL_REAL. The ODBC 2 date and time codes stand beside the
    // SQL_TYPE_ ones, so a driver reporting either gets the same kind.
    const std::tuple<SQLSMALLINT, bool, K> cases[] = {
        {SQL_WVARCHAR, false, K::VarWChar},       {SQL_VARCHAR, false, K::VarChar},
        {SQL_WCHAR, false, K::WChar},             {SQL_CHAR, false, K::Char},
        {SQL_WLONGVARCHAR, false, K::LongVarWChar}, {SQL_LONGVARCHAR, false, K::LongVarChar},
        {SQL_BIGINT, true, K::BigInt},            {SQL_INTEGER, true, K::Integer},
        {SQL_SMALLINT, true, K::SmallInt},        {SQL_TINYINT, false, K::UnsignedTinyInt},
        {SQL_TINYINT, true, K::TinyInt},          {SQL_BIT, false, K::Boolean},
        {SQL_DECIMAL, true, K::Numeric},          {SQL_NUMERIC, true, K::Numeric},
        {SQL_DOUBLE, true, K::Double},            {SQL_FLOAT, true, K::Double},
        {SQL_REAL, true, K::Single},              {SQL_TYPE_TIMESTAMP, false, K::DBTimeStamp},
        {SQL_TIMESTAMP, false, K::DBTimeStamp},   {SQL_TYPE_DATE, false, K::DBDate},
        {SQL_DATE, false, K::DBDate},             {SQL_TYPE_TIME, false, K::DBTime},
        {SQL_TIME, false, K::DBTime},             {SQL_SS_TIME2_TYPE, false, K::DBTime},
        {SQL_GUID, false, K::GUID},               {SQL_BINARY, false, K::Binary},
        {SQL_VARBINARY, false, K::VarBinary},     {SQL_LONGVARBINARY, false, K::LongVarBinary},
        // Types without a kind: SQL Server's xml, sql_variant, datetimeoffset; intervals.
        {-152, false, K::Empty},                  {-150, false, K::Empty},
        {-155, false, K::Empty},                  {SQL_INTERVAL_DAY, false, K::Empty},
    };
    // A failure prints the code without the flag, so the two SQL_TINYINT rows are told apart by
    // their kinds.
    for (const auto &[type, isSigned, kind] : cases)
        EXPECT_EQ(odbcColumnKind(type, isSigned), kind) << type;
}

} // namespace
