/*
 * Turns the text typed into a field into the Value to be stored, with one function for each kind
 * of column. Each function either returns a Value or throws EDatabaseError with a German message
 * that names the field, so a caller never gets a half-read value. Numbers with a fraction first
 * pass through WithPoint, which settles the decimal separator. ParseDecimal and ParseDateTime also
 * take the value the field holds, so that retyping what is shown does not alter the stored text.
 * Apart from the default locale, the functions depend only on their arguments.
 */
#include "data/FieldTextParser.h"

#include "data/client/Exception.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// True for an empty text as well, so callers test for emptiness themselves. QChar::isDigit would
// also let digits of other scripts through.
bool AllAsciiDigits(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

[[noreturn]] void Refuse(const TypedText &text, const QString &what)
{
    // Filling all places in one arg call keeps a "%1" within the typed text from being taken for a
    // place holder.
    throw EDatabaseError(QStringLiteral("'%1' ist %2 für das Feld '%3'").arg(text.typed, what, text.fieldName));
}

[[noreturn]] void RefuseSeparators(const TypedText &text)
{
    throw EDatabaseError(QStringLiteral("'%1' ist keine gültige Zahl für das Feld '%2': höchstens ein"
                                        " Dezimaltrennzeichen (Komma oder Punkt), keine Tausendertrennzeichen")
                             .arg(text.typed, text.fieldName));
}

// The bounds come as finished text, since whole numbers, decimals and dates are each formatted
// differently.
[[noreturn]] void OutOfRange(const TypedText &text, const QString &low, const QString &high)
{
    throw EDatabaseError(QStringLiteral("%1 liegt außerhalb des Bereichs des Felds '%2' (%3 bis %4)")
                             .arg(text.trimmed, text.fieldName, low, high));
}

// A typed number with "." before its fraction: "," and "." both separate
// the fraction, whatever the locale, so that neither is dropped unseen
// ("7,50" never turns into 750). A text with more than one of them ("1.234,5"
// with a group separator) is none.
QString WithPoint(const TypedText &text)
{
    QString number = text.trimmed;
    qsizetype separators = 0;
    for (QChar &c : number)
        if (IsDecimalSeparator(c))
            c = u'.', ++separators;
    if (separators > 1)
        RefuseSeparators(text);
    return number;
}

} // namespace

bool IsDecimalSeparator(QChar c)
{
    // A locale whose decimal point is neither comma nor point has its own sign accepted as well.
    return c == u',' || c == u'.' || QLocale().decimalPoint() == c;
}

Value ParseString(const TypedText &text, int size)
{
    // Blanks at either end are kept and count towards the length, as the untrimmed text is used. A
    // size of 0 or less sets no limit; the length is counted in UTF-16 units, so a character
    // outside the basic plane counts as two.
    if (size > 0 && text.typed.size() > size)
        throw EDatabaseError(QStringLiteral("Der Text ist zu lang für das Feld '%1': höchstens %2 Zeichen")
                                 .arg(text.fieldName, QString::number(size)));
    return Value::text(text.typed);
}

// Both bounds are inclusive, and the trimmed text must not be empty, because its first character
// is read straight away. With bounds 0 and 255, "12a" is refused as no whole number and "300" as
// out of range.
Value ParseWholeNumber(const TypedText &text, qint64 low, qint64 high)
{
    const QString &t = text.trimmed;
    Q_ASSERT(!t.isEmpty());
    const bool hasSign = t.front() == u'-' || t.front() == u'+';
    const QString digits = hasSign ? t.mid(1) : t;
    if (digits.isEmpty() || !AllAsciiDigits(digits))
        Refuse(text, QStringLiteral("keine gültige ganze Zahl"));
    // Fails only for digits beyond 64 bits.
    bool ok = false;
    // The minus stays on for the conversion: the digits of -9223372036854775808 alone would not
    // fit into 64 bits.
    const qlonglong n = (t.front() == u'-' ? t : digits).toLongLong(&ok);
    if (!ok || n < low || n > high)
        OutOfRange(text, QString::number(low), QString::number(high));
    return Value::integer(n);
}

Value ParseFloat(const TypedText &text)
{
    bool ok = false;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    // The C locale fits here because WithPoint has already made the separator a point. The test
    // for a finite value turns away texts such as "inf", which the conversion itself accepts.
    const double d = c.toDouble(WithPoint(text), &ok);
    if (!ok || !std::isfinite(d))
        Refuse(text, QStringLiteral("keine gültige Zahl"));
    return Value::real(d);
}

