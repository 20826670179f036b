/*
 * These tests drive OdbcClient against real databases and compare the rows, column descriptions
 * and error texts it gives back. The fixture makes a database named after the running test,
 * connects its client to it and leaves the rest to the test body. The general suite runs once for
 * each backend kind, and the suite derived from it runs on PostgreSQL alone for logins, time-outs,
 * read-only sources and row conflicts. Plain tests at the end cover a missing or failing driver
 * manager and FreeTDS. Expected failures go through one helper that turns the exception into its
 * text.
 */
#include "data/odbc/OdbcClient.h"
#include "data/client/RowConflict.h"
#include "tests/support/OdbcBackends.h"

#include "data/client/Exception.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Failures show a cell's kind, length and beginning.
void PrintTo(const Value &v, std::ostream *os)
{
    *os << int(v.type()) << ':' << v.bytes().size() << ':' << v.bytes().left(24).toHex().constData();
}

namespace {

// Runs an action that has to fail. Only EDatabaseError is caught, so another kind of exception
// ends the test. If nothing is thrown, the failure is recorded but the caller goes on with an
// empty string.
QString message(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EDatabaseError &e) {
        return e.message();
    }
    ADD_FAILURE() << "no EDatabaseError";
    return {};
}

// Writes the kind of the cell into its text: NULL stands bare, text is quoted and bytes look like
// x'00ff10'. So the integer 1 and the text '1' differ in a comparison, as do NULL and the empty
// text.
QString cellText(const ResultSet &r, RowStore::RowId row, int column)
{
    const CellView c = r.rows.cell(row, column);
    switch (c.type) {
    case Value::Type::Null: return QStringLiteral("NULL");
    case Value::Type::Integer: return QString::number(c.integer);
    case Value::Type::Real: return QString::number(c.real);
    case Value::Type::Text: return u'\'' + c.text() + u'\'';
    // The size is passed along because the bytes may contain zeros, at which a plain C string
    // would end.
    case Value::Type::Blob: return u"x'"_s + QByteArray(c.data, c.size).toHex() + u'\'';
    }
    return {};
}

// Finds the first column of that name, ignoring case. The reference points into the result set,
// which must outlive it. An unknown name throws, since there is no column to refer to.
const ColumnDescription &column(const ResultSet &r, const QString &name)
{
    for (const ColumnDescription &c : r.columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    throw std::runtime_error("no column " + name.toStdString());
}

class OdbcClientTest : public ::testing::TestWithParam<OdbcBackend::Kind>
{
protected:
    // A skip in SetUp keeps the test body from running, so the tests need not ask for the backend
    // again.
    void SetUp() override
    {
        const QString why = backend_.missing();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }

    // A fresh database for the running test with the statements run in it,
    // and a client connected to it.
    OdbcClient &open(const QStringList &statements = {})
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The name of a parameterised test ends in a slash and the backend, and the part before
        // the slash names the database.
        QString test = QString::fromLatin1(info->name()).section(u'/', 0, 0);
        // Kept so that a test can connect a second client to the same database.
        connectionString_ = backend_.create(test, statements);
        client_.connect(connectionString_);
        return client_;
    }

    bool pg() const { return backend_.kind() == OdbcBackend::Kind::PostgreSql; }

    // Members are made in the order they are declared, and client_ takes its driver name from
    // backend_, so backend_ has to stay first.
    OdbcBackend backend_{GetParam()};
    OdbcClient client_{backend_.driver()};
    QString connectionString_;
};

// Row 2 has a NULL town and row 3 an empty name, so a client that mixes up the two shows it in
// either direction.
const QStringList Addresses = {
    u"CREATE TABLE dbo.adressen (adrnr BIGINT PRIMARY KEY, na2 VARCHAR(150), ort VARCHAR(150))"_s,
    u"INSERT INTO dbo.adressen VALUES (1, 'Müller', 'Köln')"_s,
    u"INSERT INTO dbo.adressen VALUES (2, 'Maier', NULL)"_s,
    u"INSERT INTO dbo.adressen VALUES (3, '', 'Hamburg')"_s,
};

TEST_P(OdbcClientTest, ExecuteDeliversTheColumnsAndEveryRow)
{
    open(Addresses);
    // The statement has CRLF line breaks, one of them at its very end, and must run unchanged.
    const auto r = client_.execute(u"select adrnr, na2, ort from dbo.adressen\r\norder by adrnr\r\n"_s);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->columns.size(), 3u);
    EXPECT_EQ(r->columns[0].name, u"adrnr"_s);
    EXPECT_EQ(r->columns[1].name, u"na2"_s);
    ASSERT_EQ(r->rows.idCount(), 3u);
    QStringList rows;
    for (RowStore::RowId id = 0; id < r->rows.idCount(); ++id)
        rows << cellText(*r, id, 0) + u' ' + cellText(*r, id, 1) + u' ' + cellText(*r, id, 2);
    // NULL and the empty text stay apart.
    EXPECT_EQ(rows, (QStringList{u"1 'Müller' 'Köln'"_s, u"2 'Maier' NULL"_s, u"3 '' 'Hamburg'"_s}));
}

TEST_P(OdbcClientTest, ACommandWithoutRowsGivesNoResult)
{
    open(Addresses);
    // No address has the number 99, so this update touches no row, and like the CREATE TABLE it
    // must give a null result rather than an empty one.
    EXPECT_FALSE(client_.execute(u"update dbo.adressen set ort = 'Bonn' where adrnr = 99"_s));
    EXPECT_FALSE(client_.execute(u"create table dbo.leer (a int)"_s));
    // The empty result still has rows' columns.
    const auto r = client_.execute(u"select * from dbo.leer"_s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->columns.size(), 1u);
    EXPECT_EQ(r->rows.idCount(), 0u);
}

