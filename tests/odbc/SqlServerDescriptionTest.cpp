// SQL Server's description of a result, as sys.dm_exec_describe_first_result_set
// gives it with browse information, turned into the client's column
// descriptions: recorded rows, as no SQL Server runs on these machines.
#include "data/odbc/SqlServerDescription.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

ColumnDescription Read(const char *name, ColumnKind kind)
{
    // As the reader leaves a column of a plain SELECT: no base table, the
    // driver's updatability unknown.
    ColumnDescription c;
    c.name = QString::fromLatin1(name);
    c.kind = kind;
    c.updatabilityUnknown = true;
    return c;
}

SqlServerDescribedColumn Row(int ordinal, const char *type, const char *table, const char *column, bool unique,
                             bool identity, bool computed, bool updatable, bool hidden = false)
{
    SqlServerDescribedColumn r;
    r.ordinal = ordinal;
    r.hidden = hidden;
    r.typeName = QString::fromLatin1(type);
    if (table) {
        r.schema = u"dbo"_s;
        r.table = QString::fromLatin1(table);
        r.column = QString::fromLatin1(column);
    }
    r.uniqueKey = unique;
    r.identity = identity;
    r.computed = computed;
    r.updatable = updatable;
    return r;
}

} // namespace

// select a.ArtNr, a.KuBez1, a.SuchBeg, a.Brutto, a.Version, l.LagerNr, l.Bestand,
//        l.Notiz, a.ArtNr * 2 as Doppelt, a.Daten, a.Stand, l.Ort
// from dbo.Artikel a join dbo.Lager l on l.ArtNr = a.ArtNr
// Artikel has the key ArtNr; Lager has none, only a unique index on
// (LagerNr, Fach), whose Fach the view leaves out.
TEST(SqlServerDescription, AViewOverTwoTablesBecomesColumnDescriptions)
{
    std::vector<ColumnDescription> columns{
        Read("ArtNr", ColumnKind::Integer),       Read("KuBez1", ColumnKind::VarWChar),
        Read("SuchBeg", ColumnKind::LongVarWChar), Read("Brutto", ColumnKind::Numeric),
        Read("Version", ColumnKind::Binary),      Read("LagerNr", ColumnKind::Integer),
        Read("Bestand", ColumnKind::Integer),     Read("Notiz", ColumnKind::VarWChar),
        Read("Doppelt", ColumnKind::Integer),     Read("Daten", ColumnKind::Empty),
        Read("Stand", ColumnKind::Empty),         Read("Ort", ColumnKind::VarBinary),
    };
    std::vector<SqlServerDescribedColumn> rows{
        Row(1, "int", "Artikel", "ArtNr", true, false, false, true),
        Row(2, "nvarchar(150)", "Artikel", "KuBez1", false, false, false, true),
        Row(3, "ntext", "Artikel", "SuchBeg", false, false, false, true),
        Row(4, "decimal(12,2)", "Artikel", "Brutto", false, false, true, false),
        Row(5, "timestamp", "Artikel", "Version", false, false, false, false),
        Row(6, "int", "Lager", "LagerNr", true, true, false, false),
        Row(7, "int", "Lager", "Bestand", false, false, false, true),
        Row(8, "nvarchar(max)", "Lager", "Notiz", false, false, false, true),
        Row(9, "int", nullptr, nullptr, false, false, false, false),
        Row(10, "xml", "Artikel", "Daten", false, false, false, true),
        Row(11, "datetimeoffset(7)", "Artikel", "Stand", false, false, false, true),
        Row(12, "geography", "Lager", "Ort", false, false, false, true),
        Row(13, "nvarchar(10)", "Lager", "Fach", true, false, false, true, true),
    };
    rows[11].clrType = true;
    describeFromSqlServer(columns, rows, [](const QString &, const QString &table) {
        return table == u"Artikel" ? QStringList{u"ArtNr"_s} : QStringList();
    });

    struct Expected
    {
        const char *table, *column;
        bool key, updatable, identity, rowVersion, comparable;
        const char *serverType;
    };
    const Expected expected[] = {
        {"Artikel", "ArtNr", true, true, false, false, true, "int"},
        {"Artikel", "KuBez1", false, true, false, false, true, "nvarchar(150)"},
        {"Artikel", "SuchBeg", false, true, false, false, true, "ntext"},
        {"Artikel", "Brutto", false, false, false, false, true, "decimal(12,2)"}, // computed
        {"Artikel", "Version", false, false, false, true, true, "timestamp"},
        // Its unique index needs Fach, which the result leaves out: no key.
        {"Lager", "LagerNr", false, false, true, false, true, "int"},
        {"Lager", "Bestand", false, true, false, false, true, "int"},
        {"Lager", "Notiz", false, true, false, false, true, "nvarchar(max)"},
        {"", "", false, false, false, false, true, "int"}, // an expression
        {"Artikel", "Daten", false, false, false, false, false, "xml"},
        {"Artikel", "Stand", false, false, false, false, false, "datetimeoffset(7)"},
        {"Lager", "Ort", false, false, false, false, false, "geography"}, // FreeTDS reads it as bytes
    };
    ASSERT_EQ(columns.size(), std::size(expected));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnDescription &c = columns[i];
        const Expected &e = expected[i];
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(c.baseSchema, *e.table ? u"dbo"_s : QString());
        EXPECT_EQ(c.baseTable, QString::fromLatin1(e.table));
        EXPECT_EQ(c.baseColumn, QString::fromLatin1(e.column));
        EXPECT_EQ(c.primaryKey, e.key);
        EXPECT_EQ(c.updatable, e.updatable);
        EXPECT_FALSE(c.updatabilityUnknown);
        EXPECT_EQ(c.autoIncrement, e.identity);
        EXPECT_EQ(c.rowVersion, e.rowVersion);
        EXPECT_EQ(c.comparable, e.comparable);
        EXPECT_EQ(c.serverType, QString::fromLatin1(e.serverType));
    }
}

