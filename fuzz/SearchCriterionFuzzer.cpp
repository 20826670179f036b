// The search criterion: any text is read or refused without a crash, and a
// criterion built from any field name, type and value reads back as the same.
#include "data/SearchCriterion.h"
#include "data/client/Exception.h"
#include "fuzz/FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

QString Text(const std::string &bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

void ReadAnyText(const QString &text)
{
    try {
        SearchCriterion::Parse(text);
    } catch (const EDatabaseError &) {
    }
}

void BuildAndReadBack(const QString &fieldName, TFieldType type, const QString &value, bool partialKey)
{
    const QString text = BuildSearchCriterion(fieldName, type, value, partialKey);
    const bool isDate = type == ftDate || type == ftTime || type == ftDateTime;
    // A bare value that starts like a delimited one reads as delimited (or
    // not at all): for a number field it matches no row either way.
    if (!IsTextType(type) && !isDate && (value.startsWith(u'\'') || value.startsWith(u'#')))
        return;
    SearchCriterion read;
    try {
        read = SearchCriterion::Parse(text);
    } catch (const EDatabaseError &) {
        require(false, "a built criterion is read", text);
    }
    require(read.fieldName == fieldName, "the field name reads back", text + QStringLiteral(" -> ") + read.fieldName);
    require(read.value == value, "the value reads back", text + QStringLiteral(" -> ") + read.value);
    const bool beginsWith = IsTextType(type) && partialKey && !value.isEmpty();
    require(read.test == (beginsWith ? SearchCriterion::Test::BeginsWith : SearchCriterion::Test::Equals),
            "the test reads back", text);
    QChar delimiter;
    if (IsTextType(type))
        delimiter = value.contains(u'\'') ? u'#' : u'\'';
    else if (isDate)
        delimiter = u'#';
    require(read.delimiter == delimiter, "the delimiter reads back", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto type = TFieldType(input.ConsumeIntegralInRange<int>(ftUnknown, ftTimeStamp));
    const bool partialKey = input.ConsumeBool();
    const QString fieldName = Text(input.ConsumeRandomLengthString(64));
    const QString value = Text(input.ConsumeRemainingBytesAsString());

    ReadAnyText(value);
    if (!fieldName.isEmpty())
        BuildAndReadBack(fieldName, type, value, partialKey);
    return 0;
}
