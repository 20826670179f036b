#include "data/FindFirstMatch.h"
#include "data/LookupIndex.h"
#include "data/SearchCriterion.h"
#include "data/TADOQuery.h"
#include "data/TDataLink.h"
#include "data/TDataSource.h"
#include "data/client/Latin1GeneralOrder.h"
#include "data/module/ConnectionSettings.h"
#include "tests/support/DataBackends.h"
#include "tests/support/SqliteFile.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// An address list in SQLite's binary order, which is not ours: capitals
// before small letters, "MÜNCH" before "Mücke", "mühlau" last.
const QStringList Schema{
    QStringLiteral("create table Kunden (AdrNr BIGINT primary key,"
                   " Na2 NVARCHAR(150) check (length(Na2) <= 20), Ort NVARCHAR(50))"),
    QStringLiteral("insert into Kunden (AdrNr, Na2) values"
                   " (1023, NULL), (1001, ' Mai'), (1002, 'Adler'), (1003, 'Bauer'), (1004, 'D''Angelo'),"
                   " (1005, 'Fischer'), (12, 'Koch'), (123, 'Mayer'), (1008, 'Meier'), (1009, 'MÜNCH'),"
                   " (1010, 'Mücke'), (1011, 'Mühlbauer'), (1012, 'Müller'), (1013, 'Müller'),"
                   " (1014, 'Müllerleile'), (1015, 'O''Neill'), (1016, 'O''Neill #2'), (1017, 'Schmidt'),"
                   " (1018, 'Stern*Markt'), (1019, 'Sternberg'), (1, 'Weber'), (1021, 'Zander'), (1022, 'mühlau')"),
};
const QString List = QStringLiteral("select * from Kunden order by Na2 nulls first, AdrNr");
constexpr int Rows = 23;
constexpr int Window = 5; // the found row stands at (5 - 1) div 2 = 2

