#include "data/client/Latin1GeneralOrder.h"

#include <QChar>
#include <algorithm>
#include <array>

namespace {

// Base letters, lower case, of U+00C0..U+00FF and of U+0100..U+017F (Latin
// Extended-A), one entry per character; "-" for a character that is not a
// letter. Two letters are an expansion (ß is ss) and carry no accent.
constexpr const char *Latin1Bases = "a a a a a a ae c e e e e i i i i "
                                    "d n o o o o o - o u u u u y th ss "
                                    "a a a a a a ae c e e e e i i i i "
                                    "d n o o o o o - o u u u u y th y";
constexpr const char *ExtendedABases = "a a a a a a c c c c c c c c d d "
                                       "d d e e e e e e e e e e g g g g "
                                       "g g g g h h h h i i i i i i i i "
                                       "i i ij ij j j k k k l l l l l l l "
                                       "l l l n n n n n n n n n o o o o "
                                       "o o oe oe r r r r r r s s s s s s "
                                       "s s t t t t t t u u u u u u u u "
                                       "u u u u w w y y y z z z z z z s";

constexpr int entries(const char *bases)
{
    int n = 1;
    for (const char *p = bases; *p; ++p)
        n += *p == ' ';
    return n;
}
static_assert(entries(Latin1Bases) == 0x100 - 0xC0 && entries(ExtendedABases) == 0x180 - 0x100);

constexpr char32_t FoldedEnd = 0x180;
// Weights: non-letters below U+0180 by code point, then the letters a..z,
// then every other character by code point.
constexpr quint32 LetterBase = 0x200;
constexpr quint32 OtherBase = 0x10000;
constexpr quint32 InvalidBase = OtherBase + 0x110000;

struct Weight
{
    quint32 primary = 0;
    quint32 second = 0;    // second letter of an expansion, 0 when none
    quint32 secondary = 0; // the accent: 0 for none
};

quint32 letterWeight(char c)
{
    return LetterBase + quint32(c - 'a');
}

std::array<Weight, FoldedEnd> buildTable()
{
    std::array<Weight, FoldedEnd> table{};
    for (char32_t cp = 0; cp < 0xC0; ++cp) {
        const char c = char(cp);
        if (c >= 'a' && c <= 'z')
            table[cp].primary = letterWeight(c);
        else if (c >= 'A' && c <= 'Z')
            table[cp].primary = letterWeight(char(c - 'A' + 'a'));
        else
            table[cp].primary = quint32(cp);
    }
    auto fill = [&table](char32_t first, const char *bases) {
        char32_t cp = first;
        for (const char *p = bases; *p; ++cp) {
            const char *end = p;
            while (*end && *end != ' ')
                ++end;
            Weight &w = table[cp];
            if (*p == '-') {
                w.primary = quint32(cp);
            } else if (end - p == 2) {
                w.primary = letterWeight(p[0]);
                w.second = letterWeight(p[1]);
            } else {
                w.primary = letterWeight(p[0]);
                // Upper and lower case share the accent.
                w.secondary = QChar::toLower(quint32(cp));
            }
            p = *end ? end + 1 : end;
        }
    };
    fill(0xC0, Latin1Bases);
    fill(0x100, ExtendedABases);
    return table;
}

const std::array<Weight, FoldedEnd> Table = buildTable();

// Reads the weights of a UTF-8 text character by character; an expansion
// gives its second letter on the next call.
struct WeightReader
{
    const unsigned char *p;
    const unsigned char *end;
    quint32 pending = 0;

    bool next(quint32 &primary, quint32 &secondary)
    {
        if (pending) {
            primary = pending;
            secondary = 0;
            pending = 0;
            return true;
        }
        if (p == end)
            return false;
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            primary = Table[c].primary;
            secondary = 0;
            return true;
        }
        const char32_t cp = decode();
        if (cp < FoldedEnd) {
            const Weight &w = Table[cp];
            primary = w.primary;
            secondary = w.secondary;
            pending = w.second;
        } else {
            primary = cp >= 0x110000 ? InvalidBase + (cp - 0x110000) : OtherBase + cp;
            secondary = 0;
        }
        return true;
    }

    // A code point, or 0x110000 + the byte for a byte that starts no valid
    // sequence.
    char32_t decode()
    {
        const unsigned c = *p;
        int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (length > 0 && c < 0xF5 && end - p >= length) {
            char32_t cp = c & (0x7F >> length);
            int i = 1;
            for (; i < length && (p[i] & 0xC0) == 0x80; ++i)
                cp = (cp << 6) | (p[i] & 0x3F);
            if (i == length) {
                p += length;
                return cp;
            }
        }
        ++p;
        return 0x110000 + c;
    }
};

} // namespace

int latin1GeneralCompare(const char *a, qsizetype aSize, const char *b, qsizetype bSize)
{
    const auto *ua = reinterpret_cast<const unsigned char *>(a);
    const auto *ub = reinterpret_cast<const unsigned char *>(b);

    // Equal characters weigh the same: start at the first byte that differs,
    // moved back to the start of its character.
    const qsizetype common = std::min(aSize, bSize);
    qsizetype same = 0;
    while (same < common && ua[same] == ub[same])
        ++same;
    if (same == aSize && same == bSize)
        return 0;
    auto continues = [](const unsigned char *s, qsizetype size, qsizetype at) {
        return at < size && (s[at] & 0xC0) == 0x80;
    };
    while (same > 0 && (continues(ua, aSize, same) || continues(ub, bSize, same)))
        --same;

    WeightReader x{ua + same, ua + aSize};
    WeightReader y{ub + same, ub + bSize};
    int accentOrder = 0;
    for (;;) {
        quint32 pa, sa, pb, sb;
        const bool hasA = x.next(pa, sa);
        const bool hasB = y.next(pb, sb);
        if (!hasA || !hasB)
            return hasA ? 1 : hasB ? -1 : accentOrder;
        if (pa != pb)
            return pa < pb ? -1 : 1;
        if (!accentOrder && sa != sb)
            accentOrder = sa < sb ? -1 : 1;
    }
}