TEST_P(OdbcClientTest, TheFirstResultWithRowsIsDelivered)
{
    open(Addresses);
    // Three statements in one text: the update yields no rows, the first select gives 'Maier' and
    // the second would give the integer 1. The result must be that of the first select.
    const QString text = u"update dbo.adressen set ort = 'Bonn' where adrnr = 2;\r\n"
                         "select na2 from dbo.adressen where adrnr = 2;\r\n"
                         "select 1"_s;
    if (!backend_.multipleStatements()) {
        // SQLite's driver takes one statement at a time and says so.
        EXPECT_FALSE(message([&] { client_.execute(text); }).isEmpty());
        return;
    }
    const auto r = client_.execute(text);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->rows.idCount(), 1u);
    EXPECT_EQ(cellText(*r, 0, 0), u"'Maier'"_s);
    // Shows that the update ahead of the delivered select really took effect.
    const auto after = client_.execute(u"select ort from dbo.adressen where adrnr = 2"_s);
    EXPECT_EQ(cellText(*after, 0, 0), u"'Bonn'"_s);
}

TEST_P(OdbcClientTest, TextKeepsUmlautsEmojiAndLongValues)
{
    // The last two characters lie outside the basic plane and take two UTF-16 units each, so a
    // client that counts characters instead of units would cut them.
    const QString umlauts = u"Grüße aus Österreich: Ä Ö Ü ä ö ü ß € 😀 𝄞"_s;
    // The phrase is 20 UTF-16 units long, which makes 160,000 units in all.
    const QString longText = QString(u"Lieferbedingung ü😀 "_s).repeated(8000); // > one part
    const QString overLong = QString(u"x"_s).repeated(1000); // longer than the size the driver gives
    // PostgreSQL enforces a declared length, so its column frei has none. SQLite does not, so
    // there 1000 characters fit into a VARCHAR(20) and exceed the declared size.
    open({u"CREATE TABLE dbo.texte (id INT PRIMARY KEY, kurz VARCHAR(60), lang TEXT, frei %1)"_s.arg(
              pg() ? u"VARCHAR"_s : u"VARCHAR(20)"_s),
          u"INSERT INTO dbo.texte VALUES (1, '%1', '%2', '%3')"_s.arg(umlauts, longText, overLong),
          u"INSERT INTO dbo.texte VALUES (2, NULL, NULL, NULL)"_s,
          u"INSERT INTO dbo.texte VALUES (3, '', '', '')"_s});
    const auto r = client_.execute(u"select kurz, lang, frei from dbo.texte order by id"_s);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->rows.idCount(), 3u);
    EXPECT_EQ(r->rows.value(0, 0), Value::text(umlauts));
    EXPECT_EQ(r->rows.value(0, 1), Value::text(longText));
    EXPECT_EQ(r->rows.value(0, 2), Value::text(overLong));
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(r->rows.value(1, c).isNull()) << c;
        EXPECT_EQ(r->rows.value(2, c), Value::text(u""_s)) << c;
    }
}

// Values are stored in the form the SQLite client stores them in.
TEST_P(OdbcClientTest, ValuesAreStoredInTheCommonForms)
{
    // The value of ganz lies just beyond 2 to the 53rd, where a double no longer holds every
    // integer, so a detour through floating point would change its last digit.
    open({u"CREATE TABLE dbo.werte (ganz BIGINT, klein SMALLINT, wahr %1, betrag NUMERIC(10,2), bruch NUMERIC(10,2),"
         " zahl DOUBLE PRECISION, zeit %4, tag DATE, uhr TIME, bytes %2, kennung %3)"_s
              .arg(pg() ? u"BOOLEAN"_s : u"BIT"_s, pg() ? u"BYTEA"_s : u"VARBINARY(10)"_s,
                   pg() ? u"UUID"_s : u"VARCHAR(36)"_s, pg() ? u"TIMESTAMP"_s : u"DATETIME"_s),
          u"INSERT INTO dbo.werte VALUES (-9007199254740993, 7, %1, 12.5, -0.5, 2.25, '2024-01-31 12:00:00.125',"
          " '2024-02-29', '23:59:58', %2, '6f9619ff-8b86-d011-b42d-00c04fc964ff')"_s
              .arg(pg() ? u"true"_s : u"1"_s, pg() ? u"'\\x00ff10'"_s : u"x'00ff10'"_s)});
    const auto r = client_.execute(u"select * from dbo.werte"_s);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->rows.idCount(), 1u);
    QStringList cells;
    for (int c = 0; c < int(r->columns.size()); ++c)
        cells << cellText(*r, 0, c);
    // Decimals as text of their scale; SQLite's dates and times as stored.
    const QStringList expected{u"-9007199254740993"_s, u"7"_s, u"1"_s, u"'12.50'"_s, u"'-0.50'"_s, u"2.25"_s,
                               u"'2024-01-31 12:00:00.125'"_s, u"'2024-02-29'"_s, u"'23:59:58'"_s,
                               u"x'00ff10'"_s,
                               pg() ? u"'6F9619FF-8B86-D011-B42D-00C04FC964FF'"_s
                                    : u"'6f9619ff-8b86-d011-b42d-00c04fc964ff'"_s};
    // The quotes show what is stored as text: 12.5 in a column of scale 2 becomes '12.50', while
    // the double 2.25 stays a number. The identifier comes back in upper case from a UUID column
    // but as written from SQLite's VARCHAR.
    EXPECT_EQ(cells, expected);
}

// The expected description of one column. The tables below list these fields in this order, so a
// new field has to be added to every row there too.
struct KindCase
{
    const char *column;
    ColumnKind kind;
    int size;
    int precision;
    int scale;
    bool fixedLength;
};

