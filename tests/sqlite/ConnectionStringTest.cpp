/*
 * Checks how a connection string is split into key and value pairs: one test reads the long string
 * the program uses, the other runs a table of short strings, each through a fresh
 * ConnectionString. Both judge the result by value() and contains() alone, so how the pairs are
 * stored does not matter here. Keys are found without regard to case, and unquoted blanks around a
 * key or a value are dropped.
 */
#include "data/client/ConnectionString.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionString, ReadsThePairsOfTheProgramsConnectionString)
{
    // The semicolon in the unquoted password leaves a piece "heim" that has no equals sign; the
    // pairs after it must still be read.
    const ConnectionString c(QStringLiteral(
        "Provider=SQLOLEDB.1;Password=ge;heim;Persist Security Info=True;User ID=zelm;Initial Catalog=QRN Reports;"
        "Data Source=srv01;Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;"
        "Use Encryption for Data=False;Tag with column collation when possible=False"));
    EXPECT_EQ(c.value(QStringLiteral("Initial Catalog")), QStringLiteral("QRN Reports"));
    EXPECT_EQ(c.value(QStringLiteral("initial catalog")), QStringLiteral("QRN Reports"));
    EXPECT_EQ(c.value(QStringLiteral("Data Source")), QStringLiteral("srv01"));
    EXPECT_EQ(c.value(QStringLiteral("User ID")), QStringLiteral("zelm"));
    // An unquoted value ends at the first semicolon.
    EXPECT_EQ(c.value(QStringLiteral("Password")), QStringLiteral("ge"));
    EXPECT_EQ(c.value(QStringLiteral("Tag with column collation when possible")), QStringLiteral("False"));
    EXPECT_FALSE(c.contains(QStringLiteral("Server")));
    // A missing key reads as an empty text, as does a key with nothing after its equals sign;
    // value() alone cannot tell them apart.
    EXPECT_TRUE(c.value(QStringLiteral("Server")).isEmpty());
}

TEST(ConnectionString, QuotedValuesBlanksAndOddPieces)
{
    struct Case
    {
        const char *text;
        const char *key;
        const char *expected;
    };
    // Inside quotes a doubled quote stands for one. The later of two equal keys wins, and the
    // first equals sign is the one that splits: "x=y" stays whole.
    const Case cases[] = {
        {"Password=\"ge;heim\";User ID=x", "Password", "ge;heim"},
        {"Password=\"sag \"\"hallo\"\"\";User ID=x", "Password", "sag \"hallo\""},
        {"Password='it''s';User ID=x", "Password", "it's"},
        {"  Initial Catalog = /tmp/Mein Katalog.sqlite  ;", "Initial Catalog", "/tmp/Mein Katalog.sqlite"},
        {"Initial Catalog=a;Initial Catalog=b", "Initial Catalog", "b"},
        {"kaputt;Initial Catalog=a;;", "Initial Catalog", "a"},
        {"Initial Catalog=", "Initial Catalog", ""},
        {"Initial Catalog=x=y", "Initial Catalog", "x=y"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConnectionString(QString::fromUtf8(c.text)).value(QString::fromUtf8(c.key)),
                  QString::fromUtf8(c.expected))
            << c.text;
}

} // namespace
