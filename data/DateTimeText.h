#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// A date, a time of day or both, in parts, so that what a field shows can be
// typed back to the very text the database holds: the fraction of a second
// keeps its digits ("10:00:00.120" stays so), the separator between date and
// time its form (" " or "T"), and a zone that follows ("Z", "+01:00") stays.
struct DateTimeText
{
    QDate date;       // invalid for a time of day alone
    QTime time;       // whole seconds; invalid for a date alone
    QString fraction; // the digits after the seconds' point
    QChar separator = u' ';
    QString zone;

    // The same instant and form: texts that differ only in zeros at the
    // end of the fraction are the same.
    bool SameInstant(const DateTimeText &other) const;
    // ISO text: "2024-02-29", "10:00:00.123", "2024-02-29T10:00:00.123".
    QString Stored() const;
};

// The text a database gives for a date, time or time stamp; none for
// anything else.
std::optional<DateTimeText> readStoredDateTime(const QString &text);

// The locale's short date format with the year in four digits: what a date
// field shows.
QString shownDateFormat();
// What a field shows of a time: "10:00:00", with the fraction as stored
// after the locale's decimal separator ("10:00:00,123").
QString shownTime(const DateTimeText &t);

// Typed text in the form shown: a date in the locale's short format (days
// and months also without their leading zero), a time "H:mm", "H:mm:ss" or
// with a fraction after "," or ".", or a date followed by a time. Parts that
// a kind does not have are refused; none when the text is none of these.
enum class DateTimeParts { Date, Time, DateAndTime };
std::optional<DateTimeText> readTypedDateTime(const QString &text, DateTimeParts parts);