TEST_P(OdbcClientTest, ColumnsAreDescribedWithKindSizeAndFlags)
{
    // Column x is in neither list of expectations. It is there for the view, whose rechnung is
    // computed from it.
    open({pg() ? u"CREATE TABLE dbo.arten (nr SERIAL PRIMARY KEY, vc VARCHAR(20), ch CHAR(5), tx TEXT, bi BIGINT,"
                 " i INTEGER, si SMALLINT, b BOOLEAN, n NUMERIC(10,2), d DOUBLE PRECISION, r REAL, ts TIMESTAMP,"
                 " dt DATE, tm TIME, g UUID, vb BYTEA, j JSON, x INT)"_s
               : u"CREATE TABLE dbo.arten (nr INTEGER PRIMARY KEY AUTOINCREMENT, vc VARCHAR(20), ch CHAR(5),"
                 " tx TEXT, bi BIGINT, i INTEGER, si SMALLINT, ti TINYINT, b BIT, d DOUBLE, ts DATETIME,"
                 " dt DATE, tm TIME, vb VARBINARY(10), x INT)"_s,
          pg() ? u"CREATE VIEW dbo.sicht AS SELECT nr, vc, x + 1 AS rechnung FROM dbo.arten"_s
               : u"CREATE VIEW sicht AS SELECT nr, vc, x + 1 AS rechnung FROM arten"_s});
    const auto r = client_.execute(u"select * from dbo.arten"_s);
    ASSERT_TRUE(r);
    using K = ColumnKind;
    // As PostgreSQL's driver reports its server's types; SQLite's as the
    // SQLite client reads their declarations.
    const std::vector<KindCase> cases =
        pg() ? std::vector<KindCase>{{"nr", K::Integer, 4, 10, 0, true},       {"vc", K::VarWChar, 20, 0, 0, false},
                                     {"ch", K::WChar, 5, 0, 0, true},          {"tx", K::LongVarWChar, 1073741823, 0, 0, false},
                                     {"bi", K::BigInt, 8, 19, 0, true},        {"i", K::Integer, 4, 10, 0, true},
                                     {"si", K::SmallInt, 2, 5, 0, true},       {"b", K::Boolean, 2, 1, 0, true},
                                     {"n", K::Numeric, 19, 10, 2, true},       {"d", K::Double, 8, 17, 0, true},
                                     {"r", K::Single, 4, 9, 0, true},          {"ts", K::DBTimeStamp, 16, 26, 6, true},
                                     {"dt", K::DBDate, 6, 10, 0, true},        {"tm", K::DBTime, 6, 8, 6, true},
                                     {"g", K::GUID, 16, 37, 0, true},          {"vb", K::LongVarBinary, 0, 0, 0, false},
                                     {"j", K::VarWChar, 10485760, 0, 0, false}}
             : std::vector<KindCase>{{"nr", K::Integer, 4, 10, 0, true},       {"vc", K::VarChar, 20, 0, 0, false},
                                     {"ch", K::Char, 5, 0, 0, true},           {"tx", K::LongVarChar, 2147483647, 0, 0, false},
                                     {"bi", K::BigInt, 8, 19, 0, true},        {"i", K::Integer, 4, 10, 0, true},
                                     {"si", K::SmallInt, 2, 5, 0, true},       {"ti", K::UnsignedTinyInt, 1, 3, 0, true},
                                     {"b", K::Boolean, 2, 0, 0, true},         {"d", K::Double, 8, 15, 0, true},
                                     {"ts", K::DBTimeStamp, 16, 23, 3, true},  {"dt", K::DBDate, 6, 10, 0, true},
                                     {"tm", K::DBTime, 6, 16, 7, true},        {"vb", K::VarBinary, 10, 0, 0, false}};
    for (const KindCase &k : cases) {
        const ColumnDescription &c = column(*r, QString::fromLatin1(k.column));
        // Put on each check, since otherwise a failure in this loop would not say which column it
        // belongs to.
        const auto row = testing::Message() << k.column;
        EXPECT_EQ(c.kind, k.kind) << row;
        EXPECT_EQ(c.size, k.size) << row;
        EXPECT_EQ(c.precision, k.precision) << row;
        EXPECT_EQ(c.scale, k.scale) << row;
        EXPECT_EQ(c.fixedLength, k.fixedLength) << row;
        EXPECT_EQ(c.baseTable, u"arten"_s) << row;
        EXPECT_EQ(c.baseColumn, QString::fromLatin1(k.column)) << row;
        // One side has to be a std::string: two char pointers would be compared by address and not
        // by content.
        EXPECT_EQ(c.primaryKey, k.column == std::string("nr")) << row;
        EXPECT_EQ(c.autoIncrement, k.column == std::string("nr")) << row;
        // A driver that cannot tell whether a column may be written is accepted here, but not a
        // plain no.
        EXPECT_TRUE(c.updatable || c.updatabilityUnknown) << row;
    }
    if (pg()) {
        EXPECT_EQ(column(*r, u"nr"_s).baseSchema, u"dbo"_s);
    }

    // An expression has no base column to write to.
    const auto view = client_.execute(u"select nr, vc, rechnung, upper(vc) as gross from dbo.sicht"_s);
    ASSERT_TRUE(view);
    const ColumnDescription &computed = column(*view, u"gross"_s);
    EXPECT_TRUE(computed.baseTable.isEmpty());
    // For an expression both flags must be false, because even an unknown answer would leave room
    // for writing to it.
    EXPECT_FALSE(computed.updatable || computed.updatabilityUnknown);
}

