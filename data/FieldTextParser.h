#pragma once

#include "data/DateTimeText.h"
#include "data/client/Value.h"

#include <QChar>
#include <QString>

// A text typed into a field, read as the value a field of one type stores:
// one reader per type. Each refuses what is no such value with an
// EDatabaseError that names the field; a refusal shows the text as typed, a
// value out of range the text without its surrounding blanks.
struct TypedText
{
    QString typed;
    QString trimmed; // what is read (never empty but for text types)
    QString fieldName;
};

// Text as typed, refused beyond `size` characters (0: no limit).
Value ParseString(const TypedText &text, int size);
// An optional sign and the digits 0 to 9, between low and high.
Value ParseWholeNumber(const TypedText &text, qint64 low, qint64 high);
// A finite floating point number.
Value ParseFloat(const TypedText &text);
// Decimal text ("-12.5") that loses no digit: within the column's precision
// and scale where it declares them (precision > 0), except that what the
// field holds (`held`) goes back unchanged.
Value ParseDecimal(const TypedText &text, int precision, int scale, const Value &held);
// 8-4-4-4-12 hexadecimal digits, optionally in braces.
Value ParseGuid(const TypedText &text);
// Wahr/Falsch, true/false, ja/nein or 1/0, any case.
Value ParseBoolean(const TypedText &text);
// A date, time or time stamp typed as shown; what the field holds when it is
// the same instant, else in the form the held value has.
Value ParseDateTime(const TypedText &text, DateTimeParts parts, const Value &held);

// Whether the character separates a typed number's fraction: "," and "."
// whatever the locale, and the locale's own.
bool IsDecimalSeparator(QChar c);
