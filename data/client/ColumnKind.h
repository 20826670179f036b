#pragma once

// Column kinds as database clients report them, numbered as ADO's data type
// codes so that a client for any database speaks the same vocabulary.
enum class ColumnKind : int {
    Empty = 0,
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    BSTR = 8,
    IDispatch = 9,
    Error = 10,
    Boolean = 11,
    Variant = 12,
    IUnknown = 13,
    Decimal = 14,
    TinyInt = 16,
    UnsignedTinyInt = 17,
    UnsignedSmallInt = 18,
    UnsignedInt = 19,
    BigInt = 20,
    UnsignedBigInt = 21,
    FileTime = 64,
    GUID = 72,
    Binary = 128,
    Char = 129,
    WChar = 130,
    Numeric = 131,
    DBDate = 133,
    DBTime = 134,
    DBTimeStamp = 135,
    Chapter = 136,
    DBFileTime = 137,
    PropVariant = 138,
    VarNumeric = 139,
    VarChar = 200,
    LongVarChar = 201,
    VarWChar = 202,
    LongVarWChar = 203,
    VarBinary = 204,
    LongVarBinary = 205,
};

// Whether a column of this kind holds text (compared under a collation).
inline bool isTextKind(ColumnKind k)
{
    return k == ColumnKind::Char || k == ColumnKind::WChar || k == ColumnKind::VarChar || k == ColumnKind::VarWChar
        || k == ColumnKind::LongVarChar || k == ColumnKind::LongVarWChar;
}

// Whether a column of this kind holds exact decimals, carried as decimal
// text (DecimalText.h).
inline bool isDecimalKind(ColumnKind k)
{
    return k == ColumnKind::Decimal || k == ColumnKind::Numeric || k == ColumnKind::VarNumeric
        || k == ColumnKind::Currency;
}
