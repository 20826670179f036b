#include "data/TField.h"

#include "data/DateTimeText.h"
#include "data/TDataSet.h"
#include "data/client/Exception.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

TField::TField(TFieldType type, QObject *owner) : QObject(owner), type_(type) {}

TField::~TField()
{
    if (dataSet_)
        dataSet_->RemoveField(this);
}

void TField::SetDataSet(TDataSet *dataSet)
{
    if (dataSet_)
        dataSet_->RemoveField(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->AddDeclaredField(this);
}

Qt::Alignment TField::Alignment() const
{
    return (IsNumericType(type_) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

int TField::Index() const
{
    if (!dataSet_)
        return -1;
    const auto &fields = dataSet_->Fields();
    const auto it = std::find(fields.begin(), fields.end(), this);
    return it == fields.end() ? -1 : int(it - fields.begin());
}

bool TField::CanModify() const
{
    return !readOnly_ && dataSet_ && dataSet_->CanModify();
}

Value TField::AsValue() const
{
    return dataSet_ ? dataSet_->CurrentValue(this) : Value();
}

Value TField::ValueAt(TBookmark row) const
{
    return CellAt(row).toValue();
}

CellView TField::CellAt(TBookmark row) const
{
    if (!dataSet_ || column_ < 0 || !dataSet_->Result())
        return {};
    return dataSet_->Result()->rows.cell(row, column_);
}

QString TField::DisplayTextAt(TBookmark row) const
{
    return FormatValue(ValueAt(row), true);
}

QString TField::DisplayText() const
{
    return FormatValue(AsValue(), true);
}

QString TField::EditText() const
{
    return FormatValue(AsValue(), false);
}

QString TField::AsString() const
{
    const Value v = AsValue();
    if (v.type() == Value::Type::Text)
        return v.toText();
    return FormatValue(v, false);
}

qint64 TField::AsLargeInt() const
{
    const Value v = AsValue();
    switch (v.type()) {
    case Value::Type::Integer: return v.toInteger();
    case Value::Type::Real: return qint64(v.toReal());
    case Value::Type::Text: return v.toText().toLongLong();
    default: return 0;
    }
}

double TField::AsFloat() const
{
    const Value v = AsValue();
    switch (v.type()) {
    case Value::Type::Integer: return double(v.toInteger());
    case Value::Type::Real: return v.toReal();
    case Value::Type::Text: return v.toText().toDouble();
    default: return 0;
    }
}

namespace {

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool AllAsciiDigits(const QString &s)
{
    return std::all_of(s.begin(), s.end(), IsAsciiDigit);
}

QLocale UserLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// The shortest text that reads back as the same number: writing back what
// an edit showed changes nothing.
QString FormatNumber(double v)
{
    return UserLocale().toString(v, 'g', QLocale::FloatingPointShortest);
}

bool IsDecimalSeparator(QChar c)
{
    return c == u',' || c == u'.' || QLocale().decimalPoint() == c;
}

// A typed number with "." before its fraction: "," and "." both separate
// the fraction, whatever the locale, so that neither is dropped unseen
// ("7,50" never turns into 750). A text with more than one of them ("1.234,5"
// with a group separator) is none.
std::optional<QString> WithPoint(const QString &typed)
{
    QString text = typed;
    qsizetype separators = 0;
    for (QChar &c : text)
        if (IsDecimalSeparator(c))
            c = u'.', ++separators;
    if (separators > 1)
        return std::nullopt;
    return text;
}

} // namespace

QString TField::FormatValue(const Value &v, bool display) const
{
    if (IsLongDataType(type_) || type_ == ftBytes || type_ == ftVarBytes) {
        if (!display)
            return v.type() == Value::Type::Text ? v.toText() : QString();
        const QString name = FieldTypeName(type_);
        return QStringLiteral("(%1)").arg(v.isNull() ? name : name.toUpper());
    }
    switch (v.type()) {
    case Value::Type::Null:
        return QString();
    case Value::Type::Integer:
        if (type_ == ftBoolean)
            return v.toInteger() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
        return QString::number(v.toInteger());
    case Value::Type::Real:
        return FormatNumber(v.toReal());
    case Value::Type::Blob:
        return QString();
    case Value::Type::Text:
        break;
    }
    const QString text = v.toText();
    switch (type_) {
    case ftFloat: {
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok ? FormatNumber(d) : text;
    }
    case ftCurrency: case ftBCD:
        // Decimal text as the database holds it, digits kept ("12.50").
        return QString(text).replace(u'.', UserLocale().decimalPoint());
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: {
        const std::optional<DateTimeText> dt = readStoredDateTime(text);
        if (!dt)
            return text;
        const QString date = dt->date.isValid() ? QLocale().toString(dt->date, shownDateFormat()) : QString();
        if (type_ == ftDate && dt->date.isValid())
            return date;
        if (!dt->time.isValid() || (type_ != ftTime && dt->time == QTime(0, 0) && dt->fraction.isEmpty()))
            return date;
        if (type_ == ftTime || date.isEmpty())
            return shownTime(*dt);
        return date + u' ' + shownTime(*dt);
    }
    default:
        return text;
    }
}

void TField::SetAsValue(const Value &value)
{
    if (!dataSet_ || column_ < 0)
        throw EDatabaseError(QStringLiteral("Feld '%1' ist nicht mit einer offenen Datenmenge verbunden").arg(fieldName_));
    if (readOnly_)
        throw EDatabaseError(QStringLiteral("Feld '%1' kann nicht verändert werden").arg(fieldName_));
    dataSet_->SetCurrentValue(this, value);
}

void TField::SetText(const QString &text)
{
    SetAsValue(ParseText(text));
}

Value TField::ParseText(const QString &text) const
{
    auto refuse = [this, &text](const QString &what) -> Value {
        throw EDatabaseError(QStringLiteral("'%1' ist %2 für das Feld '%3'").arg(text, what, fieldName_));
    };
    auto refuseSeparators = [this, &text]() -> Value {
        throw EDatabaseError(QStringLiteral("'%1' ist keine gültige Zahl für das Feld '%2': höchstens ein"
                                            " Dezimaltrennzeichen (Komma oder Punkt), keine Tausendertrennzeichen")
                                 .arg(text, fieldName_));
    };
    auto outOfRange = [this](const QString &t, const QString &low, const QString &high) -> Value {
        throw EDatabaseError(QStringLiteral("%1 liegt außerhalb des Bereichs des Felds '%2' (%3 bis %4)")
                                 .arg(t, fieldName_, low, high));
    };
    if (IsTextType(type_)) {
        if (size_ > 0 && text.size() > size_)
            throw EDatabaseError(QStringLiteral("Der Text ist zu lang für das Feld '%1': höchstens %2 Zeichen")
                                     .arg(fieldName_, QString::number(size_)));
        return Value::text(text);
    }
    if (IsLongDataType(type_))
        return Value::text(text);
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Value();
    switch (type_) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: {
        const bool hasSign = t.front() == u'-' || t.front() == u'+';
        const QString digits = hasSign ? t.mid(1) : t;
        if (digits.isEmpty() || !AllAsciiDigits(digits))
            return refuse(QStringLiteral("keine gültige ganze Zahl"));
        qlonglong low = std::numeric_limits<qint64>::min(), high = std::numeric_limits<qint64>::max();
        if (type_ == ftSmallint) { low = -32768; high = 32767; }
        if (type_ == ftWord) { low = 0; high = 65535; }
        if (type_ == ftInteger || type_ == ftAutoInc) {
            low = std::numeric_limits<qint32>::min();
            high = std::numeric_limits<qint32>::max();
        }
        // Fails only for digits beyond 64 bits.
        bool ok = false;
        const qlonglong n = (t.front() == u'-' ? t : digits).toLongLong(&ok);
        if (!ok || n < low || n > high)
            return outOfRange(t, QString::number(low), QString::number(high));
        return Value::integer(n);
    }
    case ftFloat: {
        const std::optional<QString> number = WithPoint(t);
        if (!number)
            return refuseSeparators();
        bool ok = false;
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        const double d = c.toDouble(*number, &ok);
        if (!ok || !std::isfinite(d))
            return refuse(QStringLiteral("keine gültige Zahl"));
        return Value::real(d);
    }
    case ftCurrency: case ftBCD: {
        // Kept as decimal text so that no digit is lost to binary fractions.
        const QString point = UserLocale().decimalPoint();
        const std::optional<QString> number = WithPoint(t);
        if (!number)
            return refuseSeparators();
        QString digits = *number;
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
            return refuse(QStringLiteral("keine gültige Zahl"));
        if (whole.isEmpty())
            whole = QStringLiteral("0");
        auto decimal = [&] { return Value::text(sign + whole + (fraction.isEmpty() ? QString() : u'.' + fraction)); };
        const Value typed = decimal();
        // What the field holds goes back unchanged, even with more digits
        // than the column declares (SQLite keeps what it was given).
        if (precision_ > 0 && typed != AsValue()) {
            // Zeros past the column's decimals lose nothing; other digits
            // would be rounded away, so they are refused.
            while (fraction.size() > scale_ && fraction.endsWith(u'0'))
                fraction.chop(1);
            if (fraction.size() > scale_) {
                if (scale_ == 0)
                    return refuse(QStringLiteral("keine gültige ganze Zahl"));
                throw EDatabaseError(QStringLiteral("'%1' hat zu viele Nachkommastellen für das Feld '%2': höchstens %3")
                                         .arg(text, fieldName_, QString::number(scale_)));
            }
            const int wholeDigits = std::max(0, precision_ - scale_);
            qsizetype first = 0;
            while (first < whole.size() && whole[first] == u'0')
                ++first;
            if (whole.size() - first > wholeDigits) {
                QString high = wholeDigits > 0 ? QString(wholeDigits, u'9') : QStringLiteral("0");
                if (scale_ > 0)
                    high += point + QString(scale_, u'9');
                return outOfRange(t, u'-' + high, high);
            }
            return decimal();
        }
        return typed;
    }
    case ftGuid: {
        static const QRegularExpression guid(QRegularExpression::anchoredPattern(
            QStringLiteral("(\\{%1\\}|%1)").arg(QStringLiteral("[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}"))));
        if (!guid.match(t).hasMatch())
            return refuse(QStringLiteral("keine gültige GUID"));
        return Value::text(t);
    }
    case ftBoolean: {
        const QString l = t.toLower();
        if (l == u"wahr" || l == u"true" || l == u"ja" || l == u"1")
            return Value::integer(1);
        if (l == u"falsch" || l == u"false" || l == u"nein" || l == u"0")
            return Value::integer(0);
        return refuse(QStringLiteral("kein gültiger Wahrheitswert"));
    }
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
        return ParseDateTime(t);
    default:
        return Value::text(text);
    }
}

Value TField::ParseDateTime(const QString &text) const
{
    const DateTimeParts parts = type_ == ftDate ? DateTimeParts::Date
        : type_ == ftTime                       ? DateTimeParts::Time
                                                : DateTimeParts::DateAndTime;
    std::optional<DateTimeText> typed = readTypedDateTime(text, parts);
    if (!typed)
        throw EDatabaseError(QStringLiteral("'%1' ist %2 für das Feld '%3'")
                                 .arg(text, type_ == ftTime ? QStringLiteral("keine gültige Uhrzeit")
                                                            : QStringLiteral("kein gültiges Datum"),
                                      fieldName_));
    const QDate first(1, 1, 1), last(9999, 12, 31);
    if (typed->date.isValid() && (typed->date < first || typed->date > last))
        throw EDatabaseError(QStringLiteral("%1 liegt außerhalb des Bereichs des Felds '%2' (%3 bis %4)")
                                 .arg(text, fieldName_, QLocale().toString(first, shownDateFormat()),
                                      QLocale().toString(last, shownDateFormat())));
    const Value held = AsValue();
    if (held.type() == Value::Type::Text) {
        if (const std::optional<DateTimeText> was = readStoredDateTime(held.toText())) {
            // What the field does not show stays as it was.
            if (!typed->date.isValid())
                typed->date = was->date;
            if (!typed->time.isValid())
                typed->time = was->time, typed->fraction = was->fraction;
            if (typed->sameInstant(*was))
                return held;
            typed->separator = was->separator;
            typed->zone = was->zone;
        }
    }
    return Value::text(typed->stored());
}

bool TField::IsValidChar(QChar c) const
{
    const bool number = IsAsciiDigit(c) || c == u'+' || c == u'-';
    switch (type_) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        return number;
    case ftCurrency: case ftBCD:
        return number || IsDecimalSeparator(c);
    case ftFloat:
        return number || IsDecimalSeparator(c) || c == u'e' || c == u'E';
    default:
        return true;
    }
}
