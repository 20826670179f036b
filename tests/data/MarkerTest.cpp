/*
 * Checks the cursor rules of a data set against a real SQLite table: when Bof and Eof are set or
 * cleared, how the visible row window scrolls, and which signals a move emits. A fixture builds
 * the table and opens an ordered query on it. The tests then walk that one query through tables of
 * named moves and compare its state after each. A move starts where the previous one ended, so
 * inserting, removing or reordering an entry changes what the later ones must expect.
 */
#include "data/TADOQuery.h"
#include "data/module/ConnectionSettings.h"
#include "tests/support/SqliteFile.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A query over a real file with `rows` rows numbered 1..rows.
class Markers : public ::testing::Test
{
protected:
    // Declared first and so destroyed last: the query and then the connection are gone before the
    // directory with the database file is removed.
    QTemporaryDir dir_;
    TADOConnection connection_{nullptr};
    TADOQuery query_{nullptr};

    // Called by each test with its own row count. With 0 the insert loop does not run, leaving a
    // table without rows.
    void open(int rows)
    {
        const QString file = dir_.filePath(QStringLiteral("m.sqlite"));
        QStringList sql{QStringLiteral("create table T (n BIGINT primary key, s NVARCHAR(10))")};
        // A single arg() fills both places of %1, so i = 3 gives the row (3, 'r3').
        for (int i = 1; i <= rows; ++i)
            sql << QStringLiteral("insert into T values (%1, 'r%1')").arg(i);
        makeSqliteFile(file, sql);
        ConnectionSettings s;
        s.demo = false;
        s.catalog = file;
        connection_.SetConnectionString(s.ConnectionString());
        connection_.SetClient(s.MakeClient());
        // The object name is the prefix of the error messages compared below, as in "Q: Datensatz
        // nicht gefunden".
        query_.setObjectName(QStringLiteral("Q"));
        query_.SetConnection(&connection_);
        // The ordering makes positions predictable: after opening, record number k holds n = k,
        // and RowIdAt, which counts from 0, finds it at k - 1.
        query_.SetSQL({QStringLiteral("select * from T order by n")});
        query_.Open();
    }
};

// One move and the state expected right after it. bof and eof are markers of their own and do not
// follow from recNo: record 1 occurs below with bof set as well as cleared.
struct Step
{
    const char *move;
    std::function<void(TDataSet &)> run;
    bool bof, eof;
    int recNo; // -1: none
};

// Runs the steps on the same data set without resetting it. The EXPECT checks let the run go on
// after a mismatch, so one wrong move can make later steps fail too; the first trace reported is
// the one to look at.
void RunSteps(TDataSet &ds, const std::vector<Step> &steps)
{
    for (const Step &s : steps) {
        SCOPED_TRACE(s.move);
        s.run(ds);
        EXPECT_EQ(ds.Bof(), s.bof);
        EXPECT_EQ(ds.Eof(), s.eof);
        EXPECT_EQ(ds.RecNo(), s.recNo);
    }
}

// Moves nothing, because the fixture has already opened the query; the step checks the state that
// opening leaves.
const auto Open = [](TDataSet &) {};
const auto First = [](TDataSet &ds) { ds.First(); };
const auto Last = [](TDataSet &ds) { ds.Last(); };
const auto Next = [](TDataSet &ds) { ds.Next(); };
const auto Prior = [](TDataSet &ds) { ds.Prior(); };
// Captures n by value, as the returned function runs long after this call has ended.
auto MoveBy(int n) { return [n](TDataSet &ds) { ds.MoveBy(n); }; }

} // namespace

