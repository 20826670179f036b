#include "data/odbc/OdbcResultReader.h"

#include "data/client/Exception.h"
#include "data/odbc/OdbcColumnKind.h"
#include "data/odbc/OdbcDriverManager.h"
#include "data/odbc/OdbcError.h"
#include "data/odbc/OdbcStatement.h"

#include <QStringEncoder>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// How a column's values are read and stored.
enum class Read : quint8 { Skip, Integer, Real, Decimal, Timestamp, Date, Time, Guid, Text, Binary };

struct Plan
{
    Read read = Read::Skip;
    SQLSMALLINT cType = 0;
    bool isLong = false;    // no buffer holds every value: those that don't fit are read by parts
    bool bound = false;     // read in the row arrays
    int scale = 0;          // Decimal: fraction digits to show at least
    SQLLEN elementBytes = 0;
    std::vector<char> buffer;
    std::vector<SQLLEN> indicator;
};

// Text and binaries longer than this are long; SQL Server's longest sized
// texts (8000 bytes) stay below it.
constexpr SQLULEN LongThreshold = 8000;
// A long column's bound buffer: most delivery terms, notes and the like fit
// in it; a longer value is read again by parts.
constexpr SQLLEN LongTextUnits = 1024;
constexpr SQLLEN LongBinaryBytes = 4096;
// What one block of bound rows may take.
constexpr SQLLEN BlockBytes = SQLLEN(4) * 1024 * 1024;
constexpr SQLULEN MaxBlockRows = 1024;
constexpr SQLLEN PartBytes = SQLLEN(32) * 1024;

SQLLEN roundUp8(SQLLEN n) { return (n + 7) & ~SQLLEN(7); }

QString wide(const SQLWCHAR *text)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text));
}

bool isText(ColumnKind k)
{
    return k == ColumnKind::Char || k == ColumnKind::WChar || k == ColumnKind::VarChar
           || k == ColumnKind::VarWChar || k == ColumnKind::LongVarChar || k == ColumnKind::LongVarWChar;
}

bool isBinary(ColumnKind k)
{
    return k == ColumnKind::Binary || k == ColumnKind::VarBinary || k == ColumnKind::LongVarBinary;
}

// The defined size of a kind of fixed length, in bytes, as SQL Server's
// provider reports it.
int fixedSize(ColumnKind k)
{
    switch (k) {
    case ColumnKind::BigInt: case ColumnKind::Double: return 8;
    case ColumnKind::Integer: case ColumnKind::Single: return 4;
    case ColumnKind::SmallInt: case ColumnKind::Boolean: return 2;
    case ColumnKind::TinyInt: case ColumnKind::UnsignedTinyInt: return 1;
    case ColumnKind::Numeric: return 19;
    case ColumnKind::DBTimeStamp: case ColumnKind::GUID: return 16;
    case ColumnKind::DBDate: case ColumnKind::DBTime: return 6;
    default: return 0;
    }
}

class Reader
{
public:
    Reader(const OdbcStatement &statement, const OdbcReadOptions &options)
        : st_(statement), api_(statement.api()), h_(statement.handle()), options_(options)
    {
    }

    std::unique_ptr<ResultSet> read();

private:
    ColumnDescription describe(SQLUSMALLINT column, QString &typeName);
    Plan plan(const ColumnDescription &c) const;
    void fetchAll(RowStore &rows);
    void putBound(RowStore &rows, int column, SQLULEN row);
    void putUnbound(RowStore &rows, int column);
    void put(RowStore &rows, const Plan &p, const char *data, SQLLEN bytes);
    bool readWhole(SQLUSMALLINT column, SQLSMALLINT cType);
    void position(SQLULEN row);
    [[noreturn]] void tooLong(int column) const;

    const OdbcStatement &st_;
    const OdbcDriverManager &api_;
    SQLHSTMT h_;
    OdbcReadOptions options_;
    std::vector<ColumnDescription> columns_;
    std::vector<Plan> plans_;
    bool blocks_ = false;
    bool recoverable_ = false; // a value longer than its buffer can be read again
    SQLULEN positioned_ = 0;   // row of the block the cursor stands on, from 1
    std::vector<char> whole_;  // one value read by parts
    std::size_t wholeSize_ = 0;
    std::vector<char> utf8_;
    QStringEncoder encoder_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};