// A view's column under another name is never taken for the table's
// column of that name: written back, it would change that column. (SQLite's
// driver gives the label as the base column; PostgreSQL's the view.)
TEST_P(OdbcClientTest, AColumnUnderAnotherNameIsNotTheColumnOfThatName)
{
    // In the view, nr shows kurz, titel shows name and nummer shows nr. Only name appears under
    // its own name. If the view's nr were taken for the table's nr, an edit of kurz would
    // overwrite the primary key.
    open({u"CREATE TABLE dbo.k (nr BIGINT PRIMARY KEY, kurz INT, name VARCHAR(20))"_s,
          pg() ? u"CREATE VIEW dbo.v AS SELECT kurz AS nr, name AS titel, nr AS nummer, name FROM dbo.k"_s
               : u"CREATE VIEW v AS SELECT kurz AS nr, name AS titel, nr AS nummer, name FROM k"_s});
    const auto r = client_.execute(u"select * from dbo.v"_s);
    ASSERT_TRUE(r);
    // A column may name another base table or none. If it does name k, it has to be the one column
    // that was not renamed.
    for (const ColumnDescription &c : r->columns) {
        const auto row = testing::Message() << c.name.toStdString();
        if (c.baseTable == u"k"_s) {
            EXPECT_EQ(c.baseColumn, c.name) << row;
            EXPECT_EQ(c.name, u"name"_s) << row; // the one shown under its own name
        }
    }
    // The table's nr is a BIGINT and kurz an INT, so Integer shows that the description belongs to
    // the column really read.
    EXPECT_EQ(column(*r, u"nr"_s).kind, ColumnKind::Integer);
}

TEST_P(OdbcClientTest, ManyRowsAreReadWhole)
{
    const int count = 25000;
    open({pg() ? u"CREATE TABLE dbo.viele AS SELECT g AS nr, 'Name ' || g AS name, g * 0.5 AS halb"
                 " FROM generate_series(1, %1) AS g"_s.arg(count)
               : u"CREATE TABLE dbo.viele AS WITH RECURSIVE z(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM z"
                 " WHERE g < %1) SELECT g AS nr, 'Name ' || g AS name, g * 0.5 AS halb FROM z"_s.arg(count)});
    std::vector<qint64> told;
    // The callback holds a reference to a local vector while the client belongs to the fixture, so
    // nothing may be read through this client once the body has ended.
    client_.setReadTick([&told](qint64 rows) { told.push_back(rows); });
    const auto r = client_.execute(u"select nr, name from dbo.viele order by nr"_s);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->rows.idCount(), RowStore::RowId(count));
    // As the blocks of rows come in.
    ASSERT_GT(told.size(), 1u);
    // The callback is given running totals, not block sizes: they must not fall, and the last one
    // must equal the 25,000 rows.
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.back(), count);
    // Row ids count from 0 and nr from 1, so id 1023 holds nr 1024. The ids 1023 and 1024 lie on
    // both sides of a likely block boundary, and the last id is the end of the read.
    for (RowStore::RowId id : {0u, 1023u, 1024u, 12345u, RowStore::RowId(count - 1)}) {
        EXPECT_EQ(r->rows.value(id, 0), Value::integer(id + 1));
        EXPECT_EQ(r->rows.value(id, 1), Value::text(u"Name %1"_s.arg(id + 1)));
    }
}

