/*
 * Checks how the type text of a column declaration becomes a DeclaredType with kind, size,
 * precision, scale and fixed length. The first test walks a table of accepted declarations, from
 * SQL Server's names to names judged by SQLite's affinity rules and to blank ones. The second
 * feeds declarations at and beyond the limits and compares the message of the exception, if one
 * comes. Names are read without regard to case, and blanks before the bracket or after the comma
 * do not matter.
 */
#include "data/client/DeclaredType.h"
#include "data/client/Exception.h"

#include <gtest/gtest.h>

namespace {

using K = ColumnKind;

// One declaration and its expected description. The braces in the table fill DeclaredType in the
// order kind, size, precision, scale, fixedLength, so DECIMAL(18, 2) is size 19, precision 18,
// scale 2.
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

// Defaults differ by type: NVARCHAR without a length has size 1, while DECIMAL without arguments
// has precision 18 and scale 0. MAX changes the kind as well as the size, to the same description
// that NTEXT, TEXT or IMAGE gets. Under the affinity rules the length is lost: CHARACTER
// VARYING(30) counts as long text because its name contains CHAR. BOOLEAN contains none of the
// fragments SQLite looks for, falls to numeric affinity and is described as Double.
TEST(DeclaredType, ReadsEachDeclarationAsSqlServerWould)
{
    for (const Case &c : Cases) {
        // The column name matters for error messages alone; no declaration in this table is
        // refused.
        const DeclaredType t = declaredType(c.declaration, QStringLiteral("Spalte"));
        // The kinds are compared as int so that a failure shows their numbers.
        EXPECT_EQ(int(t.kind), int(c.expected.kind)) << c.declaration;
        EXPECT_EQ(t.size, c.expected.size) << c.declaration;
        EXPECT_EQ(t.precision, c.expected.precision) << c.declaration;
        EXPECT_EQ(t.scale, c.expected.scale) << c.declaration;
        EXPECT_EQ(t.fixedLength, c.expected.fixedLength) << c.declaration;
    }
}

// Sizes, precisions and scales that no database allows are refused, with
// the column named; the limits themselves are taken.
TEST(DeclaredType, RefusesWhatNoDatabaseAllows)
{
    // The message repeats the declaration as it was spelled, with its case and blanks. A length
    // too large for 32 bits gets the same message as one below 1, and DECIMAL(10.5) is refused for
    // its precision instead of being read as 10. The upper limit of the scale is the column's own
    // precision: DECIMAL(5,6) fails, DECIMAL(38,38) passes.
    const struct
    {
        const char *declaration;
        const char *message; // null: taken
    } cases[] = {
        {"CHAR(-5)", "Die Spalte 'Preis' ist als CHAR(-5) deklariert; ihre Größe muss mindestens 1 sein"},
        {"nvarchar(0)", "Die Spalte 'Preis' ist als nvarchar(0) deklariert; ihre Größe muss mindestens 1 sein"},
        {"VARCHAR(99999999999)",
         "Die Spalte 'Preis' ist als VARCHAR(99999999999) deklariert; ihre Größe muss mindestens 1 sein"},
        {"decimal(1, 1000000000)",
         "Die Spalte 'Preis' ist als decimal(1, 1000000000) deklariert; die"
         " Nachkommastellen müssen zwischen 0 und der Genauigkeit (1) liegen"},
        {"DECIMAL(5,6)",
         "Die Spalte 'Preis' ist als DECIMAL(5,6) deklariert; die Nachkommastellen müssen"
         " zwischen 0 und der Genauigkeit (5) liegen"},
        {"DECIMAL(5,-1)",
         "Die Spalte 'Preis' ist als DECIMAL(5,-1) deklariert; die Nachkommastellen müssen"
         " zwischen 0 und der Genauigkeit (5) liegen"},
        {"NUMERIC(0)",
         "Die Spalte 'Preis' ist als NUMERIC(0) deklariert; die Genauigkeit muss zwischen 1 und 38 liegen"},
        {"NUMERIC(39,2)",
         "Die Spalte 'Preis' ist als NUMERIC(39,2) deklariert; die Genauigkeit muss zwischen 1 und 38 liegen"},
        {"DECIMAL(10.5)",
         "Die Spalte 'Preis' ist als DECIMAL(10.5) deklariert; die Genauigkeit muss zwischen 1 und 38 liegen"},
        {"FLOAT(54)",
         "Die Spalte 'Preis' ist als FLOAT(54) deklariert; die Zahl der Bits muss zwischen 1 und 53 liegen"},
        {"CHAR(1)", nullptr},
        {"DECIMAL(38,38)", nullptr},
        {"DECIMAL(1,0)", nullptr},
        {"FLOAT(1)", nullptr},
    };
    for (const auto &c : cases) {
        // Stands for "nothing was thrown". Accepted and refused declarations can then share the
        // one comparison below.
        QString message = QStringLiteral("<keine Ausnahme>");
        try {
            // The returned description is dropped; here it matters just whether the call throws,
            // and with which text.
            declaredType(c.declaration, QStringLiteral("Preis"));
        } catch (const EDatabaseError &e) {
            message = e.message();
        }
        // A null message is turned into the same marker that is left when nothing was thrown, so
        // an unexpected exception shows up with its text.
        EXPECT_EQ(message.toStdString(), c.message ? c.message : "<keine Ausnahme>") << c.declaration;
    }
}

} // namespace
