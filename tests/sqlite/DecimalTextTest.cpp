/*
 * Checks the two directions between numbers and decimal text: decimalText() writes a double or a
 * 64-bit integer with a given scale, and readDecimal() turns a text back into a DecimalNumber or
 * into nothing. The scale is a least number of decimals, not a rounding rule. The last test fixes
 * which column kinds count as exact numbers, with the binary floating point kinds outside.
 */
#include "data/client/DecimalText.h"
#include "data/client/ColumnKind.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(DecimalText, PadsToTheScaleAndKeepsEveryStoredDigit)
{
    struct Case
    {
        double value;
        int scale;
        const char *expected;
    };
    // 12.5 at scale 2 is padded to 12.50, but 12.345 at scale 2 keeps its third decimal, since
    // cutting it would change the stored number. Large and tiny values are written out without an
    // exponent, and negative zero loses its sign.
    const Case reals[] = {
        {12.5, 2, "12.50"},   {12.5, 0, "12.5"},    {0.1, 4, "0.1000"},  {-3.25, 2, "-3.25"},
        {-0.0, 2, "0.00"},    {7.1234, 4, "7.1234"}, {12.345, 2, "12.345"}, {1e20, 2, "100000000000000000000.00"},
        {0.0000001, 0, "0.0000001"},
    };
    for (const Case &c : reals)
        EXPECT_EQ(decimalText(c.value, c.scale), QByteArray(c.expected)) << c.expected;

    EXPECT_EQ(decimalText(qint64(12), 2), QByteArray("12.00"));
    EXPECT_EQ(decimalText(qint64(-5), 0), QByteArray("-5"));
    // The smallest 64-bit integer has no positive counterpart, so code that negates first and
    // writes the digits afterwards would overflow here.
    EXPECT_EQ(decimalText(std::numeric_limits<qint64>::min(), 1), QByteArray("-9223372036854775808.0"));
}

// Whole numbers exactly while 64 bits hold them, every number also as the
// nearest double; anything else is no decimal text.
TEST(DecimalText, ReadsWholeNumbersExactlyAndOthersAsTheNearestDouble)
{
    struct Case
    {
        const char *text;
        bool whole;
        qint64 integer;
        double real;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: integer keeps it, while real
    // becomes the neighbour ending in 992. 9223372036854775808 is one more than 64 signed bits
    // hold, so whole is false and the double remains. Zeros after the point do not stop a number
    // from being whole.
    const Case numbers[] = {
        {"12", true, 12, 12},
        {"-7.000", true, -7, -7},
        {"+5", true, 5, 5},
        {"-0", true, 0, 0},
        {"12.", true, 12, 12},
        {".0", true, 0, 0},
        {"007", true, 7, 7},
        {"9007199254740993", true, 9007199254740993, 9007199254740992.0},
        {"9223372036854775807.00", true, std::numeric_limits<qint64>::max(), 9223372036854775807.0},
        {"-9223372036854775808", true, std::numeric_limits<qint64>::min(), -9223372036854775808.0},
        {"9223372036854775808", false, 0, 9223372036854775808.0},
        {"-12.50", false, 0, -12.5},
        {".5", false, 0, 0.5},
        {"+0.25", false, 0, 0.25},
        {"0.1", false, 0, 0.1},
    };
    for (const Case &c : numbers) {
        SCOPED_TRACE(c.text);
        const std::optional<DecimalNumber> n = readDecimal(c.text);
        // An empty optional must end the test here, because the lines below dereference it.
        ASSERT_TRUE(n);
        EXPECT_EQ(n->whole, c.whole);
        // Where whole is false, the 0 in the table is just a filler and integer is not looked at.
        if (c.whole) {
            EXPECT_EQ(n->integer, c.integer);
        }
        EXPECT_EQ(n->real, c.real);
    }
    // The last in Arabic-Indic digits.
    const char *const others[] = {"",    "-",   ".",   "+.",  "1.2.3", "1,5",  "1e5",         " 12",
                                  "12 ", "--1", "+-1", "inf", "nan",   "0x10", "\u0661\u0662"};
    // Nothing is trimmed or read in part: a blank at either end, an exponent, a comma or a second
    // sign refuses the whole text.
    for (const char *text : others)
        EXPECT_FALSE(readDecimal(text)) << text;
}

TEST(DecimalText, DecimalKindsAreTheExactNumbers)
{
    using K = ColumnKind;
    for (const K kind : {K::Decimal, K::Numeric, K::VarNumeric, K::Currency})
        EXPECT_TRUE(isDecimalKind(kind)) << int(kind);
    for (const K kind : {K::Empty,       K::SmallInt, K::Integer,        K::Single,          K::Double,
                         K::Date,        K::BSTR,     K::IDispatch,      K::Error,           K::Boolean,
                         K::Variant,     K::IUnknown, K::TinyInt,        K::UnsignedTinyInt, K::UnsignedSmallInt,
                         K::UnsignedInt, K::BigInt,   K::UnsignedBigInt, K::FileTime,        K::GUID,
                         K::Binary,      K::Char,     K::WChar,          K::DBDate,          K::DBTime,
                         K::DBTimeStamp, K::Chapter,  K::DBFileTime,     K::PropVariant,     K::VarChar,
                         K::LongVarChar, K::VarWChar, K::LongVarWChar,   K::VarBinary,       K::LongVarBinary})
        EXPECT_FALSE(isDecimalKind(kind)) << int(kind);
}

} // namespace