// Long columns are bound like the others, in buffers that hold most values;
// a value longer than its buffer is read again whole: at the buffer's edge
// (a character of two UTF-16 units across it too), over several parts, and
// here and there among thousands of short ones, so in the middle of blocks.
TEST_P(OdbcClientTest, LongValuesLongerThanTheirBufferComeBackWholeAndByteExact)
{
    // Text: `prefix` times "a", then `pairs` times "ä😀" (three UTF-16 units);
    // binary: `quads` times the bytes c3 bf 01 7a ("ÿ", 1, "z" in UTF-8).
    struct Row
    {
        int id, prefix, pairs, quads;
    };
    // In UTF-16 units the texts are 1024, 1023, 1024, 1025, 1026, 90,000 and 0 long. In row 1 the
    // emoji is units 1023 and 1024, in row 5 units 1025 and 1026. The binaries run through 4092,
    // 4096, 4100 and 4 bytes, and in row 6 reach 120,000. Row 7 is empty in both columns, which
    // must not turn into NULL.
    const Row edges[] = {
        {1, 1021, 1, 1023}, {2, 1023, 0, 1024}, {3, 1024, 0, 1025}, {4, 1025, 0, 1}, {5, 1023, 1, 0},
        {6, 0, 30000, 30000}, {7, 0, 0, 0},
    };
    const int many = 3000; // ids 101.., every seventh long
    // The expected values are built here in C++, while the database builds its own in SQL, so the
    // long values never travel to the server as literals.
    auto text = [](int prefix, int pairs) { return QString(prefix, u'a') + u"ä😀"_s.repeated(pairs); };
    // The escape for the byte 1 ends before the z, which is no hex digit, so the literal is four
    // bytes long.
    auto bytes = [](int quads) { return QByteArray("\xc3\xbf\x01z").repeated(quads); };
    // SQLite gets its repeat from a detour: hex of n zero bytes is n times '00', and each pair is
    // then replaced by the wanted text. The count is an SQL expression, so it may depend on the
    // row, as in 500 + g % 1100.
    auto repeated = [this](const QString &what, const QString &times) {
        return pg() ? u"repeat(%1, %2)"_s.arg(what, times)
                    : u"replace(hex(zeroblob(%2)), '00', %1)"_s.arg(what, times);
    };
    const QString quad = pg() ? u"chr(255) || chr(1) || 'z'"_s : u"char(255, 1, 122)"_s;
    auto binary = [&](const QString &times) {
        const QString t = repeated(quad, times);
        // Both forms turn the text into its UTF-8 bytes, where character 255 takes two bytes, so
        // three characters become the four expected.
        return pg() ? u"convert_to(%1, 'UTF8')"_s.arg(t) : u"cast(%1 as blob)"_s.arg(t);
    };
    QStringList statements{pg() ? u"CREATE TABLE dbo.lang (id INT PRIMARY KEY, t TEXT, b BYTEA)"_s
                                : u"CREATE TABLE dbo.lang (id INT PRIMARY KEY, t TEXT, b BLOB)"_s};
    for (const Row &r : edges)
        statements << u"INSERT INTO dbo.lang VALUES (%1, %2 || %3, %4)"_s.arg(r.id)
                          .arg(repeated(u"'a'"_s, QString::number(r.prefix)), repeated(u"'ä😀'"_s, QString::number(r.pairs)),
                               binary(QString::number(r.quads)));
    // Row 101 leaves remainder 3 and gets a blob of 1101 quads, or 4404 bytes. Row 103 leaves 5
    // and gets NULL, and row 105 leaves 0 and gets 605 pairs, or 1815 units. The blank after each
    // modulo sign matters, since "%7" would read as a placeholder of QString::arg.
    const QString generated = u"SELECT g, CASE WHEN g % 7 = 0 THEN %1 ELSE 'kurz ' || g END,"
                              " CASE WHEN g % 7 = 3 THEN %2 WHEN g % 7 = 5 THEN NULL ELSE %3 END"_s
                                  .arg(repeated(u"'ä😀'"_s, u"500 + g % 1100"_s), binary(u"1000 + g % 200"_s),
                                       binary(u"g % 3"_s));
    statements << (pg() ? u"INSERT INTO dbo.lang %1 FROM generate_series(101, %2) AS g"_s.arg(generated).arg(100 + many)
                        : u"INSERT INTO dbo.lang WITH RECURSIVE z(g) AS (SELECT 101 UNION ALL SELECT g + 1 FROM z"
                          " WHERE g < %2) %1 FROM z"_s.arg(generated).arg(100 + many));
    open(statements);

    const auto r = client_.execute(u"select id, t, b from dbo.lang order by id"_s);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->rows.idCount(), RowStore::RowId(std::size(edges) + many));
    // This row id runs on through both loops: the seven edge rows take 0 to 6, and the row with g
    // = 101 follows at 7.
    RowStore::RowId id = 0;
    for (const Row &e : edges) {
        EXPECT_EQ(r->rows.value(id, 1), Value::text(text(e.prefix, e.pairs))) << "id " << e.id;
        EXPECT_EQ(r->rows.value(id, 2), Value::blob(bytes(e.quads))) << "id " << e.id;
        ++id;
    }
    int wrong = 0;
    for (int g = 101; g <= 100 + many; ++g, ++id) {
        // These two lines repeat the CASE rules of the SQL above and have to change together with
        // them.
        const Value t = g % 7 == 0 ? Value::text(text(0, 500 + g % 1100)) : Value::text(u"kurz %1"_s.arg(g));
        const Value b = g % 7 == 3 ? Value::blob(bytes(1000 + g % 200)) : g % 7 == 5 ? Value() : Value::blob(bytes(g % 3));
        if (r->rows.value(id, 0) != Value::integer(g) || r->rows.value(id, 1) != t || r->rows.value(id, 2) != b)
            ADD_FAILURE() << "id " << g << (++wrong > 5 ? " (and more)" : "");
        // Stops at the sixth wrong row, so that a general fault does not print thousands of
        // failures.
        if (wrong > 5)
            break;
    }
}

TEST_P(OdbcClientTest, IdentifiersAreQuotedAsTheDriverSays)
{
    open();
    EXPECT_EQ(client_.quoteIdentifier(u"Na2"_s), u"\"Na2\""_s);
    // A quote inside the name is doubled, otherwise it would end the identifier early.
    EXPECT_EQ(client_.quoteIdentifier(u"a\"b"_s), u"\"a\"\"b\""_s);
}

TEST_P(OdbcClientTest, ASyntaxErrorGivesTheDriversMessage)
{
    open();
    const QString m = message([&] { client_.execute(u"selct 1"_s); });
    EXPECT_TRUE(m.contains(u"syntax"_s, Qt::CaseInsensitive)) << m.toStdString();
    // The message must come without the closing full stop, and the failed statement must leave the
    // connection open.
    EXPECT_FALSE(m.endsWith(u'.'));
    EXPECT_TRUE(client_.isConnected());
}

TEST_P(OdbcClientTest, AnUnknownDatabaseIsNotCreated)
{
    // Opening a missing SQLite file normally creates it, which is why the file is looked for
    // afterwards as well.
    const QString catalog = pg() ? u"zelm_gibt_es_nicht"_s
                                 : qEnvironmentVariable("XDG_DATA_HOME") + u"/gibt-es-nicht.sqlite"_s;
    const QString m = message([&] { client_.connect(backend_.connectionString(catalog)); });
    EXPECT_FALSE(m.isEmpty());
    EXPECT_FALSE(client_.isConnected());
    if (!pg()) {
        EXPECT_FALSE(QFile::exists(catalog));
    }
}

TEST_P(OdbcClientTest, AnUnknownDriverOrDataSourceIsNamed)
{
    // Making a client with an unknown name must succeed, because the construction is outside
    // message(). Only connect reports the name.
    OdbcClient unknown(u"Kein Treiber"_s);
    EXPECT_EQ(message([&] { unknown.connect(backend_.connectionString(u"x"_s)); }),
              u"Der ODBC-Treiber oder die Datenquelle 'Kein Treiber' ist nicht installiert"_s);
    EXPECT_FALSE(unknown.isConnected());
}

