// SQL Server through recorded result sequences: how a list is described
// once it is read, and how a write takes its count and every result of its
// batch (triggers, a server with NOCOUNT set and FreeTDS give counts that
// are not the statement's).
#include "data/client/Exception.h"
#include "data/client/RowConflict.h"
#include "data/client/RowWriteSql.h"
#include "data/odbc/OdbcClient.h"
#include "data/odbc/OdbcRowWrite.h"
#include "tests/odbc/RecordedDriverManager.h"

#include <QLibrary>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Library = QStringLiteral(ZELM_RECORDED_DRIVER_MANAGER);

Recording &recording()
{
    static QLibrary library(Library);
    static auto *get = reinterpret_cast<Recording *(*)()>(library.resolve("zelmRecording"));
    return *get();
}

// Nr, an identity and the key; Name.
std::vector<ColumnDescription> Columns(bool keyed = true)
{
    ColumnDescription nr;
    nr.name = nr.baseColumn = u"Nr"_s;
    nr.kind = ColumnKind::Integer;
    nr.primaryKey = keyed;
    nr.autoIncrement = true;
    ColumnDescription name;
    name.name = name.baseColumn = u"Name"_s;
    name.kind = ColumnKind::VarWChar;
    name.size = 150;
    name.updatable = true;
    name.serverType = u"nvarchar(150)"_s;
    for (ColumnDescription *c : {&nr, &name}) {
        c->baseSchema = u"dbo"_s;
        c->baseTable = u"Kunden"_s;
    }
    return {nr, name};
}

RowWrite Write(RowWrite::Kind kind)
{
    RowWrite w;
    w.kind = kind;
    w.original = {Value::integer(7), Value::text(u"Alt"_s)};
    w.values = {kind == RowWrite::Kind::Insert ? Value() : Value::integer(7), Value::text(u"Neu"_s)};
    if (kind != RowWrite::Kind::Delete)
        w.changed = {1};
    return w;
}

RecordedResult Count(long count) // a count without columns: a statement's, a trigger's
{
    RecordedResult r;
    r.rowCount = count;
    return r;
}

RecordedResult Selected(const char *count) // SELECT @@ROWCOUNT
{
    RecordedResult r;
    r.columns = {{"", SQL_INTEGER, 10, 0}};
    r.rows = {{std::string(count)}};
    return r;
}

RecordedResult Row(bool found = true) // the row read back
{
    RecordedResult r;
    r.columns = {{"Nr", SQL_INTEGER, 10, 0}, {"Name", SQL_WVARCHAR, 150, 0}};
    if (found)
        r.rows = {{std::string("7"), std::string("Neu (vom Trigger)")}};
    return r;
}

struct Case
{
    const char *name;
    const char *driver;
    RowWrite::Kind kind;
    bool keyed;
    SQLRETURN returns;
    std::vector<RecordedResult> results;
    QString error; // empty: written and committed
    // The row read again after a conflict, once the write is rolled back.
    std::vector<RecordedResult> reread = {};
};

} // namespace

