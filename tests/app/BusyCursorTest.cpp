// The busy cursor while a post waits for the database, here for another
// program's lock on the SQLite file.
#include "app/TApplication.h"
#include "data/TADOConnection.h"
#include "data/TADOQuery.h"
#include "data/sqlite/SqliteClient.h"
#include "tests/support/SqliteFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Notes the cursor that the application's wait shows, passing it on.
class CursorJournal : public DatabaseWait
{
public:
    // Holds the wrapped wait without owning it, so that one must outlive the journal.
    explicit CursorJournal(DatabaseWait *shown) : shown_(shown) {}
    void waitBegins() override
    {
        // The wrapped wait has to go first, because it sets the cursor that is read next; with no
        // override cursor the arrow is noted.
        shown_->waitBegins();
        during = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
    }
    void waitEnds() override { shown_->waitEnds(); }
    DatabaseWait *shownBy() const { return shown_; }

    Qt::CursorShape during = Qt::ArrowCursor;

private:
    DatabaseWait *shown_;
};

} // namespace

TEST(BusyCursor, ShowsWhileAPostWaitsAndGoesWithIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Daten.sqlite"));
    makeSqliteFile(file,
                   {QStringLiteral("create table t (nr INTEGER primary key, name TEXT)"),
                    QStringLiteral("insert into t values (1, 'a')")});
    // Takes the installed wait before replacing it, so the journal passes calls on to the real one
    // and not to itself.
    CursorJournal journal(DatabaseWait::installed());
    ASSERT_NE(DatabaseWait::installed(), nullptr);
    DatabaseWait::install(&journal);

    TADOConnection connection(nullptr);
    connection.SetConnectionString(QStringLiteral("Initial Catalog=") + file);
    connection.SetClient(std::make_unique<SqliteClient>(dir.path()));
    // Keeps the first post from waiting long for a lock that is not released while it waits.
    connection.Client()->setCommandTimeout(1);
    TADOQuery query(nullptr);
    query.SetConnection(&connection);
    query.SetSQL({QStringLiteral("select * from t")});
    query.Open();

    // Another program reads: the post waits for it, and is refused.
    sqlite3 *other = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &other);
    // The transaction is left open after the select, so the reader keeps its shared lock and the
    // writer cannot commit.
    sqlite3_exec(other, "begin; select count(*) from t", nullptr, nullptr, nullptr);
    query.Edit();
    query.FieldByName(QStringLiteral("name"))->SetText(QStringLiteral("b"));
    EXPECT_NE(messageOf([&] { query.Post(); }), QStringLiteral("<keine Ausnahme>"));
    EXPECT_EQ(journal.during, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Closing the connection ends its transaction and frees the file.
    sqlite3_close(other);

    // Reset so that the second check cannot pass on the first post's cursor. The refused post left
    // the record in edit state, so Post works again without a new Edit.
    journal.during = Qt::ArrowCursor;
    query.Post();
    EXPECT_EQ(journal.during, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The journal is a local object, so the former wait must be back in place before it goes.
    DatabaseWait::install(journal.shownBy());
}
