/*
 * Tests how fields turn database columns into types, texts and values, and how typed text travels
 * back. The tests on Fields share the table W and its open query: Edit() starts a change,
 * SetText() checks the text against the field and takes it, Post() writes the row, and reopen()
 * reads it back from the database. A refused text leaves the field as it was, and Cancel() drops
 * the change. Results that SQLite does not report come from MadeResult, which needs no database.
 * Expected texts pass through Local() where they depend on the locale.
 */
#include "data/TADOQuery.h"
#include "tests/support/BackendQueryTest.h"
#include "tests/support/LocaleText.h"
#include "tests/support/SqliteFile.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(FieldTypes, ColumnKindsGiveFieldTypesAndNames)
{
    struct Case
    {
        ColumnKind kind;
        TFieldType type;
        const char *name;
    };
    // Several kinds share one field type: Currency, Decimal, Numeric and VarNumeric all give BCD,
    // for instance. The names are the ones quoted when a declared field meets a column of another
    // type, as in 'erwartet: LargeInt, gefunden: Integer'.
    const Case cases[] = {
        {ColumnKind::VarChar, ftString, "String"},
        {ColumnKind::Char, ftFixedChar, "FixedChar"},
        {ColumnKind::BSTR, ftWideString, "WideString"},
        {ColumnKind::WChar, ftWideString, "WideString"},
        {ColumnKind::VarWChar, ftWideString, "WideString"},
        {ColumnKind::LongVarChar, ftMemo, "Memo"},
        {ColumnKind::LongVarWChar, ftMemo, "Memo"},
        {ColumnKind::TinyInt, ftSmallint, "SmallInt"},
        {ColumnKind::SmallInt, ftSmallint, "SmallInt"},
        {ColumnKind::UnsignedTinyInt, ftWord, "Word"},
        {ColumnKind::UnsignedSmallInt, ftWord, "Word"},
        {ColumnKind::Integer, ftInteger, "Integer"},
        {ColumnKind::UnsignedInt, ftInteger, "Integer"},
        {ColumnKind::Error, ftInteger, "Integer"},
        {ColumnKind::BigInt, ftLargeint, "LargeInt"},
        {ColumnKind::UnsignedBigInt, ftLargeint, "LargeInt"},
        {ColumnKind::Single, ftFloat, "Float"},
        {ColumnKind::Double, ftFloat, "Float"},
        {ColumnKind::Currency, ftBCD, "BCD"},
        {ColumnKind::Decimal, ftBCD, "BCD"},
        {ColumnKind::Numeric, ftBCD, "BCD"},
        {ColumnKind::VarNumeric, ftBCD, "BCD"},
        {ColumnKind::Boolean, ftBoolean, "Boolean"},
        {ColumnKind::Date, ftDateTime, "DateTime"},
        {ColumnKind::FileTime, ftDateTime, "DateTime"},
        {ColumnKind::DBTimeStamp, ftDateTime, "DateTime"},
        {ColumnKind::DBFileTime, ftDateTime, "DateTime"},
        {ColumnKind::DBDate, ftDate, "Date"},
        {ColumnKind::DBTime, ftTime, "Time"},
        {ColumnKind::Binary, ftBytes, "Bytes"},
        {ColumnKind::VarBinary, ftVarBytes, "VarBytes"},
        {ColumnKind::LongVarBinary, ftBlob, "Blob"},
        {ColumnKind::GUID, ftGuid, "Guid"},
        {ColumnKind::Variant, ftVariant, "Variant"},
        {ColumnKind::PropVariant, ftVariant, "Variant"},
        {ColumnKind::IUnknown, ftInterface, "Interface"},
        {ColumnKind::IDispatch, ftIDispatch, "Dispatch"},
        {ColumnKind::Chapter, ftDataSet, "DataSet"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        ColumnDescription column;
        column.kind = c.kind;
        // Keeps Numeric at BCD; with nine digits and no decimals it would become Integer.
        column.precision = 18;
        const auto type = FieldTypeForColumn(column);
        ASSERT_TRUE(type.has_value());
        EXPECT_EQ(*type, c.type);
        EXPECT_EQ(FieldTypeName(*type), QLatin1String(c.name));
    }
    ColumnDescription other;
    // A kind without a field type gives an empty optional instead of an error, so a result with
    // such a column can still be opened.
    other.kind = ColumnKind::Empty;
    EXPECT_FALSE(FieldTypeForColumn(other).has_value());

    struct Special
    {
        ColumnKind kind;
        int precision, scale;
        bool autoIncrement;
        TFieldType type;
    };
    // Nine digits reach at most 999999999, which fits in 32 bits, so NUMERIC(9,0) becomes an
    // Integer field. Ten digits can exceed 2147483647 and stay BCD, and so does NUMERIC(9,2)
    // because of its decimals. DECIMAL(9,0) stays BCD all the same. The autoIncrement flag turns a
    // 32-bit column into AutoInc but leaves a 64-bit one at LargeInt.
    const Special specials[] = {
        {ColumnKind::Numeric, 9, 0, false, ftInteger},
        {ColumnKind::Numeric, 10, 0, false, ftBCD},
        {ColumnKind::Numeric, 9, 2, false, ftBCD},
        {ColumnKind::Decimal, 9, 0, false, ftBCD},
        {ColumnKind::Integer, 10, 0, true, ftAutoInc},
        {ColumnKind::BigInt, 19, 0, true, ftLargeint},
    };
    for (const Special &s : specials) {
        ColumnDescription column;
        column.kind = s.kind;
        column.precision = s.precision;
        column.scale = s.scale;
        column.autoIncrement = s.autoIncrement;
        // Compares the optional itself, so a missing answer fails the check without being read.
        EXPECT_EQ(FieldTypeForColumn(column), s.type) << int(s.kind) << " " << s.precision << "," << s.scale;
    }
}

namespace {

// A data set over a hand-made result, for what SQLite never reports.
class MadeResult : public TDataSet
{
public:
    using TDataSet::TDataSet;
    // Set these before Open(), because OpenResult() hands them to the result at that moment.
    std::vector<ColumnDescription> columns;
    bool rowsMayChange = true;

protected:
    // The result gets columns but no rows, which is enough to look at definitions, fields and the
    // right to edit.
    std::unique_ptr<ResultSet> OpenResult() override
    {
        auto result = std::make_unique<ResultSet>(columns);
        result->rowsMayChange = rowsMayChange;
        return result;
    }
    // No test here posts a row through this class, so there are no written values to give back.
    std::vector<Value> WriteRow(const RowWrite &) override { return {}; }
};

} // namespace

TEST(FieldDefinitions, RowIdentifiersHiddenUnknownKindsLeftOut)
{
    // Four columns lead to three definitions and two fields. Zeile identifies rows, so its
    // definition is hidden and gets no field; Seltsam has no field type, so it gets neither.
    MadeResult ds(nullptr);
    ColumnDescription id, text, odd, maybe;
    id.name = QStringLiteral("Zeile");
    id.kind = ColumnKind::Binary;
    id.rowIdentifier = true;
    text.name = QStringLiteral("Name");
    text.kind = ColumnKind::VarWChar;
    text.size = 30;
    text.updatable = true;
    odd.name = QStringLiteral("Seltsam");
    odd.kind = ColumnKind::Empty;
    maybe.name = QStringLiteral("Vielleicht");
    maybe.kind = ColumnKind::Integer;
    // When it is not known whether a column can be written, its field counts as writable.
    maybe.updatabilityUnknown = true;
    ds.columns = {id, text, odd, maybe};
    ds.Open();
    ASSERT_EQ(ds.FieldDefs().size(), 3u);
    EXPECT_TRUE(ds.FieldDefs()[0].Hidden);
    ASSERT_EQ(ds.Fields().size(), 2u);
    EXPECT_EQ(ds.Fields()[0]->FieldName(), QStringLiteral("Name"));
    EXPECT_EQ(ds.Fields()[0]->Size(), 30);
    EXPECT_FALSE(ds.Fields()[0]->ReadOnly());
    EXPECT_EQ(ds.Fields()[1]->FieldName(), QStringLiteral("Vielleicht"));
    EXPECT_FALSE(ds.Fields()[1]->ReadOnly());
    // This is the position in the result, not among the fields: Vielleicht is the second field but
    // the fourth column. Reading by the field's own index, 1, would fetch the values of Name.
    EXPECT_EQ(ds.Fields()[1]->ColumnIndex(), 3);
}

namespace {

// Over every backend: the SQLite client, and the ODBC client to SQLite's
// driver and to PostgreSQL, in the locale the test runs in.
class Fields : public BackendQueryTest
{
protected:
    void prepare() override
    {
        // One filled row, and one with just an Id, whose other columns are NULL. Name is empty but
        // not NULL in the first, the memo holds a line break, and Stempel is written with a 'T'
        // where Zeit has a space. Text%1 and Zahl%1 look like QString::arg placeholders, to show
        // that messages leave such names alone.
        make({
            QStringLiteral("create table W (Id BIGINT primary key, Name NVARCHAR(5), Menge INT, Klein SMALLINT,"
                           " Preis DECIMAL(18,2), Faktor FLOAT, Notiz NTEXT, Tag DATE, Zeit DATETIME, Flag BIT,"
                           " Wort TINYINT, Betrag DECIMAL(5,2), Ganz DECIMAL(12,0), Geld MONEY,"
                           " Kennung UNIQUEIDENTIFIER, \"Text%1\" NVARCHAR(2), \"Zahl%1\" SMALLINT,"
                           " Stempel DATETIME, Uhr TIME)"),
            QStringLiteral("insert into W values (1234567, '', -12, 7, 1234.5, 0.25, 'zwei\r\nZeilen',"
                           " '2024-02-29', '2024-02-29 13:45:10', '1', 200, 1.5, 12, 2.5,"
                           " '{6F9619FF-8B86-D011-B42D-00C04FC964FF}', 'ab', 3, '2024-02-29T10:00:00.120',"
                           " '10:00:00.123')"),
            QStringLiteral("insert into W (Id) values (2)"),
        });
        query_.setObjectName(QStringLiteral("W"));
        query_.SetConnection(&connection_);
        // Descending, so the filled row with Id 1234567 comes first and is the current one after
        // opening.
        query_.SetSQL({QStringLiteral("select * from W order by Id desc")});
        query_.Open();
    }

    // Reads everything again from the database.
    void reopen()
    {
        // Closing destroys the fields made on opening, so a TField pointer taken before this call
        // must not be used after it; the tests look the field up again.
        query_.Close();
        query_.Open();
    }
};

} // namespace

TEST_P(Fields, DisplayAndEditTextInTheUsersLocale)
{
    struct Case
    {
        const char *field;
        const char *display, *edit;
        bool right;
    };
    // PostgreSQL keeps a time stamp's fraction without its last zeros.
    const char *stamp = backend_.pg() ? Local("29.02.2024 10:00:00,12", "29 Feb 2024 10:00:00.12")
                                      : Local("29.02.2024 10:00:00,120", "29 Feb 2024 10:00:00.120");
    // Decimals are shown with all the places of their scale and without grouping: 1234.5 in
    // DECIMAL(18,2) reads 1234,50, and 2.5 in MONEY reads 2,5000. The float shows just the digits
    // it has. Notiz is the one field here whose display differs from its edit text, since a
    // placeholder stands for the content.
    const Case filled[] = {
        {"Id", "1234567", "1234567", true},
        {"Name", "", "", false},
        {"Menge", "-12", "-12", true},
        {"Preis", Local("1234,50", "1234.50"), Local("1234,50", "1234.50"), true},
        {"Faktor", Local("0,25", "0.25"), Local("0,25", "0.25"), true},
        {"Betrag", Local("1,50", "1.50"), Local("1,50", "1.50"), true},
        {"Geld", Local("2,5000", "2.5000"), Local("2,5000", "2.5000"), true},
        {"Notiz", "(MEMO)", "zwei\r\nZeilen", false},
        {"Tag", Local("29.02.2024", "29 Feb 2024"), Local("29.02.2024", "29 Feb 2024"), false},
        {"Zeit", Local("29.02.2024 13:45:10", "29 Feb 2024 13:45:10"),
         Local("29.02.2024 13:45:10", "29 Feb 2024 13:45:10"), false},
        {"Stempel", stamp, stamp, false},
        {"Uhr", Local("10:00:00,123", "10:00:00.123"), Local("10:00:00,123", "10:00:00.123"), false},
    };
    for (const Case &c : filled) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(f(c.field)->DisplayText(), QString::fromUtf8(c.display));
        EXPECT_EQ(f(c.field)->EditText(), QString::fromUtf8(c.edit));
        EXPECT_EQ(bool(f(c.field)->Alignment() & Qt::AlignRight), c.right);
    }
    // NULL is not the empty text.
    EXPECT_FALSE(f("Name")->IsNull());
    EXPECT_EQ(f("Notiz")->AsString(), QStringLiteral("zwei\r\nZeilen"));
    query_.Next();
    EXPECT_TRUE(f("Name")->IsNull());
    // The letters tell the two placeholders apart: (MEMO) stands for a memo with content, (Memo)
    // for a NULL one.
    EXPECT_EQ(f("Notiz")->DisplayText(), QStringLiteral("(Memo)"));
    EXPECT_EQ(f("Preis")->DisplayText(), QString());
    // Any row by bookmark, without moving.
    EXPECT_EQ(f("Preis")->DisplayTextAt(query_.RowIdAt(0)), QString::fromUtf8(Local("1234,50", "1234.50")));
    // RecNo() counts from 1, so this is still the second row, although a value of the first was
    // just read.
    EXPECT_EQ(query_.RecNo(), 2);
}

