#include "data/TextCompare.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

std::string_view sv(const char *s)
{
    return std::string_view(s);
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

struct Case
{
    const char *a;
    const char *b;
    int order;   // a against b, folded
    bool begins; // a begins with b, folded
};

const Case Cases[] = {
    {"Müller", "müller", 0, true},
    {"MÜLLER", "Müller", 0, true},
    {"MÜLLER", "mü", 1, true},
    {"müller", "MÜ", 1, true},
    {"Mueller", "Müller", -1, false},
    {"Muller", "Mü", -1, false},
    {" Müller", "Mü", -1, false},
    {"Mü", "Müller", -1, false},
    {"Zander", "Äpfel", -1, false},                  // code point order, not a dictionary's
    {"ẞ", "ß", 0, true},                             // sharp s, both of them, is ss
    {"Straße", "STRASSE", 0, true},
    {"Strasse", "STRAẞ", 1, true},
    {"Straßenbahn", "strasse", 1, true},
    {"Stra", "Straße", -1, false},
    {"\xEF\xAC\x81" "le", "FILE", 0, true},           // ligature fi
    {"ΣΟΦΊΑ", "σοφία", 0, true},
    {"ς", "σ", 0, true},                             // final sigma
    {"\xE2\x84\xAA" "elvin", "kelvin", 0, true},     // Kelvin sign
    {"Dvořák", "DVOŘ", 1, true},
    {"Łukasz", "łu", 1, true},
    {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", 0, true}, // Deseret, beyond the BMP
    {"\xFF" "a", "\xEF\xBF\xBD" "A", 0, true},       // a stray byte counts as U+FFFD
    {"\xC3", "\xEF\xBF\xBD", 0, true},               // so does a cut sequence
    {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 0, true}, // and each byte of a surrogate
    {"ab", "abc", -1, false},
    {"", "", 0, true},
    {"a", "", 1, true},
    {"Müllerleile", "Müllerlei", 1, true},           // longer than a head
    {"Müllerleile", "Müllerleila", 1, false},
};

} // namespace

TEST(TextCompare, FoldedOrderAndBeginning)
{
    for (const Case &c : Cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const std::string b = FoldedUtf8(sv(c.b));
        const std::string_view folded(b);
        EXPECT_EQ(sign(CompareFoldedTexts(sv(c.a), sv(c.b))), c.order);
        EXPECT_EQ(sign(CompareFolded(sv(c.a), folded)), c.order);
        EXPECT_EQ(BeginsWithFolded(sv(c.a), folded), c.begins);
        // Heads agree with the full order wherever they differ.
        const quint64 ha = FoldedHead(sv(c.a)), hb = HeadOfFolded(folded);
        if (ha != hb) {
            EXPECT_EQ(ha < hb ? -1 : 1, c.order);
        } else if (c.order != 0) {
            EXPECT_GE(std::min(FoldedUtf8(sv(c.a)).size(), b.size()), 8);
        }
    }
}

TEST(TextCompare, TypedTextFoldsAsStoredText)
{
    const QString typed = QStringLiteral("MÜLLER ẞ \U00010400");
    const QByteArray utf8 = typed.toUtf8();
    EXPECT_EQ(FoldedUtf8(typed), std::string("müller ss \xF0\x90\x90\xA8"));
    EXPECT_EQ(FoldedUtf8(typed), FoldedUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size()))));
}
