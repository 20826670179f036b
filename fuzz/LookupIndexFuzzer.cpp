// The row search's index against a plain scan of the rows: a list of names
// read from a real SQLite table, then inserts, edits, deletes and searches in
// any order. After each step the index agrees with the rows (its own check),
// and every search finds what a pass over the rows in the list's order finds:
// by the name that sorts the list, the first row whose name begins with (or
// equals) the text, letter case folded; by number, the one row of that key.
#include "data/FindFirstMatch.h"
#include "data/LookupIndex.h"
#include "data/TADOConnection.h"
#include "data/TADOQuery.h"
#include "data/TField.h"
#include "data/TextCompare.h"
#include "data/client/Exception.h"
#include "data/module/ConnectionSettings.h"
#include "fuzz/FuzzCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <sqlite3.h>

namespace {

QString Text(const std::string &bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

struct List
{
    // In memory where the system has such a folder: every post is a commit.
    QTemporaryDir folder{QDir(QStringLiteral("/dev/shm")).exists()
                             ? QStringLiteral("/dev/shm/LookupIndexFuzzer-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/LookupIndexFuzzer-XXXXXX")};
    QString path = folder.filePath(QStringLiteral("Liste.sqlite"));
    TADOConnection connection{nullptr};
    TADOQuery query{nullptr};

    List()
    {
        run("create table A (Id BIGINT primary key, Name NVARCHAR(12))");
        ConnectionSettings settings;
        settings.demo = false;
        settings.catalog = path;
        connection.SetConnectionString(settings.ConnectionString());
        connection.SetClient(settings.MakeClient());
        query.setObjectName(QStringLiteral("A"));
        query.SetConnection(&connection);
        query.SetSQL({QStringLiteral("select * from A order by Name")});
        LookupIndex &index = LookupIndex::Of(query);
        index.SetListOrderField(QStringLiteral("Name"));
        index.Prepare({QStringLiteral("Name"), QStringLiteral("Id")});
    }

    void run(const char *sql, const std::vector<std::string> &texts = {})
    {
        sqlite3 *db = nullptr;
        require(sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK, "the list's file opens");
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt *statement = nullptr;
        require(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK, "a statement of the list",
                QString::fromUtf8(sql));
        if (texts.empty()) {
            sqlite3_step(statement);
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            sqlite3_bind_int64(statement, 1, sqlite3_int64(i + 1));
            sqlite3_bind_text(statement, 2, texts[i].data(), int(texts[i].size()), SQLITE_TRANSIENT);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    TField *name() { return query.FieldByName(QStringLiteral("Name")); }
    TField *id() { return query.FieldByName(QStringLiteral("Id")); }

    // The first row in the list's order that a plain pass finds.
    std::optional<TBookmark> scanName(const QString &value, bool partialKey)
    {
        const std::string folded = FoldedUtf8(value);
        for (int i = 0; i < query.RecordCount(); ++i) {
            const TBookmark row = query.RowIdAt(i);
            const Value v = name()->ValueAt(row);
            if (v.isNull())
                continue;
            const std::string text = v.toText().toStdString();
            if (partialKey && !value.isEmpty() ? BeginsWithFolded(text, folded) : CompareFolded(text, folded) == 0)
                return row;
        }
        return std::nullopt;
    }
    std::optional<TBookmark> scanId(qint64 key)
    {
        for (int i = 0; i < query.RecordCount(); ++i) {
            const TBookmark row = query.RowIdAt(i);
            if (id()->ValueAt(row) == Value::integer(key))
                return row;
        }
        return std::nullopt;
    }
};

void CheckSearch(List &list, bool found, const std::optional<TBookmark> &expected, const QString &what)
{
    require(found == expected.has_value(), "the search finds a row exactly when a pass over the rows does", what);
    if (found)
        require(list.query.Bookmark() == *expected, "the search finds the row a pass over the rows finds first", what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static int argc = 1;
    static char program[] = "LookupIndexFuzzer";
    static char *argv[] = {program, nullptr};
    static QCoreApplication application(argc, argv);
    static List list;

    FuzzedDataProvider input(data, size);
    std::vector<std::string> names(input.ConsumeIntegralInRange<std::size_t>(0, 24));
    for (std::string &name : names)
        name = input.ConsumeRandomLengthString(12);
    list.query.Close();
    list.run("delete from A");
    list.run("insert into A (Id, Name) values (?1, ?2)", names);
    list.query.Open();
    qint64 nextId = qint64(names.size()) + 1;

    for (int step = 0; step < 16 && input.remaining_bytes() > 0; ++step) {
        const int action = input.ConsumeIntegralInRange(0, 5);
        try {
            switch (action) {
            case 0:
            case 1: {
                const QString value = Text(input.ConsumeRandomLengthString(12));
                const bool partialKey = action == 0;
                const bool found = FindFirstMatch(&list.query, QStringLiteral("Name"), value, partialKey);
                CheckSearch(list, found, list.scanName(value, partialKey), value);
                break;
            }
            case 2: {
                const qint64 key = input.ConsumeIntegralInRange<qint64>(0, nextId);
                const bool found = FindFirstMatch(&list.query, QStringLiteral("Id"), QString::number(key), false);
                CheckSearch(list, found, list.scanId(key), QString::number(key));
                break;
            }
            case 3:
                list.query.Insert();
                list.id()->SetAsValue(Value::integer(nextId++));
                list.name()->SetText(Text(input.ConsumeRandomLengthString(12)));
                list.query.Post();
                break;
            case 4:
                if (list.query.IsEmpty())
                    break;
                list.query.Edit();
                list.name()->SetText(Text(input.ConsumeRandomLengthString(12)));
                list.query.Post();
                break;
            case 5:
                if (!list.query.IsEmpty())
                    list.query.Delete();
                break;
            }
        } catch (const Exception &) {
            // A refused text or write; the row goes back to what it was.
            list.query.Cancel();
        }
        const QString fault = LookupIndex::Of(list.query).Fault();
        require(fault.isEmpty(), "the index agrees with the rows", fault);
    }
    return 0;
}
