#pragma once

#include "data/client/ColumnDescription.h"

#include <QString>
#include <optional>

// The types a field can have. A client reports column kinds; the data set
// turns each into one of these when it opens.
enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
    ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftFixedChar, ftWideString, ftLargeint,
    ftDataSet, ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp,
};

// The name the type-mismatch message shows ("LargeInt", "WideString", ...).
QString FieldTypeName(TFieldType type);

// The field type for a result column; none for a kind that no field can hold
// (the column is then left out).
std::optional<TFieldType> FieldTypeForColumn(const ColumnDescription &column);

bool IsTextType(TFieldType type);    // ftString, ftFixedChar, ftWideString
bool IsLongDataType(TFieldType type); // memo and blob types
bool IsNumericType(TFieldType type);  // whole numbers, BCD, float, currency