// The last argument makes the backend's name the end of each test name, the part that open() cuts
// off again.
INSTANTIATE_TEST_SUITE_P(Backends, OdbcClientTest, ::testing::ValuesIn(OdbcBackend::All),
                         [](const auto &info) { return OdbcBackend(info.param).name().toStdString(); });

// The cases that need a server.
class OdbcServerTest : public OdbcClientTest
{
};

TEST_P(OdbcServerTest, AWrongPasswordIsRefusedAndNeverShown)
{
    // A password with a separator, braces and a quote must reach the server whole.
    const QString right = u"Ri;ch}t{ig\"ü"_s;
    // A second client sets the password through SQL, where the semicolon, braces and double quote
    // need no escaping. The role therefore has a known password before the logins below.
    OdbcClient admin(backend_.driver());
    admin.connect(backend_.connectionString(u"postgres"_s));
    admin.execute(u"ALTER ROLE zelm_pw PASSWORD 'Ri;ch}t{ig\"ü'"_s);

    // The second wrong password is the right one without its last two characters, the quote and
    // the umlaut.
    for (const QString &wrong : {u"Falsch;Geheim}"_s, u"Ri;ch}t{ig"_s}) {
        const QString m =
            message([&] { client_.connect(backend_.connectionString(u"postgres"_s, u"zelm_pw"_s, wrong)); });
        EXPECT_TRUE(m.contains(u"zelm_pw"_s)) << m.toStdString();
        EXPECT_FALSE(m.contains(wrong)) << m.toStdString();
        EXPECT_FALSE(client_.isConnected());
    }
    // Also shows that the same client can connect after two refused logins.
    client_.connect(backend_.connectionString(u"postgres"_s, u"zelm_pw"_s, right));
    EXPECT_TRUE(client_.isConnected());
}

TEST_P(OdbcServerTest, AServerThatRefusesIsReported)
{
    // Listening for a moment finds a free port, and after closing it nothing answers there, so the
    // connection is refused at once.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QString cs = backend_.connectionString(u"postgres"_s);
    cs.replace(backend_.server(), u"127.0.0.1,%1"_s.arg(port));
    EXPECT_FALSE(message([&] { client_.connect(cs); }).isEmpty());
    EXPECT_FALSE(client_.isConnected());
}

TEST_P(OdbcServerTest, AServerThatDoesNotAnswerTimesOut)
{
    // Takes the connection but never answers: the login time-out ends it.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QString cs = backend_.connectionString(u"postgres"_s);
    cs.replace(backend_.server(), u"127.0.0.1,%1"_s.arg(silent.serverPort()));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(message([&] { client_.connect(cs); }).isEmpty());
    // A wide bound: it only has to tell an ended wait from an endless one.
    EXPECT_LT(timer.elapsed(), 60000);
    EXPECT_FALSE(client_.isConnected());
}

TEST_P(OdbcServerTest, AConfiguredDataSourceIsUsedAndABrokenOneReported)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"odbc.ini"_s);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first source leads to the installed driver. The second names a library file that does
    // not exist, and the message has to mention it.
    file.write(QStringLiteral("[ZelmTest]\nDriver=%1\n[ZelmKaputt]\nDriver=/gibt/es/nicht/libkaputt.so\n")
                   .arg(backend_.driver())
                   .toUtf8());
    file.close();
    // The driver manager finds its data sources through this variable, so it must be set before
    // the clients connect. It is removed at the end so that later tests do not see the temporary
    // file.
    qputenv("ODBCINI", ini.toLocal8Bit());
    OdbcClient configured(u"ZelmTest"_s);
    configured.connect(backend_.connectionString(u"postgres"_s));
    EXPECT_TRUE(configured.isConnected());
    OdbcClient broken(u"ZelmKaputt"_s);
    const QString m = message([&] { broken.connect(backend_.connectionString(u"postgres"_s)); });
    EXPECT_TRUE(m.contains(u"libkaputt"_s)) << m.toStdString();
    qunsetenv("ODBCINI");
}

// A data source that may only be read gives results whose rows may not
// change, so that the data set refuses an edit instead of failing a post.
TEST_P(OdbcServerTest, ARowOfAReadOnlyDataSourceMayNotChange)
{
    open({u"CREATE TABLE dbo.t (nr INT PRIMARY KEY)"_s});
    // The ordinary client on the same table is the counter-check, so a false below can only come
    // from the read-only source.
    EXPECT_TRUE(client_.execute(u"select * from dbo.t"_s)->rowsMayChange);
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"odbc.ini"_s);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("[ZelmNurLesen]\nDriver=%1\nReadOnly=1\n").arg(backend_.driver()).toUtf8());
    file.close();
    qputenv("ODBCINI", ini.toLocal8Bit());
    OdbcClient readOnly(u"ZelmNurLesen"_s);
    readOnly.connect(connectionString_);
    EXPECT_FALSE(readOnly.execute(u"select * from dbo.t"_s)->rowsMayChange);
    qunsetenv("ODBCINI");
}

TEST_P(OdbcServerTest, ACommandThatRunsTooLongTimesOut)
{
    open();
    QElapsedTimer timer;
    timer.start();
    // The server would sleep for 45 seconds, so an error within 40 seconds shows that the wait was
    // cut short.
    EXPECT_FALSE(message([&] { client_.execute(u"select pg_sleep(45)"_s); }).isEmpty());
    EXPECT_LT(timer.elapsed(), 40000);
}

