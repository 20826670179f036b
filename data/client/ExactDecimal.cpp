/*
 * Refuses decimal text that would lose digits when kept as a double. Text that is no decimal and
 * whole numbers within 64 bits pass at once. The rest is reduced to its essential digits and
 * checked against what a double gives back, by the rule the caller names.
 */
#include "data/client/ExactDecimal.h"

#include "data/client/DecimalText.h"
#include "data/client/Exception.h"

#include <QByteArray>
#include <QLocale>

#include <charconv>

namespace {

// The digits of decimal text without the zeros that say nothing ("-012.50"
// gives "-12.5").
QByteArray essentialDigits(QByteArrayView text)
{
    const bool negative = text.startsWith('-');
    if (negative || text.startsWith('+'))
        text = text.sliced(1);
    const qsizetype point = text.indexOf('.');
    QByteArrayView whole = point < 0 ? text : text.first(point);
    QByteArrayView fraction = point < 0 ? QByteArrayView() : text.sliced(point + 1);
    while (!whole.isEmpty() && whole.front() == '0')
        whole = whole.sliced(1);
    while (!fraction.isEmpty() && fraction.back() == '0')
        fraction.chop(1);
    // ".5" becomes "0.5", the form to_chars writes, so that the two can be compared byte by byte.
    QByteArray digits = whole.isEmpty() ? QByteArray("0") : whole.toByteArray();
    if (!fraction.isEmpty())
        digits += '.' + fraction.toByteArray();
    // Zero loses its sign: "-0.00" gives "0".
    return negative && digits != "0" ? '-' + digits : digits;
}

// Whether the double nearest to the decimal reads back as it.
bool readsBack(const QByteArray &essential, double nearest, SqliteReadBack readBack)
{
    if (readBack == SqliteReadBack::FifteenDigits) {
        // Fifteen significant digits always survive a double.
        QByteArray digits = essential;
        digits.replace('-', "").replace('.', "");
        // Zeros at either end only set the magnitude and don't count: "0.00123" has three
        // significant digits, "1234567890123456.78" has eighteen and fails.
        qsizetype first = 0, end = digits.size();
        while (first < end && digits[first] == '0')
            ++first;
        while (end > first && digits[end - 1] == '0')
            --end;
        return end - first <= 15;
    }
    char buffer[400];
    const auto held = std::to_chars(buffer, buffer + sizeof buffer, nearest, std::chars_format::fixed);
    // Both sides are in essential digits, so equal bytes mean equal decimals. "0.10" passes as
    // "0.1", since that is the shortest text of its double.
    return held.ec == std::errc() && essentialDigits(QByteArrayView(buffer, held.ptr - buffer)) == essential;
}

} // namespace

void checkSqliteHoldsExactly(QByteArrayView decimal, const QString &column, SqliteReadBack readBack)
{
    const std::optional<DecimalNumber> number = readDecimal(decimal);
    // A whole number too large for 64 bits is not marked whole and goes through the digit check
    // like a fraction.
    if (!number || number->whole)
        return; // no number to SQLite, or kept as an integer
    const QByteArray typed = essentialDigits(decimal);
    if (readsBack(typed, number->real, readBack))
        return;
    throw EDatabaseError(QStringLiteral("Der Wert %1 lässt sich in der Spalte '%2' nicht genau speichern: die"
                                        " Datenbank hält Zahlen mit Nachkommastellen auf etwa 15 Stellen genau")
                             .arg(QString::fromLatin1(typed).replace(u'.', QLocale().decimalPoint()), column));
}