// Splits the text into sign, whole part and fraction, checks them against precision and scale and
// joins them again. A plus is dropped, ",5" becomes "0.5" and "5," becomes "5". A precision of 0
// or less means that no limits are checked.
Value ParseDecimal(const TypedText &text, int precision, int scale, const Value &held)
{
    // Kept as decimal text so that no digit is lost to binary fractions.
    QString digits = WithPoint(text);
    QString sign;
    if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
        if (digits[0] == u'-')
            sign = QStringLiteral("-");
        digits = digits.mid(1);
    }
    const qsizetype at = digits.indexOf(u'.');
    QString whole = at < 0 ? digits : digits.left(at);
    QString fraction = at < 0 ? QString() : digits.mid(at + 1);
    if ((whole.isEmpty() && fraction.isEmpty()) || !AllAsciiDigits(whole) || !AllAsciiDigits(fraction))
        Refuse(text, QStringLiteral("keine gültige Zahl"));
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // Captures by reference, so the second call at the end sees the fraction after its surplus
    // zeros are gone.
    auto decimal = [&] { return Value::text(sign + whole + (fraction.isEmpty() ? QString() : u'.' + fraction)); };
    Value typed = decimal();
    // What the field holds goes back unchanged, even with more digits than
    // the column declares (SQLite keeps what it was given).
    if (precision <= 0 || typed == held)
        return typed;
    // Zeros past the column's decimals lose nothing; other digits would be
    // rounded away, so they are refused.
    while (fraction.size() > scale && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (fraction.size() > scale) {
        if (scale == 0)
            Refuse(text, QStringLiteral("keine gültige ganze Zahl"));
        throw EDatabaseError(QStringLiteral("'%1' hat zu viele Nachkommastellen für das Feld '%2': höchstens %3")
                                 .arg(text.typed, text.fieldName, QString::number(scale)));
    }
    // For precision 5 and scale 2 three whole digits are left, so "1234,5" is refused with the
    // range -999,99 to 999,99 (in a German locale).
    const int wholeDigits = std::max(0, precision - scale);
    qsizetype first = 0;
    // Leading zeros are not counted but stay in the result: "007" uses one digit, and the zero of
    // "0,5" none, so it fits a column without whole digits.
    while (first < whole.size() && whole[first] == u'0')
        ++first;
    if (whole.size() - first > wholeDigits) {
        QString high = wholeDigits > 0 ? QString(wholeDigits, u'9') : QStringLiteral("0");
        if (scale > 0)
            high += QLocale().decimalPoint() + QString(scale, u'9');
        OutOfRange(text, u'-' + high, high);
    }
    return decimal();
}

Value ParseGuid(const TypedText &text)
{
    // Braces must be present on both sides or on neither. Their presence and the case of the
    // letters are stored as typed.
    static const QRegularExpression guid(QRegularExpression::anchoredPattern(
        QStringLiteral("(\\{%1\\}|%1)").arg(QStringLiteral("[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}"))));
    if (!guid.match(text.trimmed).hasMatch())
        Refuse(text, QStringLiteral("keine gültige GUID"));
    return Value::text(text.trimmed);
}

Value ParseBoolean(const TypedText &text)
{
    const QString l = text.trimmed.toLower();
    if (l == u"wahr" || l == u"true" || l == u"ja" || l == u"1")
        return Value::integer(1);
    if (l == u"falsch" || l == u"false" || l == u"nein" || l == u"0")
        return Value::integer(0);
    // Refuse does not return, so no value is needed after it.
    Refuse(text, QStringLiteral("kein gültiger Wahrheitswert"));
}

// Reads the typed parts, then completes them from the held value. If a date field holds
// "2024-03-01 10:00:00.5" and the user types 2 March, the result is "2024-03-02 10:00:00.5".
Value ParseDateTime(const TypedText &text, DateTimeParts parts, const Value &held)
{
    std::optional<DateTimeText> typed = readTypedDateTime(text.trimmed, parts);
    if (!typed)
        throw EDatabaseError(QStringLiteral("'%1' ist %2 für das Feld '%3'")
                                 .arg(text.trimmed,
                                      parts == DateTimeParts::Time ? QStringLiteral("keine gültige Uhrzeit")
                                                                   : QStringLiteral("kein gültiges Datum"),
                                      text.fieldName));
    const QDate first(1, 1, 1), last(9999, 12, 31);
    if (typed->date.isValid() && (typed->date < first || typed->date > last))
        OutOfRange(text, QLocale().toString(first, shownDateFormat()), QLocale().toString(last, shownDateFormat()));
    // If the held value is not text or not a readable date or time, the typed parts are stored
    // alone, with a blank as separator and no zone.
    if (held.type() == Value::Type::Text) {
        if (const std::optional<DateTimeText> was = readStoredDateTime(held.toText())) {
            // What the field does not show stays as it was.
            if (!typed->date.isValid())
                typed->date = was->date;
            if (!typed->time.isValid())
                typed->time = was->time, typed->fraction = was->fraction;
            // Must come after the missing parts are filled in, or a date alone would never equal a
            // held time stamp. Returning the held value keeps its exact text: typing 10:00:00,12
            // over "10:00:00.120" changes nothing.
            if (typed->SameInstant(*was))
                return held;
            // A changed value keeps the form of the old one: "2024-03-01T10:00:00Z" with 11:00
            // typed for the time becomes "2024-03-01T11:00:00Z".
            typed->separator = was->separator;
            typed->zone = was->zone;
        }
    }
    return Value::text(typed->Stored());
}
