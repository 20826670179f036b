#include "data/FindFirstMatch.h"
#include "data/LookupIndex.h"
#include "data/SearchCriterion.h"
#include "data/TADOQuery.h"
#include "tests/support/BackendQueryTest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

namespace {

// Articles listed by short description, in an order that is no other
// column's: the article numbers "A-100", "120", "12" come in the list in the
// reverse of their own order. Short descriptions in plain letters, so that
// every backend lists them alike; the two with ß and ss in the order of
// their bytes, which is not the collation's.
const QStringList Schema{
    QStringLiteral("create table Artikel (ArtNr NVARCHAR(20) primary key, KuBez1 NVARCHAR(80))"),
    QStringLiteral("insert into Artikel (ArtNr, KuBez1) values"
                   " ('A-100', 'Achse'), ('120', 'Bolzen'), ('Mz-3', 'Feder'), ('Mü-1', 'Kette'),"
                   " ('STRASSE-4', 'Mutter'), ('Straße-5', 'Ring'), ('Mu-2', 'Schraube'),"
                   " ('B-8', 'Strassenfeger'), ('B-7', 'Straßenbesen'), ('12', 'Zahnrad')"),
};

class SearchOrder : public BackendQueryTest
{
protected:
    void prepare() override
    {
        make(Schema);
        query_.setObjectName(QStringLiteral("N_Artikel"));
        query_.SetConnection(&connection_);
        query_.SetSQL({QStringLiteral("select * from Artikel order by KuBez1")});
        LookupIndex::Of(query_).SetListOrderField(QStringLiteral("KuBez1"));
        LookupIndex::Of(query_).Prepare({QStringLiteral("KuBez1"), QStringLiteral("ArtNr")});
    }
};

} // namespace

// Typed one after the other, the first of them at once after the opening,
// while the keys may still be being ordered. By article number the first in
// the numbers' own order wins; by short description, which sorts the list,
// the first in the list. The pass over the rows that answers a search before
// the keys are ready finds the same rows.
TEST_P(SearchOrder, FirstInKeyOrderExceptForTheListsOwnKey)
{
    struct Step
    {
        const char *key;
        const char *value;
        const char *artNr; // current afterwards
    };
    const Step steps[] = {
        {"artnr", "12", "12"}, // not 120, which comes first in the list
        {"artnr", "1", "12"},
        {"artnr", "120", "120"},
        {"artnr", "13", "120"}, // no such number: the list stays
        {"artnr", "a", "A-100"},
        {"artnr", "b-", "B-7"},
        // An umlaut sorts beside its base letter, not after z ...
        {"artnr", "M", "Mü-1"},
        // ... and is not its base letter.
        {"artnr", "Mu", "Mu-2"},
        {"artnr", "MÜ", "Mü-1"},
        {"artnr", "Mz", "Mz-3"},
        // ß is ss, in the match and in the order.
        {"artnr", "Stras", "STRASSE-4"},
        {"artnr", "straß", "STRASSE-4"},
        {"artnr", "STRASSE-5", "Straße-5"},
        {"artnr", "Straße-4", "STRASSE-4"},
        {"artnr", "Straße-6", "STRASSE-4"},
        // By the list's own key: the first match the user sees.
        {"KuBez1", "z", "12"},
        {"KuBez1", "Straßen", "B-8"},
        {"KuBez1", "strassenb", "B-7"},
        {"KuBez1", "STRASSE", "B-8"},
        {"KuBez1", "Straßenf", "B-8"},
        {"KuBez1", "Ach", "A-100"},
    };
    query_.Open();
    LookupIndex &index = LookupIndex::Of(query_);
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.key) + " = '" + s.value + "'");
        const TField *key = query_.FieldByName(QString::fromUtf8(s.key));
        const QString criterion =
            BuildSearchCriterion(key->FieldName(), key->DataType(), QString::fromUtf8(s.value), true);
        const bool found = FindFirstMatch(&query_, key->FieldName(), QString::fromUtf8(s.value), true);
        EXPECT_EQ(f("ArtNr")->AsString(), QString::fromUtf8(s.artNr));
        EXPECT_EQ(index.ScanFirst(criterion), found ? std::optional(query_.Bookmark()) : std::nullopt);
    }
    EXPECT_EQ(index.Fault(), QString());
}

// Rows changed, added and removed at once after the opening, before the
// keys are taken over, by the first search or by the event loop as soon as
// the workers are done: the keys, ordered over the rows as they were, catch
// up.
TEST_P(SearchOrder, ChangesWhileTheKeysAreOrdered)
{
    for (const bool byEventLoop : {true, false}) {
        SCOPED_TRACE(byEventLoop ? "taken over by the event loop" : "taken over by the first search");
        prepare();
        query_.Open();
        TField *artNr = f("ArtNr"), *kuBez1 = f("KuBez1");
        query_.Last(); // 12, Zahnrad
        query_.Edit();
        kuBez1->SetText(QStringLiteral("Anker"));
        query_.Post();
        // Two new rows side by side behind the first row, the second behind
        // the first.
        query_.First();
        query_.Next();
        query_.Insert();
        artNr->SetText(QStringLiteral("0-9"));
        kuBez1->SetText(QStringLiteral("Aal"));
        query_.Post();
        query_.Next();
        query_.Insert();
        artNr->SetText(QStringLiteral("0-8"));
        kuBez1->SetText(QStringLiteral("Aa"));
        query_.Post();
        query_.First();
        query_.MoveBy(3); // 120, Bolzen, behind A-100 and the new rows
        ASSERT_EQ(artNr->AsString(), QStringLiteral("120"));
        query_.Delete();
        LookupIndex &index = LookupIndex::Of(query_);
        if (byEventLoop) {
            const QDeadlineTimer deadline(30000);
            while (index.Building() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            ASSERT_FALSE(index.Building());
        }

        const struct
        {
            const char *key, *value, *artNr;
        } searches[] = {
            {"artnr", "12", "12"}, {"artnr", "120", "12"},  {"artnr", "0", "0-8"},   {"KuBez1", "Ank", "12"},
            {"KuBez1", "Z", "12"}, {"KuBez1", "Aa", "0-9"}, {"artnr", "0-8", "0-8"}, {"artnr", "0-9", "0-9"},
        };
        for (const auto &s : searches) {
            SCOPED_TRACE(std::string(s.key) + " = '" + s.value + "'");
            FindFirstMatch(&query_, QString::fromUtf8(s.key), QString::fromUtf8(s.value), true);
            EXPECT_EQ(artNr->AsString(), QString::fromUtf8(s.artNr));
        }
        EXPECT_EQ(index.Fault(), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SearchOrder, ::testing::ValuesIn(DataBackend::All), DataBackendName());
