// What is sent to SQL Server for each kind of write and each column type, as
// text: no SQL Server runs on these machines.
#include "data/odbc/SqlServerDialect.h"
#include "data/odbc/OdbcRowWrite.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using R = OdbcRowWrite::ReadBack;

ColumnDescription Column(const QString &name, ColumnKind kind, const QString &serverType)
{
    ColumnDescription c;
    c.name = name;
    c.kind = kind;
    c.updatable = true;
    c.baseSchema = u"dbo"_s;
    c.baseTable = u"Artikel"_s;
    c.baseColumn = name;
    c.serverType = serverType;
    return c;
}

// A table with one column of each type that needs its own comparison, as
// the server's description leaves them.
std::vector<ColumnDescription> Columns()
{
    std::vector<ColumnDescription> c{
        Column(u"Nr"_s, ColumnKind::Integer, u"int"_s),
        Column(u"Name"_s, ColumnKind::VarWChar, u"nvarchar(150)"_s),
        Column(u"SuchBeg"_s, ColumnKind::LongVarWChar, u"ntext"_s),
        Column(u"Memo"_s, ColumnKind::VarWChar, u"nvarchar(max)"_s),
        Column(u"Alt"_s, ColumnKind::LongVarChar, u"text"_s),
        Column(u"Bild"_s, ColumnKind::LongVarBinary, u"image"_s),
        Column(u"Angelegt"_s, ColumnKind::DBTimeStamp, u"datetime"_s),
        Column(u"Termin"_s, ColumnKind::DBTimeStamp, u"smalldatetime"_s),
        Column(u"Genau"_s, ColumnKind::DBTimeStamp, u"datetime2(7)"_s),
        Column(u"Uhr"_s, ColumnKind::DBTime, u"time(7)"_s),
        Column(u"Version"_s, ColumnKind::Binary, u"timestamp"_s),
        Column(u"Daten"_s, ColumnKind::Empty, u"xml"_s),
    };
    c[0].primaryKey = c[0].autoIncrement = true;
    c[0].updatable = false;
    c[10].rowVersion = true;
    c[10].updatable = false;
    c[11].comparable = c[11].updatable = false;
    return c;
}

QString Quote(const QString &name)
{
    return u'"' + name + u'"';
}

RowWrite Write(RowWrite::Kind kind, std::vector<int> changed)
{
    RowWrite w;
    w.kind = kind;
    w.original = {Value::integer(7),
                  Value::text(u"Schraube"_s),
                  Value::text(u"M6 verzinkt"_s),
                  Value::text(u"lang"_s),
                  Value::text(u"alt"_s),
                  Value::blob("\x89PNG"),
                  Value::text(u"2024-03-01 10:00:00.127"_s),
                  Value::text(u"2024-03-01 10:00:00"_s),
                  Value::text(u"2024-03-01 10:00:00.1234567"_s),
                  Value::text(u"10:00:00.1234567"_s),
                  Value::blob(QByteArray("\0\0\0\0\0\0\x07\xd1", 8)),
                  Value()};
    w.values = w.original;
    for (int c : changed)
        w.values[c] = Value::text(u"neu"_s);
    w.changed = std::move(changed);
    return w;
}

} // namespace

