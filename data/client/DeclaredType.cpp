#include "data/client/DeclaredType.h"

#include "data/client/Exception.h"

#include <QByteArray>
#include <QList>

namespace {

enum class Length {
    None,      // the row's size holds
    Sized,     // (n) is the size, 1 without it; (MAX) gives the long kind
    Decimal,   // (p, s), 18 and 0 without them
    FloatBits, // (n) up to 24 gives a single-precision number
};

struct Mapping
{
    const char *name;
    ColumnKind kind;
    int size;
    int precision;
    int scale;
    Length length;
    ColumnKind maxKind; // Length::Sized with (MAX)
};

constexpr int LongWideSize = 1073741823;
constexpr int LongSize = 2147483647;
using K = ColumnKind;

// The declarations as SQL Server's OLE DB provider reports them.
constexpr Mapping Mappings[] = {
    {"NVARCHAR", K::VarWChar, 0, 0, 0, Length::Sized, K::LongVarWChar},
    {"VARCHAR", K::VarChar, 0, 0, 0, Length::Sized, K::LongVarChar},
    {"NCHAR", K::WChar, 0, 0, 0, Length::Sized, K::Empty},
    {"CHAR", K::Char, 0, 0, 0, Length::Sized, K::Empty},
    {"NTEXT", K::LongVarWChar, LongWideSize, 0, 0, Length::None, K::Empty},
    {"TEXT", K::LongVarChar, LongSize, 0, 0, Length::None, K::Empty},
    {"BIGINT", K::BigInt, 8, 19, 0, Length::None, K::Empty},
    {"INT", K::Integer, 4, 10, 0, Length::None, K::Empty},
    {"INTEGER", K::Integer, 4, 10, 0, Length::None, K::Empty},
    {"SMALLINT", K::SmallInt, 2, 5, 0, Length::None, K::Empty},
    {"TINYINT", K::UnsignedTinyInt, 1, 3, 0, Length::None, K::Empty},
    {"BIT", K::Boolean, 2, 0, 0, Length::None, K::Empty},
    {"DECIMAL", K::Numeric, 19, 18, 0, Length::Decimal, K::Empty},
    {"NUMERIC", K::Numeric, 19, 18, 0, Length::Decimal, K::Empty},
    {"MONEY", K::Currency, 8, 19, 4, Length::None, K::Empty},
    {"SMALLMONEY", K::Currency, 4, 10, 4, Length::None, K::Empty},
    {"FLOAT", K::Double, 8, 15, 0, Length::FloatBits, K::Empty},
    {"REAL", K::Single, 4, 7, 0, Length::None, K::Empty},
    {"DATETIME", K::DBTimeStamp, 16, 23, 3, Length::None, K::Empty},
    {"SMALLDATETIME", K::DBTimeStamp, 16, 16, 0, Length::None, K::Empty},
    {"DATETIME2", K::DBTimeStamp, 16, 27, 7, Length::None, K::Empty},
    {"DATE", K::DBDate, 6, 10, 0, Length::None, K::Empty},
    {"TIME", K::DBTime, 6, 16, 7, Length::None, K::Empty},
    {"UNIQUEIDENTIFIER", K::GUID, 16, 0, 0, Length::None, K::Empty},
    {"VARBINARY", K::VarBinary, 0, 0, 0, Length::Sized, K::LongVarBinary},
    {"BINARY", K::Binary, 0, 0, 0, Length::Sized, K::Empty},
    {"IMAGE", K::LongVarBinary, LongSize, 0, 0, Length::None, K::Empty},
};

// Every kind but the variable-length texts and binaries has a fixed length.
DeclaredType withLength(DeclaredType t)
{
    switch (t.kind) {
    case K::VarChar:
    case K::VarWChar:
    case K::LongVarChar:
    case K::LongVarWChar:
    case K::VarBinary:
    case K::LongVarBinary: t.fixedLength = false; break;
    default: t.fixedLength = true;
    }
    return t;
}

// SQLite's own reading of a name it does not know, in the order of its
// affinity rules.
DeclaredType byAffinity(const QByteArray &name)
{
    if (name.contains("INT"))
        return {K::BigInt, 8, 19, 0};
    if (name.contains("CHAR") || name.contains("CLOB") || name.contains("TEXT"))
        return {K::LongVarWChar, LongWideSize, 0, 0};
    if (name.contains("BLOB"))
        return {K::LongVarBinary, LongSize, 0, 0};
    // REAL and NUMERIC affinity: whatever number is stored, held without loss.
    return {K::Double, 8, 15, 0};
}

// The i-th number in the parentheses, the fallback without one; -1 for a
// number no column can have (not whole, beyond 32 bits), which the limits
// below refuse.
int argument(const QList<QByteArray> &args, int i, int fallback)
{
    if (i >= args.size() || args[i].isEmpty())
        return fallback;
    bool ok = false;
    const int v = args[i].toInt(&ok);
    return ok ? v : -1;
}

// What a database allows: SQL Server's limits, which the others share or
// exceed. A padding to a billion decimals, or a size below one, would make
// every value of the column wrong.
void checkLimits(const DeclaredType &t, const Mapping &m, QByteArrayView declaration, const QString &column)
{
    const QString declared = QString::fromUtf8(declaration).trimmed();
    auto refuse = [&](const QString &rule) {
        throw EDatabaseError(QStringLiteral("Die Spalte '%1' ist als %2 deklariert; %3").arg(column, declared, rule));
    };
    switch (m.length) {
    case Length::None: break;
    case Length::Sized:
        if (t.size < 1)
            refuse(QStringLiteral("ihre Größe muss mindestens 1 sein"));
        break;
    case Length::Decimal:
        if (t.precision < 1 || t.precision > 38)
            refuse(QStringLiteral("die Genauigkeit muss zwischen 1 und 38 liegen"));
        if (t.scale < 0 || t.scale > t.precision)
            refuse(QStringLiteral("die Nachkommastellen müssen zwischen 0 und der Genauigkeit (%1) liegen")
                       .arg(t.precision));
        break;
    case Length::FloatBits: break;
    }
}

} // namespace

