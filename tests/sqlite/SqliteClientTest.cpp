/*
 * Runs SqliteClient against real database files in a temporary folder: finding and opening the
 * file, running command texts, errors, time-outs and locks, column descriptions, cell values and
 * text ordering. Most tests call open() first, which creates and connects the database "Test",
 * then query() for a text that must deliver a result. Texts without a result, or ones that should
 * fail, go to client_.execute() directly, the latter wrapped in errorOf(). Expected messages are
 * compared in full.
 */
#include "data/sqlite/SqliteClient.h"
#include "data/client/Exception.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

// Failures show the cells, not their bytes.
void PrintTo(const Value &v, std::ostream *os)
{
    // gtest finds this function through the namespace of its argument type, so it stands outside
    // the unnamed namespace below.
    switch (v.type()) {
    case Value::Type::Null: *os << "NULL"; break;
    case Value::Type::Integer: *os << v.toInteger(); break;
    // The r tells a real from an integer: 2 and 2r are different values although they look alike.
    case Value::Type::Real: *os << v.toReal() << "r"; break;
    case Value::Type::Text: *os << '\'' << v.bytes().constData() << '\''; break;
    case Value::Type::Blob: *os << "x'" << v.bytes().toHex().constData() << '\''; break;
    }
}

namespace {

// The program's connection string, naming the catalog.
QString connectionString(const QString &catalog)
{
    // The catalog replaces %1 and is not quoted, so a name with a semicolon would be cut there.
    return QStringLiteral("Provider=SQLOLEDB.1;Password=geheim;Persist Security Info=True;User ID=zelm;"
                          "Initial Catalog=%1;Data Source=srv01;Use Procedure for Prepare=1;Auto Translate=True;"
                          "Packet Size=4096;Use Encryption for Data=False;"
                          "Tag with column collation when possible=False")
        .arg(catalog);
}

// Runs f and returns the message of the database error it throws. Without an error it returns a
// text that matches no expected message, so the comparison fails readably. Exceptions of other
// types are not caught and fail the test themselves.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EDatabaseError &e) {
        return e.message();
    }
    return QStringLiteral("(kein Fehler)");
}

QString cellText(const ResultSet &r, RowStore::RowId row, int column) { return r.rows.cell(row, column).text(); }

