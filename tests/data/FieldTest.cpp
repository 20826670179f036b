#include "BackendQueryTest.h"
#include "SqliteFile.h"
#include "TADOQuery.h"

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
        column.precision = 18;
        const auto type = FieldTypeForColumn(column);
        ASSERT_TRUE(type.has_value());
        EXPECT_EQ(*type, c.type);
        EXPECT_EQ(FieldTypeName(*type), QLatin1String(c.name));
    }
    ColumnDescription other;
    other.kind = ColumnKind::Empty;
    EXPECT_FALSE(FieldTypeForColumn(other).has_value());

    struct Special
    {
        ColumnKind kind;
        int precision, scale;
        bool autoIncrement;
        TFieldType type;
    };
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
        EXPECT_EQ(FieldTypeForColumn(column), s.type) << int(s.kind) << " " << s.precision << "," << s.scale;
    }
}

namespace {

// A data set over a hand-made result, for what SQLite never reports.
class MadeResult : public TDataSet
{
public:
    using TDataSet::TDataSet;
    std::vector<ColumnDescription> columns;
    bool rowsMayChange = true;

protected:
    std::unique_ptr<ResultSet> OpenResult() override
    {
        auto result = std::make_unique<ResultSet>(columns);
        result->rowsMayChange = rowsMayChange;
        return result;
    }
    std::vector<Value> WriteRow(const RowWrite &) override { return {}; }
};

} // namespace

TEST(FieldDefinitions, RowIdentifiersHiddenUnknownKindsLeftOut)
{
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
    EXPECT_EQ(ds.Fields()[1]->ColumnIndex(), 3);
}