ColumnDescription Reader::describe(SQLUSMALLINT column, QString &typeName)
{
    SQLWCHAR name[512] = {};
    SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    st_.check(api_.SQLDescribeColW(h_, column, name, SQLSMALLINT(std::size(name)), &nameLength, &sqlType,
                                   &size, &digits, &nullable));
    // Attributes a driver may not know are taken as unknown.
    auto number = [&](SQLUSMALLINT field, SQLLEN unknown) {
        SQLLEN value = unknown;
        return SQL_SUCCEEDED(api_.SQLColAttributeW(h_, column, field, nullptr, 0, nullptr, &value)) ? value : unknown;
    };
    auto text = [&](SQLUSMALLINT field) {
        SQLWCHAR value[512] = {};
        SQLSMALLINT length = 0;
        return SQL_SUCCEEDED(api_.SQLColAttributeW(h_, column, field, value, SQLSMALLINT(sizeof value - sizeof(SQLWCHAR)),
                                                   &length, nullptr))
                   ? wide(value)
                   : QString();
    };

    ColumnDescription c;
    c.name = wide(name);
    c.kind = odbcColumnKind(sqlType, number(SQL_DESC_UNSIGNED, SQL_TRUE) == SQL_FALSE);
    const int clampedSize = int(std::min<SQLULEN>(size, SQLULEN(INT_MAX)));
    if (isText(c.kind) || isBinary(c.kind)) {
        c.size = clampedSize;
    } else {
        c.size = fixedSize(c.kind);
        c.precision = clampedSize;
    }
    if (isDecimalKind(c.kind) || c.kind == ColumnKind::DBTimeStamp || c.kind == ColumnKind::DBTime)
        c.scale = digits;
    c.fixedLength = !(c.kind == ColumnKind::VarChar || c.kind == ColumnKind::VarWChar
                      || c.kind == ColumnKind::LongVarChar || c.kind == ColumnKind::LongVarWChar
                      || c.kind == ColumnKind::VarBinary || c.kind == ColumnKind::LongVarBinary);
    switch (number(SQL_DESC_UPDATABLE, SQL_ATTR_READWRITE_UNKNOWN)) {
    case SQL_ATTR_WRITE: c.updatable = true; break;
    case SQL_ATTR_READONLY: break;
    default: c.updatabilityUnknown = true;
    }
    c.autoIncrement = number(SQL_DESC_AUTO_UNIQUE_VALUE, SQL_FALSE) == SQL_TRUE;
    typeName = text(SQL_DESC_TYPE_NAME);
    c.baseTable = text(SQL_DESC_BASE_TABLE_NAME);
    if (c.baseTable.isEmpty()) {
        // An expression: nothing to write it back to.
        c.updatable = c.updatabilityUnknown = false;
    } else {
        c.baseSchema = text(SQL_DESC_SCHEMA_NAME);
        c.baseColumn = text(SQL_DESC_BASE_COLUMN_NAME);
    }
    return c;
}