// Over every backend: the SQLite client, and the ODBC client to SQLite's
// driver and to PostgreSQL (its cluster sorts by code points too).
class Search : public ::testing::TestWithParam<DataBackend::Kind>
{
protected:
    DataBackend backend_{GetParam()};
    TADOConnection connection_{nullptr};
    TADOQuery query_{nullptr};
    QObject grid_; // a control that shows five rows

    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        if (const QString why = backend_.missing(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        const ConnectionSettings s = backend_.create(Schema);
        connection_.SetConnectionString(s.ConnectionString());
        connection_.SetClient(s.MakeClient());
        query_.setObjectName(QStringLiteral("Q"));
        query_.SetConnection(&connection_);
        query_.SetSQL({List});
        // As the program does: the list is sorted by name, and both keys are
        // ordered from the opening on.
        LookupIndex::Of(query_).SetListOrderField(QStringLiteral("Na2"));
        LookupIndex::Of(query_).Prepare({QStringLiteral("Na2"), QStringLiteral("AdrNr")});
        query_.Open();
        query_.RequestWindowSize(&grid_, Window);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    bool find(const char *key, const char *value)
    {
        return FindFirstMatch(&query_, QString::fromUtf8(key), QString::fromUtf8(value), true);
    }
    // The row that the pass over the rows finds, which answers a search
    // before the keys are ready.
    std::optional<TBookmark> scanned(const QString &key, const QString &value)
    {
        const TField *field = query_.FieldByName(key);
        LookupIndex &index = LookupIndex::Of(query_);
        index.SetSort(CriterionFieldName(field->FieldName()));
        return index.ScanFirst(BuildSearchCriterion(field->FieldName(), field->DataType(), value, true));
    }
    qint64 adrNr() { return query_.FieldByName(QStringLiteral("AdrNr"))->AsLargeInt(); }
    TField *na2() { return query_.FieldByName(QStringLiteral("Na2")); }
};

} // namespace

// One user typing, step by step; each search starts from the row the one
// before left.
TEST_P(Search, AsTheUserTypes)
{
    enum Before { Nothing, GoFirst, GoLast };
    struct Step
    {
        Before before;
        const char *key;
        const char *value;
        bool found;
        qint64 adrNr;  // current afterwards
        int index;     // its position in the list
        int top;       // the row window's first row
        bool bof, eof; // markers afterwards
    };
    const Step steps[] = {
        {GoFirst, "Na2", "M", true, 123, 7, 5, false, false},
        // MÜNCH is the first "mü" in the list, though "mücke" comes first in ours.
        {Nothing, "Na2", "Mü", true, 1009, 9, 7, false, false},
        {Nothing, "Na2", "Mül", true, 1012, 12, 10, false, false},
        {Nothing, "Na2", "Müll", true, 1012, 12, 10, false, false},
        {Nothing, "Na2", "Müllx", false, 1012, 12, 10, false, false},
        {Nothing, "Na2", "Müll", true, 1012, 12, 10, false, false},
        {Nothing, "Na2", "Mü", true, 1009, 9, 7, false, false},
        {Nothing, "Na2", "mühl", true, 1011, 11, 9, false, false},
        // Near the end the window ends with the last row.
        {Nothing, "Na2", "mühla", true, 1022, 22, 18, false, false},
        {Nothing, "Na2", "MÜLLERLEILE", true, 1014, 14, 12, false, false},
        // A leading blank is part of the text.
        {Nothing, "Na2", " M", true, 1001, 1, 0, false, false},
        {Nothing, "Na2", " Mü", false, 1001, 1, 0, false, false},
        {Nothing, "Na2", "ad", true, 1002, 2, 0, false, false},
        // Apostrophes, "#" and "*" as typed.
        {Nothing, "Na2", "O'Neill", true, 1015, 15, 13, false, false},
        {Nothing, "Na2", "o'neill #", true, 1016, 16, 14, false, false},
        {Nothing, "Na2", "D'", true, 1004, 4, 2, false, false},
        {Nothing, "Na2", "Stern*", true, 1018, 18, 16, false, false},
        {Nothing, "Na2", "S*n", false, 1018, 18, 16, false, false},
        // A miss leaves the markers as they were.
        {GoLast, "Na2", "Xaver", false, 1022, 22, 18, false, true},
        {GoFirst, "Na2", "Qu", false, 1023, 0, 0, true, false},
        // By customer number: equal numbers, wherever they stand.
        {Nothing, "adrnr", "1", true, 1, 20, 18, false, false},
        {Nothing, "adrnr", "12", true, 12, 6, 4, false, false},
        {Nothing, "adrnr", "123", true, 123, 7, 5, false, false},
        {Nothing, "adrnr", "1234", false, 123, 7, 5, false, false},
        {Nothing, "adrnr", "12a", false, 123, 7, 5, false, false},
        {Nothing, "adrnr", "12.0", true, 12, 6, 4, false, false},
        {Nothing, "adrnr", "1.2", false, 12, 6, 4, false, false},
        // The first row, found: both markers cleared.
        {GoFirst, "adrnr", "1023", true, 1023, 0, 0, false, false},
        {GoLast, "ADRNR", "1022", true, 1022, 22, 18, false, false},
        // Back to the name: ordered by it again, searched from its first row.
        {Nothing, "NA2", "mü", true, 1009, 9, 7, false, false},
        {Nothing, "Ort", "B", false, 1009, 9, 7, false, false}, // no name has it
        {Nothing, "Strasse", "B", false, 1009, 9, 7, false, false}, // no such field
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.key) + " = '" + s.value + "'");
        if (s.before == GoFirst)
            query_.First();
        if (s.before == GoLast)
            query_.Last();
        QSignalSpy before(&query_, &TDataSet::BeforeScroll), after(&query_, &TDataSet::AfterScroll),
            changed(&query_, &TDataSet::DataSetChanged), moved(&query_, &TDataSet::RecordMoved),
            state(&query_, &TDataSet::StateChanged);

        EXPECT_EQ(find(s.key, s.value), s.found);
        EXPECT_EQ(adrNr(), s.adrNr);
        EXPECT_EQ(query_.CurrentIndex(), s.index);
        EXPECT_EQ(query_.WindowTop(), s.top);
        EXPECT_EQ(query_.Bof(), s.bof);
        EXPECT_EQ(query_.Eof(), s.eof);
        EXPECT_EQ(before.count(), 1);
        EXPECT_EQ(after.count(), s.found ? 1 : 0);
        EXPECT_EQ(changed.count(), s.found ? 1 : 0);
        EXPECT_EQ(moved.count() + state.count(), 0);
        if (query_.FindField(QString::fromUtf8(s.key))) {
            EXPECT_EQ(scanned(QString::fromUtf8(s.key), QString::fromUtf8(s.value)),
                      s.found ? std::optional(query_.Bookmark()) : std::nullopt);
        }
    }
    EXPECT_EQ(query_.State(), dsBrowse);
    EXPECT_EQ(query_.RecordCount(), Rows);
}

TEST_P(Search, ClosedDataSetRaisesItsMessage)
{
    query_.Close();
    EXPECT_EQ(messageOf([&] { find("Na2", "M"); }), QStringLiteral("Q: Operation bei geschlossener Datenmenge nicht ausführbar"));
    // Opened again, it searches with an index made anew.
    query_.Open();
    EXPECT_TRUE(find("Na2", "Mü"));
    EXPECT_EQ(adrNr(), 1009);
}