// A driver's message is read whole, also where it is longer than the room
// first offered for it: PostgreSQL's driver would hand it out in pieces of
// that many bytes, as if they were messages of their own.
TEST_P(OdbcServerTest, ALongMessageIsReadWhole)
{
    open();
    // Each repeated word with its blank is 6 characters, or 8 bytes in UTF-8, so the texts are
    // 1811 and 2411 characters long, or 2411 and 3211 bytes.
    for (const int words : {300, 400}) {
        SCOPED_TRACE(words);
        const QString whole = u"Anfang "_s + u"Grüße "_s.repeated(words) + u"Ende"_s;
        const QString m = message([&] {
            // The percent sign after Anfang belongs to RAISE and is filled by the server. No digit
            // follows it, so QString::arg leaves it alone and replaces only %1.
            client_.execute(
                u"DO $$ BEGIN RAISE EXCEPTION 'Anfang %', repeat('Grüße ', %1) || 'Ende'; END $$"_s.arg(words));
        });
        EXPECT_TRUE(m.contains(whole)) << m.toStdString();
    }
}

// The time-out bounds each wait for the server, not the whole read: rows
// that come steadily, a block at a time, are read whole in longer than the
// time-out, while a block that keeps the server busy past it ends the read.
TEST_P(OdbcServerTest, TheCommandTimeOutLimitsEachWaitForRowsNotTheWholeRead)
{
    open();
    constexpr int Rows = 300000;
    // Each row costs the server `turns` turns of a loop; set from this
    // machine's speed so that the whole read lasts about three seconds and
    // each block of rows a small part of that.
    auto command = [](qint64 turns, int slowRow) {
        // The term g * 0 adds nothing but ties the inner count to the outer row, so the server has
        // to count anew for each row. Rows start at 1, so a slowRow of 0 means that none of them
        // sleeps.
        const QString select = u"select g, (select count(*) from generate_series(1, %1 + g * 0)) as turns,"
                               " case when g = %2 then pg_sleep(30) end as wait from generate_series(1, %3) as g"_s;
        return select.arg(turns).arg(slowRow).arg(Rows);
    };
    QElapsedTimer clock;
    clock.start();
    client_.execute(command(10, 0));
    // If the trial run with 10 turns took 1000 ms, this gives 10 * 3000 / 1000 = 30 turns. The
    // inner max avoids a division by zero, and the outer one keeps at least 10 turns on a slow
    // machine.
    const qint64 turns = std::max<qint64>(10, qint64(10) * 3000 / std::max<qint64>(clock.elapsed(), 1));
    // Set only after the trial run, which is therefore measured under the client's former
    // time-out.
    client_.setCommandTimeout(1);
    clock.restart();
    const auto steady = client_.execute(command(turns, 0));
    ASSERT_GT(clock.elapsed(), 1000) << "the read must last longer than the time-out to show anything";
    ASSERT_EQ(steady->rows.idCount(), RowStore::RowId(Rows));
    EXPECT_EQ(steady->rows.value(Rows - 1, 1), Value::integer(turns));

    // Row 100,000 keeps the server busy for half a minute: the time-out
    // message, in German before the driver's.
    qint64 seen = 0;
    client_.setReadTick([&seen](qint64 rows) { seen = std::max(seen, rows); });
    clock.restart();
    // With 0 turns the inner series is empty, so the rows before the sleeping one cost the server
    // almost nothing.
    const QString m = message([&] { client_.execute(command(0, 100000)); });
    // Less than the 30 seconds of sleep, so the read was ended and did not simply wait for the
    // row.
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(m.startsWith(u"Das Zeitlimit der Abfrage ist abgelaufen (1 s)\n"_s)) << m.toStdString();
    EXPECT_GT(seen, 0) << "told the rows read before";
    // The block holding row 100,000 never arrived, so the last total told must be below it.
    EXPECT_LT(seen, 100000);
}

// PostgreSQL has no "=" for json, xml or points: such a column is compared
// as text, so its row is written and deleted as read, and a change by
// someone else is found.
TEST_P(OdbcServerTest, ColumnsWithoutEqualityAreComparedAsText)
{
    open({u"CREATE TABLE dbo.formen (nr INT PRIMARY KEY, name VARCHAR(20), daten JSON, lage POINT, notiz XML)"_s,
          u"INSERT INTO dbo.formen VALUES (1, 'a', '{\"x\": 1}', '(1,2)', '<a/>')"_s});
    const auto r = client_.execute(u"select * from dbo.formen"_s);
    ASSERT_TRUE(r);
    // The row to write has one original value per column, in the order of the result's columns,
    // and changed lists positions in that same order.
    RowWrite write;
    for (int c = 0; c < int(r->columns.size()); ++c)
        write.original.push_back(r->rows.value(0, c));
    for (const char *name : {"daten", "lage", "notiz"})
        EXPECT_FALSE(column(*r, QString::fromLatin1(name)).comparable) << name;
    write.values = write.original;
    write.values[1] = Value::text(u"b"_s);
    write.values[2] = Value::text(u"{\"x\": 2}"_s);
    // Two columns change here, while the point and the XML stay as read and still have to match
    // the stored row.
    write.changed = {1, 2};
    const std::vector<Value> stored = client_.writeRow(r->columns, write);
    EXPECT_EQ(stored[2], Value::text(u"{\"x\": 2}"_s));
    const auto after = client_.execute(u"select name || daten::text from dbo.formen"_s);
    EXPECT_EQ(after->rows.value(0, 0), Value::text(u"b{\"x\": 2}"_s));

    // The row as writeRow returned it is the starting point for the next write, since the values
    // first read are out of date by now.
    write.original = stored;
    // Each of the three columns is in turn the one edited, given by its position and the text
    // typed into it.
    const std::pair<int, QString> changes[] = {{2, u"{\"x\": 9}"_s}, {3, u"(9,9)"_s}, {4, u"<c/>"_s}};
    for (const auto &[changed, typed] : changes) {
        SCOPED_TRACE(changed);
        // Plays the part of the other user and changes all three columns behind the row just read,
        // so whichever column is edited, its original no longer matches.
        client_.execute(u"update dbo.formen set daten = '{\"x\": 3}', lage = '(3,4)', notiz = '<b/>'"_s);
        // Resets the values first, so that only this round's column differs from the original and
        // not one from the round before.
        write.values = write.original;
        write.values[changed] = Value::text(typed);
        write.changed = {changed};
        try {
            client_.writeRow(r->columns, write);
            ADD_FAILURE() << "written over the other change";
        } catch (const ERowConflict &conflict) {
            ASSERT_TRUE(conflict.current);
            // The conflict must carry the row as it stands in the database now, neither the
            // original nor the typed text.
            EXPECT_EQ((*conflict.current)[changed],
                      client_.execute(u"select * from dbo.formen"_s)->rows.value(0, changed));
        }
        // Puts the stored row back, so that the next round starts from matching originals and the
        // delete after the loop finds its row.
        client_.execute(u"update dbo.formen set daten = '{\"x\": 2}', lage = '(1,2)', notiz = '<a/>'"_s);
    }

    // The delete goes by the original values too, so it also depends on the text comparison. The
    // count of 0 proves that the row was matched.
    write.kind = RowWrite::Kind::Delete;
    write.changed.clear();
    client_.writeRow(r->columns, write);
    EXPECT_EQ(client_.execute(u"select count(*) from dbo.formen"_s)->rows.value(0, 0), Value::integer(0));
}

