/*
 * Checks the written form of a search criterion from both sides. Each table row gives a field, its
 * type, a value and the partial key option along with the expected text; one test builds that
 * text, compares it and parses the built text again, so writer and reader are held to the table
 * and to each other. The other test hands the parser texts outside that form and expects an
 * EDatabaseError quoting them.
 */
#include "data/SearchCriterion.h"
#include "data/client/Exception.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Test = SearchCriterion::Test;

// Each criterion as the search writes it, and what reading it back gives.
struct Case
{
    const char *field;
    TFieldType type;
    const char *value;
    // Leads to "like" only for a value that is not empty in an ftString, ftWideString or
    // ftFixedChar field; elsewhere it changes nothing, so 123 in AdrNr stays (AdrNr=123).
    bool partialKey;
    const char *criterion;
    Test test;
    // A text value stands between "'" unless it holds one itself, then between "#". A "#" inside
    // is not doubled: O'Ne#ill becomes #O'Ne#ill*#, so the reader has to go by the outermost
    // delimiters.
    char delimiter; // 0: none
};

const Case Cases[] = {
    {"Na2", ftWideString, "Mü", true, "(Na2 like 'Mü*')", Test::BeginsWith, '\''},
    {"Na2", ftWideString, "O'Neill", true, "(Na2 like #O'Neill*#)", Test::BeginsWith, '#'},
    {"AdrNr", ftLargeint, "123", true, "(AdrNr=123)", Test::Equals, 0},
    {"AdrNr", ftLargeint, "12a", true, "(AdrNr=12a)", Test::Equals, 0},
    {"ArtNr", ftInteger, "5", false, "(ArtNr=5)", Test::Equals, 0},
    {"Preis", ftBCD, "1,5", true, "(Preis=1,5)", Test::Equals, 0},
    {"Na2", ftWideString, "Mü", false, "(Na2='Mü')", Test::Equals, '\''},
    {"Na2", ftWideString, "O'Neill", false, "(Na2=#O'Neill#)", Test::Equals, '#'},
    // An empty value is compared, never begun with.
    {"Na2", ftWideString, "", true, "(Na2='')", Test::Equals, '\''},
    {"Bez", ftString, "Rohr", true, "(Bez like 'Rohr*')", Test::BeginsWith, '\''},
    {"Kz", ftFixedChar, "A", true, "(Kz like 'A*')", Test::BeginsWith, '\''},
    // Used as typed: blanks, pattern characters, both delimiters.
    {"Na2", ftWideString, " Mü ", true, "(Na2 like ' Mü *')", Test::BeginsWith, '\''},
    {"Na2", ftWideString, "M*", true, "(Na2 like 'M**')", Test::BeginsWith, '\''},
    {"Na2", ftWideString, "Nr. #5", true, "(Na2 like 'Nr. #5*')", Test::BeginsWith, '\''},
    {"Na2", ftWideString, "O'Ne#ill", true, "(Na2 like #O'Ne#ill*#)", Test::BeginsWith, '#'},
    {"Na2", ftWideString, "#'#", false, "(Na2=##'##)", Test::Equals, '#'},
    {"Na2", ftWideString, "a) or (1=1", true, "(Na2 like 'a) or (1=1*')", Test::BeginsWith, '\''},
    // A name with a blank in square brackets.
    {"Kurz Bez", ftWideString, "Schr", true, "([Kurz Bez] like 'Schr*')", Test::BeginsWith, '\''},
    {"Art Nr", ftLargeint, "7", true, "([Art Nr]=7)", Test::Equals, 0},
    // So is a name with any other character that stands around a name, a
    // "]" in it doubled.
    {"Nr=1", ftLargeint, "7", true, "([Nr=1]=7)", Test::Equals, 0},
    {"[Alt]", ftWideString, "x", true, "([[Alt]]] like 'x*')", Test::BeginsWith, '\''},
    {"a]b", ftWideString, "x", false, "([a]]b]='x')", Test::Equals, '\''},
    {"a[b", ftWideString, "x", false, "([a[b]='x')", Test::Equals, '\''},
    // Dates between "#", whatever the option.
    {"Tag", ftDate, "31.01.2024", true, "(Tag=#31.01.2024#)", Test::Equals, '#'},
    {"Zeit", ftTime, "12:30", true, "(Zeit=#12:30#)", Test::Equals, '#'},
    {"Stempel", ftDateTime, "31.01.2024 12:30", false, "(Stempel=#31.01.2024 12:30#)", Test::Equals, '#'},
    // Every other type bare.
    {"Notiz", ftMemo, "lang", true, "(Notiz=lang)", Test::Equals, 0},
    {"TS", ftTimeStamp, "2024", true, "(TS=2024)", Test::Equals, 0},
    {"Ja", ftBoolean, "1", true, "(Ja=1)", Test::Equals, 0},
};

} // namespace

TEST(SearchCriterion, WrittenAndReadBack)
{
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.criterion);
        const QString value = QString::fromUtf8(c.value);
        const QString text = BuildSearchCriterion(QString::fromUtf8(c.field), c.type, value, c.partialKey);
        EXPECT_EQ(text, QString::fromUtf8(c.criterion));

        const SearchCriterion read = SearchCriterion::Parse(text);
        EXPECT_EQ(read.fieldName, QString::fromUtf8(c.field));
        EXPECT_EQ(read.test, c.test);
        EXPECT_EQ(read.delimiter, c.delimiter ? QChar(c.delimiter) : QChar());
        // Only the one asterisk that was added may be taken off: 'M**' has to give M* again.
        EXPECT_EQ(read.value, value);
        // Whatever the first call does to a name, the second must undo, so a]b comes out as a]b.
        EXPECT_EQ(OrderFieldName(CriterionFieldName(QString::fromUtf8(c.field))), QString::fromUtf8(c.field));
    }
}

TEST(SearchCriterion, TextsOfAnotherFormAreRefused)
{
    // Near misses of the valid form: "like" needs delimiters and a closing asterisk and is matched
    // in lower case only, one quote cannot both open and close a value, and a name in brackets
    // must not be empty.
    const char *const texts[] = {
        "", "(", ")", "()", "Na2 like 'M*'", "(Na2 like 'M*'", "(Na2 like 'M')", "(Na2 like M*)",
        "(Na2 like 'M*#)", "(Na2='M)", "(Na2=')", "(Na2<'M')", "(Na2 LIKE 'M*')", "( like 'M*')", "(=5)",
        "([Na2 like 'M*')", "([]=5)", "(Na2)",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        try {
            SearchCriterion::Parse(QString::fromUtf8(text));
            // Reached only when the parser accepts the text; the failure does not end the loop, so
            // the remaining texts are still tried.
            ADD_FAILURE() << "read";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Suchkriterium nicht auswertbar: %1").arg(QString::fromUtf8(text)));
        }
    }
}