// Landing exactly on an end row leaves its marker clear; only trying to go beyond sets it. From
// record 5, MoveBy(-4) reaches record 1 with bof false, while MoveBy(-10) from record 4 stops at
// record 1 with bof true. First and Last set their marker at once.
TEST_F(Markers, FilledDataSet)
{
    open(5);
    RunSteps(
        query_,
        {
            {"open", Open, true, false, 1},
            {"prior at first does nothing", Prior, true, false, 1},
            {"moveby -2 at first does nothing", MoveBy(-2), true, false, 1},
            {"next", Next, false, false, 2},
            {"moveby 2", MoveBy(2), false, false, 4},
            {"next onto the last row", Next, false, false, 5},
            {"next past the end sets at-last", Next, false, true, 5},
            {"next at last does nothing", Next, false, true, 5},
            {"prior", Prior, false, false, 4},
            {"moveby -10 runs into the start", MoveBy(-10), true, false, 1},
            {"last", Last, false, true, 5},
            {"moveby 3 at last does nothing", MoveBy(3), false, true, 5},
            {"first", First, true, false, 1},
            {"moveby 10 runs into the end", MoveBy(10), false, true, 5},
            {"moveby -4 onto the first row", MoveBy(-4), false, false, 1},
            {"prior from the first row sets at-first", Prior, true, false, 1},
            {"search lands on the first row: both clear", [](TDataSet &ds) { ds.GotoBookmark(ds.RowIdAt(0)); }, false,
             false, 1},
            {"prior then sets at-first without moving", Prior, true, false, 1},
            {"search lands on the last row", [](TDataSet &ds) { ds.GotoBookmark(ds.RowIdAt(4)); }, false, false, 5},
            {"append sets at-last, clears at-first", [](TDataSet &ds) { ds.Append(); }, false, true, -1},
            {"cancel clears both", [](TDataSet &ds) { ds.Cancel(); }, false, false, 5},
            {"first", First, true, false, 1},
            {"insert leaves both", [](TDataSet &ds) { ds.Insert(); }, true, false, -1},
            {"cancel clears both", [](TDataSet &ds) { ds.Cancel(); }, false, false, 1},
            {"last", Last, false, true, 5},
            {"insert leaves both", [](TDataSet &ds) { ds.Insert(); }, false, true, -1},
            {"a move completes the untouched insert (cancel)", Prior, false, false, 4},
            {"last", Last, false, true, 5},
            {"post clears both",
             [](TDataSet &ds) {
                 ds.Edit();
                 // Index 1 is the column s; the key n at index 0 stays as it was, so the row keeps
                 // its place in the order.
                 ds.Fields()[1]->SetText(QStringLiteral("x"));
                 ds.Post();
             },
             false, false, 5},
            {"first", First, true, false, 1},
            {"delete clears both", [](TDataSet &ds) { ds.Delete(); }, false, false, 1},
            {"deleting every row sets both",
             [](TDataSet &ds) {
                 // Tests for emptiness before each Delete, since deleting from an empty data set
                 // raises an error, as the next test shows.
                 while (!ds.IsEmpty())
                     ds.Delete();
             },
             true, true, -1},
        });
}

// Without rows the record number stays -1 and only the markers change. Next and Prior swap them,
// whereas First and Last set both, after which Next has no effect.
TEST_F(Markers, EmptyDataSet)
{
    open(0);
    EXPECT_TRUE(query_.IsEmpty());
    RunSteps(query_,
             {
                 {"open", Open, true, false, -1},
                 {"prior does nothing", Prior, true, false, -1},
                 {"next runs into the end", Next, false, true, -1},
                 {"prior runs into the start", Prior, true, false, -1},
                 {"first sets both", First, true, true, -1},
                 {"next does nothing", Next, true, true, -1},
                 {"last sets both", Last, true, true, -1},
                 {"append", [](TDataSet &ds) { ds.Append(); }, false, true, -1},
                 {"cancel with no row left sets both", [](TDataSet &ds) { ds.Cancel(); }, true, true, -1},
                 {"edit on an empty data set inserts", [](TDataSet &ds) { ds.Edit(); }, true, true, -1},
             });
    // The last step's Edit had no row to change and began an insert. It is cancelled first, so
    // that Delete meets an empty data set with no insert pending.
    EXPECT_EQ(query_.State(), dsInsert);
    query_.Cancel();
    EXPECT_EQ(messageOf([&] { query_.Delete(); }),
              QStringLiteral("Q: Operation bei leerer Datenmenge nicht ausführbar"));
}