TEST_P(Fields, TypedCharactersTheTypeAccepts)
{
    struct Case
    {
        const char *field;
        const char *accepted, *refused;
    };
    // The check sees one character at a time and can't judge the whole text: '-' passes for Id,
    // yet '1-2' is refused later by SetText(). Digits of other scripts, such as the Arabic three,
    // don't count as digits. Among the numbers here, just the float field takes e and E.
    const Case cases[] = {
        {"Id", "0123456789+-", ",.eEax ٣"},  {"Menge", "0123456789+-", ",eE"}, {"Preis", "0123456789+-,.", "eEx"},
        {"Faktor", "0123456789+-,.eE", "x"}, {"Name", "aZ ,.'-ß", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        for (QChar ch : QString::fromUtf8(c.accepted))
            EXPECT_TRUE(f(c.field)->IsValidChar(ch)) << int(ch.unicode());
        for (QChar ch : QString::fromUtf8(c.refused))
            EXPECT_FALSE(f(c.field)->IsValidChar(ch)) << int(ch.unicode());
    }
}

// Input a field cannot hold is refused with its own message; the field
// keeps its value.
TEST_P(Fields, TextTheFieldCannotHold)
{
    // One edit spans the whole table. A refused text is therefore compared with what the last
    // accepted one left, and the checks behind the loop depend on the last accepted case of Preis,
    // Faktor and Id.
    query_.Edit();
    struct Case
    {
        const char *field;
        const char *text;
        const char *message; // null: accepted
        const char *stored = nullptr; // what an accepted text leaves in the row, unless null
        bool decimalsInMessage = false; // with the locale's decimal separator
    };
    // Range and decimals follow the declaration: DECIMAL(18,2) leaves 18 - 2 = 16 whole digits,
    // hence the limit 9999999999999999,99. Zeros at the end don't count as too many decimals, so
    // 1,500 is held as 1.50 while 1,001 is refused. Leading zeros don't use up whole digits but
    // are kept, as in 000999.5. TINYINT arrives as a Word field, so Wort reaches from 0 to 65535
    // and not to 255.
    const Case cases[] = {
        {"Id", "12a", "'12a' ist keine gültige ganze Zahl für das Feld 'Id'"},
        {"Id", "1-2", "'1-2' ist keine gültige ganze Zahl für das Feld 'Id'"},
        {"Id", "-", "'-' ist keine gültige ganze Zahl für das Feld 'Id'"},
        {"Id", "+-5", "'+-5' ist keine gültige ganze Zahl für das Feld 'Id'"},
        {"Id", "٣", "'٣' ist keine gültige ganze Zahl für das Feld 'Id'"},
        {"Id", "1٣", "'1٣' ist keine gültige ganze Zahl für das Feld 'Id'"},
        {"Id", "9223372036854775808",
         "9223372036854775808 liegt außerhalb des Bereichs des Felds 'Id' (-9223372036854775808 bis "
         "9223372036854775807)"},
        {"Id", "+42", nullptr, "42"},
        {"Id", "-9223372036854775808", nullptr},
        {"Menge", "2147483648",
         "2147483648 liegt außerhalb des Bereichs des Felds 'Menge' (-2147483648 bis 2147483647)"},
        {"Klein", "40000", "40000 liegt außerhalb des Bereichs des Felds 'Klein' (-32768 bis 32767)"},
        {"Wort", "-1", "-1 liegt außerhalb des Bereichs des Felds 'Wort' (0 bis 65535)"},
        {"Preis", "1,2,3",
         "'1,2,3' ist keine gültige Zahl für das Feld 'Preis': höchstens ein Dezimaltrennzeichen"
         " (Komma oder Punkt), keine Tausendertrennzeichen"},
        {"Preis", "١,٥", "'١,٥' ist keine gültige Zahl für das Feld 'Preis'"},
        {"Preis", "123456789012345678901234",
         "123456789012345678901234 liegt außerhalb des Bereichs des Felds 'Preis'"
         " (-9999999999999999,99 bis 9999999999999999,99)",
         nullptr, true},
        {"Preis", "-9999999999999999,99", nullptr, "-9999999999999999.99"},
        {"Preis", "-0,75", nullptr},
        // DECIMAL(5,2): three whole digits and two decimals.
        {"Betrag", "123456789", "123456789 liegt außerhalb des Bereichs des Felds 'Betrag' (-999,99 bis 999,99)",
         nullptr, true},
        {"Betrag", "-1000", "-1000 liegt außerhalb des Bereichs des Felds 'Betrag' (-999,99 bis 999,99)", nullptr,
         true},
        {"Betrag", "1,23456", "'1,23456' hat zu viele Nachkommastellen für das Feld 'Betrag': höchstens 2"},
        {"Betrag", "1,001", "'1,001' hat zu viele Nachkommastellen für das Feld 'Betrag': höchstens 2"},
        {"Betrag", "999,99", nullptr, "999.99"},
        {"Betrag", "000999,5", nullptr, "000999.5"},
        {"Betrag", "1,500", nullptr, "1.50"},
        {"Betrag", ",5", nullptr, "0.5"},
        // DECIMAL(12,0): whole numbers only.
        {"Ganz", "12,5", "'12,5' ist keine gültige ganze Zahl für das Feld 'Ganz'"},
        {"Ganz", "1234567890123",
         "1234567890123 liegt außerhalb des Bereichs des Felds 'Ganz' (-999999999999 bis 999999999999)"},
        {"Ganz", "12,00", nullptr, "12"},
        // MONEY: 19 digits, four of them decimals.
        {"Geld", "1,23456", "'1,23456' hat zu viele Nachkommastellen für das Feld 'Geld': höchstens 4"},
        {"Geld", "1234567890123456",
         "1234567890123456 liegt außerhalb des Bereichs des Felds 'Geld' (-999999999999999,9999 bis "
         "999999999999999,9999)",
         nullptr, true},
        {"Geld", "123456789012345,6789", nullptr, "123456789012345.6789"},
        {"Kennung", "{6F9619FF-8B86-D011-B42D-00C04FC964FF",
         "'{6F9619FF-8B86-D011-B42D-00C04FC964FF' ist keine gültige GUID für das Feld 'Kennung'"},
        {"Kennung", "6F9619FF8B86D011B42D00C04FC964FF",
         "'6F9619FF8B86D011B42D00C04FC964FF' ist keine gültige GUID für das Feld 'Kennung'"},
        {"Kennung", "{6F9619FF-8B86-D011-B42D-00C04FC964FG}",
         "'{6F9619FF-8B86-D011-B42D-00C04FC964FG}' ist keine gültige GUID für das Feld 'Kennung'"},
        {"Kennung", "6f9619ff-8b86-d011-b42d-00c04fc964ff", nullptr, "6f9619ff-8b86-d011-b42d-00c04fc964ff"},
        {"Kennung", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", nullptr, "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
        {"Faktor", "1,5e3", nullptr},
        {"Faktor", "e", "'e' ist keine gültige Zahl für das Feld 'Faktor'"},
        {"Zeit", "gestern", "'gestern' ist kein gültiges Datum für das Feld 'Zeit'"},
        {"Name", "sechs!", "Der Text ist zu lang für das Feld 'Name': höchstens 5 Zeichen"},
        {"Name", "fünf!", nullptr},
        // A field name that looks like a placeholder stays as it is.
        {"Text%1", "abc", "Der Text ist zu lang für das Feld 'Text%1': höchstens 2 Zeichen"},
        {"Zahl%1", "40000", "40000 liegt außerhalb des Bereichs des Felds 'Zahl%1' (-32768 bis 32767)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        if (backend_.pg() && qstrcmp(c.field, "Wort") == 0)
            continue; // PostgreSQL has no unsigned tiny integer: Wort is a small one there
        TField *field = f(c.field);
        const Value before = field->AsValue();
        const QString message = messageOf([&] { field->SetText(QString::fromUtf8(c.text)); });
        if (c.message) {
            // The field's name as the database spells it (PostgreSQL: "id").
            const QString name = u'\'' + QString::fromUtf8(c.field) + u'\'';
            // The name is replaced together with its quotes, so that the same letters elsewhere in
            // the message stay as they are.
            QString expected = QString::fromUtf8(c.message).replace(name, u'\'' + field->FieldName() + u'\'');
            // Set just for messages that print bounds with decimals. In the others a comma belongs
            // to the typed text, which is quoted as it was typed, or to the German sentence.
            if (c.decimalsInMessage)
                expected.replace(u',', QLocale().decimalPoint());
            EXPECT_EQ(message, expected);
            EXPECT_EQ(field->AsValue(), before);
        } else {
            EXPECT_EQ(message, QStringLiteral("<keine Ausnahme>"));
            if (c.stored) {
                EXPECT_EQ(field->AsString(), QString::fromUtf8(c.stored));
            }
        }
    }
    // Left by the last accepted case of Preis, '-0,75': the value is held with a point whatever
    // the locale, and the display uses the locale's separator.
    EXPECT_EQ(f("Preis")->AsValue(), Value::text(QStringLiteral("-0.75")));
    EXPECT_EQ(f("Preis")->DisplayText(), QString::fromUtf8(Local("-0,75", "-0.75")));
    EXPECT_EQ(f("Faktor")->AsFloat(), 1500.0);
    // The lowest 64-bit number is an edge of its own: without its sign, 9223372036854775808 is one
    // more than the highest value, so reading the digits first and negating afterwards would
    // overflow.
    EXPECT_EQ(f("Id")->AsLargeInt(), std::numeric_limits<qint64>::min());
    // The empty text is NULL for numbers and GUIDs, the empty text for text.
    for (const char *name : {"Menge", "Betrag", "Kennung"}) {
        f(name)->SetText(QString());
        EXPECT_TRUE(f(name)->IsNull()) << name;
    }
    f("Name")->SetText(QString());
    EXPECT_FALSE(f("Name")->IsNull());
    // Nothing of this edit was posted, so Cancel() brings back the row as it was read.
    query_.Cancel();
    EXPECT_EQ(f("Id")->AsLargeInt(), 1234567);
}

// A GUID as read, edited and written back unchanged; a decimal column's
// digits reach its field.
TEST_P(Fields, GuidAndDecimalColumnsAsTheFieldsSee)
{
    // Room for the form with braces: 32 hex digits, 4 hyphens and 2 braces.
    EXPECT_EQ(f("Kennung")->Size(), 38);
    EXPECT_EQ(f("Betrag")->Precision(), 5);
    EXPECT_EQ(f("Betrag")->Scale(), 2);
    // The declaration MONEY names no digits; the field takes 19 with 4 decimals, which leaves the
    // 15 whole digits seen in its range message.
    EXPECT_EQ(f("Geld")->Precision(), 19);
    EXPECT_EQ(f("Geld")->Scale(), 4);
    query_.Edit();
    f("Kennung")->SetText(f("Kennung")->EditText());
    query_.Post();
    // SQLite keeps the text; PostgreSQL a GUID, which it gives back without braces.
    EXPECT_EQ(f("Kennung")->AsString(),
              backend_.pg() ? QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")
                            : QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
}

// Typing back exactly what a field shows writes the value it held, to the
// digit and in the form the database keeps it; the database then holds it
// unchanged.
TEST_P(Fields, WhatIsShownTypesBackToTheSameValue)
{
    // Notiz is not in the list because its display is a placeholder and not its content. For the
    // others the display must carry the full value: Uhr shown without its fraction would come back
    // without the .123.
    const char *fields[] = {"Preis", "Faktor", "Betrag", "Ganz", "Geld", "Tag", "Zeit", "Stempel", "Uhr"};
    std::vector<Value> before;
    query_.Edit();
    for (const char *name : fields) {
        before.push_back(f(name)->AsValue());
        f(name)->SetText(f(name)->DisplayText());
        EXPECT_EQ(f(name)->AsValue(), before.back()) << name;
    }
    query_.Post();
    reopen();
    for (std::size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(f(fields[i])->AsValue(), before[i]) << fields[i];
    if (!backend_.pg()) {
        // Asks the database itself, since equal field values say little about the stored text.
        // Both the 'T' and the last zero of the fraction must still be there.
        EXPECT_EQ(backend_.scalar(QStringLiteral("select Stempel from W where Id = 1234567")),
                  "2024-02-29T10:00:00.120");
    }
}

// "," and "." both separate a decimal's fraction, one per value, in every
// locale; a group separator is refused, never dropped.
TEST_P(Fields, EitherSeparatorTypedIntoANumber)
{
    const QString twoSeparators = QStringLiteral(
        "'%1' ist keine gültige Zahl für das Feld '%2': höchstens ein Dezimaltrennzeichen (Komma oder Punkt),"
        " keine Tausendertrennzeichen");
    struct Case
    {
        const char *field, *typed;
        const char *shown; // null: refused with the two-separators message
    };
    // A single separator is read as the decimal one, whichever it is. Two are refused even where
    // they would make sense as grouping: 1.234,5 is neither taken as 1234.5 nor cut down to one
    // separator. Preis fills up to its two decimals, so 7,5 comes back as 7,50, while Faktor keeps
    // 2,5.
    const Case cases[] = {
        {"Preis", "7,50", Local("7,50", "7.50")},
        {"Preis", "7.50", Local("7,50", "7.50")},
        {"Preis", "7,5", Local("7,50", "7.50")},
        {"Preis", ".5", Local("0,50", "0.50")},
        {"Preis", "1.234,5", nullptr},
        {"Preis", "1,234.5", nullptr},
        {"Preis", "1.234.567", nullptr},
        {"Preis", "7,,5", nullptr},
        {"Faktor", "2,5", Local("2,5", "2.5")},
        {"Faktor", "2.5", Local("2,5", "2.5")},
        {"Faktor", "1.234,5", nullptr},
        {"Faktor", "1,5e3", "1500"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        // Started anew for each case, because Post() and Cancel() both end the edit.
        query_.Edit();
        TField *field = f(c.field);
        const QString message = messageOf([&] { field->SetText(QString::fromUtf8(c.typed)); });
        if (!c.shown) {
            // Both values go in with one arg() call, so a % inside the first would not be taken
            // for the place of the second.
            EXPECT_EQ(message, twoSeparators.arg(QString::fromUtf8(c.typed), field->FieldName()));
            query_.Cancel();
            continue;
        }
        EXPECT_EQ(message, QStringLiteral("<keine Ausnahme>"));
        // Written in the database's form, read back in the locale's.
        query_.Post();
        reopen();
        EXPECT_EQ(f(c.field)->DisplayText(), QString::fromUtf8(c.shown));
    }
}

// A decimal is stored as typed or refused: SQLite keeps numbers as
// doubles, which its client reads back in their shortest digits and its
// ODBC driver in 15; PostgreSQL keeps every digit.
TEST_P(Fields, DecimalsStoredAsTypedOrRefused)
{
    struct Case
    {
        const char *typed;
        const char *stored; // what the field holds after the post
        bool refusedBySqlite, refusedBySqliteDriver;
    };
    // All of these fit DECIMAL(18,2), so SetText() takes them and the storage decides. Near
    // 1234567890123456 doubles lie 0.25 apart, so ,78 would become .75. The 17 digits of
    // 123456789012345,67 survive in the shortest form of the double, but cut to 15 digits they
    // give 123456789012346. The whole number 9999999999999999 passes on each backend; SQLite can
    // hold it as a 64-bit integer, while doubles of that size are two apart.
    const Case cases[] = {
        {"1234567890123456,78", "1234567890123456.78", true, true},
        {"-1234567890123456,78", "-1234567890123456.78", true, true},
        {"9999999999999999,99", "9999999999999999.99", true, true},
        {"123456789012345,67", "123456789012345.67", false, true},
        {"1234567890123,45", "1234567890123.45", false, false},
        {"9999999999999999", "9999999999999999.00", false, false},
        {"0,01", "0.01", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        query_.Edit();
        f("Preis")->SetText(QString::fromUtf8(c.typed));
        // The refusal comes from the post and not from SetText(), because it depends on how the
        // database keeps the number.
        const QString message = messageOf([&] { query_.Post(); });
        const bool refused = backend_.kind() == DataBackend::Kind::Sqlite ? c.refusedBySqlite
            : backend_.kind() == DataBackend::Kind::OdbcSqlite            ? c.refusedBySqliteDriver
                                                                          : false;
        if (refused) {
            QString shown = QString::fromUtf8(c.stored);
            // The message quotes the value with the locale's separator, filled up to the scale but
            // without grouping.
            shown.replace(u'.', QLocale().decimalPoint());
            EXPECT_EQ(message,
                      QStringLiteral("Der Wert %1 lässt sich in der Spalte '%2' nicht genau speichern: die"
                                     " Datenbank hält Zahlen mit Nachkommastellen auf etwa 15 Stellen genau")
                          .arg(shown, f("Preis")->FieldName()));
            EXPECT_EQ(query_.State(), dsEdit) << "the typed value stays";
            // The refused post leaves the row in editing, so the typed value has to be dropped
            // before the next case.
            query_.Cancel();
            continue;
        }
        EXPECT_EQ(message, QStringLiteral("<keine Ausnahme>"));
        // Read afresh, so the check sees what was stored and not the digits still held from
        // typing.
        reopen();
        EXPECT_EQ(f("Preis")->AsString(), QString::fromUtf8(c.stored));
    }
}

// Dates are typed as they are shown; years outside 1 to 9999 are refused;
// times keep their fraction, and a stored form its "T".
TEST_P(Fields, DatesAndTimesTypedAsShown)
{
    struct Case
    {
        const char *field, *typed;
        const char *message; // null: taken
        const char *shown = nullptr;
    };
    const QString range = QStringLiteral("%1 liegt außerhalb des Bereichs des Felds '%2' (%3)");
    const char *bounds = Local("01.01.0001 bis 31.12.9999", "1 Jan 0001 bis 31 Dec 9999");
    // Day, month and year follow the locale, and a date in the other locale's form is refused.
    // Year 0 is no valid date at all, while a negative year is understood and then found out of
    // range. A DATETIME typed without a time is shown without one, and 24:00 is refused instead of
    // moving to the next day. Seconds take a fraction after either separator, but ten digits are
    // too many.
    const Case cases[] = {
        {"Tag", Local("1.3.2024", "1 Mar 2024"), nullptr, Local("01.03.2024", "1 Mar 2024")},
        {"Tag", Local("01.03.2024", "01 Mar 2024"), nullptr, Local("01.03.2024", "1 Mar 2024")},
        {"Tag", Local("31.02.2024", "31 Feb 2024"), "kein gültiges Datum"},
        {"Tag", Local("1 Mar 2024", "1.3.2024"), "kein gültiges Datum"},
        {"Tag", "gestern", "kein gültiges Datum"},
        {"Tag", Local("1.1.0000", "1 Jan 0000"), "kein gültiges Datum"},
        {"Tag", Local("1.1.-0005", "1 Jan -0005"), "range"},
        {"Zeit", Local("2.1.-4040", "2 Jan -4040"), "range"},
        {"Zeit", Local("1.3.2024 7:05", "1 Mar 2024 7:05"), nullptr,
         Local("01.03.2024 07:05:00", "1 Mar 2024 07:05:00")},
        {"Zeit", Local("1.3.2024", "1 Mar 2024"), nullptr, Local("01.03.2024", "1 Mar 2024")},
        {"Zeit", Local("1.3.2024 24:00", "1 Mar 2024 24:00"), "kein gültiges Datum"},
        {"Stempel", Local("29.02.2024 10:00:00,5", "29 Feb 2024 10:00:00.5"), nullptr,
         Local("29.02.2024 10:00:00,5", "29 Feb 2024 10:00:00.5")},
        {"Stempel", Local("29.02.2024 10:00:00.25", "29 Feb 2024 10:00:00,25"), nullptr,
         Local("29.02.2024 10:00:00,25", "29 Feb 2024 10:00:00.25")},
        {"Uhr", "7:30", nullptr, "07:30:00"},
        {"Uhr", "7:30:15,25", nullptr, Local("07:30:15,25", "07:30:15.25")},
        {"Uhr", "7:61", "keine gültige Uhrzeit"},
        {"Uhr", "7:30:15,1234567890", "keine gültige Uhrzeit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        query_.Edit();
        TField *field = f(c.field);
        const QString typed = QString::fromUtf8(c.typed);
        const QString message = messageOf([&] { field->SetText(typed); });
        if (c.message) {
            // The word range is a marker that selects the message with the bounds. Other entries
            // hold the middle of the sentence, which goes between the typed text and the field's
            // name.
            const QString expected = qstrcmp(c.message, "range") == 0
                ? range.arg(typed, field->FieldName(), QString::fromUtf8(bounds))
                : QStringLiteral("'%1' ist %2 für das Feld '%3'")
                      .arg(typed, QString::fromUtf8(c.message), field->FieldName());
            EXPECT_EQ(message, expected);
            query_.Cancel();
            continue;
        }
        EXPECT_EQ(message, QStringLiteral("<keine Ausnahme>"));
        query_.Post();
        reopen();
        EXPECT_EQ(f(c.field)->DisplayText(), QString::fromUtf8(c.shown));
    }
    if (!backend_.pg()) {
        // The last Stempel case accepted the fraction 25, typed with the separator foreign to the
        // locale. The column held its value with a 'T' before, and the newly typed one is written
        // in the same form.
        EXPECT_EQ(backend_.scalar(QStringLiteral("select Stempel from W where Id = 1234567")),
                  "2024-02-29T10:00:00.25");
    }
}

// A declaration no database allows is refused when the list opens, naming
// the column; PostgreSQL refuses such a table itself.
TEST_P(Fields, DeclarationsBeyondWhatADatabaseAllowsRefusedAtOpen)
{
    if (backend_.pg())
        GTEST_SKIP() << "PostgreSQL makes no such column";
    // SQLite doesn't enforce the numbers in a declared type, so these tables can be made and
    // filled, and the refusal comes from opening the query. In decimal(1, 1000000000) there are
    // more decimals than the one digit allows, CHAR(-5) has a size below 1, and NUMERIC(40,2)
    // exceeds 38 digits.
    const struct
    {
        const char *declaration, *rule;
    } cases[] = {
        {"decimal(1, 1000000000)", "die Nachkommastellen müssen zwischen 0 und der Genauigkeit (1) liegen"},
        {"CHAR(-5)", "ihre Größe muss mindestens 1 sein"},
        {"NUMERIC(40,2)", "die Genauigkeit muss zwischen 1 und 38 liegen"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.declaration);
        make({QStringLiteral("create table Falsch (Nr INTEGER primary key, Wert %1)").arg(QLatin1String(c.declaration)),
              QStringLiteral("insert into Falsch (Wert) values (1)")});
        query_.SetSQL({QStringLiteral("select * from Falsch")});
        // The message repeats the declaration as written in the table, down to the lower case and
        // the space in the first one.
        EXPECT_EQ(messageOf([&] { query_.Open(); }),
                  QStringLiteral("Die Spalte 'Wert' ist als %1 deklariert; %2")
                      .arg(QLatin1String(c.declaration), QString::fromUtf8(c.rule)));
        EXPECT_FALSE(query_.Active());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, Fields, ::testing::ValuesIn(DataBackend::All), DataBackendName());

// A result whose rows the client can't write: SQLite opens every file it
// can write, so this one is made by hand.
TEST(FieldDefinitions, ARowsMayNotChangeResultRefusesEditing)
{
    MadeResult ds(nullptr);
    ds.setObjectName(QStringLiteral("R"));
    ColumnDescription text;
    text.name = QStringLiteral("Name");
    text.kind = ColumnKind::VarWChar;
    // The column itself may be written, so the refusals below can come only from the result as a
    // whole.
    text.updatable = true;
    ds.columns = {text};
    ds.rowsMayChange = false;
    ds.Open();
    EXPECT_FALSE(ds.CanModify());
    EXPECT_FALSE(ds.Fields()[0]->CanModify());
    const QString readOnly = QStringLiteral("R: Eine Datenmenge, die nur zum Lesen ist, kann nicht geändert werden");
    EXPECT_EQ(messageOf([&] { ds.Edit(); }), readOnly);
    EXPECT_EQ(messageOf([&] { ds.Insert(); }), readOnly);
    EXPECT_EQ(messageOf([&] { ds.Append(); }), readOnly);
    // The refused calls must not leave a half-begun edit or insert behind; the data set is still
    // browsing.
    EXPECT_EQ(ds.State(), dsBrowse);
}