// Deriving from OdbcClientTest brings over the fixture but not its tests, so only the server cases
// run here.
INSTANTIATE_TEST_SUITE_P(Backends, OdbcServerTest, ::testing::Values(OdbcBackend::Kind::PostgreSql),
                         [](const auto &info) { return OdbcBackend(info.param).name().toStdString(); });

TEST(OdbcDriverManagerTest, AMissingDriverManagerIsReportedAsAMissingRuntime)
{
    try {
        // The second argument replaces the name of the driver manager's library. The constructor
        // itself throws, and the error is caught as Exception because message() takes only
        // EDatabaseError.
        OdbcClient client(u"SQLite3"_s, u"libzelm-kein-odbc.so.9"_s);
        FAIL() << "constructed";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), u"Fehler bei der Objekterzeugung. Stellen Sie sicher, daß die Microsoft Data Access "
                               "Components 2.1 (oder höher) richtig installiert sind"_s);
    }
}

TEST(OdbcDriverManagerTest, AHandleThatCannotBeMadeGivesTheSystemsTextOrTheCode)
{
    const QString fake = QStringLiteral(ZELM_FAKE_DRIVER_MANAGER);
    // The fake library reads this variable each time a handle is asked for, so the two halves of
    // the test can switch its behaviour without loading it again.
    qputenv("ZELM_FAKE_FAIL", "env");
    try {
        OdbcClient client(u"Fake"_s, fake);
        FAIL() << "constructed";
    } catch (const Exception &e) {
        // Without an environment handle the fake has no diagnostic record to give, so only the
        // code is left to show.
        EXPECT_EQ(e.message(), u"OLE-Fehler FFFFFFFF"_s);
    }
    qunsetenv("ZELM_FAKE_FAIL");
    // Now the environment is granted, so construction succeeds and the failure moves to the
    // connection handle in connect.
    OdbcClient client(u"Fake"_s, fake);
    // The fake gives three records. The first loses its full stop, blank and line break, and the
    // other two differ only in a full stop, so they count as one and two lines remain.
    EXPECT_EQ(message([&] { client.connect(u"Data Source=x"_s); }), u"[Fake]Zu wenig Speicher\n[Fake]Kein Handle angelegt"_s);
}

} // namespace

// FreeTDS needs no server to show what it does when none answers.
class FreeTdsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!OdbcClient(u"FreeTDS"_s).installedDrivers().contains(u"FreeTDS"_s))
            GTEST_SKIP() << "FreeTDS is not installed";
    }
    // The port follows the address after a comma. The password is filled in before the port, so it
    // must not contain a percent sign followed by a digit.
    static QString connectionString(quint16 port, const QString &password)
    {
        return u"Password=%1;User ID=zelm;Initial Catalog=QRN Reports;Data Source=127.0.0.1,%2"_s.arg(password).arg(port);
    }
};

TEST_F(FreeTdsTest, AOneLetterPasswordIsNotCutOutOfTheMessage)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    OdbcClient client(u"FreeTDS"_s);
    const QString m = message([&] { client.connect(connectionString(port, u"x"_s)); });
    // The word looked for contains the password's letter x, so replacing every occurrence of the
    // password with asterisks would spoil it.
    EXPECT_TRUE(m.contains(u"exist"_s)) << m.toStdString();
    EXPECT_FALSE(m.contains(u"****"_s)) << m.toStdString();
}

// A server that takes the connection and never answers the login is given
// up after 15 s, by the driver or else by the client.
TEST_F(FreeTdsTest, AServerThatNeverAnswersTheLoginIsGivenUp)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    OdbcClient client(u"FreeTDS"_s);
    QElapsedTimer timer;
    timer.start();
    const QString m = message([&] { client.connect(connectionString(silent.serverPort(), u"geheim"_s)); });
    // Ten seconds are allowed on top of the client's own limit, which makes 25 seconds for a limit
    // of 15.
    EXPECT_LT(timer.elapsed(), (OdbcClient::LoginTimeoutSeconds + 10) * 1000);
    EXPECT_FALSE(m.isEmpty());
    EXPECT_FALSE(client.isConnected());
}
