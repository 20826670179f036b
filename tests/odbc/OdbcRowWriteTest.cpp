// The statements that write a row back through each driver family, as text:
// no SQL Server runs on these machines.
#include "data/odbc/OdbcRowWrite.h"
#include "data/client/Exception.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using F = OdbcDriverFamily;
using R = OdbcRowWrite::ReadBack;

// Describes one column of the table dbo.Kunden. The base column equals the name, so the expected
// statements need no second set of names.
ColumnDescription Column(const QString &name, ColumnKind kind, bool key = false, bool autoIncrement = false)
{
    ColumnDescription c;
    c.name = name;
    c.kind = kind;
    // An identity column is numbered by the database, so it is not open to writing.
    c.updatable = !autoIncrement;
    c.baseSchema = u"dbo"_s;
    c.baseTable = u"Kunden"_s;
    c.baseColumn = name;
    c.primaryKey = key;
    c.autoIncrement = autoIncrement;
    return c;
}

// Nr (an identity), Name, Betrag (a decimal), Wert (a double), Notiz (long text).
const std::vector<ColumnDescription> Columns{
    Column(u"Nr"_s, ColumnKind::Integer, true, true), Column(u"Name"_s, ColumnKind::VarWChar),
    Column(u"Betrag"_s, ColumnKind::Numeric), Column(u"Wert"_s, ColumnKind::Double),
    Column(u"Notiz"_s, ColumnKind::LongVarWChar)};

// Plain double quotes for each family, which lets the cases share their expected text. It suits
// names that contain no quote themselves.
QString Quote(const QString &name)
{
    return u'"' + name + u'"';
}

// Builds a row change over Columns, with changed holding indexes into that list: {1} is Name, {4}
// is Notiz. An update puts "neu" into the changed columns, an insert has only Name filled, and a
// delete keeps the values as they were read.
RowWrite Write(RowWrite::Kind kind, std::vector<int> changed)
{
    RowWrite w;
    w.kind = kind;
    // One value per entry of Columns, in the same order; these are the values the WHERE clause
    // compares with.
    w.original = {Value::integer(7), Value::text(u"alt"_s), Value::text(u"1.50"_s), Value::real(0.5),
                  Value::text(u"x"_s)};
    w.values = w.original;
    if (kind == RowWrite::Kind::Insert)
        w.values = {Value(), Value::text(u"neu"_s), Value(), Value(), Value()};
    for (int c : changed)
        if (kind == RowWrite::Kind::Update)
            w.values[c] = Value::text(u"neu"_s);
    // Moved only here, because the loop above still reads the list.
    w.changed = std::move(changed);
    return w;
}

// One expected outcome of OdbcRowWrite::make for a family and a row change.
struct Case
{
    const char *name;
    F family;
    RowWrite write;
    QString statement;
    R readBack;
    // Filled only where the row is fetched by a second statement, R::Separate; otherwise empty.
    QString readBackQuery;
    // Counts the markers of the statement alone. The update on SQL Server has 4: the new name, the
    // key 7, the old name "alt" and the key again for the SELECT in the batch. SQLite has 3, as
    // its SELECT is separate.
    int parameters;
};

} // namespace

