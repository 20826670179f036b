/*
 * Converts a column's values between stored form, shown text and typed text. Reads take the data
 * set's current row (AsValue) or a bookmarked one (ValueAt), and the text forms then go through
 * FormatValue. Writes go the other way: SetText has ParseText make a Value for the field's type,
 * and SetAsValue hands it to the data set. The field itself holds no value, only its description,
 * dataSet_ and column_, so a write without a data set or with a negative column_ throws
 * EDatabaseError.
 */
#include "data/TField.h"

#include "data/DateTimeText.h"
#include "data/FieldTextParser.h"
#include "data/TDataSet.h"
#include "data/client/Exception.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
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
    // The old data set is left before the new one is joined. Passing the same data set again
    // therefore removes the field and adds it anew, which puts it at the end of the declared
    // fields.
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
    // Text is returned as stored, without FormatValue: a ftBCD value "12.50" stays "12.50" here,
    // while EditText gives "12,50" under a German locale.
    if (v.type() == Value::Type::Text)
        return v.toText();
    return FormatValue(v, false);
}

qint64 TField::AsLargeInt() const
{
    const Value v = AsValue();
    switch (v.type()) {
    case Value::Type::Integer: return v.toInteger();
    // The cast cuts off the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    case Value::Type::Real: return qint64(v.toReal());
    // Text must be a whole number to count: "12.50" gives 0 here, while AsFloat reads 12.5 from
    // it.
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
    // QChar::isDigit would also accept the digits of other scripts.
    return c >= u'0' && c <= u'9';
}

QLocale UserLocale()
{
    QLocale locale;
    // Without this, 1234.5 would come out as "1.234,5" under a German locale instead of "1234,5".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// The shortest text that reads back as the same number: writing back what
// an edit showed changes nothing.
QString FormatNumber(double v)
{
    return UserLocale().toString(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString TField::FormatValue(const Value &v, bool display) const
{
    // Decided by the field's type before the value's, so a null memo still shows its type name.
    // For editing, a value that isn't text, such as a blob, gives the empty string.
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
    QString text = v.toText();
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
        QString date = dt->date.isValid() ? QLocale().toString(dt->date, shownDateFormat()) : QString();
        if (type_ == ftDate && dt->date.isValid())
            return date;
        // A ftDateTime or ftTimeStamp at exactly midnight shows the date alone; any fraction of a
        // second brings the time back. A ftTime field skips that test, so midnight is still shown
        // as a time.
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
    const TypedText typed{text, text.trimmed(), fieldName_};
    // Text and memo types come before the empty check below, so an empty input stays a text
    // instead of becoming NULL. Memo text is also kept with its outer blanks.
    if (IsTextType(type_))
        return ParseString(typed, size_);
    if (IsLongDataType(type_))
        return Value::text(text);
    // Tested on the trimmed text, so an input of blanks alone also writes NULL.
    if (typed.trimmed.isEmpty())
        return Value();
    switch (type_) {
    case ftSmallint: return ParseWholeNumber(typed, -32768, 32767);
    case ftWord: return ParseWholeNumber(typed, 0, 65535);
    case ftInteger:
    case ftAutoInc:
        return ParseWholeNumber(typed, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case ftLargeint:
        return ParseWholeNumber(typed, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    case ftFloat: return ParseFloat(typed);
    case ftCurrency:
    case ftBCD: return ParseDecimal(typed, precision_, scale_, AsValue());
    case ftGuid: return ParseGuid(typed);
    case ftBoolean: return ParseBoolean(typed);
    case ftDate: return ParseDateTime(typed, DateTimeParts::Date, AsValue());
    case ftTime: return ParseDateTime(typed, DateTimeParts::Time, AsValue());
    case ftDateTime:
    case ftTimeStamp: return ParseDateTime(typed, DateTimeParts::DateAndTime, AsValue());
    default: return Value::text(text);
    }
}

bool TField::IsValidChar(QChar c) const
{
    // Judges one character without its position: "1-2" passes character by character, and whether
    // the whole is a number is left to ParseText.
    const bool number = IsAsciiDigit(c) || c == u'+' || c == u'-';
    switch (type_) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        return number;
    case ftCurrency:
    case ftBCD: return number || IsDecimalSeparator(c);
    case ftFloat: return number || IsDecimalSeparator(c) || c == u'e' || c == u'E';
    default:
        return true;
    }
}
