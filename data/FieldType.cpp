/*
 * Maps the column kinds a client reports to field types and answers questions about those types:
 * their display name, and whether they are text, long data or numbers. The functions are plain
 * lookups that share no state.
 */
#include "data/FieldType.h"

QString FieldTypeName(TFieldType type)
{
    // Indexed by the enumerator's value, so the order must follow TFieldType exactly: ftLargeint
    // is 24 and names[24] is "LargeInt".
    static const char *const names[] = {
        "Unknown", "String", "SmallInt", "Integer", "Word", "Boolean", "Float", "Currency", "BCD",
        "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic",
        "FmtMemo", "ParadoxOle", "DBaseOle", "TypedBinary", "FixedChar", "WideString", "LargeInt",
        "DataSet", "OraBlob", "OraClob", "Variant", "Interface", "Dispatch", "Guid", "TimeStamp",
    };
    // Catches a missing or surplus name, but not two swapped ones, and counts on ftTimeStamp
    // staying the last enumerator.
    static_assert(std::size(names) == ftTimeStamp + 1);
    return QString::fromLatin1(names[type]);
}

std::optional<TFieldType> FieldTypeForColumn(const ColumnDescription &column)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a new kind; without a case it would end in nullopt.
    switch (column.kind) {
    case ColumnKind::VarChar: return ftString;
    case ColumnKind::Char: return ftFixedChar;
    case ColumnKind::BSTR:
    case ColumnKind::WChar:
    case ColumnKind::VarWChar: return ftWideString;
    case ColumnKind::LongVarChar:
    case ColumnKind::LongVarWChar: return ftMemo;
    case ColumnKind::TinyInt:
    case ColumnKind::SmallInt: return ftSmallint;
    case ColumnKind::UnsignedTinyInt:
    case ColumnKind::UnsignedSmallInt: return ftWord;
    case ColumnKind::Integer:
    case ColumnKind::UnsignedInt:
    case ColumnKind::Error: return column.autoIncrement ? ftAutoInc : ftInteger;
    case ColumnKind::BigInt:
    case ColumnKind::UnsignedBigInt: return ftLargeint;
    case ColumnKind::Single:
    case ColumnKind::Double: return ftFloat;
    case ColumnKind::Currency: return ftBCD;
    case ColumnKind::Numeric:
        // Nine digits reach 999999999 and fit a 32-bit integer; ten may not. Precision 9 with
        // scale 0 gives ftInteger, while precision 10, or 9 with scale 2, stays decimal.
        if (column.scale == 0 && column.precision < 10)
            return column.autoIncrement ? ftAutoInc : ftInteger;
        return ftBCD;
    case ColumnKind::Decimal:
    case ColumnKind::VarNumeric: return ftBCD;
    case ColumnKind::Boolean: return ftBoolean;
    case ColumnKind::Date:
    case ColumnKind::FileTime:
    case ColumnKind::DBTimeStamp:
    case ColumnKind::DBFileTime: return ftDateTime;
    case ColumnKind::DBDate: return ftDate;
    case ColumnKind::DBTime: return ftTime;
    case ColumnKind::Binary: return ftBytes;
    case ColumnKind::VarBinary: return ftVarBytes;
    case ColumnKind::LongVarBinary: return ftBlob;
    case ColumnKind::GUID: return ftGuid;
    case ColumnKind::Variant:
    case ColumnKind::PropVariant: return ftVariant;
    case ColumnKind::IUnknown: return ftInterface;
    case ColumnKind::IDispatch: return ftIDispatch;
    case ColumnKind::Chapter: return ftDataSet;
    case ColumnKind::Empty: break;
    }
    return std::nullopt;
}

bool IsTextType(TFieldType type)
{
    // Memos are not text here: a LongVarChar column becomes ftMemo, which only IsLongDataType
    // accepts.
    return type == ftString || type == ftFixedChar || type == ftWideString;
}

bool IsLongDataType(TFieldType type)
{
    switch (type) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary: case ftOraBlob: case ftOraClob:
        return true;
    default:
        return false;
    }
}

bool IsNumericType(TFieldType type)
{
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
    case ftFloat: case ftCurrency: case ftBCD:
        return true;
    default:
        return false;
    }
}
