/*
 * Translates dates and times between the text a database stores, the text a field shows and the
 * text a user types. Both readers take the time apart with a regular expression, build it in
 * timeOf and return none for an impossible date or hour. Typed dates are read by a looser form of
 * the format that shownDateFormat gives, so a shown date can be typed back. The stored form does
 * not depend on the locale, while the shown and typed forms follow the default one.
 */
#include "data/DateTimeText.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

QString withoutTrailingZeros(QString digits)
{
    while (digits.endsWith(u'0'))
        digits.chop(1);
    return digits;
}

// The groups for hour, minute and second must follow one another, starting at the given number.
// Missing seconds count as 0, and values such as 25:00 give an invalid QTime that the callers must
// check.
QTime timeOf(const QRegularExpressionMatch &m, int hour)
{
    const int seconds = m.capturedLength(hour + 2) ? m.captured(hour + 2).toInt() : 0;
    return QTime(m.captured(hour).toInt(), m.captured(hour + 1).toInt(), seconds);
}

// Days and months also without their leading zero ("1.3.2024" for
// "dd.MM.yyyy"); month names stay as they are.
QString typedDateFormat()
{
    // The lookarounds match exactly two letters, so a day name "dddd" or month name "MMMM" is not
    // cut up.
    static const QRegularExpression days(QStringLiteral("(?<!d)dd(?!d)"));
    static const QRegularExpression months(QStringLiteral("(?<!M)MM(?!M)"));
    return shownDateFormat().replace(days, QStringLiteral("d")).replace(months, QStringLiteral("M"));
}

} // namespace

bool DateTimeText::SameInstant(const DateTimeText &other) const
{
    // Separator and zone are not compared, because typed text carries neither.
    return date == other.date && time == other.time
        && withoutTrailingZeros(fraction) == withoutTrailingZeros(other.fraction);
}

QString DateTimeText::Stored() const
{
    QString text;
    if (date.isValid())
        text = date.toString(Qt::ISODate);
    if (time.isValid()) {
        if (date.isValid())
            text += separator;
        text += time.toString(QStringLiteral("HH:mm:ss"));
        if (!fraction.isEmpty())
            text += u'.' + fraction;
    }
    return text + zone;
}

std::optional<DateTimeText> readStoredDateTime(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^(?:(\\d{4})-(\\d{2})-(\\d{2}))?(?:(?:^|([ T]))(\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d+))?)?)?"
                       "(Z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    const QRegularExpressionMatch m = form.match(text);
    // Each part of the pattern is optional, so an empty text or a lone "Z" matches too; a date or
    // an hour must be there.
    if (!m.hasMatch() || (!m.capturedLength(1) && !m.capturedLength(5)))
        return std::nullopt;
    DateTimeText t;
    if (m.capturedLength(1)) {
        t.date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!t.date.isValid())
            return std::nullopt;
    }
    if (m.capturedLength(5)) {
        t.time = timeOf(m, 5);
        if (!t.time.isValid())
            return std::nullopt;
        t.fraction = m.captured(8);
        if (m.capturedLength(4))
            t.separator = m.captured(4).front();
    }
    t.zone = m.captured(9);
    return t;
}

QString shownDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Without this test "yyyy" would itself be doubled to eight letters.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString shownTime(const DateTimeText &t)
{
    QString text = t.time.toString(QStringLiteral("HH:mm:ss"));
    if (!t.fraction.isEmpty())
        text += QLocale().decimalPoint() + t.fraction;
    return text;
}

std::optional<DateTimeText> readTypedDateTime(const QString &text, DateTimeParts parts)
{
    // Up to nanoseconds, the finest that a database keeps.
    static const QRegularExpression clock(
        QStringLiteral("(?:^|\\s+)(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,9}))?)?$"));
    const QString t = text.trimmed();
    DateTimeText typed;
    QString datePart = t;
    const QRegularExpressionMatch m = clock.match(t);
    if (m.hasMatch() && parts != DateTimeParts::Date) {
        typed.time = timeOf(m, 1);
        if (!typed.time.isValid())
            return std::nullopt;
        typed.fraction = m.captured(4);
        // For "1.3.2024 9:05" the match starts at the blank, which leaves "1.3.2024" as the date.
        datePart = t.left(m.capturedStart());
    }
    if (parts == DateTimeParts::Time)
        return typed.time.isValid() && datePart.isEmpty() ? std::optional(typed) : std::nullopt;
    typed.date = QLocale().toDate(datePart, typedDateFormat());
    if (!typed.date.isValid())
        return std::nullopt;
    // A date alone means midnight here, so ParseDateTime sees a valid time and does not fill in
    // the one held before.
    if (parts == DateTimeParts::DateAndTime && !typed.time.isValid())
        typed.time = QTime(0, 0);
    return typed;
}