DeclaredType declaredType(QByteArrayView declaration, const QString &column)
{
    const QByteArray text = declaration.toByteArray().trimmed().toUpper();
    if (text.isEmpty())
        return {};
    const qsizetype open = text.indexOf('(');
    const QByteArray name = (open < 0 ? text : text.first(open)).simplified();
    QList<QByteArray> args;
    if (open >= 0) {
        const qsizetype close = text.indexOf(')', open);
        for (const QByteArray &arg : text.mid(open + 1, close < 0 ? -1 : close - open - 1).split(','))
            args.append(arg.trimmed());
    }

    for (const Mapping &m : Mappings) {
        if (name != m.name)
            continue;
        DeclaredType t{m.kind, m.size, m.precision, m.scale};
        switch (m.length) {
        case Length::None: break;
        case Length::Sized:
            if (!args.isEmpty() && args[0] == "MAX" && m.maxKind != K::Empty)
                return withLength({m.maxKind, m.maxKind == K::LongVarWChar ? LongWideSize : LongSize});
            t.size = argument(args, 0, 1);
            break;
        case Length::Decimal:
            t.precision = argument(args, 0, 18);
            t.scale = argument(args, 1, 0);
            break;
        case Length::FloatBits: {
            const int bits = argument(args, 0, 53);
            if (bits < 1 || bits > 53)
                throw EDatabaseError(QStringLiteral("Die Spalte '%1' ist als %2 deklariert; die Zahl der Bits muss"
                                                    " zwischen 1 und 53 liegen")
                                         .arg(column, QString::fromUtf8(declaration).trimmed()));
            if (bits <= 24)
                return withLength({K::Single, 4, 7});
            break;
        }
        }
        checkLimits(t, m, declaration, column);
        return withLength(t);
    }
    return withLength(byAffinity(name));
}