// The input a bound control holds is written and posted before the search,
// which then sees the posted name.
TEST_P(Search, PendingEditIsPostedFirst)
{
    TDataSource source(nullptr);
    source.SetDataSet(&query_);
    TDataLink edit(nullptr);
    edit.SetDataSource(&source);
    QString typed;
    edit.OnUpdateData = [&] {
        if (!typed.isEmpty())
            na2()->SetText(typed);
    };
    ASSERT_TRUE(find("Na2", "Mü"));
    query_.Edit();
    typed = QStringLiteral("Zeppelin");

    EXPECT_TRUE(find("Na2", "Z"));
    EXPECT_EQ(query_.State(), dsBrowse);
    EXPECT_EQ(backend_.scalar(QStringLiteral("select Na2 from Kunden where AdrNr = 1009")), "Zeppelin");
    // The row kept its place in the list, ahead of Zander.
    EXPECT_EQ(adrNr(), 1009);
    EXPECT_EQ(query_.CurrentIndex(), 9);
    EXPECT_FALSE(find("Na2", "MÜN"));

    // An edit that changed nothing is dropped, and the search goes on.
    typed.clear();
    query_.Edit();
    EXPECT_TRUE(find("Na2", "Bau"));
    EXPECT_EQ(query_.State(), dsBrowse);
    EXPECT_EQ(adrNr(), 1003);
}

TEST_P(Search, RefusedPostStopsTheSearch)
{
    ASSERT_TRUE(find("Na2", "Bau"));
    query_.Edit();
    na2()->SetText(QStringLiteral("Bauer & Söhne Großhandel GmbH"));
    QSignalSpy changed(&query_, &TDataSet::DataSetChanged);

    // The database's own words, naming the rule.
    const QString refused = messageOf([&] { find("Na2", "Mü"); });
    if (backend_.kind() == DataBackend::Kind::Sqlite) {
        EXPECT_EQ(refused, QStringLiteral("CHECK constraint failed: length(Na2) <= 20"));
    }
    EXPECT_TRUE(refused.contains(u"na2", Qt::CaseInsensitive)) << refused.toStdString();
    EXPECT_EQ(query_.State(), dsEdit);
    EXPECT_EQ(na2()->AsString(), QStringLiteral("Bauer & Söhne Großhandel GmbH"));
    EXPECT_EQ(query_.CurrentIndex(), 3);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(backend_.scalar(QStringLiteral("select Na2 from Kunden where AdrNr = 1003")), "Bauer");
}

// Made at the first search, the index follows what is posted, inserted and
// deleted afterwards.
TEST_P(Search, IndexFollowsPostsInsertsAndDeletes)
{
    ASSERT_TRUE(find("Na2", "Ad"));
    query_.Edit();
    na2()->SetText(QStringLiteral("Zwilling"));
    query_.Post();
    EXPECT_FALSE(find("Na2", "Ad"));
    EXPECT_TRUE(find("Na2", "zw"));
    EXPECT_EQ(query_.CurrentIndex(), 2);

    // A new row before Bauer, ahead of every "Mü" in the list.
    ASSERT_TRUE(find("Na2", "Bauer"));
    query_.Insert();
    query_.FieldByName(QStringLiteral("AdrNr"))->SetText(QStringLiteral("2000"));
    na2()->SetText(QStringLiteral("Mückenheim"));
    query_.Post();
    EXPECT_TRUE(find("Na2", "Mü"));
    EXPECT_EQ(adrNr(), 2000);
    EXPECT_EQ(query_.CurrentIndex(), 3);
    EXPECT_TRUE(find("Na2", "Bauer"));
    EXPECT_EQ(query_.CurrentIndex(), 4);

    // A new row at the end.
    query_.Append();
    query_.FieldByName(QStringLiteral("AdrNr"))->SetText(QStringLiteral("2001"));
    na2()->SetText(QStringLiteral("Aachen"));
    query_.Post();
    EXPECT_TRUE(find("Na2", "aa"));
    EXPECT_EQ(query_.CurrentIndex(), Rows + 1);

    // Deleted: the next "Mü" of the list comes first.
    ASSERT_TRUE(find("Na2", "Mücken"));
    query_.Delete();
    EXPECT_FALSE(find("Na2", "Mücken"));
    EXPECT_TRUE(find("Na2", "Mü"));
    EXPECT_EQ(adrNr(), 1009);

    // By number the same rows.
    EXPECT_TRUE(find("AdrNr", "2001"));
    EXPECT_EQ(query_.CurrentIndex(), Rows);
    EXPECT_FALSE(find("AdrNr", "2000"));
    EXPECT_TRUE(find("AdrNr", "1002"));
    EXPECT_EQ(na2()->AsString(), QStringLiteral("Zwilling"));
}

