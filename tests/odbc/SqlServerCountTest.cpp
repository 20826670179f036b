// How a write to SQL Server takes its count and every result of its batch,
// played from recorded result sequences: triggers, a server with NOCOUNT
// set and FreeTDS give counts that are not the statement's.
#include "Exception.h"
#include "OdbcClient.h"
#include "OdbcRowWrite.h"
#include "RecordedDriverManager.h"
#include "RowWriteSql.h"

#include <QLibrary>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Plays batches of counts and rows to a real OdbcClient and checks what writeRow makes of them.
// Small builders make the columns, the write and the recorded results, and a table of cases puts
// them together. Each case fills the module's shared recording, writes one row through a new
// client, and then compares the error, the log and the row returned. The client is given the same
// library path as recording() loads, so both work on one Recording.
const QString Library = QStringLiteral(ZELM_RECORDED_DRIVER_MANAGER);

Recording &recording()
{
    // Static, so the library is loaded and the function looked up once, at the first call.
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
    // Without the key the write has no column marked to find its row by.
    nr.primaryKey = keyed;
    nr.autoIncrement = true;
    ColumnDescription name;
    name.name = name.baseColumn = u"Name"_s;
    name.kind = ColumnKind::VarWChar;
    name.size = 150;
    name.updatable = true;
    name.serverType = u"nvarchar(150)"_s;
    // Pointers, so that the loop fills the two variables themselves and not copies.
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
    // A new row has no Nr yet, as the server assigns the identity; the other kinds keep 7.
    w.values = {kind == RowWrite::Kind::Insert ? Value() : Value::integer(7), Value::text(u"Neu"_s)};
    // Index 1 is Name, the only column written. A delete changes none.
    if (kind != RowWrite::Kind::Delete)
        w.changed = {1};
    return w;
}

// Having no columns is what sets it apart: SQLNumResultCols gives 0 for it and SQLRowCount the
// number.
RecordedResult Count(long count) // a count without columns: a statement's, a trigger's
{
    RecordedResult r;
    r.rowCount = count;
    return r;
}

// The number is a cell in a row, to be fetched; SQLRowCount gives -1 for this result.
RecordedResult Selected(const char *count) // SELECT @@ROWCOUNT
{
    RecordedResult r;
    r.columns = {{"", SQL_INTEGER, 10, 0}};
    r.rows = {{std::string(count)}};
    return r;
}

// The name differs from the "Neu" that Write sends, so finding it in the returned row shows that
// it was read back. Not found still means a result with columns, only without rows, and it must be
// taken like the others.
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
    // What SQLExecute returns, apart from the results that follow it.
    SQLRETURN returns;
    std::vector<RecordedResult> results;
    QString error; // empty: written and committed
};

} // namespace

TEST(SqlServerCount, TheCountIsTheBatchsOwnAndEveryResultIsTakenBeforeTheCommit)
{
    using K = RowWrite::Kind;
    const char *microsoft = "ODBC Driver 18 for SQL Server";
    // Made by the same function as the client's messages, so the cases check which message comes
    // and with which count, not its wording.
    const QString conflict = RowWriteSql::NotOneRowMessage(K::Update, 0, u"Kunden"_s);
    // In the first case Count(3) is the trigger's and Selected("1") the statement's: one row was
    // written, so the write commits. Where Count(1) comes before Selected("0"), the selected 0
    // decides and the write is rolled back as a conflict.
    const Case cases[] = {
        {"a trigger's count comes first", microsoft, K::Update, true, SQL_SUCCESS, {Count(3), Selected("1"), Row()}, {}},
        {"a server with NOCOUNT set gives no count but the selected one", microsoft, K::Update, true, SQL_SUCCESS,
         {Selected("1"), Row()}, {}},
        {"FreeTDS gives -1 for the prepared batch", "FreeTDS", K::Update, true, SQL_SUCCESS,
         {Count(-1), Selected("1"), Row()}, {}},
        {"the row changed by someone else", microsoft, K::Update, true, SQL_NO_DATA,
         {Count(0), Selected("0"), Row(false)}, conflict},
        {"a trigger's count hides no conflict", microsoft, K::Update, true, SQL_SUCCESS,
         {Count(1), Selected("0"), Row(false)}, conflict},
        {"two rows alike", microsoft, K::Update, true, SQL_SUCCESS, {Selected("2"), Row()},
         RowWriteSql::NotOneRowMessage(K::Update, 2, u"Kunden"_s)},
        {"a delete, with a trigger's count after it", microsoft, K::Delete, true, SQL_SUCCESS,
         {Selected("1"), Count(4)}, {}},
        {"a delete of a row deleted meanwhile", "FreeTDS", K::Delete, true, SQL_SUCCESS, {Count(-1), Selected("0")},
         RowWriteSql::NotOneRowMessage(K::Delete, 0, u"Kunden"_s)},
        {"an update without key, a trigger's count after it", microsoft, K::Update, false, SQL_SUCCESS,
         {Selected("1"), Count(2)}, {}},
        {"a new row read back by its identity", microsoft, K::Insert, true, SQL_SUCCESS,
         {Count(1), Selected("1"), Row()}, {}},
        {"a new row its read-back can't find", "FreeTDS", K::Insert, true, SQL_SUCCESS, {Selected("1"), Row(false)},
         OdbcRowWrite::NewRowNotFoundMessage(u"Kunden"_s)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recording &r = recording();
        r.driver = c.driver;
        // One execution only: a client that executed a second time would get an error from the
        // driver manager.
        r.executions = {{c.returns, c.results}};
        // The recording outlives each case, so without this the first entry checked below would be
        // an earlier case's.
        r.log.clear();
        OdbcClient client(QString::fromLatin1(c.driver), Library);
        client.connect(u"Data Source=sql01;Initial Catalog=QRN Reports;User ID=zelm;Password=x"_s);
        QString error;
        std::vector<Value> row;
        try {
            row = client.writeRow(Columns(c.keyed), Write(c.kind));
        } catch (const EDatabaseError &e) {
            error = e.message();
        }
        EXPECT_EQ(error.toStdString(), c.error.toStdString());
        const auto &log = r.log;
        // Stops here on an empty log, as front() and back() need an entry.
        ASSERT_FALSE(log.empty());
        EXPECT_TRUE(log.front().starts_with("prepare SET NOCOUNT ON; ")) << log.front();
        // A "busy" entry would mean that the client tried to commit or roll back with results
        // still pending.
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string("busy")), 0);
        // The transaction's end must be the last thing logged, so no result is taken after it.
        EXPECT_EQ(log.back(), c.error.isEmpty() ? "commit" : "rollback");
        // The row is compared only where the case records one to read back: not for a delete, nor
        // for the update without a key.
        if (c.error.isEmpty() && c.kind != K::Delete && c.keyed) {
            EXPECT_EQ(row[1], Value::text(u"Neu (vom Trigger)"_s)); // as stored, read back
        }
        // Shows that the recorded execution was used.
        EXPECT_TRUE(r.executions.empty());
    }
}