Plan Reader::plan(const ColumnDescription &c) const
{
    Plan plan;
    // The driver's column size: characters or bytes, a number's digits.
    const auto size = SQLULEN(isText(c.kind) || isBinary(c.kind) ? c.size : c.precision);
    const bool asText = options_.storedText
        && (c.kind == ColumnKind::DBTimeStamp || c.kind == ColumnKind::DBDate || c.kind == ColumnKind::DBTime
            || c.kind == ColumnKind::GUID);
    if (asText) {
        // Room for any time stamp or GUID as text.
        plan.read = Read::Text, plan.cType = SQL_C_WCHAR, plan.elementBytes = 64 * SQLLEN(sizeof(SQLWCHAR));
        return plan;
    }
    if (isDecimalKind(c.kind)) {
        // Sign, leading zero, point and terminator beside the digits.
        plan.read = Read::Decimal, plan.cType = SQL_C_CHAR;
        plan.elementBytes = roundUp8(SQLLEN(std::max<SQLULEN>(size, 1)) + 4);
        plan.scale = c.scale;
        return plan;
    }
    switch (c.kind) {
    case ColumnKind::Empty:
        plan.read = Read::Skip;
        break;
    case ColumnKind::BigInt: case ColumnKind::Integer: case ColumnKind::SmallInt: case ColumnKind::TinyInt:
    case ColumnKind::UnsignedTinyInt: case ColumnKind::Boolean:
        plan.read = Read::Integer, plan.cType = SQL_C_SBIGINT, plan.elementBytes = sizeof(SQLBIGINT);
        break;
    case ColumnKind::Double: case ColumnKind::Single:
        plan.read = Read::Real, plan.cType = SQL_C_DOUBLE, plan.elementBytes = sizeof(SQLDOUBLE);
        break;
    case ColumnKind::DBTimeStamp:
        plan.read = Read::Timestamp, plan.cType = SQL_C_TYPE_TIMESTAMP, plan.elementBytes = sizeof(SQL_TIMESTAMP_STRUCT);
        break;
    case ColumnKind::DBDate:
        plan.read = Read::Date, plan.cType = SQL_C_TYPE_DATE, plan.elementBytes = sizeof(SQL_DATE_STRUCT);
        break;
    case ColumnKind::DBTime:
        // As a time stamp: a time's fraction of a second is kept.
        plan.read = Read::Time, plan.cType = SQL_C_TYPE_TIMESTAMP, plan.elementBytes = sizeof(SQL_TIMESTAMP_STRUCT);
        break;
    case ColumnKind::GUID:
        plan.read = Read::Guid, plan.cType = SQL_C_GUID, plan.elementBytes = sizeof(SQLGUID);
        break;
    default:
        if (isText(c.kind)) {
            plan.read = Read::Text, plan.cType = SQL_C_WCHAR;
            plan.isLong = c.kind == ColumnKind::LongVarChar || c.kind == ColumnKind::LongVarWChar || size == 0
                          || size > LongThreshold / 2;
            // Drivers that count characters may need two UTF-16 units for one.
            plan.elementBytes = (plan.isLong ? LongTextUnits + 1 : SQLLEN(2 * size + 1)) * SQLLEN(sizeof(SQLWCHAR));
        } else {
            plan.read = Read::Binary, plan.cType = SQL_C_BINARY;
            plan.isLong = c.kind == ColumnKind::LongVarBinary || size == 0 || size > LongThreshold;
            plan.elementBytes = plan.isLong ? LongBinaryBytes : SQLLEN(size);
        }
    }
    plan.elementBytes = roundUp8(plan.elementBytes);
    return plan;
}

std::unique_ptr<ResultSet> Reader::read()
{
    SQLSMALLINT count = 0;
    st_.check(api_.SQLNumResultCols(h_, &count));
    QStringList typeNames;
    for (SQLSMALLINT i = 0; i < count; ++i)
        columns_.push_back(describe(SQLUSMALLINT(i + 1), typeNames.emplace_back()));
    if (options_.correctColumns)
        options_.correctColumns(columns_, typeNames);
    for (const ColumnDescription &c : columns_)
        plans_.push_back(plan(c));

    auto result = std::make_unique<ResultSet>(columns_);
    fetchAll(result->rows);
    st_.check(api_.SQLFreeStmt(h_, SQL_CLOSE));
    st_.check(api_.SQLFreeStmt(h_, SQL_UNBIND));
    return result;
}

