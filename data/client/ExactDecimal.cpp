#include "data/client/ExactDecimal.h"

#include "data/client/Exception.h"

#include <QByteArray>
#include <QLocale>

#include <algorithm>
#include <charconv>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digits of a decimal without the zeros that say nothing ("-012.50" gives
// "-12.5"); empty when the text is no decimal.
QByteArray Essential(QByteArrayView text)
{
    const bool negative = text.startsWith('-');
    if (negative || text.startsWith('+'))
        text = text.sliced(1);
    const qsizetype point = text.indexOf('.');
    QByteArrayView whole = point < 0 ? text : text.first(point);
    QByteArrayView fraction = point < 0 ? QByteArrayView() : text.sliced(point + 1);
    if ((whole.isEmpty() && fraction.isEmpty()) || !std::all_of(whole.begin(), whole.end(), IsDigit)
        || !std::all_of(fraction.begin(), fraction.end(), IsDigit))
        return {};
    while (!whole.isEmpty() && whole.front() == '0')
        whole = whole.sliced(1);
    while (!fraction.isEmpty() && fraction.back() == '0')
        fraction.chop(1);
    QByteArray digits = whole.isEmpty() ? QByteArray("0") : whole.toByteArray();
    if (!fraction.isEmpty())
        digits += '.' + fraction.toByteArray();
    return negative && digits != "0" ? '-' + digits : digits;
}

// Whether the double nearest to the decimal reads back as it.
bool ReadsBack(const QByteArray &essential, SqliteReadBack readBack)
{
    if (readBack == SqliteReadBack::FifteenDigits) {
        // Fifteen significant digits always survive a double.
        QByteArray digits = essential;
        digits.replace('-', "").replace('.', "");
        qsizetype first = 0, end = digits.size();
        while (first < end && digits[first] == '0')
            ++first;
        while (end > first && digits[end - 1] == '0')
            --end;
        return end - first <= 15;
    }
    double real = 0;
    std::from_chars(essential.cbegin(), essential.cend(), real);
    char buffer[400];
    const auto held = std::to_chars(buffer, buffer + sizeof buffer, real, std::chars_format::fixed);
    return held.ec == std::errc() && Essential(QByteArrayView(buffer, held.ptr - buffer)) == essential;
}

} // namespace

void checkSqliteHoldsExactly(QByteArrayView decimal, const QString &column, SqliteReadBack readBack)
{
    const QByteArray typed = Essential(decimal);
    if (typed.isEmpty())
        return;
    qint64 whole = 0;
    const auto [wholeEnd, wholeError] = std::from_chars(typed.cbegin(), typed.cend(), whole);
    if (wholeError == std::errc() && wholeEnd == typed.cend())
        return; // kept as an integer
    if (ReadsBack(typed, readBack))
        return;
    throw EDatabaseError(QStringLiteral("Der Wert %1 lässt sich in der Spalte '%2' nicht genau speichern: die"
                                        " Datenbank hält Zahlen mit Nachkommastellen auf etwa 15 Stellen genau")
                             .arg(QString::fromLatin1(typed).replace(u'.', QLocale().decimalPoint()), column));
}
