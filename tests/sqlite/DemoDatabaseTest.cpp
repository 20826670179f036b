/*
 * Builds demo databases in a temporary folder and reads them back through SqliteClient with the
 * two commands below. The tests cover the column descriptions, the character of the generated
 * data, its repeatability, the clean-up after a failed build, and the generator run as a program
 * of its own. A database has to be created before connect() is called, since connecting does not
 * create a missing file. Row counts are passed as addresses first, articles second.
 */
#include "demo/DemoDatabase.h"
#include "data/client/Exception.h"
#include "data/client/Latin1GeneralOrder.h"
#include "data/sqlite/SqliteClient.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The line breaks and the spelling NA2 are part of the test: the column is called Na2, and the
// command has to run as it stands.
const QString AddressCommand = QStringLiteral("select * from \r\nV_Alle_Kunden_Adressen_MUV\r\norder by NA2\r\n");
// Needs the client to accept the schema name dbo, which SQLite does not have by itself.
const QString ArticleCommand = QStringLiteral("select * from dbo.tbl_Artikel_Extrakt\r\norder by kubez1\r\n");

// gtest makes a new fixture object for each test, so no test sees the files or the connection of
// another.
class DemoDatabaseTest : public ::testing::Test
{
protected:
    // Can be called again within a test, also with another catalog; the same client then reads
    // from the newly named database. A catalog that is a path, as in the comparison of two files
    // below, is used as it stands.
    SqliteClient &connect(const QString &catalog = QStringLiteral("QRN Reports"))
    {
        client_.connect(QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=%1;Data Source=").arg(catalog));
        return client_;
    }

    // Must stay in step with the default catalog of connect(): the client looks for "QRN Reports"
    // as a file with the ending .sqlite in this folder.
    QString path() const { return dir_.filePath(QStringLiteral("QRN Reports.sqlite")); }

    // Finds a column by name without regard to case. A missing name is recorded as a failure, and
    // 0 is returned so that the caller can go on indexing; this needs a result with at least one
    // column.
    int column(const ResultSet &r, const char *name)
    {
        for (int i = 0; i < int(r.columns.size()); ++i)
            if (r.columns[i].name.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
                return i;
        ADD_FAILURE() << "no column " << name;
        return 0;
    }

    // Declared before client_, whose initializer reads its path. Members are destroyed in reverse
    // order, so the client goes first, while the folder still exists.
    QTemporaryDir dir_;
    SqliteClient client_{dir_.path()};
};

// The part of a column description that the address test compares from a table.
struct Shape
{
    const char *name;
    ColumnKind kind;
    int size;
};

TEST_F(DemoDatabaseTest, TheAddressViewHasTheNineColumnsAndMore)
{
    // No counts are given, so the defaults apply; the 2500 addresses expected below are one of
    // them.
    createDemoDatabase(path());
    const auto r = connect().execute(AddressCommand);
    ASSERT_TRUE(r);
    using K = ColumnKind;
    const Shape nine[] = {
        {"AdrNr", K::BigInt, 8},        {"Na2", K::VarWChar, 150},     {"Na3", K::VarWChar, 150},
        {"StdReKz", K::VarWChar, 50},   {"LiefBed", K::LongVarWChar, 1073741823},
        {"LandKennz", K::VarWChar, 150}, {"Str", K::VarWChar, 150},    {"PLZ", K::VarWChar, 150},
        {"Ort", K::VarWChar, 150},
    };
    // Columns are looked up by name, so their order in the view is free and further columns do no
    // harm.
    for (const Shape &s : nine) {
        const ColumnDescription &c = r->columns[column(*r, s.name)];
        EXPECT_EQ(c.name, QLatin1StringView(s.name));
        EXPECT_EQ(int(c.kind), int(s.kind)) << s.name;
        EXPECT_EQ(c.size, s.size) << s.name;
        EXPECT_TRUE(c.updatable) << s.name;
        // The key must be reported through the view for AdrNr, and for none of the other eight.
        EXPECT_EQ(c.primaryKey, c.name == QLatin1StringView("AdrNr")) << s.name;
        EXPECT_FALSE(c.autoIncrement) << s.name;
    }
    EXPECT_GT(r->columns.size(), 10u);
    // A computed column of the view's base table: it names that table but cannot be written, and
    // this must be known for certain instead of being left open.
    const ColumnDescription &computed = r->columns[column(*r, "Anschrift")];
    EXPECT_FALSE(computed.updatable);
    EXPECT_FALSE(computed.updatabilityUnknown);
    EXPECT_EQ(computed.baseTable, QStringLiteral("tbl_Kunden_Adressen"));
    EXPECT_EQ(r->rows.idCount(), 2500u);
    EXPECT_TRUE(r->rowsMayChange);
}

TEST_F(DemoDatabaseTest, TheArticleTableHasItsColumns)
{
    // Ten addresses keep the build short; the articles are what is counted here.
    createDemoDatabase(path(), 10, 1200);
    const auto r = connect().execute(ArticleCommand);
    ASSERT_TRUE(r);
    using K = ColumnKind;
    EXPECT_EQ(int(r->columns[column(*r, "ArtNr")].kind), int(K::VarWChar));
    EXPECT_EQ(int(r->columns[column(*r, "SuchBeg")].kind), int(K::LongVarWChar));
    EXPECT_EQ(int(r->columns[column(*r, "KuBez1")].kind), int(K::VarWChar));
    for (const char *decimal : {"EKMitt", "VK0PreisNt"}) {
        const ColumnDescription &c = r->columns[column(*r, decimal)];
        EXPECT_EQ(int(c.kind), int(K::Numeric)) << decimal;
        EXPECT_GE(c.precision, 10) << decimal;
        EXPECT_GT(c.scale, 0) << decimal;
    }
    EXPECT_GT(r->columns.size(), 5u);
    EXPECT_TRUE(r->columns[column(*r, "ArtNr")].primaryKey);
    EXPECT_EQ(r->rows.idCount(), 1200u);
}

TEST_F(DemoDatabaseTest, TheDataReadsLikeAGermanWholesalers)
{
    createDemoDatabase(path());
    const auto a = connect().execute(AddressCommand);
    const int na2 = column(*a, "Na2"), na3 = column(*a, "Na3"), ort = column(*a, "Ort");
    // Counters for the features that make the data useful for trying out sorting and searching.
    // Each comparison in the loop adds 0 or 1.
    int mue = 0, apostrophes = 0, umlauts = 0, sharpS = 0, nullNa3 = 0, emptyNa3 = 0;
    QSet<QString> names;
    for (RowStore::RowId row = 0; row < a->rows.idCount(); ++row) {
        const QString name = a->rows.cell(row, na2).text();
        names.insert(name);
        mue += name.startsWith(QStringLiteral("Mü"));
        apostrophes += name.contains(u'\'');
        umlauts += name.contains(QRegularExpression(QStringLiteral("[äöüÄÖÜ]")));
        sharpS += name.contains(u'ß');
        const CellView second = a->rows.cell(row, na3);
        nullNa3 += second.isNull();
        // Null and empty text are counted apart, because the database keeps them apart and both
        // have to occur.
        emptyNa3 += !second.isNull() && second.size == 0;
        EXPECT_FALSE(a->rows.cell(row, ort).isNull());
        // Compares each row with the one before it, on the UTF-8 bytes of the cells and with the
        // client's own ordering function. Equal names may follow each other, hence "less or
        // equal".
        if (row > 0) {
            const CellView before = a->rows.cell(row - 1, na2);
            const CellView here = a->rows.cell(row, na2);
            ASSERT_LE(latin1GeneralCompare(before.data, before.size, here.data, here.size), 0)
                << before.text().toStdString() << " / " << here.text().toStdString();
        }
    }
    // Lower bounds instead of exact counts, so the generator's word lists can change without
    // touching this test.
    EXPECT_GT(mue, 100);
    EXPECT_GT(apostrophes, 10);
    EXPECT_GT(umlauts, 300);
    EXPECT_GT(sharpS, 20);
    EXPECT_GT(nullNa3, 100);
    EXPECT_GT(emptyNa3, 100);
    EXPECT_GT(names.size(), 1000);

    // Uses the connection that connect() opened above; the articles are in the same file.
    const auto r = client_.execute(ArticleCommand);
    const int suchBeg = column(*r, "SuchBeg"), ekMitt = column(*r, "EKMitt");
    int multiLine = 0, nullTerms = 0, nullPrices = 0;
    for (RowStore::RowId row = 0; row < r->rows.idCount(); ++row) {
        const CellView terms = r->rows.cell(row, suchBeg);
        nullTerms += terms.isNull();
        multiLine += terms.text().contains(QStringLiteral("\r\n"));
        nullPrices += r->rows.cell(row, ekMitt).isNull();
    }
    EXPECT_GT(multiLine, 1000);
    EXPECT_GT(nullTerms, 10);
    EXPECT_GT(nullPrices, 10);
}

TEST_F(DemoDatabaseTest, TheSameCountsGiveTheSameDataAndAFileIsReplacedWhole)
{
    createDemoDatabase(path(), 300, 200);
    const QString other = dir_.filePath(QStringLiteral("Zweite.sqlite"));
    createDemoDatabase(other, 300, 200);
    createDemoDatabase(path(), 300, 200); // over the first one
    // No third file may remain, such as a temporary one from building or replacing.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("QRN Reports.sqlite"), QStringLiteral("Zweite.sqlite")}));

    for (const QString &command : {AddressCommand, ArticleCommand}) {
        const auto a = connect().execute(command);
        // This moves the one client to the other file, so the rows in a have to outlive the
        // connection they were read through.
        const auto b = connect(other).execute(command);
        // Has to hold before the loop, which uses the row numbers of a for b as well.
        ASSERT_EQ(a->rows.idCount(), b->rows.idCount());
        for (RowStore::RowId row = 0; row < a->rows.idCount(); ++row)
            ASSERT_EQ(a->rows.row(row), b->rows.row(row)) << row;
    }
}

TEST_F(DemoDatabaseTest, AFailedBuildLeavesNothingBehind)
{
    // The target is a folder: the finished file cannot take its place.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("QRN Reports.sqlite")));
    EXPECT_THROW(createDemoDatabase(path(), 50, 50), Exception);
    // Folders are listed too: the one made above must be the sole entry, and a half-built file
    // beside it would show.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("QRN Reports.sqlite")});
}

TEST_F(DemoDatabaseTest, TheGeneratorMakesADatabaseOfTheGivenSize)
{
    QProcess generator;
    // The macro has to expand to a string literal, since QStringLiteral accepts nothing else. The
    // arguments are the file, the addresses and the articles.
    generator.start(QStringLiteral(ZELM_DEMO_GENERATOR), {path(), QStringLiteral("20000"), QStringLiteral("1500")});
    // False if the program did not start or is still running after 60 seconds; the exit code would
    // mean nothing then.
    ASSERT_TRUE(generator.waitForFinished(60000));
    EXPECT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().constData();
    EXPECT_EQ(connect().execute(AddressCommand)->rows.idCount(), 20000u);
    EXPECT_EQ(client_.execute(ArticleCommand)->rows.idCount(), 1500u);

    // The file alone is not enough: without the counts the program ends with code 2 and writes its
    // usage line to standard error.
    generator.start(QStringLiteral(ZELM_DEMO_GENERATOR), {path()});
    ASSERT_TRUE(generator.waitForFinished(60000));
    EXPECT_EQ(generator.exitCode(), 2);
    EXPECT_TRUE(generator.readAllStandardError().startsWith("Aufruf: zelm-demo-generator"));
}

} // namespace