// A unique index whose columns the result shows all stands in for a
// missing primary key.
TEST(SqlServerDescription, AUniqueKeyServesWhereThereIsNoPrimaryKey)
{
    std::vector<ColumnDescription> columns{Read("LagerNr", ColumnKind::Integer), Read("Fach", ColumnKind::VarWChar),
                                           Read("Bestand", ColumnKind::Integer)};
    const std::vector<SqlServerDescribedColumn> rows{
        Row(1, "int", "Lager", "LagerNr", true, false, false, true),
        Row(2, "nvarchar(10)", "Lager", "Fach", true, false, false, true),
        Row(3, "int", "Lager", "Bestand", false, false, false, true),
    };
    describeFromSqlServer(columns, rows, [](const QString &, const QString &) { return QStringList(); });
    EXPECT_TRUE(columns[0].primaryKey);
    EXPECT_TRUE(columns[1].primaryKey);
    EXPECT_FALSE(columns[2].primaryKey);
}

// A statement the server can't describe (a temporary table, dynamic SQL)
// gives an error row, a server before 2012 no rows: nothing can be written.
TEST(SqlServerDescription, WhatTheServerCannotDescribeIsNotUpdatable)
{
    for (const std::vector<SqlServerDescribedColumn> &rows :
         {std::vector<SqlServerDescribedColumn>{}, std::vector<SqlServerDescribedColumn>{SqlServerDescribedColumn{}}}) {
        std::vector<ColumnDescription> columns{Read("ArtNr", ColumnKind::Integer), Read("KuBez1", ColumnKind::VarWChar)};
        columns[0].baseTable = u"Artikel"_s; // what a driver's browse data may have said
        describeFromSqlServer(columns, rows, [](const QString &, const QString &) { return QStringList{u"ArtNr"_s}; });
        for (const ColumnDescription &c : columns) {
            EXPECT_TRUE(c.baseTable.isEmpty());
            EXPECT_FALSE(c.updatable);
            EXPECT_FALSE(c.updatabilityUnknown);
            EXPECT_FALSE(c.primaryKey);
        }
    }
}
