/*
 * Checks the text ordering that compares UTF-8 bytes as a case-insensitive, accent-sensitive
 * collation. A table of ascending groups is compared pair by pair, then accented Latin letters are
 * tested against their base letters, and finally malformed UTF-8 is compared both ways round. The
 * results are judged by their sign alone.
 */
#include "data/client/Latin1GeneralOrder.h"

#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Sizes are passed along, so the order does not depend on a terminating zero.
int compare(const QByteArray &a, const QByteArray &b)
{
    return latin1GeneralCompare(a.constData(), a.size(), b.constData(), b.size());
}

int compare(const QString &a, const QString &b) { return compare(a.toUtf8(), b.toUtf8()); }

// Reduces a difference to -1, 0 or 1, as the size of a comparison result carries no meaning: both
// 7 and 2 become 1.
int sign(int v) { return (v > 0) - (v < 0); }

// Ascending; the texts in one group are equal.
const std::vector<std::vector<const char *>> Order = {
    {""},
    {" "},
    {"-"},
    {"0"},
    {"9"},
    {"a", "A"},
    {"á", "Á"},
    {"ab"},
    {"Aegir", "Ægir", "AEGIR"},
    {"Ärger"},
    {"Mu"},
    {"Mü"},
    {"Muller", "MULLER"},
    {"Müller", "müller", "MÜLLER"},
    {"Muller Anna"},
    {"Müllerin"},
    {"Mummert"},
    {"O'Brien"},
    {"O'Neill"},
    {"Obst"},
    {"Öl"},
    {"Olaf"},
    {"Strasse", "Straße", "STRASSE"},
    {"Straßen", "strassen"},
    {"Strasser"},
    {"Yilmaz", "YILMAZ"},
    {"Yılmaz"}, // dotless i is a marked i
    {"Zürich"},
    {"Ωmega"},
    {"😀"},
};

TEST(Latin1GeneralCollation, SortsAsACaseInsensitiveGermanCollation)
{
    std::vector<std::pair<QByteArray, int>> texts;
    for (int g = 0; g < int(Order.size()); ++g)
        for (const char *t : Order[g])
            texts.emplace_back(QByteArray(t), g);
    // Takes each pair in both directions, and each text with itself. Muller in group 12 against
    // Müller in group 13 must give -1, the reverse 1, and Müller against MÜLLER 0.
    for (const auto &[a, ga] : texts)
        for (const auto &[b, gb] : texts)
            EXPECT_EQ(sign(compare(a, b)), sign(ga - gb)) << a.constData() << " vs " << b.constData();
}

TEST(Latin1GeneralCollation, EveryAccentedLetterStandsBesideItsBaseLetter)
{
    for (char32_t cp = 0xC0; cp < 0x180; ++cp) {
        const QChar c(cp);
        // Skips signs and letters without a base letter of this kind, such as ß, Æ and Ø.
        if (c.decompositionTag() != QChar::Canonical || !c.isLetter())
            continue;
        const QChar base = c.decomposition().at(0).toLower();
        ASSERT_TRUE(base >= u'a' && base <= u'z') << int(cp);
        const QString accented(c);
        // The accent decides when the base letters are equal: a stands before á, yet áa stands
        // before ab, because the second letter differs.
        EXPECT_LT(compare(QString(base), accented), 0) << int(cp);
        EXPECT_LT(compare(accented + u'a', QString(base) + u'b'), 0) << int(cp);
        EXPECT_GT(compare(accented + u'b', QString(base) + u'a'), 0) << int(cp);
        EXPECT_EQ(compare(QString(c.toUpper()), QString(c.toLower())), 0) << int(cp);
    }
}

TEST(Latin1GeneralCollation, BrokenUtf8IsOrderedConsistently)
{
    const QByteArray texts[] = {"\xC3", "\xC3\xA4", "a\xFF", "a\x80z", "\xF0\x9F\x98", "\xE2\x82\xAC", "a"};
    // Mixes cut-off sequences and stray bytes with valid text. Sorting relies on a comparison that
    // turns its sign when the sides are swapped.
    for (const QByteArray &a : texts) {
        EXPECT_EQ(compare(a, a), 0);
        for (const QByteArray &b : texts)
            EXPECT_EQ(sign(compare(a, b)), -sign(compare(b, a))) << a.toHex().constData() << " " << b.toHex().constData();
    }
}

} // namespace
