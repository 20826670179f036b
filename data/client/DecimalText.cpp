/*
 * Turns stored numbers into decimal text and decimal text back into numbers. Both writers produce
 * plain digits first and share one padding step, which adds zeros but never cuts. The reader
 * checks the form of the whole text before it converts anything.
 */
#include "data/client/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

QByteArray withScale(QByteArray digits, int scale)
{
    qsizetype point = digits.indexOf('.');
    const qsizetype fraction = point < 0 ? 0 : digits.size() - point - 1;
    // At scale 2, "1.234" stays as it is and "12.5" goes on to become "12.50"; at scale 0 a whole
    // number gets no point.
    if (fraction >= scale)
        return digits;
    if (point < 0)
        digits += '.';
    digits.append(scale - fraction, '0');
    return digits;
}

} // namespace

QByteArray decimalText(qint64 value, int scale)
{
    return withScale(QByteArray::number(value), scale);
}

QByteArray decimalText(double value, int scale)
{
    // Infinity and NaN must not reach the padding, which would make "inf.00" of them.
    if (!std::isfinite(value))
        return QByteArray::number(value);
    if (value == 0)
        value = 0; // no "-0"
    // The shortest digits that read back as the same number, without exponent.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return withScale(QByteArray(buffer, result.ptr - buffer), scale);
}

std::optional<DecimalNumber> readDecimal(QByteArrayView text)
{
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const char *const begin = text.begin(), *const end = text.end();
    const bool plus = begin != end && *begin == '+';
    const char *const digits = plus || (begin != end && *begin == '-') ? begin + 1 : begin;
    const char *const point = std::find_if_not(digits, end, isDigit);
    const char *const fraction = point != end && *point == '.' ? point + 1 : point;
    const char *const fractionEnd = std::find_if_not(fraction, end, isDigit);
    // Refuses leftovers such as an exponent, and text without a single digit: "", "-" or ".".
    if (fractionEnd != end || (point == digits && fraction == end))
        return std::nullopt;
    const char *const number = plus ? digits : begin; // from_chars takes no plus sign
    DecimalNumber n;
    if (std::from_chars(number, end, n.real).ec != std::errc())
        return std::nullopt;
    // ".0" has no digits before the point, so the integer keeps its 0. A whole number beyond 64
    // bits leaves whole false and only the double counts.
    if (std::all_of(fraction, end, [](char c) { return c == '0'; }))
        n.whole = point == digits || std::from_chars(number, point, n.integer).ec == std::errc();
    return n;
}