TEST(SqlServerDialect, EveryWriteIsOneBatchThatCountsItself)
{
    const QString table = u"\"dbo\".\"Artikel\""_s;
    const QString key = u"\"Nr\" = ?"_s;
    const QString version = u" AND \"Version\" = ?"_s;
    const QString readBack = u"; SELECT \"Nr\", \"Name\", \"SuchBeg\", \"Memo\", \"Alt\", \"Bild\", \"Angelegt\", \"Termin\", "
                             "\"Genau\", \"Uhr\", \"Version\", \"Daten\" FROM \"dbo\".\"Artikel\" WHERE "_s;
    struct Case
    {
        const char *name;
        RowWrite write;
        QString statement;
        R readBack;
    };
    const Case cases[] = {
        {"short text", Write(RowWrite::Kind::Update, {1}),
         u"UPDATE %1 SET \"Name\" = ? WHERE %2 AND \"Name\" = ? COLLATE Latin1_General_BIN2%3; SELECT @@ROWCOUNT%4%2"_s
             .arg(table, key, version, readBack),
         R::NextResult},
        {"ntext, compared as nvarchar(max)", Write(RowWrite::Kind::Update, {2}),
         u"UPDATE %1 SET \"SuchBeg\" = ? WHERE %2 AND CAST(\"SuchBeg\" AS nvarchar(max)) = ? COLLATE Latin1_General_BIN2%3; SELECT @@ROWCOUNT%4%2"_s
             .arg(table, key, version, readBack),
         R::NextResult},
        {"nvarchar(max), compared as it is, in a binary collation", Write(RowWrite::Kind::Update, {3}),
         u"UPDATE %1 SET \"Memo\" = ? WHERE %2 AND \"Memo\" = ? COLLATE Latin1_General_BIN2%3; SELECT @@ROWCOUNT%4%2"_s
             .arg(table, key, version, readBack),
         R::NextResult},
        {"text and image, as their (max) types", Write(RowWrite::Kind::Update, {4, 5}),
         u"UPDATE %1 SET \"Alt\" = ?, \"Bild\" = ? WHERE %2 AND CAST(\"Alt\" AS varchar(max)) = ? COLLATE "
         u"Latin1_General_BIN2"
         " AND CAST(\"Bild\" AS varbinary(max)) = ?%3; SELECT @@ROWCOUNT%4%2"_s.arg(table, key, version, readBack),
         R::NextResult},
        {"datetime and smalldatetime, the parameter cast to them", Write(RowWrite::Kind::Update, {6, 7}),
         u"UPDATE %1 SET \"Angelegt\" = ?, \"Termin\" = ? WHERE %2 AND \"Angelegt\" = CAST(? AS datetime)"
         " AND \"Termin\" = CAST(? AS smalldatetime)%3; SELECT @@ROWCOUNT%4%2"_s.arg(table, key, version, readBack),
         R::NextResult},
        {"datetime2 and time, as they are", Write(RowWrite::Kind::Update, {8, 9}),
         u"UPDATE %1 SET \"Genau\" = ?, \"Uhr\" = ? WHERE %2 AND \"Genau\" = ? AND \"Uhr\" = ?%3; SELECT @@ROWCOUNT%4%2"_s
             .arg(table, key, version, readBack),
         R::NextResult},
        {"a new row, by its identity", Write(RowWrite::Kind::Insert, {1}),
         u"INSERT INTO %1 (\"Name\") VALUES (?); SELECT @@ROWCOUNT%2\"Nr\" = SCOPE_IDENTITY()"_s.arg(table, readBack),
         R::NextResult},
        {"a delete compares all it can read, the row version too", Write(RowWrite::Kind::Delete, {}),
         u"DELETE FROM %1 WHERE %2 AND \"Name\" = ? COLLATE Latin1_General_BIN2 AND CAST(\"SuchBeg\" AS nvarchar(max)) "
         u"= ? COLLATE Latin1_General_BIN2 AND \"Memo\" = ? COLLATE Latin1_General_BIN2"
         " AND CAST(\"Alt\" AS varchar(max)) = ? COLLATE Latin1_General_BIN2 AND CAST(\"Bild\" AS varbinary(max)) = ?"
         " AND \"Angelegt\" = CAST(? AS datetime) AND \"Termin\" = CAST(? AS smalldatetime) AND \"Genau\" = ?"
         " AND \"Uhr\" = ?%3; SELECT @@ROWCOUNT"_s.arg(table, key, version),
         R::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OdbcRowWrite w = OdbcRowWrite::make(OdbcDriverFamily::SqlServer, Columns(), c.write, Quote);
        EXPECT_EQ(w.statement, u"SET NOCOUNT ON; "_s + c.statement);
        EXPECT_EQ(w.readBack, c.readBack);
        EXPECT_TRUE(w.countSelected);
        EXPECT_EQ(w.parameters.size(), w.parameterColumns.size());
        EXPECT_EQ(OdbcRowWrite::make(OdbcDriverFamily::FreeTds, Columns(), c.write, Quote).statement, w.statement);
    }
}

// Without a key (and without a row version) the row is found by all it can
// be compared by; an unreadable column is never in the condition.
TEST(SqlServerDialect, AKeylessUpdateIsCountedToo)
{
    std::vector<ColumnDescription> columns = Columns();
    columns[0].primaryKey = false;
    columns.erase(columns.begin() + 3, columns.end());
    RowWrite write = Write(RowWrite::Kind::Update, {1});
    write.original.resize(columns.size());
    write.values.resize(columns.size());
    const OdbcRowWrite w = OdbcRowWrite::make(OdbcDriverFamily::SqlServer, columns, write, Quote);
    EXPECT_EQ(w.statement,
              u"SET NOCOUNT ON; UPDATE \"dbo\".\"Artikel\" SET \"Name\" = ? WHERE \"Nr\" = ? AND \"Name\" = ? COLLATE "
              u"Latin1_General_BIN2"
              " AND CAST(\"SuchBeg\" AS nvarchar(max)) = ? COLLATE Latin1_General_BIN2; SELECT @@ROWCOUNT"_s);
    EXPECT_EQ(w.readBack, R::None);
}

TEST(SqlServerDialect, ParametersAreDeclaredAsTheServerTakesThem)
{
    const QString text4000(4000, u'x'), text4001(4001, u'x');
    const QString bytes8000(8000, u'x'), bytes8001(4001, u'ä'); // 8,002 bytes
    struct Case
    {
        const char *name;
        ColumnDescription column;
        Value value;
        SQLSMALLINT sqlType;
        SQLULEN size;
        SQLSMALLINT expectedType;
        SQLULEN expectedSize;
        SQLSMALLINT expectedDigits;
    };
    ColumnDescription time = Column(u"Uhr"_s, ColumnKind::DBTime, u"time(7)"_s);
    time.scale = 7;
    ColumnDescription wholeSeconds = Column(u"Uhr"_s, ColumnKind::DBTime, u"time(0)"_s);
    const ColumnDescription text = Column(u"Name"_s, ColumnKind::VarWChar, u"nvarchar(max)"_s);
    const ColumnDescription ntext = Column(u"SuchBeg"_s, ColumnKind::LongVarWChar, u"ntext"_s);
    const ColumnDescription varchar = Column(u"Alt"_s, ColumnKind::VarChar, u"varchar(max)"_s);
    const ColumnDescription binary = Column(u"Bild"_s, ColumnKind::VarBinary, u"varbinary(max)"_s);
    const Case cases[] = {
        {"time(7) as the server's time with its fraction", time, Value::text(u"10:00:00.1234567"_s), SQL_TYPE_TIME, 16,
         SQL_SS_TIME2_TYPE, 16, 7},
        {"time(0)", wholeSeconds, Value::text(u"10:00:00"_s), SQL_TYPE_TIME, 8, SQL_SS_TIME2_TYPE, 8, 0},
        {"4,000 characters: nvarchar(4000)", text, Value::text(text4000), SQL_WVARCHAR, 4000, SQL_WVARCHAR, 4000, 0},
        {"4,001 characters: nvarchar(max)", text, Value::text(text4001), SQL_WVARCHAR, 4001, SQL_WVARCHAR, 0, 0},
        {"ntext, short: nvarchar", ntext, Value::text(u"M6"_s), SQL_WLONGVARCHAR, 2, SQL_WVARCHAR, 2, 0},
        {"ntext, long: nvarchar(max)", ntext, Value::text(text4001), SQL_WLONGVARCHAR, 4001, SQL_WVARCHAR, 0, 0},
        {"varchar, 8,000 bytes", varchar, Value::text(bytes8000), SQL_VARCHAR, 8000, SQL_VARCHAR, 8000, 0},
        {"varchar, 8,002 bytes: varchar(max)", varchar, Value::text(bytes8001), SQL_VARCHAR, 4001, SQL_VARCHAR, 0, 0},
        {"varbinary, 8,001 bytes: varbinary(max)", binary, Value::blob(QByteArray(8001, 'x')), SQL_VARBINARY, 8001,
         SQL_VARBINARY, 0, 0},
        {"a time stamp stays as it is", Column(u"Angelegt"_s, ColumnKind::DBTimeStamp, u"datetime"_s),
         Value::text(u"2024-03-01 10:00:00.127"_s), SQL_TYPE_TIMESTAMP, 23, SQL_TYPE_TIMESTAMP, 23, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLSMALLINT type = c.sqlType;
        SQLULEN size = c.size;
        SQLSMALLINT digits = c.expectedType == SQL_TYPE_TIMESTAMP ? 3 : 0;
        sqlServerParameterType(c.column, c.value, type, size, digits);
        EXPECT_EQ(type, c.expectedType);
        EXPECT_EQ(size, c.expectedSize);
        EXPECT_EQ(digits, c.expectedDigits);
    }
}