// The rows a plain reading finds, without the index: the text folded by
// Qt with ß as ss; among the matches the first in the list for the field
// that sorts it, else the first in the collation's order, then the list's.
int plainScan(TDataSet &ds, const QString &key, const QString &value)
{
    auto fold = [](const QString &s) { return s.toCaseFolded().replace(u'ß', QStringLiteral("ss")); };
    const TField *field = ds.FieldByName(key);
    const bool number = field->DataType() == ftLargeint;
    const QString wanted = fold(value);
    int first = -1;
    QByteArray firstKey;
    for (int i = 0; i < ds.RecordCount(); ++i) {
        const Value v = field->ValueAt(ds.RowIdAt(i));
        if (v.isNull())
            continue;
        if (number ? v.toInteger() != value.toLongLong() : !fold(v.toText()).startsWith(wanted))
            continue;
        const QByteArray text = v.toText().toUtf8();
        if (first < 0 || (key != u"Na2" && latin1GeneralCompare(text.data(), text.size(), firstKey.data(), firstKey.size()) < 0)) {
            first = i;
            firstKey = text;
        }
    }
    return first;
}

// Two thousand names and places of a few letters, then many posts that
// change a key, inserts and deletes, many of them at the same place: the
// index stays sound and finds what a plain reading of the rows finds, by the
// name that sorts the list, by a place that doesn't, and by number.
TEST_P(Search, IndexAgreesWithAPlainScanAfterManyChanges)
{
    const QStringList letters{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("ä"),
                              QStringLiteral("Ä"), QStringLiteral("b"), QStringLiteral("s"),
                              QStringLiteral("S"), QStringLiteral("ß"), QStringLiteral("ẞ")};
    QRandomGenerator random(5);
    auto word = [&] {
        QString n;
        for (int i = 1 + random.bounded(3); i > 0; --i)
            n += letters[random.bounded(int(letters.size()))];
        return n;
    };
    QStringList prefixes;
    for (const QString &x : letters) {
        prefixes << x;
        for (const QString &y : letters)
            prefixes << x + y;
    }
    TField *ort = nullptr;
    auto check = [&](int step) {
        ASSERT_EQ(LookupIndex::Of(query_).Fault(), QString()) << "step " << step;
        QStringList numbers;
        for (int i = 0; i < 40; ++i)
            numbers << QString::number(random.bounded(2990, 12010));
        for (const auto &[key, values] : {std::pair{QStringLiteral("Na2"), prefixes}, std::pair{QStringLiteral("Ort"), prefixes},
                                           std::pair{QStringLiteral("AdrNr"), numbers}}) {
            for (const QString &p : values) {
                const int expected = plainScan(query_, key, p);
                SCOPED_TRACE(QStringLiteral("step %1, %2 '%3'").arg(step).arg(key, p).toStdString());
                ASSERT_EQ(FindFirstMatch(&query_, key, p, true), expected >= 0);
                if (expected >= 0) {
                    ASSERT_EQ(query_.CurrentIndex(), expected);
                }
                ASSERT_EQ(scanned(key, p), expected >= 0 ? std::optional(query_.RowIdAt(expected)) : std::nullopt);
            }
        }
    };
    QStringList rows;
    for (int i = 0; i < 2000; ++i)
        rows << QStringLiteral("(%1, '%2', '%3')").arg(10000 + i).arg(word(), word());
    backend_.run({QStringLiteral("insert into Kunden (AdrNr, Na2, Ort) values ") + rows.join(u',')});
    LookupIndex::Of(query_).Prepare({QStringLiteral("Na2"), QStringLiteral("AdrNr"), QStringLiteral("Ort")});
    query_.Close();
    query_.Open();
    ort = query_.FieldByName(QStringLiteral("Ort"));
    check(-1);
    qint64 next = 3000;
    for (int step = 0; step < 120; ++step) {
        const int kind = random.bounded(4);
        if (kind <= 1) {
            // Mostly before the first row, where the room between labels runs out.
            if (kind == 0 || step % 3 == 0)
                query_.First();
            else
                query_.MoveBy(random.bounded(query_.RecordCount()));
            query_.Insert();
            query_.FieldByName(QStringLiteral("AdrNr"))->SetAsValue(Value::integer(next++));
            na2()->SetText(word());
            ort->SetText(word());
            query_.Post();
        } else if (kind == 2 && query_.RecordCount() > 1) {
            // Often the first row, which is first of its block for the name.
            query_.First();
            if (step % 2)
                query_.MoveBy(random.bounded(query_.RecordCount()));
            query_.Delete();
        } else {
            query_.First();
            if (step % 2)
                query_.MoveBy(random.bounded(query_.RecordCount()));
            query_.Edit();
            (random.bounded(2) ? na2() : ort)->SetText(word());
            query_.Post();
        }
        if (step % 20 == 19)
            check(step);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, Search, ::testing::ValuesIn(DataBackend::All), DataBackendName());