namespace {

// Over every backend: the SQLite client, and the ODBC client to SQLite's
// driver and to PostgreSQL.
class Fields : public BackendQueryTest
{
protected:
    void prepare() override
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        make({
            QStringLiteral("create table W (Id BIGINT primary key, Name NVARCHAR(5), Menge INT, Klein SMALLINT,"
                           " Preis DECIMAL(18,2), Faktor FLOAT, Notiz NTEXT, Tag DATE, Zeit DATETIME, Flag BIT,"
                           " Wort TINYINT, Betrag DECIMAL(5,2), Ganz DECIMAL(12,0), Geld MONEY,"
                           " Kennung UNIQUEIDENTIFIER, \"Text%1\" NVARCHAR(2), \"Zahl%1\" SMALLINT)"),
            QStringLiteral("insert into W values (1234567, '', -12, 7, 1234.5, 0.25, 'zwei\r\nZeilen',"
                           " '2024-02-29', '2024-02-29 13:45:10', '1', 200, 1.5, 12, 2.5,"
                           " '{6F9619FF-8B86-D011-B42D-00C04FC964FF}', 'ab', 3)"),
            QStringLiteral("insert into W (Id) values (2)"),
        });
        query.setObjectName(QStringLiteral("W"));
        query.SetConnection(&connection);
        query.SetSQL({QStringLiteral("select * from W order by Id desc")});
        query.Open();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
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
    const Case filled[] = {
        {"Id", "1234567", "1234567", true},
        {"Name", "", "", false},
        {"Menge", "-12", "-12", true},
        {"Preis", "1234,50", "1234,50", true},
        {"Faktor", "0,25", "0,25", true},
        {"Notiz", "(MEMO)", "zwei\r\nZeilen", false},
        {"Tag", "29.02.2024", "29.02.2024", false},
        {"Zeit", "29.02.2024 13:45:10", "29.02.2024 13:45:10", false},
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
    query.Next();
    EXPECT_TRUE(f("Name")->IsNull());
    EXPECT_EQ(f("Notiz")->DisplayText(), QStringLiteral("(Memo)"));
    EXPECT_EQ(f("Preis")->DisplayText(), QString());
    // Any row by bookmark, without moving.
    EXPECT_EQ(f("Preis")->DisplayTextAt(query.RowIdAt(0)), QStringLiteral("1234,50"));
    EXPECT_EQ(query.RecNo(), 2);
}

TEST_P(Fields, TypedCharactersTheTypeAccepts)
{
    struct Case
    {
        const char *field;
        const char *accepted, *refused;
    };
    const Case cases[] = {
        {"Id", "0123456789+-", ",.eEax ٣"},
        {"Menge", "0123456789+-", ",eE"},
        {"Preis", "0123456789+-,", "eEx."},
        {"Faktor", "0123456789+-,eE", "x."},
        {"Name", "aZ ,.'-ß", ""},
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
    query.Edit();
    struct Case
    {
        const char *field;
        const char *text;
        const char *message; // null: accepted
        const char *stored = nullptr; // what an accepted text leaves in the row, unless null
    };
    const Case cases[] = {
        {"Id", "12a", "'12a' ist keine gültige ganze Zahl für das Feld 'Id'"},
        {"Id", "1-2", "'1-2' ist keine gültige ganze Zahl für das Feld 'Id'"},
        {"Id", "-", "'-' ist keine gültige ganze Zahl für das Feld 'Id'"},
        {"Id", "+-5", "'+-5' ist keine gültige ganze Zahl für das Feld 'Id'"},
        {"Id", "٣", "'٣' ist keine gültige ganze Zahl für das Feld 'Id'"},
        {"Id", "1٣", "'1٣' ist keine gültige ganze Zahl für das Feld 'Id'"},
        {"Id", "9223372036854775808",
         "9223372036854775808 liegt außerhalb des Bereichs des Felds 'Id' (-9223372036854775808 bis 9223372036854775807)"},
        {"Id", "+42", nullptr, "42"},
        {"Id", "-9223372036854775808", nullptr},
        {"Menge", "2147483648", "2147483648 liegt außerhalb des Bereichs des Felds 'Menge' (-2147483648 bis 2147483647)"},
        {"Klein", "40000", "40000 liegt außerhalb des Bereichs des Felds 'Klein' (-32768 bis 32767)"},
        {"Wort", "-1", "-1 liegt außerhalb des Bereichs des Felds 'Wort' (0 bis 65535)"},
        {"Preis", "12.5", "'12.5' ist keine gültige Zahl für das Feld 'Preis'"},
        {"Preis", "1,2,3", "'1,2,3' ist keine gültige Zahl für das Feld 'Preis'"},
        {"Preis", "١,٥", "'١,٥' ist keine gültige Zahl für das Feld 'Preis'"},
        {"Preis", "123456789012345678901234",
         "123456789012345678901234 liegt außerhalb des Bereichs des Felds 'Preis'"
         " (-9999999999999999,99 bis 9999999999999999,99)"},
        {"Preis", "-9999999999999999,99", nullptr, "-9999999999999999.99"},
        {"Preis", "-0,75", nullptr},
        // DECIMAL(5,2): three whole digits and two decimals.
        {"Betrag", "123456789", "123456789 liegt außerhalb des Bereichs des Felds 'Betrag' (-999,99 bis 999,99)"},
        {"Betrag", "-1000", "-1000 liegt außerhalb des Bereichs des Felds 'Betrag' (-999,99 bis 999,99)"},
        {"Betrag", "1,23456", "'1,23456' hat zu viele Nachkommastellen für das Feld 'Betrag': höchstens 2"},
        {"Betrag", "1,001", "'1,001' hat zu viele Nachkommastellen für das Feld 'Betrag': höchstens 2"},
        {"Betrag", "999,99", nullptr, "999.99"},
        {"Betrag", "000999,5", nullptr, "000999.5"},
        {"Betrag", "1,500", nullptr, "1.50"},
        {"Betrag", ",5", nullptr, "0.5"},
        // DECIMAL(12,0): whole numbers only.
        {"Ganz", "12,5", "'12,5' ist keine gültige ganze Zahl für das Feld 'Ganz'"},
        {"Ganz", "1234567890123", "1234567890123 liegt außerhalb des Bereichs des Felds 'Ganz' (-999999999999 bis 999999999999)"},
        {"Ganz", "12,00", nullptr, "12"},
        // MONEY: 19 digits, four of them decimals.
        {"Geld", "1,23456", "'1,23456' hat zu viele Nachkommastellen für das Feld 'Geld': höchstens 4"},
        {"Geld", "1234567890123456",
         "1234567890123456 liegt außerhalb des Bereichs des Felds 'Geld' (-999999999999999,9999 bis 999999999999999,9999)"},
        {"Geld", "123456789012345,6789", nullptr, "123456789012345.6789"},
        {"Kennung", "{6F9619FF-8B86-D011-B42D-00C04FC964FF", "'{6F9619FF-8B86-D011-B42D-00C04FC964FF' ist keine gültige GUID für das Feld 'Kennung'"},
        {"Kennung", "6F9619FF8B86D011B42D00C04FC964FF", "'6F9619FF8B86D011B42D00C04FC964FF' ist keine gültige GUID für das Feld 'Kennung'"},
        {"Kennung", "{6F9619FF-8B86-D011-B42D-00C04FC964FG}", "'{6F9619FF-8B86-D011-B42D-00C04FC964FG}' ist keine gültige GUID für das Feld 'Kennung'"},
        {"Kennung", "6f9619ff-8b86-d011-b42d-00c04fc964ff", nullptr, "6f9619ff-8b86-d011-b42d-00c04fc964ff"},
        {"Kennung", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", nullptr, "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
        {"Faktor", "1,5e3", nullptr},
        {"Faktor", "e", "'e' ist keine gültige Zahl für das Feld 'Faktor'"},
        {"Tag", "31.02.2024", "'31.02.2024' ist kein gültiges Datum für das Feld 'Tag'"},
        {"Tag", "1.3.2024", nullptr},
        {"Zeit", "gestern", "'gestern' ist kein gültiges Datum für das Feld 'Zeit'"},
        {"Name", "sechs!", "Der Text ist zu lang für das Feld 'Name': höchstens 5 Zeichen"},
        {"Name", "fünf!", nullptr},
        // A field name that looks like a placeholder stays as it is.
        {"Text%1", "abc", "Der Text ist zu lang für das Feld 'Text%1': höchstens 2 Zeichen"},
        {"Zahl%1", "40000", "40000 liegt außerhalb des Bereichs des Felds 'Zahl%1' (-32768 bis 32767)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        if (backend.pg() && qstrcmp(c.field, "Wort") == 0)
            continue; // PostgreSQL has no unsigned tiny integer: Wort is a small one there
        TField *field = f(c.field);
        const Value before = field->AsValue();
        const QString message = messageOf([&] { field->SetText(QString::fromUtf8(c.text)); });
        if (c.message) {
            // The field's name as the database spells it (PostgreSQL: "id").
            const QString name = u'\'' + QString::fromUtf8(c.field) + u'\'';
            EXPECT_EQ(message, QString::fromUtf8(c.message).replace(name, u'\'' + field->FieldName() + u'\''));
            EXPECT_EQ(field->AsValue(), before);
        } else {
            EXPECT_EQ(message, QStringLiteral("<keine Ausnahme>"));
            if (c.stored) {
                EXPECT_EQ(field->AsString(), QString::fromUtf8(c.stored));
            }
        }
    }
    EXPECT_EQ(f("Preis")->AsValue(), Value::text(QStringLiteral("-0.75")));
    EXPECT_EQ(f("Preis")->DisplayText(), QStringLiteral("-0,75"));
    EXPECT_EQ(f("Faktor")->AsFloat(), 1500.0);
    EXPECT_EQ(f("Tag")->DisplayText(), QStringLiteral("01.03.2024"));
    EXPECT_EQ(f("Id")->AsLargeInt(), std::numeric_limits<qint64>::min());
    // The empty text is NULL for numbers and GUIDs, the empty text for text.
    for (const char *name : {"Menge", "Betrag", "Kennung"}) {
        f(name)->SetText(QString());
        EXPECT_TRUE(f(name)->IsNull()) << name;
    }
    f("Name")->SetText(QString());
    EXPECT_FALSE(f("Name")->IsNull());
    query.Cancel();
    EXPECT_EQ(f("Id")->AsLargeInt(), 1234567);
}

// A GUID as read, edited and written back unchanged; a decimal column's
// digits reach its field.
TEST_P(Fields, GuidAndDecimalColumnsAsTheFieldsSee)
{
    EXPECT_EQ(f("Kennung")->Size(), 38);
    EXPECT_EQ(f("Betrag")->Precision(), 5);
    EXPECT_EQ(f("Betrag")->Scale(), 2);
    EXPECT_EQ(f("Geld")->Precision(), 19);
    EXPECT_EQ(f("Geld")->Scale(), 4);
    query.Edit();
    f("Kennung")->SetText(f("Kennung")->EditText());
    query.Post();
    // SQLite keeps the text; PostgreSQL a GUID, which it gives back without braces.
    EXPECT_EQ(f("Kennung")->AsString(), backend.pg() ? QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")
                                                     : QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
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
    EXPECT_EQ(ds.State(), dsBrowse);
}
