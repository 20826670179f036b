#include "data/TextCompare.h"

#include <QByteArray>
#include <QChar>

namespace {

// The letters of Latin script whose folding writes more than one letter, as
// UTF-8: the sharp s is ss, as the lists' collation sorts it, and the
// ligatures are their letters. Every other letter folds to one letter.
const char *FullFolding(char32_t cp)
{
    switch (cp) {
    case 0x00DF: // ß
    case 0x1E9E: // ẞ
        return "ss";
    case 0x0149: return "\xCA\xBCn"; // ŉ
    case 0x01F0: return "j\xCC\x8C"; // ǰ
    case 0xFB00: return "ff";
    case 0xFB01: return "fi";
    case 0xFB02: return "fl";
    case 0xFB03: return "ffi";
    case 0xFB04: return "ffl";
    case 0xFB05:
    case 0xFB06: return "st";
    default: return nullptr;
    }
}

// Reads a UTF-8 text as the UTF-8 bytes of its folded form, one at a time,
// without making a copy.
class FoldedBytes
{
public:
    explicit FoldedBytes(std::string_view utf8)
        : p_(reinterpret_cast<const unsigned char *>(utf8.data())), end_(p_ + utf8.size())
    {
    }

    // The next byte, or -1 at the end.
    int Next()
    {
        if (at_ < count_)
            return bytes_[at_++];
        if (p_ == end_)
            return -1;
        // ASCII, most of every text: only A to Z fold.
        if (const unsigned b = *p_; b < 0x80) {
            ++p_;
            return b - 'A' < 26u ? int(b) + 32 : int(b);
        }
        Fold(Decode());
        return bytes_[at_++];
    }

private:
    char32_t Decode()
    {
        const unsigned b0 = *p_;
        if (b0 < 0x80) {
            ++p_;
            return b0;
        }
        int more = 0;
        char32_t cp = 0;
        unsigned low = 0x80, high = 0xBF; // the allowed range of the second byte
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            more = 1;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            more = 2;
            cp = b0 & 0x0F;
            if (b0 == 0xE0)
                low = 0xA0; // no overlong forms
            if (b0 == 0xED)
                high = 0x9F; // no surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            more = 3;
            cp = b0 & 0x07;
            if (b0 == 0xF0)
                low = 0x90;
            if (b0 == 0xF4)
                high = 0x8F; // nothing beyond U+10FFFF
        } else {
            ++p_;
            return 0xFFFD;
        }
        const unsigned char *q = p_ + 1;
        for (int i = 0; i < more; ++i, ++q) {
            const unsigned lo = i == 0 ? low : 0x80, hi = i == 0 ? high : 0xBF;
            if (q == end_ || *q < lo || *q > hi) {
                ++p_;
                return 0xFFFD;
            }
            cp = (cp << 6) | (*q & 0x3F);
        }
        p_ = q;
        return cp;
    }

    // The folded form of one code point into bytes_: the full folding where
    // it writes more than one letter, else the simple one.
    void Fold(char32_t cp)
    {
        at_ = 0;
        count_ = 0;
        if (const char *full = FullFolding(cp)) {
            for (; *full; ++full)
                bytes_[count_++] = static_cast<unsigned char>(*full);
            return;
        }
        Encode(QChar::toCaseFolded(cp));
    }

    void Encode(char32_t cp)
    {
        if (cp < 0x80) {
            bytes_[count_++] = static_cast<unsigned char>(cp);
        } else if (cp < 0x800) {
            bytes_[count_++] = static_cast<unsigned char>(0xC0 | (cp >> 6));
            bytes_[count_++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            bytes_[count_++] = static_cast<unsigned char>(0xE0 | (cp >> 12));
            bytes_[count_++] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            bytes_[count_++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else {
            bytes_[count_++] = static_cast<unsigned char>(0xF0 | (cp >> 18));
            bytes_[count_++] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            bytes_[count_++] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            bytes_[count_++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        }
    }

    const unsigned char *p_;
    const unsigned char *end_;
    unsigned char bytes_[12] = {};
    int count_ = 0;
    int at_ = 0;
};

// An already folded text read the same way.
class PlainBytes
{
public:
    explicit PlainBytes(std::string_view bytes) : s_(bytes) {}
    int Next() { return at_ < s_.size() ? static_cast<unsigned char>(s_[at_++]) : -1; }

private:
    std::string_view s_;
    std::size_t at_ = 0;
};

template <class A, class B>
int compare(A a, B b)
{
    for (;;) {
        const int x = a.Next(), y = b.Next();
        if (x != y)
            return x < y ? -1 : 1;
        if (x < 0)
            return 0;
    }
}

template <class Reader>
quint64 head(Reader r)
{
    quint64 h = 0;
    for (int i = 0; i < 8; ++i) {
        const int b = r.Next();
        h = (h << 8) | quint64(b < 0 ? 0 : b);
        if (b < 0) {
            h <<= 8 * (7 - i);
            break;
        }
    }
    return h;
}

} // namespace

void AppendFolded(std::string &out, std::string_view utf8)
{
    FoldedBytes r(utf8);
    for (int b = r.Next(); b >= 0; b = r.Next())
        out.push_back(char(b));
}

std::string FoldedUtf8(std::string_view utf8)
{
    std::string folded;
    folded.reserve(utf8.size());
    AppendFolded(folded, utf8);
    return folded;
}

std::string FoldedUtf8(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    return FoldedUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

int CompareFolded(std::string_view utf8, std::string_view folded)
{
    return compare(FoldedBytes(utf8), PlainBytes(folded));
}

int CompareFoldedTexts(std::string_view a, std::string_view b)
{
    return compare(FoldedBytes(a), FoldedBytes(b));
}

bool BeginsWithFolded(std::string_view utf8, std::string_view foldedPrefix)
{
    FoldedBytes r(utf8);
    for (const char c : foldedPrefix)
        if (r.Next() != static_cast<unsigned char>(c))
            return false;
    return true;
}

quint64 FoldedHead(std::string_view utf8)
{
    return head(FoldedBytes(utf8));
}

quint64 HeadOfFolded(std::string_view folded)
{
    return head(PlainBytes(folded));
}