// The row window follows the current row with the least scroll; a search
// centres it.
TEST_F(Markers, RowWindow)
{
    open(30);
    QObject grid, edit;
    EXPECT_EQ(query_.WindowSize(), 1);
    // Plain objects act as the requesting controls. The largest request wins, so the later one for
    // 1 row does not shrink the window from 10.
    query_.RequestWindowSize(&grid, 10);
    query_.RequestWindowSize(&edit, 1);
    EXPECT_EQ(query_.WindowSize(), 10);
    struct Case
    {
        const char *move;
        std::function<void()> run;
        // Index of the first row in the window, counted from 0.
        int top;
    };
    // With 10 rows visible, moving to index 10 needs top 1, and index 15 needs top 6. A search
    // puts 4 rows above its target: index 14 gives top 10. The result is held within 0 and 30 - 10
    // = 20, so index 2 gives 0 rather than -2, and index 27 gives 20 rather than 23. Append makes
    // 31 rows for a while, hence top 21.
    const Case cases[] = {
        {"open", [] {}, 0},
        {"moveby 9 stays in the window", [&] { query_.MoveBy(9); }, 0},
        {"next scrolls by one", [&] { query_.Next(); }, 1},
        {"moveby 5", [&] { query_.MoveBy(5); }, 6},
        {"prior inside", [&] { query_.Prior(); }, 6},
        {"moveby -10 scrolls to the row", [&] { query_.MoveBy(-10); }, 4},
        {"last", [&] { query_.Last(); }, 20},
        {"search in the middle centres: 4 above", [&] { query_.GotoBookmark(query_.RowIdAt(14)); }, 10},
        {"search near the start", [&] { query_.GotoBookmark(query_.RowIdAt(2)); }, 0},
        {"search near the end", [&] { query_.GotoBookmark(query_.RowIdAt(27)); }, 20},
        {"first", [&] { query_.First(); }, 0},
        {"append shows the new row at the end", [&] { query_.Append(); }, 21},
        {"cancel", [&] { query_.Cancel(); }, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.move);
        c.run();
        EXPECT_EQ(query_.WindowTop(), c.top);
    }
    {
        QObject bigger;
        // More rows are requested than the 30 that exist, so the window has to start at row 0.
        query_.RequestWindowSize(&bigger, 40);
        EXPECT_EQ(query_.WindowSize(), 40);
        EXPECT_EQ(query_.WindowTop(), 0);
    }
    EXPECT_EQ(query_.WindowSize(), 10); // the request went with the control
}

TEST_F(Markers, NotificationsOfMoves)
{
    open(3);
    // The spies are attached after opening, so the counts hold only what the moves below emit.
    QSignalSpy moved(&query_, &TDataSet::RecordMoved);
    QSignalSpy before(&query_, &TDataSet::BeforeScroll);
    QSignalSpy after(&query_, &TDataSet::AfterScroll);
    QSignalSpy changed(&query_, &TDataSet::DataSetChanged);
    query_.Next();
    query_.Next(); // onto the last row
    query_.Next(); // sets at-last: the navigator must hear of it
    query_.Next(); // nothing at all
    EXPECT_EQ(moved.count(), 3);
    EXPECT_EQ(before.count(), 3);
    EXPECT_EQ(after.count(), 3);
    EXPECT_EQ(changed.count(), 0);
    // A search reports a change of the whole data set, unlike the single steps before it, which
    // left this count at 0.
    query_.GotoBookmark(query_.RowIdAt(0));
    EXPECT_EQ(changed.count(), 1);
    // No row has this id. The failed search raises an error and leaves the cursor on record 1,
    // where the search before it had put it.
    EXPECT_EQ(messageOf([&] { query_.GotoBookmark(999); }), QStringLiteral("Q: Datensatz nicht gefunden"));
    EXPECT_EQ(query_.RecNo(), 1);
}