void Reader::fetchAll(RowStore &rows)
{
    const SQLUINTEGER gd = options_.getDataExtensions;
    const bool blockGetData = (gd & SQL_GD_BLOCK) && (gd & SQL_GD_BOUND) && (gd & SQL_GD_ANY_COLUMN)
                              && (gd & SQL_GD_ANY_ORDER);
    const bool hasLong = std::any_of(plans_.begin(), plans_.end(), [](const Plan &p) { return p.isLong; });
    blocks_ = blockGetData || (!hasLong && options_.sizesEnforced);
    recoverable_ = blocks_ ? blockGetData
                           : (gd & SQL_GD_BOUND) && (gd & SQL_GD_ANY_COLUMN) && (gd & SQL_GD_ANY_ORDER);

    // Where a value that does not fit can be read again, every column is
    // bound, long ones too. Else long columns are read by parts; row by row,
    // a driver that reads only the columns after the bound ones gets bound
    // columns up to the first long one.
    bool bindable = true;
    SQLLEN rowBytes = 0;
    for (Plan &p : plans_) {
        if (p.isLong && !recoverable_ && !blocks_ && !(gd & SQL_GD_ANY_COLUMN))
            bindable = false;
        p.bound = bindable && p.read != Read::Skip && (!p.isLong || recoverable_);
        if (p.bound)
            rowBytes += p.elementBytes + SQLLEN(sizeof(SQLLEN));
    }
    // A power of two, so that a driver fetching a multiple of it at a time
    // (PostgreSQL's) never needs a short fetch to fill a block.
    SQLULEN blockRows = 1;
    if (blocks_)
        while (blockRows < MaxBlockRows && SQLLEN(2 * blockRows) * rowBytes <= BlockBytes)
            blockRows *= 2;

    for (std::size_t i = 0; i < plans_.size(); ++i) {
        Plan &p = plans_[i];
        if (p.read == Read::Skip)
            continue;
        p.buffer.resize(std::size_t(p.elementBytes) * (p.bound ? blockRows : 1));
        p.indicator.resize(p.bound ? blockRows : 1);
        if (p.bound)
            st_.check(api_.SQLBindCol(h_, SQLUSMALLINT(i + 1), p.cType, p.buffer.data(), p.elementBytes,
                                      p.indicator.data()));
    }

    SQLULEN fetched = 0;
    std::vector<SQLUSMALLINT> status(blockRows, SQL_ROW_SUCCESS);
    if (blockRows > 1) {
        st_.check(api_.SQLSetStmtAttrW(h_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(blockRows), 0));
        st_.check(api_.SQLSetStmtAttrW(h_, SQL_ATTR_ROW_STATUS_PTR, status.data(), 0));
    }
    st_.check(api_.SQLSetStmtAttrW(h_, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));

    const int n = int(plans_.size());
    qint64 read = 0;
    while (st_.check(api_.SQLFetch(h_)) != SQL_NO_DATA) {
        positioned_ = 0;
        for (SQLULEN r = 0; r < fetched; ++r) {
            if (status[r] == SQL_ROW_ERROR)
                throw odbcError(api_, SQL_HANDLE_STMT, h_, SQL_ERROR);
            for (int c = 0; c < n; ++c) {
                const Plan &p = plans_[c];
                if (p.read == Read::Skip) {
                    rows.putNull();
                } else if (p.bound) {
                    putBound(rows, c, r);
                } else {
                    position(r + 1);
                    putUnbound(rows, c);
                }
            }
            rows.finishRow();
        }
        read += qint64(fetched);
        if (options_.readTick)
            options_.readTick(read);
    }
}

void Reader::position(SQLULEN row)
{
    if (!blocks_ || positioned_ == row)
        return;
    st_.check(api_.SQLSetPos(h_, SQLSETPOSIROW(row), SQL_POSITION, SQL_LOCK_NO_CHANGE));
    positioned_ = row;
}

void Reader::tooLong(int column) const
{
    throw EDatabaseError(QStringLiteral("Der Wert der Spalte '%1' ist länger, als der Treiber angibt")
                             .arg(columns_[column].name));
}

void Reader::putBound(RowStore &rows, int column, SQLULEN row)
{
    const Plan &p = plans_[column];
    const SQLLEN ind = p.indicator[row];
    if (ind == SQL_NULL_DATA) {
        rows.putNull();
        return;
    }
    const SQLLEN room = p.elementBytes - (p.read == Read::Text ? SQLLEN(sizeof(SQLWCHAR))
                                          : p.read == Read::Decimal ? 1 : 0);
    const bool variable = p.read == Read::Text || p.read == Read::Decimal || p.read == Read::Binary;
    if (variable && (ind == SQL_NO_TOTAL || ind > room)) {
        if (!recoverable_)
            tooLong(column);
        position(row + 1);
        if (!readWhole(SQLUSMALLINT(column + 1), p.cType))
            rows.putNull();
        else
            put(rows, p, whole_.data(), SQLLEN(wholeSize_));
        return;
    }
    put(rows, p, p.buffer.data() + std::size_t(p.elementBytes) * row, ind);
}

