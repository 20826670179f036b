#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// Exact decimals (the columns isDecimalKind names) travel between the
// clients and the data sets as decimal text: an optional sign and digits
// with an optional "." among or after them ("-12.50", "7", ".5", "12."); no
// exponent, no group separators.

// A number stored in a decimal or currency column as the text such a column
// is read as elsewhere: "." before the fraction, at least `scale` fraction
// digits ("12.50" in a column of scale 2), and every digit the stored value
// has beyond them (nothing is rounded away).
QByteArray decimalText(qint64 value, int scale);
QByteArray decimalText(double value, int scale);

// Decimal text read as a number: a whole one ("-7", "12.000") exactly while
// 64 bits hold it, every one also as the nearest double.
struct DecimalNumber
{
    bool whole = false; // `integer` is the number
    qint64 integer = 0;
    double real = 0;
};
// None for text that is no decimal text.
std::optional<DecimalNumber> readDecimal(QByteArrayView text);
