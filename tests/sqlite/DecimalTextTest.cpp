#include "data/sqlite/DecimalText.h"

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
    const Case reals[] = {
        {12.5, 2, "12.50"},   {12.5, 0, "12.5"},    {0.1, 4, "0.1000"},  {-3.25, 2, "-3.25"},
        {-0.0, 2, "0.00"},    {7.1234, 4, "7.1234"}, {12.345, 2, "12.345"}, {1e20, 2, "100000000000000000000.00"},
        {0.0000001, 0, "0.0000001"},
    };
    for (const Case &c : reals)
        EXPECT_EQ(decimalText(c.value, c.scale), QByteArray(c.expected)) << c.expected;

    EXPECT_EQ(decimalText(qint64(12), 2), QByteArray("12.00"));
    EXPECT_EQ(decimalText(qint64(-5), 0), QByteArray("-5"));
    EXPECT_EQ(decimalText(std::numeric_limits<qint64>::min(), 1), QByteArray("-9223372036854775808.0"));
}

} // namespace