TEST(OdbcRowWrite, EachFamilyWritesAndReadsBackInItsOwnWay)
{
    const QString table = u"\"dbo\".\"Kunden\""_s;
    const QString all = u"\"Nr\", \"Name\", \"Betrag\", \"Wert\", \"Notiz\""_s;
    // Text that is not a key is compared in a binary collation, where the
    // database has others.
    const QString serverBinary = u" COLLATE Latin1_General_BIN2"_s, sqliteBinary = u" COLLATE BINARY"_s;
    // An update is matched on the key and on the old value of the changed column, not on the whole
    // row. The collation can simply be appended because the comparison of Name comes last.
    auto update = [&](const QString &collate = {}) {
        return u"UPDATE %1 SET \"Name\" = ? WHERE \"Nr\" = ? AND \"Name\" = ?"_s.arg(table) + collate;
    };
    const QString insert = u"INSERT INTO %1 (\"Name\") VALUES (?)"_s.arg(table);
    const QString select = u"SELECT %1 FROM %2 WHERE "_s.arg(all, table);
    // NOCOUNT keeps the write from reporting a count of its own ahead of the SELECT. @@ROWCOUNT
    // has to follow the write directly, since the next statement would reset it.
    auto counted = [](const QString &statement) {
        return u"SET NOCOUNT ON; "_s + statement + u"; SELECT @@ROWCOUNT"_s;
    };
    // A delete compares the old value of each column and has no row to read back. In SQLite's form
    // the text "1.50" is cast to the number 1.5 and then to the text "1.5", so both sides are
    // compared in the same spelling.
    const Case cases[] = {
        {"SQL Server: the update, its count and the row by its key, one batch", F::SqlServer,
         Write(RowWrite::Kind::Update, {1}), counted(update(serverBinary)) + u"; "_s + select + u"\"Nr\" = ?"_s,
         R::NextResult, QString(), 4},
        {"SQL Server: a new row by the identity it was given", F::SqlServer, Write(RowWrite::Kind::Insert, {1}),
         counted(insert) + u"; "_s + select + u"\"Nr\" = SCOPE_IDENTITY()"_s, R::NextResult, QString(), 1},
        {"FreeTDS: the same", F::FreeTds, Write(RowWrite::Kind::Insert, {1}),
         counted(insert) + u"; "_s + select + u"\"Nr\" = SCOPE_IDENTITY()"_s, R::NextResult, QString(), 1},
        // Long text has no "=" on SQL Server: compared as nvarchar(max).
        {"SQL Server: a delete compares the long text in its (max) form", F::SqlServer,
         Write(RowWrite::Kind::Delete, {}),
         counted(u"DELETE FROM %1 WHERE \"Nr\" = ? AND \"Name\" = ?%2 AND \"Betrag\" = ? AND \"Wert\" = ?"
                 " AND CAST(\"Notiz\" AS nvarchar(max)) = ?%2"_s.arg(table, serverBinary)),
         R::None, QString(), 5},
        {"PostgreSQL: the statement returns the row", F::PostgreSql, Write(RowWrite::Kind::Update, {1}),
         update() + u" RETURNING "_s + all, R::Returned, QString(), 3},
        {"PostgreSQL: a delete compares long text too", F::PostgreSql, Write(RowWrite::Kind::Delete, {}),
         u"DELETE FROM %1 WHERE \"Nr\" = ? AND \"Name\" = ? AND \"Betrag\" = ? AND \"Wert\" = ? AND \"Notiz\" = ?"_s
             .arg(table),
         R::None, QString(), 5},
        // SQLite's driver rounds the numbers it reads to 15 digits: so is
        // what they are compared with.
        {"SQLite: a delete compares numbers as rounded", F::Sqlite, Write(RowWrite::Kind::Delete, {}),
         u"DELETE FROM %1 WHERE \"Nr\" = ? AND \"Name\" = ?%2"
         " AND CAST(\"Betrag\" AS TEXT) = CAST(CAST(? AS NUMERIC) AS TEXT)"
         " AND CAST(\"Wert\" AS TEXT) = CAST(CAST(? AS REAL) AS TEXT) AND \"Notiz\" = ?%2"_s.arg(table, sqliteBinary),
         R::None, QString(), 5},
        {"SQLite: a new row by the rowid it was given", F::Sqlite, Write(RowWrite::Kind::Insert, {1}), insert,
         R::Separate, select + u"\"Nr\" = last_insert_rowid()"_s, 1},
        {"SQLite: an update read back by its key", F::Sqlite, Write(RowWrite::Kind::Update, {1}), update(sqliteBinary),
         R::Separate, select + u"\"Nr\" = ?"_s, 3},
        {"another driver: a new numbered row stays as written", F::Other, Write(RowWrite::Kind::Insert, {1}), insert,
         R::None, QString(), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OdbcRowWrite w = OdbcRowWrite::make(c.family, Columns, c.write, Quote);
        EXPECT_EQ(w.statement, c.statement);
        EXPECT_EQ(w.readBack, c.readBack);
        EXPECT_EQ(w.readBackQuery, c.readBackQuery);
        EXPECT_EQ(int(w.parameters.size()), c.parameters);
        // Parameters and their columns are parallel lists, so their lengths must agree, for the
        // statement and for the read-back query alike.
        EXPECT_EQ(w.parameters.size(), w.parameterColumns.size());
        EXPECT_EQ(w.readBackParameters.size(), w.readBackParameterColumns.size());
    }
}

// Without a key nothing finds the row again, unless the statement gives it.
TEST(OdbcRowWrite, ARowWithoutKeyStaysAsWritten)
{
    std::vector<ColumnDescription> columns = Columns;
    // Both marks have to go, since an identity alone could still find a new row.
    for (ColumnDescription &c : columns)
        c.primaryKey = c.autoIncrement = false;
    // PostgreSQL is checked separately below: its RETURNING clause hands back the row without
    // needing a key.
    for (F family : {F::SqlServer, F::FreeTds, F::Sqlite, F::Other}) {
        const OdbcRowWrite w = OdbcRowWrite::make(family, columns, Write(RowWrite::Kind::Update, {1}), Quote);
        EXPECT_EQ(w.readBack, R::None) << int(family);
        // The bare statement in sql.text must be part of what is sent, either at its start or, in
        // the SQL Server batch, between the "; " after NOCOUNT and the ";" before the count.
        EXPECT_TRUE(w.statement.startsWith(w.sql.text) || w.statement.contains(u"; "_s + w.sql.text + u";"_s))
            << int(family);
    }
    EXPECT_EQ(OdbcRowWrite::make(F::PostgreSql, columns, Write(RowWrite::Kind::Update, {1}), Quote).readBack,
              R::Returned);
}

// A column that must be matched but that the database can't compare is
// refused before anything is sent: a driver not known to compare long data.
TEST(OdbcRowWrite, WhatCannotBeComparedIsNotWritten)
{
    // Notiz matters only when it has to be matched: when it is changed itself, or in a delete,
    // which compares the whole row. Changing Name alone leaves it out of the WHERE clause, so the
    // same driver accepts that update.
    const struct
    {
        const char *name;
        RowWrite write;
        QString message;
    } cases[] = {
        {"a changed long text", Write(RowWrite::Kind::Update, {4}),
         u"Die Spalte 'Notiz' lässt sich in der Datenbank nicht mit dem Wert vergleichen, den Sie gesehen haben. "
         "Damit keine Änderung eines anderen Benutzers überschrieben wird, wurde der Datensatz nicht gespeichert"_s},
        {"a delete", Write(RowWrite::Kind::Delete, {}),
         u"Die Spalte 'Notiz' lässt sich in der Datenbank nicht mit dem Wert vergleichen, den Sie gesehen haben. "
         "Damit keine Änderung eines anderen Benutzers überschrieben wird, wurde der Datensatz nicht gelöscht"_s},
        {"another column changed", Write(RowWrite::Kind::Update, {1}), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty message stands for no refusal, which is what the last case expects.
        QString message;
        try {
            // The result is dropped because the refusal has to come from make itself, while the
            // statement is being built.
            OdbcRowWrite::make(F::Other, Columns, c.write, Quote);
        } catch (const EDatabaseError &e) {
            message = e.message();
        }
        EXPECT_EQ(message, c.message);
    }
}
