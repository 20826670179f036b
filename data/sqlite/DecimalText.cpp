/*
 * Writes numbers as plain decimal text, padded with zeros to the scale but never rounded.
 */
#include "data/sqlite/DecimalText.h"

#include <charconv>
#include <cmath>

namespace {

QByteArray withScale(QByteArray digits, int scale)
{
    qsizetype point = digits.indexOf('.');
    const qsizetype fraction = point < 0 ? 0 : digits.size() - point - 1;
    if (fraction >= scale)
        return digits;
    // Reached only when digits are missing, so scale 0 adds no point. For scale 2, "12" becomes
    // "12.00" and "12.5" becomes "12.50".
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
    // Infinity and NaN get no padding.
    if (!std::isfinite(value))
        return QByteArray::number(value);
    if (value == 0)
        value = 0; // no "-0"
    // The shortest digits that read back as the same number, without exponent.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return withScale(QByteArray(buffer, result.ptr - buffer), scale);
}