void Reader::putUnbound(RowStore &rows, int column)
{
    Plan &p = plans_[column];
    const auto number = SQLUSMALLINT(column + 1);
    if (p.read == Read::Text || p.read == Read::Binary || p.read == Read::Decimal) {
        if (readWhole(number, p.cType))
            put(rows, p, whole_.data(), SQLLEN(wholeSize_));
        else
            rows.putNull();
        return;
    }
    SQLLEN ind = 0;
    st_.check(api_.SQLGetData(h_, number, p.cType, p.buffer.data(), p.elementBytes, &ind));
    if (ind == SQL_NULL_DATA)
        rows.putNull();
    else
        put(rows, p, p.buffer.data(), ind);
}

// The whole value of a column of the current row into whole_ (its first
// wholeSize_ bytes), by parts; false for NULL. The buffer only grows, so that
// reading a value costs no clearing of memory.
bool Reader::readWhole(SQLUSMALLINT column, SQLSMALLINT cType)
{
    const SQLLEN terminator = cType == SQL_C_WCHAR ? SQLLEN(sizeof(SQLWCHAR)) : cType == SQL_C_CHAR ? 1 : 0;
    wholeSize_ = 0;
    SQLLEN part = PartBytes;
    for (;;) {
        if (whole_.size() < wholeSize_ + std::size_t(part))
            whole_.resize(wholeSize_ + std::size_t(part));
        SQLLEN ind = 0;
        const SQLRETURN rc = st_.check(api_.SQLGetData(h_, column, cType, whole_.data() + wholeSize_, part, &ind));
        if (rc == SQL_NO_DATA)
            return true;
        if (ind == SQL_NULL_DATA)
            return false;
        if (ind != SQL_NO_TOTAL && ind <= part - terminator) {
            wholeSize_ += std::size_t(ind);
            return true;
        }
        // More follows: ind is what was left before this part, if known.
        wholeSize_ += std::size_t(part - terminator);
        if (ind != SQL_NO_TOTAL)
            part = std::max(part, ind - (part - terminator) + terminator);
    }
}

// A number in exponent form ("2.5e+15", "1.0e-10", as SQLite's driver
// gives a large or small one) written out: "2500000000000000",
// "0.00000000010".
void plainDecimal(std::vector<char> &text)
{
    const auto e = std::find_if(text.begin(), text.end(), [](char c) { return c == 'e' || c == 'E'; });
    if (e == text.end())
        return;
    const int exponent = std::atoi(std::string(e + 1, text.end()).c_str());
    std::string sign, digits;
    int point = -1; // digits before the point
    for (auto c = text.begin(); c != e; ++c) {
        if (*c == '-')
            sign = "-";
        else if (*c == '.')
            point = int(digits.size());
        else if (*c >= '0' && *c <= '9')
            digits += *c;
    }
    if (point < 0)
        point = int(digits.size());
    point += exponent;
    if (point <= 0) {
        digits.insert(0, std::size_t(1 - point), '0');
        point = 1;
    } else if (point > int(digits.size())) {
        digits.append(std::size_t(point) - digits.size(), '0');
    }
    std::string out = sign + digits.substr(0, std::size_t(point));
    if (std::size_t(point) < digits.size())
        out += '.' + digits.substr(std::size_t(point));
    text.assign(out.begin(), out.end());
}

// A decimal with the C library's decimal point ("19,90": PostgreSQL's driver
// writes numbers in the locale that the program set, as Qt sets the user's)
// in the database's form, "19.90". A driver that writes "." keeps it.
void pointDecimal(std::vector<char> &text)
{
    const std::string_view point = std::localeconv()->decimal_point;
    if (point.empty() || point == ".")
        return;
    if (std::find(text.begin(), text.end(), '.') != text.end())
        return;
    const auto at = std::search(text.begin(), text.end(), point.begin(), point.end());
    if (at == text.end())
        return;
    *at = '.';
    text.erase(at + 1, at + std::ptrdiff_t(point.size()));
}