// Owns a folder and a client for one test. The client starts unconnected, so tests about
// connecting can leave out open().
class SqliteClientTest : public ::testing::Test
{
protected:
    // An empty database "Test" in the data folder, connected, with the
    // statements run.
    void open(const QString &statements = {})
    {
        // SQLite takes an empty file for an empty database. It has to exist beforehand because the
        // client refuses a missing one.
        QFile f(dir_.filePath(QStringLiteral("Test.sqlite")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        client_.connect(connectionString(QStringLiteral("Test")));
        if (!statements.isEmpty())
            client_.execute(statements);
    }

    // For texts that must deliver a result. execute() returns null when no statement has result
    // columns, and that is recorded as a failure here.
    std::unique_ptr<ResultSet> query(const QString &text)
    {
        auto r = client_.execute(text);
        EXPECT_TRUE(r);
        return r;
    }

    // Has to come before client_, which is built from its path.
    QTemporaryDir dir_;
    SqliteClient client_{dir_.path()};
};

TEST_F(SqliteClientTest, CatalogIsAFileInTheDataFolderUnlessItNamesAFolder)
{
    // A plain name gets the ending .sqlite and the data folder. A name with a slash is used
    // unchanged, even if it is a relative path.
    EXPECT_EQ(client_.databaseFile(QStringLiteral("QRN Reports")), dir_.filePath(QStringLiteral("QRN Reports.sqlite")));
    EXPECT_EQ(client_.databaseFile(QStringLiteral("/srv/daten/zelm.db")), QStringLiteral("/srv/daten/zelm.db"));
    EXPECT_EQ(client_.databaseFile(QStringLiteral("daten/zelm.db")), QStringLiteral("daten/zelm.db"));

    const QString elsewhere = dir_.filePath(QStringLiteral("anderswo.db"));
    QFile f(elsewhere);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The same rule applied by connect(): the file has another ending and is still found.
    client_.connect(connectionString(elsewhere));
    EXPECT_TRUE(client_.isConnected());
    client_.close();
    EXPECT_FALSE(client_.isConnected());
}

TEST_F(SqliteClientTest, AMissingDatabaseIsNotCreatedAndTheMessageSaysWhichFile)
{
    const QString file = dir_.filePath(QStringLiteral("Nicht da.sqlite"));
    EXPECT_EQ(errorOf([&] { client_.connect(connectionString(QStringLiteral("Nicht da"))); }),
              QStringLiteral("Die Datenbankdatei '%1' wurde nicht gefunden").arg(file));
    // SQLite creates a missing file on opening unless told not to; a mistyped catalog would then
    // show up as an empty database.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(client_.isConnected());
}

TEST_F(SqliteClientTest, ConnectingFailsForAFileThatIsNoDatabaseOrANameThatIsMissing)
{
    QFile f(dir_.filePath(QStringLiteral("Kaputt.sqlite")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // SQLite opens a file without reading it and notices a wrong header at the first access. For
    // the error to come from connect(), the client has to read something there.
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_EQ(errorOf([&] { client_.connect(connectionString(QStringLiteral("Kaputt"))); }),
              QStringLiteral("file is not a database"));
    EXPECT_FALSE(client_.isConnected());
    EXPECT_EQ(errorOf([&] { client_.connect(QStringLiteral("Provider=SQLOLEDB.1;Password=geheim")); }),
              QStringLiteral("Die Verbindung nennt keine Datenbank (Initial Catalog)"));
    // After the failed attempts, a command must end in a clear message instead of reaching for a
    // closed database.
    EXPECT_EQ(errorOf([&] { client_.execute(QStringLiteral("select 1")); }),
              QStringLiteral("Die Verbindung zur Datenbank ist geschlossen"));
}

TEST_F(SqliteClientTest, SchemaDboIsTheSameDatabase)
{
    // The table is created without a schema and filled through dbo; both names must lead to the
    // same table.
    open(QStringLiteral("create table tbl_Artikel_Extrakt (ArtNr nvarchar(20), KuBez1 nvarchar(80));"
                        "insert into dbo.tbl_Artikel_Extrakt values ('2', 'Zange'), ('1', 'Hammer');"));
    const auto r = query(QStringLiteral("select * from dbo.tbl_Artikel_Extrakt\r\norder by kubez1\r\n"));
    ASSERT_EQ(r->rows.idCount(), 2u);
    EXPECT_EQ(cellText(*r, 0, 1), QStringLiteral("Hammer"));
    // The schema is reported as the query named it: dbo here, but main in expectColumns(), whose
    // queries name none.
    EXPECT_EQ(r->columns[0].baseSchema, QStringLiteral("dbo"));
    EXPECT_EQ(r->columns[0].baseTable, QStringLiteral("tbl_Artikel_Extrakt"));
    // Both rows arrived in main, so dbo is no separate copy.
    const auto main = query(QStringLiteral("select count(*) from main.tbl_Artikel_Extrakt"));
    EXPECT_EQ(main->rows.cell(0, 0).integer, 2);
}

TEST_F(SqliteClientTest, RunsTheTextAsWrittenAndDeliversTheFirstResultWithColumns)
{
    open(QStringLiteral("create table a (x int);"));
    // Statements before the first result run; those after it do not.
    const auto r = query(QStringLiteral("insert into a values (1);\r\n\r\nselect * from \r\na\r\norder by X\r\n;"
                                        "insert into a values (2)\r\n"));
    ASSERT_EQ(r->columns.size(), 1u);
    EXPECT_EQ(r->rows.idCount(), 1u);
    // The 1 comes from the insert in front of the select; if the insert behind it had run too,
    // there would be 2 rows.
    EXPECT_EQ(query(QStringLiteral("select count(*) from a"))->rows.cell(0, 0).integer, 1);

    // A result with columns but no rows is a result.
    const auto empty = query(QStringLiteral("select x from a where x > 5"));
    // Told apart from "no result" by the pointer: this one is set and has columns, while the
    // update further down gives null.
    EXPECT_EQ(empty->rows.idCount(), 0u);
    EXPECT_EQ(empty->columns[0].name, QStringLiteral("x"));

    // No statement with result columns: nothing to deliver.
    EXPECT_EQ(client_.execute(QStringLiteral("update a set x = 3\r\n")), nullptr);
    EXPECT_EQ(query(QStringLiteral("select x from a"))->rows.cell(0, 0).integer, 3);
    // Nothing to run is no error either: an empty text, blanks and comments give null.
    EXPECT_EQ(client_.execute(QString()), nullptr);
    EXPECT_EQ(client_.execute(QStringLiteral("  \r\n-- nur ein Kommentar\r\n")), nullptr);
}

TEST_F(SqliteClientTest, ErrorsCarrySQLitesOwnTextCleaned)
{
    // The trigger's text ends in a full stop, blanks and a line break. The message expected below
    // is "Gesperrt" alone, so all of these are cut off.
    open(QStringLiteral("create table a (x int);"
                        "create trigger nein before insert on a begin select raise(abort, 'Gesperrt.  \r\n'); end;"));
    // The last case shows that statements are compiled one after another: table b already exists
    // when the second statement turns out to be wrong. Compiling the whole text beforehand would
    // have left it out.
    const struct
    {
        const char *command;
        const char *message;
    } cases[] = {
        {"selec * from a\r\n", "near \"selec\": syntax error"},
        {"select * from dbo.tbl_Artikel_Extrakt\r\norder by kubez1\r\n", "no such table: dbo.tbl_Artikel_Extrakt"},
        {"select Ort from a", "no such column: Ort"},
        {"insert into a values (1)", "Gesperrt"},
        {"create table b (y); selec 2", "near \"selec\": syntax error"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorOf([&] { client_.execute(QString::fromUtf8(c.command)); }), QString::fromUtf8(c.message))
            << c.command;
    // What ran before the failing statement stays done.
    EXPECT_EQ(query(QStringLiteral("select count(*) from b"))->rows.cell(0, 0).integer, 0);
}

TEST_F(SqliteClientTest, AnExecutionPastTheCommandTimeOutFailsAndTheConnectionGoesOn)
{
    open();
    // In seconds, as the message below shows.
    client_.setCommandTimeout(1);
    // The recursion has no end condition and count(*) needs all of its rows, so the first result
    // row never comes and the time limit is what stops the command.
    EXPECT_EQ(errorOf([&] {
                  client_.execute(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n) "
                                                 "select count(*) from n"));
              }),
              QStringLiteral("Das Zeitlimit der Abfrage ist abgelaufen (1 s)"));
    // The limit belongs to one execution: the stopped command must leave neither a pending
    // interruption nor a used-up clock behind.
    EXPECT_EQ(query(QStringLiteral("select 42"))->rows.cell(0, 0).integer, 42);
}

// The time-out limits each wait for the next row, not the whole read: rows
// that take a few milliseconds each are read whole in longer than the
// time-out, while one row that keeps the database busy past it ends the read.
TEST_F(SqliteClientTest, TheCommandTimeOutLimitsEachWaitForARowNotTheWholeRead)
{
    // Each row of v costs `steps` turns of a loop.
    open(QStringLiteral("create table t (x integer, steps integer);"
                        "with recursive g(i) as (select 1 union all select i + 1 from g where i < 200)"
                        " insert into t select i, 20000 from g;"
                        "create view v as select x, (with recursive n(i) as (select 1 union all"
                        " select i + 1 from n where i < t.steps) select count(*) from n) as turns from t"));
    // The turns a row takes are set from this machine's speed, so that the
    // whole read lasts about three seconds and each row some 15 ms.
    QElapsedTimer clock;
    clock.start();
    // Measuring run with 20000 turns for each of the 200 rows, made before the short time-out is
    // set.
    query(QStringLiteral("select x, turns from v"));
    // Scales the turns to about 3000 ms: if the measuring run took 400 ms, 20000 * 3000 / 400
    // gives 150000 turns a row. The inner limit prevents a division by zero, the outer one keeps a
    // slow machine from going below the measured load.
    const qint64 steps = std::max<qint64>(20000, qint64(20000) * 3000 / std::max<qint64>(clock.elapsed(), 1));
    client_.execute(QStringLiteral("update t set steps = %1").arg(steps));
    // Set after the measuring run and the update, so that it applies to the reads under test.
    client_.setCommandTimeout(1);
    clock.restart();
    const auto steady = query(QStringLiteral("select x, turns from v"));
    ASSERT_GT(clock.elapsed(), 1000) << "the read must last longer than the time-out to show anything";
    ASSERT_EQ(steady->rows.idCount(), 200u);
    // The last row holds its full count, so the read was neither cut short nor given partial
    // values.
    EXPECT_EQ(steady->rows.cell(199, 1).integer, steps);

    // Row 100 keeps it busy for seconds, after the first 99 came at once.
    client_.execute(QStringLiteral("update t set steps = 100000000 where x = 100"));
    // Keeps the highest row count reported, so calls with smaller numbers before it do not matter.
    // The callback refers to this local variable and must not be called once the test has ended.
    qint64 seen = 0;
    client_.setReadTick([&seen](qint64 rows) { seen = std::max(seen, rows); });
    EXPECT_EQ(errorOf([&] { client_.execute(QStringLiteral("select x, turns from v")); }),
              QStringLiteral("Das Zeitlimit der Abfrage ist abgelaufen (1 s)"));
    EXPECT_EQ(seen, 99) << "told while it waits, with the rows read before";
}

TEST_F(SqliteClientTest, WaitsForAnotherWriterToFinish)
{
    open(QStringLiteral("create table a (x int);"));
    sqlite3 *other = nullptr;
    // A second connection made with the plain SQLite interface, so it shares nothing with the
    // client but the file.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dir_.filePath(QStringLiteral("Test.sqlite"))).constData(), &other),
              SQLITE_OK);
    // The exclusive transaction keeps the client from writing until the commit.
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive; insert into a values (1);", nullptr, nullptr, nullptr), SQLITE_OK);
    // Commits from another thread, because the main thread is held up in the client's insert
    // during that time.
    std::thread writer([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
    });
    // Starts while the lock is still held. Without a waiting time SQLite would report the database
    // as locked at once, and execute() would throw.
    client_.execute(QStringLiteral("insert into a values (2)"));
    // The thread uses the other connection until its commit returns, so it has to be finished
    // before the connection is closed.
    writer.join();
    sqlite3_close(other);
    // One row from each side: the client's insert was neither lost nor refused.
    EXPECT_EQ(query(QStringLiteral("select count(*) from a"))->rows.cell(0, 0).integer, 2);
}

// The expected description of one result column, written as a table row. The two base names are
// empty for an expression.
struct ExpectedColumn
{
    const char *name;
    ColumnKind kind;
    int size;
    int precision;
    int scale;
    bool fixedLength;
    const char *baseTable; // "" for an expression
    const char *baseColumn;
    bool updatable;
    bool primaryKey;
    bool autoIncrement;
};

// Compares a result's columns with the table by position. The flags checked against false in the
// loop are expected to be so for all columns given to it.
void expectColumns(const ResultSet &r, const std::vector<ExpectedColumn> &expected)
{
    // A wrong number of columns ends the comparison, as the loop would otherwise index past the
    // shorter list.
    ASSERT_EQ(r.columns.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ColumnDescription &c = r.columns[i];
        const ExpectedColumn &e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(c.name, QString::fromUtf8(e.name));
        EXPECT_EQ(int(c.kind), int(e.kind));
        EXPECT_EQ(c.size, e.size);
        EXPECT_EQ(c.precision, e.precision);
        EXPECT_EQ(c.scale, e.scale);
        EXPECT_EQ(c.fixedLength, e.fixedLength);
        EXPECT_EQ(c.baseTable, QString::fromUtf8(e.baseTable));
        EXPECT_EQ(c.baseColumn, QString::fromUtf8(e.baseColumn));
        // Looks at the first character of the base table: an expression has no table, and so no
        // schema either.
        EXPECT_EQ(c.baseSchema, QString::fromUtf8(*e.baseTable ? "main" : ""));
        EXPECT_EQ(c.updatable, e.updatable);
        EXPECT_FALSE(c.updatabilityUnknown);
        EXPECT_FALSE(c.rowIdentifier);
        EXPECT_EQ(c.primaryKey, e.primaryKey);
        EXPECT_EQ(c.autoIncrement, e.autoIncrement);
    }
}

TEST_F(SqliteClientTest, DescribesColumnsThroughAViewWithTheirBaseTable)
{
    // The view renames a column, takes over a generated one and adds expressions, so that base
    // names, writability and derived types can be told apart in one result. The two rows supply
    // the values from which expressions are described.
    open(QStringLiteral(
        "create table kunde (AdrNr bigint primary key, Na2 nvarchar(150), PLZ char(5), LiefBed ntext,"
        "  Umsatz decimal(18, 2), Anzeige nvarchar(160) generated always as (Na2 || ' ' || PLZ) virtual);"
        "create view v as select AdrNr, Na2 as Name, PLZ, LiefBed, Umsatz, Anzeige, upper(Na2) as Gross,"
        "  AdrNr + 1 as Folge, Umsatz / 3.0 as Drittel, x'0102' as Bytes, null as Nichts, Na2 || '' from kunde;"
        "insert into kunde (AdrNr, Na2, PLZ, LiefBed, Umsatz) values (1, 'Müller', '12345', null, 10),"
        "  (2, 'Öztürk & Söhne', null, 'frei Haus', 7.5);"));
    const auto r = query(QStringLiteral("select * from v"));
    using K = ColumnKind;
    // An expression has no declaration, so its size comes from the values: "Öztürk & Söhne" is the
    // longest name with 14 characters, though it takes 17 bytes in UTF-8. x'0102' gives 2 bytes. A
    // column with nothing but nulls is described as text of size 1.
    expectColumns(*r, {
        {"AdrNr", K::BigInt, 8, 19, 0, true, "kunde", "AdrNr", true, true, false},
        {"Name", K::VarWChar, 150, 0, 0, false, "kunde", "Na2", true, false, false},
        {"PLZ", K::Char, 5, 0, 0, true, "kunde", "PLZ", true, false, false},
        {"LiefBed", K::LongVarWChar, 1073741823, 0, 0, false, "kunde", "LiefBed", true, false, false},
        {"Umsatz", K::Numeric, 19, 18, 2, true, "kunde", "Umsatz", true, false, false},
        // Computed in the table: it has a base column but cannot be written.
        {"Anzeige", K::VarWChar, 160, 0, 0, false, "kunde", "Anzeige", false, false, false},
        // Expressions: described by what they hold, never updatable.
        {"Gross", K::VarWChar, 14, 0, 0, false, "", "", false, false, false},
        {"Folge", K::BigInt, 8, 19, 0, true, "", "", false, false, false},
        {"Drittel", K::Double, 8, 15, 0, true, "", "", false, false, false},
        {"Bytes", K::VarBinary, 2, 0, 0, false, "", "", false, false, false},
        {"Nichts", K::VarWChar, 1, 0, 0, false, "", "", false, false, false},
        {"Na2 || ''", K::VarWChar, 14, 0, 0, false, "", "", false, false, false},
    });
    EXPECT_TRUE(r->rowsMayChange);
}

TEST_F(SqliteClientTest, RowidColumnsAreAutoIncrement)
{
    // In SQLite, a single column declared exactly "integer primary key" is another name for the
    // row number and is filled in when left out, with or without the word autoincrement. That
    // holds for a and b. INT in c, the two-part key in d and the table without row numbers in e do
    // not qualify.
    open(QStringLiteral("create table a (id integer primary key autoincrement, t text);"
                        "create table b (id integer primary key, t text);"
                        "create table c (id int primary key, t text);"
                        "create table d (id integer, k integer, primary key (id, k));"
                        "create table e (id integer primary key, t text) without rowid;"));
    for (const auto &[table, autoIncrement] : {std::pair{"a", true}, {"b", true}, {"c", false}, {"d", false}, {"e", false}}) {
        const auto r = query(QStringLiteral("select * from %1").arg(QLatin1StringView(table)));
        EXPECT_EQ(r->columns[0].autoIncrement, autoIncrement) << table;
        // All five remain primary keys and writable; the automatic number is a separate property.
        EXPECT_TRUE(r->columns[0].primaryKey) << table;
        EXPECT_TRUE(r->columns[0].updatable) << table;
        EXPECT_FALSE(r->columns[1].autoIncrement) << table;
    }
}

TEST_F(SqliteClientTest, CellsKeepNullApartFromEmptyAndDecimalsReadAsDecimalText)
{
    // SQLite stores what it is given whatever the declaration says, so the decimal column can also
    // hold the text 'k. A.'.
    open(QStringLiteral("create table a (t nvarchar(20), n bigint, f float, b varbinary(4), p decimal(18, 2),"
                        "  m money);"
                        "insert into a values ('', 0, 0.0, x'', 12.5, 3), (null, null, null, null, null, null),"
                        "  ('Grüße 😀', -7, 2.5, x'00ff', 'k. A.', 0.125), ('x', 9223372036854775807, -1e300, "
                        "  x'01', 19.99, -4.5)"));
    const auto r = query(QStringLiteral("select * from a"));
    ASSERT_EQ(r->rows.idCount(), 4u);
    // Decimal and money columns arrive as text padded to the declared scale: 12.5 becomes 12.50
    // with scale 2, and 3 becomes 3.0000 with the four decimals of money. Text that is no number
    // passes unchanged. Bigint, float and binary columns keep their own value types, and the
    // largest 64-bit integer must come through without a detour over a double.
    const std::vector<Value> expected[] = {
        {Value::text(QString()), Value::integer(0), Value::real(0), Value::blob({}), Value::utf8("12.50"),
         Value::utf8("3.0000")},
        {Value(), Value(), Value(), Value(), Value(), Value()},
        {Value::text(QStringLiteral("Grüße 😀")), Value::integer(-7), Value::real(2.5),
         Value::blob(QByteArray("\0\xff", 2)), Value::utf8("k. A."), Value::utf8("0.1250")},
        {Value::text(QStringLiteral("x")), Value::integer(9223372036854775807LL), Value::real(-1e300),
         Value::blob("\x01"), Value::utf8("19.99"), Value::utf8("-4.5000")},
    };
    for (RowStore::RowId row = 0; row < 4; ++row)
        EXPECT_EQ(r->rows.row(row), expected[row]) << row;
    // Both cells are without characters, but one was stored as an empty text and the other as
    // null.
    EXPECT_FALSE(r->rows.cell(0, 0).isNull());
    EXPECT_TRUE(r->rows.cell(1, 0).isNull());
}

TEST_F(SqliteClientTest, TextColumnsWithTheCollationSortAndCompareAsGermanUsersExpect)
{
    // The collation is declared on the table column, and the queries go through the view, so it
    // has to carry over to sorting and comparing there.
    open(QStringLiteral("create table k (Na2 nvarchar(150) collate Latin1_General_CI_AS);"
                        "create view v as select Na2 from k;"
                        "insert into k values ('Mummert'), ('müller'), ('Muller'), ('MÜLLER-Lüdenscheidt'),"
                        "  ('Strauß'), ('Mueller'), ('Strauss'), ('Ahrens');"));
    const auto r = query(QStringLiteral("select * from \r\nv\r\norder by NA2\r\n"));
    QStringList names;
    for (RowStore::RowId row = 0; row < r->rows.idCount(); ++row)
        names << cellText(*r, row, 0);
    // These six have a fixed order: Mueller comes before Muller because e precedes l, and Muller
    // before müller because the accent decides between equal letters.
    EXPECT_EQ(names.mid(0, 6), (QStringList{QStringLiteral("Ahrens"), QStringLiteral("Mueller"), QStringLiteral("Muller"),
                                            QStringLiteral("müller"), QStringLiteral("MÜLLER-Lüdenscheidt"),
                                            QStringLiteral("Mummert")}));
    // The two spellings are equal under the collation, so the database may return them in either
    // order.
    EXPECT_TRUE(names.mid(6) == (QStringList{QStringLiteral("Strauß"), QStringLiteral("Strauss")})
                || names.mid(6) == (QStringList{QStringLiteral("Strauss"), QStringLiteral("Strauß")}));
    // Finds müller alone: case is ignored, but Muller lacks the accent and Mueller is a different
    // spelling.
    EXPECT_EQ(query(QStringLiteral("select count(*) from v where Na2 = 'MÜLLER'"))->rows.cell(0, 0).integer, 1);
    // ß counts as ss in comparisons too, so both spellings are found.
    EXPECT_EQ(query(QStringLiteral("select count(*) from v where Na2 = 'strauss'"))->rows.cell(0, 0).integer, 2);
}

} // namespace