TEST(SqlServerRecorded, TheCountIsTheBatchsOwnAndEveryResultIsTakenBeforeTheCommit)
{
    using K = RowWrite::Kind;
    const char *microsoft = "ODBC Driver 18 for SQL Server";
    const QString conflict = RowWriteSql::notOneRowMessage(K::Update, 0, u"Kunden"_s);
    const Case cases[] = {
        {"a trigger's count comes first",
         microsoft,
         K::Update,
         true,
         SQL_SUCCESS,
         {Count(3), Selected("1"), Row()},
         {}},
        {"a server with NOCOUNT set gives no count but the selected one",
         microsoft,
         K::Update,
         true,
         SQL_SUCCESS,
         {Selected("1"), Row()},
         {}},
        {"FreeTDS gives -1 for the prepared batch",
         "FreeTDS",
         K::Update,
         true,
         SQL_SUCCESS,
         {Count(-1), Selected("1"), Row()},
         {}},
        {"the row changed by someone else",
         microsoft,
         K::Update,
         true,
         SQL_NO_DATA,
         {Count(0), Selected("0"), Row(false)},
         conflict,
         {Row()}},
        {"a trigger's count hides no conflict",
         microsoft,
         K::Update,
         true,
         SQL_SUCCESS,
         {Count(1), Selected("0"), Row(false)},
         conflict,
         {Row(false)}},
        {"two rows alike",
         microsoft,
         K::Update,
         true,
         SQL_SUCCESS,
         {Selected("2"), Row()},
         RowWriteSql::notOneRowMessage(K::Update, 2, u"Kunden"_s)},
        {"a delete, with a trigger's count after it",
         microsoft,
         K::Delete,
         true,
         SQL_SUCCESS,
         {Selected("1"), Count(4)},
         {}},
        {"a delete of a row deleted meanwhile",
         "FreeTDS",
         K::Delete,
         true,
         SQL_SUCCESS,
         {Count(-1), Selected("0")},
         RowWriteSql::notOneRowMessage(K::Delete, 0, u"Kunden"_s),
         {Row(false)}},
        {"an update without key, a trigger's count after it",
         microsoft,
         K::Update,
         false,
         SQL_SUCCESS,
         {Selected("1"), Count(2)},
         {}},
        {"a new row read back by its identity",
         microsoft,
         K::Insert,
         true,
         SQL_SUCCESS,
         {Count(1), Selected("1"), Row()},
         {}},
        {"a new row its read-back can't find",
         "FreeTDS",
         K::Insert,
         true,
         SQL_SUCCESS,
         {Selected("1"), Row(false)},
         OdbcRowWrite::newRowNotFoundMessage(u"Kunden"_s)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recording &r = recording();
        r.driver = c.driver;
        r.executions = {{c.returns, c.results}};
        if (!c.reread.empty())
            r.executions.push_back({SQL_SUCCESS, c.reread});
        r.log.clear();
        OdbcClient client(QString::fromLatin1(c.driver), Library);
        client.connect(u"Data Source=sql01;Initial Catalog=QRN Reports;User ID=zelm;Password=x"_s);
        QString error;
        std::vector<Value> row;
        std::optional<std::vector<Value>> current;
        try {
            row = client.writeRow(Columns(c.keyed), Write(c.kind));
        } catch (const ERowConflict &e) {
            error = e.message();
            current = e.current;
        } catch (const EDatabaseError &e) {
            error = e.message();
        }
        EXPECT_EQ(error.toStdString(), c.error.toStdString());
        const auto &log = r.log;
        ASSERT_FALSE(log.empty());
        EXPECT_TRUE(log.front().starts_with("prepare SET NOCOUNT ON; ")) << log.front();
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string("busy")), 0);
        // A conflict's row is read again only after the rollback.
        const auto ended = std::find_if(log.begin(), log.end(), [](const std::string &l) { return l == "commit" || l == "rollback"; });
        ASSERT_NE(ended, log.end());
        EXPECT_EQ(*ended, c.error.isEmpty() ? "commit" : "rollback");
        EXPECT_EQ(ended + 1 == log.end(), c.reread.empty()) << log.back();
        EXPECT_EQ(current.has_value(), !c.reread.empty() && !c.reread.front().rows.empty());
        if (c.error.isEmpty() && c.kind != K::Delete && c.keyed) {
            EXPECT_EQ(row[1], Value::text(u"Neu (vom Trigger)"_s)); // as stored, read back
        }
        EXPECT_TRUE(r.executions.empty());
    }
}

