#include "DeclaredType.h"

#include <gtest/gtest.h>

namespace {

using K = ColumnKind;

struct Case
{
    const char *declaration;
    DeclaredType expected;
};

// As SQL Server's OLE DB provider describes the same declarations.
const Case Cases[] = {
    {"NVARCHAR(150)", {K::VarWChar, 150, 0, 0, false}},
    {"nvarchar (50)", {K::VarWChar, 50, 0, 0, false}},
    {"NVARCHAR", {K::VarWChar, 1, 0, 0, false}},
    {"NVARCHAR(MAX)", {K::LongVarWChar, 1073741823, 0, 0, false}},
    {"VARCHAR(20)", {K::VarChar, 20, 0, 0, false}},
    {"varchar(max)", {K::LongVarChar, 2147483647, 0, 0, false}},
    {"NCHAR(5)", {K::WChar, 5, 0, 0, true}},
    {"CHAR(5)", {K::Char, 5, 0, 0, true}},
    {"NTEXT", {K::LongVarWChar, 1073741823, 0, 0, false}},
    {"TEXT", {K::LongVarChar, 2147483647, 0, 0, false}},
    {"BIGINT", {K::BigInt, 8, 19, 0, true}},
    {"INT", {K::Integer, 4, 10, 0, true}},
    {"INTEGER", {K::Integer, 4, 10, 0, true}},
    {"SMALLINT", {K::SmallInt, 2, 5, 0, true}},
    {"TINYINT", {K::UnsignedTinyInt, 1, 3, 0, true}},
    {"BIT", {K::Boolean, 2, 0, 0, true}},
    {"DECIMAL(18, 2)", {K::Numeric, 19, 18, 2, true}},
    {"decimal(9,0)", {K::Numeric, 19, 9, 0, true}},
    {"NUMERIC(12)", {K::Numeric, 19, 12, 0, true}},
    {"DECIMAL", {K::Numeric, 19, 18, 0, true}},
    {"MONEY", {K::Currency, 8, 19, 4, true}},
    {"SMALLMONEY", {K::Currency, 4, 10, 4, true}},
    {"FLOAT", {K::Double, 8, 15, 0, true}},
    {"FLOAT(24)", {K::Single, 4, 7, 0, true}},
    {"FLOAT(53)", {K::Double, 8, 15, 0, true}},
    {"REAL", {K::Single, 4, 7, 0, true}},
    {"DATETIME", {K::DBTimeStamp, 16, 23, 3, true}},
    {"SMALLDATETIME", {K::DBTimeStamp, 16, 16, 0, true}},
    {"DATETIME2(7)", {K::DBTimeStamp, 16, 27, 7, true}},
    {"DATE", {K::DBDate, 6, 10, 0, true}},
    {"TIME", {K::DBTime, 6, 16, 7, true}},
    {"UNIQUEIDENTIFIER", {K::GUID, 16, 0, 0, true}},
    {"VARBINARY(16)", {K::VarBinary, 16, 0, 0, false}},
    {"VARBINARY(MAX)", {K::LongVarBinary, 2147483647, 0, 0, false}},
    {"BINARY(8)", {K::Binary, 8, 0, 0, true}},
    {"IMAGE", {K::LongVarBinary, 2147483647, 0, 0, false}},
    // Names SQL Server does not have: read by SQLite's affinity rules.
    {"UNSIGNED BIG INT", {K::BigInt, 8, 19, 0, true}},
    {"CHARACTER VARYING(30)", {K::LongVarWChar, 1073741823, 0, 0, false}},
    {"CLOB", {K::LongVarWChar, 1073741823, 0, 0, false}},
    {"BLOB", {K::LongVarBinary, 2147483647, 0, 0, false}},
    {"DOUBLE PRECISION", {K::Double, 8, 15, 0, true}},
    {"BOOLEAN", {K::Double, 8, 15, 0, true}},
    // No declaration: an expression, described by what it holds.
    {"", {K::Empty, 0, 0, 0, false}},
    {"  ", {K::Empty, 0, 0, 0, false}},
};

TEST(DeclaredType, ReadsEachDeclarationAsSqlServerWould)
{
    for (const Case &c : Cases) {
        const DeclaredType t = declaredType(c.declaration);
        EXPECT_EQ(int(t.kind), int(c.expected.kind)) << c.declaration;
        EXPECT_EQ(t.size, c.expected.size) << c.declaration;
        EXPECT_EQ(t.precision, c.expected.precision) << c.declaration;
        EXPECT_EQ(t.scale, c.expected.scale) << c.declaration;
        EXPECT_EQ(t.fixedLength, c.expected.fixedLength) << c.declaration;
    }
}

} // namespace