char *digits(char *out, unsigned value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// ".fffffffff" without its trailing zeros; nothing for a whole second.
char *fraction(char *out, SQLUINTEGER nanoseconds)
{
    if (nanoseconds == 0)
        return out;
    *out++ = '.';
    char *end = digits(out, nanoseconds, 9);
    while (end[-1] == '0')
        --end;
    return end;
}

void Reader::put(RowStore &rows, const Plan &p, const char *data, SQLLEN bytes)
{
    const Read read = p.read;
    char text[64];
    char *end = text;
    switch (read) {
    case Read::Skip:
        rows.putNull();
        return;
    case Read::Integer: {
        SQLBIGINT v;
        std::memcpy(&v, data, sizeof v);
        rows.putInteger(v);
        return;
    }
    case Read::Real: {
        SQLDOUBLE v;
        std::memcpy(&v, data, sizeof v);
        rows.putReal(v);
        return;
    }
    case Read::Decimal: {
        // Drivers may leave out the zero before the point (".5", "-.5").
        const char *start = data;
        const char *stop = data + bytes;
        while (start < stop && *start == ' ')
            ++start;
        while (stop > start && stop[-1] == ' ')
            --stop;
        utf8_.assign(start, stop);
        pointDecimal(utf8_);
        const std::size_t sign = !utf8_.empty() && utf8_[0] == '-' ? 1 : 0;
        if (utf8_.size() > sign && utf8_[sign] == '.')
            utf8_.insert(utf8_.begin() + std::ptrdiff_t(sign), '0');
        plainDecimal(utf8_);
        // At least the column's fraction digits ("12.50", as the server
        // shows it), where a driver gives fewer (SQLite's: "12.5").
        if (p.scale > 0) {
            const auto point = std::find(utf8_.begin(), utf8_.end(), '.');
            const auto digits = point == utf8_.end() ? 0 : std::ptrdiff_t(utf8_.end() - point - 1);
            if (point == utf8_.end())
                utf8_.push_back('.');
            utf8_.insert(utf8_.end(), std::size_t(std::max<std::ptrdiff_t>(0, p.scale - digits)), '0');
        }
        rows.putText(utf8_.data(), qsizetype(utf8_.size()));
        return;
    }
    case Read::Timestamp:
    case Read::Time: {
        SQL_TIMESTAMP_STRUCT t;
        std::memcpy(&t, data, sizeof t);
        if (read == Read::Timestamp) {
            end = digits(end, unsigned(t.year), 4);
            *end++ = '-';
            end = digits(end, t.month, 2);
            *end++ = '-';
            end = digits(end, t.day, 2);
            *end++ = ' ';
        }
        end = digits(end, t.hour, 2);
        *end++ = ':';
        end = digits(end, t.minute, 2);
        *end++ = ':';
        end = digits(end, t.second, 2);
        end = fraction(end, t.fraction);
        break;
    }
    case Read::Date: {
        SQL_DATE_STRUCT d;
        std::memcpy(&d, data, sizeof d);
        end = digits(end, unsigned(d.year), 4);
        *end++ = '-';
        end = digits(end, d.month, 2);
        *end++ = '-';
        end = digits(end, d.day, 2);
        break;
    }
    case Read::Guid: {
        SQLGUID g;
        std::memcpy(&g, data, sizeof g);
        end = text + std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                                   unsigned(g.Data1), unsigned(g.Data2), unsigned(g.Data3), g.Data4[0],
                                   g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                                   g.Data4[7]);
        break;
    }
    case Read::Text: {
        const QStringView utf16(reinterpret_cast<const char16_t *>(data), qsizetype(bytes) / 2);
        utf8_.resize(std::size_t(encoder_.requiredSpace(utf16.size())));
        const char *stop = encoder_.appendToBuffer(utf8_.data(), utf16);
        rows.putText(utf8_.data(), stop - utf8_.data());
        return;
    }
    case Read::Binary:
        rows.putBlob(data, qsizetype(bytes));
        return;
    }
    rows.putText(text, end - text);
}

} // namespace

std::unique_ptr<ResultSet> readOdbcResult(const OdbcStatement &statement, const OdbcReadOptions &options)
{
    return Reader(statement, options).read();
}