TEST(SqlServerRecorded, AListIsDescribedByTheServerOnceItIsRead)
{
    auto text = [](const char *cell) { return cell ? std::optional<std::string>(cell) : std::nullopt; };
    RecordedResult list;
    list.columns = {{"ArtNr", SQL_INTEGER, 10, 0}, {"KuBez1", SQL_WVARCHAR, 150, 0}, {"Version", SQL_BINARY, 8, 0}};
    list.rows = {{std::string("1"), std::string("Schraube"), std::string("\0\0\0\0\0\0\7\321", 8)}};
    RecordedResult description;
    for (int i = 0; i < 11; ++i)
        description.columns.push_back({"c", SQL_WVARCHAR, 128, 0});
    // column_ordinal, is_hidden, system_type_name, source_schema, source_table,
    // source_column, is_part_of_unique_key, is_identity_column,
    // is_computed_column, is_updateable, assembly_qualified_type_name
    description.rows = {
        {text("1"), text("0"), text("int"), text("dbo"), text("tbl_Artikel_Extrakt"), text("ArtNr"), text("1"),
         text("0"), text("0"), text("1"), text(nullptr)},
        {text("2"), text("0"), text("nvarchar(150)"), text("dbo"), text("tbl_Artikel_Extrakt"), text("KuBez1"),
         text("0"), text("0"), text("0"), text("1"), text(nullptr)},
        {text("3"), text("0"), text("timestamp"), text("dbo"), text("tbl_Artikel_Extrakt"), text("Version"),
         text("0"), text("0"), text("0"), text("0"), text(nullptr)},
    };
    RecordedResult key; // SQLPrimaryKeys: TABLE_CAT, TABLE_SCHEM, TABLE_NAME, COLUMN_NAME, KEY_SEQ, PK_NAME
    key.columns = {{"TABLE_CAT", SQL_WVARCHAR, 128, 0}, {"TABLE_SCHEM", SQL_WVARCHAR, 128, 0},
                   {"TABLE_NAME", SQL_WVARCHAR, 128, 0}, {"COLUMN_NAME", SQL_WVARCHAR, 128, 0},
                   {"KEY_SEQ", SQL_SMALLINT, 5, 0},       {"PK_NAME", SQL_WVARCHAR, 128, 0}};
    key.rows = {{text("QRN Reports"), text("dbo"), text("tbl_Artikel_Extrakt"), text("ArtNr"), text("1"),
                 text("PK_Artikel")}};

    for (const char *driver : {"ODBC Driver 17 for SQL Server", "FreeTDS"}) {
        SCOPED_TRACE(driver);
        Recording &r = recording();
        r.driver = driver;
        r.executions = {{SQL_SUCCESS, {list}}, {SQL_SUCCESS, {description}}, {SQL_SUCCESS, {key}}};
        r.log.clear();
        OdbcClient client(QString::fromLatin1(driver), Library);
        client.connect(u"Data Source=sql01;Initial Catalog=QRN Reports;User ID=zelm;Password=x"_s);
        const QString command = u"select * from dbo.tbl_Artikel_Extrakt\r\norder by kubez1\r\n"_s;
        const std::unique_ptr<ResultSet> result = client.execute(command);
        ASSERT_TRUE(result);
        EXPECT_TRUE(r.executions.empty());
        // The command text itself is what the server describes.
        EXPECT_NE(std::find(r.log.begin(), r.log.end(), "parameter " + command.toStdString()), r.log.end());
        EXPECT_NE(std::find_if(r.log.begin(), r.log.end(),
                               [](const std::string &l) {
                                   return l.starts_with("prepare SELECT") && l.ends_with(
                                              " FROM sys.dm_exec_describe_first_result_set(?, NULL, 1)");
                               }),
                  r.log.end());
        ASSERT_EQ(result->columns.size(), 3u);
        const ColumnDescription &nr = result->columns[0], &name = result->columns[1], &version = result->columns[2];
        for (const ColumnDescription *c : {&nr, &name, &version}) {
            EXPECT_EQ(c->baseSchema, u"dbo"_s);
            EXPECT_EQ(c->baseTable, u"tbl_Artikel_Extrakt"_s);
            EXPECT_EQ(c->baseColumn, c->name);
        }
        EXPECT_TRUE(nr.primaryKey);
        EXPECT_TRUE(nr.updatable);
        EXPECT_FALSE(name.primaryKey);
        EXPECT_TRUE(name.updatable);
        EXPECT_EQ(name.serverType, u"nvarchar(150)"_s);
        EXPECT_TRUE(version.rowVersion);
        EXPECT_FALSE(version.updatable);
        EXPECT_EQ(result->rows.idCount(), 1);
    }
}
