/*
 * Tests the data module TData: the texts and links it is built with, what its start-up leaves open
 * or closed, and the fields its queries give. A case describes its database as a Schema, make()
 * creates it on the backend under test, and settings() hands the connection to a new TData, whose
 * OnCreate() connects and opens. The order matters, since settings() answers for a database that
 * is not there until make() has run. Errors are compared as text, either fixed German messages or
 * what the client alone says for the same step.
 */
#include "data/module/Zelmdata.h"
#include "tests/support/DataBackends.h"
#include "tests/support/SqliteFile.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Cases vary this text by replacing whole column declarations such as 'PLZ NVARCHAR(150)'.
// QString::replace changes nothing when the text is not found, so a declaration respelled here
// silently turns such a case back into the base schema.
const QString CustomerTable = QStringLiteral(
    "create table Kunden (AdrNr BIGINT primary key, Na2 NVARCHAR(150), Na3 NVARCHAR(150),"
    " StdReKz NVARCHAR(50), LiefBed NTEXT, LandKennz NVARCHAR(150), Str NVARCHAR(150),"
    " PLZ NVARCHAR(150), Ort NVARCHAR(150), Telefon NVARCHAR(50), Kurz BIGINT)");
const QString NineColumns = QStringLiteral("AdrNr, Na2, Na3, StdReKz, LiefBed, LandKennz, Str, PLZ, Ort");
// Left without its closing parenthesis so that a case can add columns: Schema closes it with ')',
// the extra-column case with ', Lager INT)'.
const QString ArticleTable = QStringLiteral(
    "create table tbl_Artikel_Extrakt (ArtNr NVARCHAR(20) primary key, SuchBeg NTEXT,"
    " KuBez1 NVARCHAR(80), EKMitt DECIMAL(18,4), VK0PreisNt DECIMAL(18,2)");

QStringList Rows()
{
    // The customer inserts name no columns, so their eleven values go by position and must change
    // along with CustomerTable. Müller goes in before Bauer, so reading Bauer first shows that the
    // rows don't come in insertion order.
    return {
        QStringLiteral("insert into Kunden values (2, 'Müller', NULL, 'A', 'frei Haus', 'D', 'Hauptstr. 1',"
                       " '10115', 'Berlin', '030', 1)"),
        QStringLiteral("insert into Kunden values (1, 'Bauer', 'GmbH', 'B', NULL, 'D', 'Weg 2', '80331',"
                       " 'München', NULL, 2)"),
        QStringLiteral("insert into tbl_Artikel_Extrakt (ArtNr, SuchBeg, KuBez1, EKMitt, VK0PreisNt) values ('A-1', 'Schraube', 'Schraube M4', 0.05, 0.10)"),
    };
}

// One database per case: the customer view over its base table, the article
// table, some rows.
struct Schema
{
    QString view = QStringLiteral("create view V_Alle_Kunden_Adressen_MUV as select ") + NineColumns
        + QStringLiteral(" from Kunden");
    QString customers = CustomerTable;
    QString articles = ArticleTable + u')';
    // False leaves out the article row as well, since an insert into a missing table would fail.
    bool withArticles = true;
};

// Over every backend: the SQLite client, and the ODBC client to SQLite's
// driver and to PostgreSQL.
class DataModule : public ::testing::TestWithParam<DataBackend::Kind>
{
protected:
    DataBackend backend_{GetParam()};
    std::optional<ConnectionSettings> made_; // the database make() made last

    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so a machine without this backend
        // reports the reason instead of failures.
        if (const QString why = backend_.missing(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }

    // The settings for the database make() made; without one: for a
    // database that is not there.
    ConnectionSettings settings() const { return made_ ? *made_ : backend_.absent(); }

    void make(const Schema &schema, const QStringList &more = {})
    {
        // The table comes before the view that selects from it, and rows come after their tables.
        // The statements in more run last, so they can build on all of these.
        QStringList sql{schema.customers, schema.view};
        if (schema.withArticles)
            sql << schema.articles;
        for (const QString &row : Rows())
            if (schema.withArticles || !row.contains(u"tbl_Artikel"))
                sql << row;
        made_ = backend_.create(sql + more);
    }

    // What the client itself says for the same step.
    QString clientMessage(const QString &command) const
    {
        // A client of its own, apart from the module's connection. With an empty command it only
        // connects, so the result is then the connection error.
        const std::unique_ptr<DatabaseClient> client = settings().MakeClient();
        return messageOf([&] {
            client->connect(settings().ConnectionString());
            if (!command.isEmpty())
                client->execute(command);
        });
    }
};

// What the engine makes of names and flags, the same on every client: on
// the SQLite client, which can make every such column.
class DataModuleOnSqlite : public DataModule
{
};

QStringList FieldNames(const TDataSet *ds)
{
    QStringList names;
    for (const TField *f : ds->Fields())
        names << f->FieldName();
    return names;
}

} // namespace

TEST(DataModuleDesign, CommandTextsAndComponents)
{
    ConnectionSettings s;
    s.demo = false;
    // OnCreate() is not called here, so this is the state right after construction: texts, links
    // and sizes are set, and nothing is connected or open.
    TData data(nullptr, s);
    EXPECT_EQ(data.N_adressen->CommandText(),
              QStringLiteral("select * from \r\nV_Alle_Kunden_Adressen_MUV\r\norder by NA2\r\n"));
    EXPECT_EQ(data.N_Artikel->CommandText(), QStringLiteral("select * from dbo.tbl_Artikel_Extrakt\r\norder by kubez1\r\n"));
    EXPECT_EQ(data.QRN_Reports->Provider(), QStringLiteral("SQLOLEDB.1"));
    EXPECT_FALSE(data.QRN_Reports->LoginPrompt());
    EXPECT_FALSE(data.QRN_Reports->Connected());
    EXPECT_FALSE(data.N_adressen->Active());
    EXPECT_FALSE(data.N_Artikel->Active());
    EXPECT_EQ(data.Adressen1->DataSet(), data.N_adressen);
    EXPECT_EQ(data.Artikel1->DataSet(), data.N_Artikel);
    EXPECT_TRUE(data.Adressen1->AutoEdit());
    EXPECT_TRUE(data.Artikel1->Enabled());
    EXPECT_EQ(data.N_adressen->objectName(), QStringLiteral("N_adressen"));
    EXPECT_EQ(data.N_Artikel->objectName(), QStringLiteral("N_Artikel"));
    EXPECT_EQ(data.QRN_Reports->objectName(), QStringLiteral("QRN_Reports"));
    EXPECT_EQ(data.N_adressenPLZ->Size(), 150);
    EXPECT_EQ(data.N_adressenStdReKz->Size(), 50);
}

// Every row of the outcome of start-up, and the edge cases of the data sets.
TEST_P(DataModule, OutcomeOfStartUp)
{
    Schema base;
    Schema noArticles;
    noArticles.withArticles = false;
    Schema noOrt;
    noOrt.view = QStringLiteral("create view V_Alle_Kunden_Adressen_MUV as select AdrNr, Na2, Na3, StdReKz, "
                                "LiefBed, LandKennz, Str, PLZ from Kunden");
    Schema adrNr32;
    // The view passes Kurz off as AdrNr, and the replacement below makes Kurz an INT, so the name
    // matches while the type is 32-bit.
    adrNr32.view = QStringLiteral("create view V_Alle_Kunden_Adressen_MUV as select Kurz as AdrNr, Na2, Na3, "
                                  "StdReKz, LiefBed, LandKennz, Str, PLZ, Ort from Kunden");
    adrNr32.customers.replace(QStringLiteral("Kurz BIGINT"), QStringLiteral("Kurz INT"));
    Schema plzChar;
    plzChar.customers.replace(QStringLiteral("PLZ NVARCHAR(150)"), QStringLiteral("PLZ CHAR(5)"));
    Schema otherText; // non-Unicode text, a longer Unicode column, more columns
    otherText.customers.replace(QStringLiteral("Str NVARCHAR(150)"), QStringLiteral("Str VARCHAR(60)"));
    otherText.customers.replace(QStringLiteral("Ort NVARCHAR(150)"), QStringLiteral("Ort NVARCHAR(400)"));
    // Telefon in front moves the nine columns away from the first positions, so the declared
    // fields can find them only by name.
    otherText.view = QStringLiteral("create view V_Alle_Kunden_Adressen_MUV as select Telefon, ") + NineColumns
        + QStringLiteral(", Na2 || ' ' || Ort as Anzeige from Kunden");
    Schema extraArticle;
    extraArticle.articles = ArticleTable + QStringLiteral(", Lager INT)");
    Schema ortNtext; // long text where text is declared
    ortNtext.customers.replace(QStringLiteral("Ort NVARCHAR(150)"), QStringLiteral("Ort NTEXT"));

    // Must stay equal to the command text of N_Artikel, line breaks included, because the client's
    // error for this text is compared with the module's.
    const QString article = QStringLiteral("select * from dbo.tbl_Artikel_Extrakt\r\norder by kubez1\r\n");
    struct Case
    {
        const char *name;
        const Schema *schema; // null: no database file
        bool connected, artikel, adressen;
        QString message;      // empty: no error; "client:<command>": the client's own text
        int articleFields = 5;
        // PostgreSQL's Unicode driver reports fixed-length text as Unicode
        // text, which a WideString field takes.
        bool unicodeDriverOpens = false;
    };
    // The rows show the order of start-up: connect, open N_Artikel, open N_adressen, and stop at
    // the first failure. Without the article table the customer query stays closed although its
    // view is there, while an unfitting customer view leaves the articles open.
    const Case cases[] = {
        {"all open", &base, true, true, true, {}},
        {"server unreachable", nullptr, false, false, false, QStringLiteral("client:")},
        {"article table missing", &noArticles, true, false, false, QStringLiteral("client:") + article},
        {"Ort missing", &noOrt, true, true, false, QStringLiteral("N_adressen: Das Feld 'Ort' wurde nicht gefunden")},
        {"AdrNr 32-bit", &adrNr32, true, true, false,
         QStringLiteral("N_adressen: Unterschiedliche Typen für Feld 'AdrNr'; erwartet: LargeInt, gefunden: Integer")},
        {"PLZ fixed length", &plzChar, true, true, false,
         QStringLiteral("N_adressen: Unterschiedliche Typen für Feld 'PLZ'; erwartet: WideString, gefunden: FixedChar"),
         5, true},
        {"Ort long text", &ortNtext, true, true, false,
         QStringLiteral("N_adressen: Unterschiedliche Typen für Feld 'Ort'; erwartet: WideString, gefunden: Memo")},
        {"other text kinds and extra view columns", &otherText, true, true, true, {}},
        {"extra article column", &extraArticle, true, true, true, {}, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the case that has no schema would connect to the database of the case
        // before it.
        made_.reset();
        if (c.schema)
            make(*c.schema);
        QString expected = c.message;
        // Cuts off the seven characters of 'client:'. When nothing follows them, the command is
        // empty and clientMessage() only connects.
        if (expected.startsWith(u"client:"))
            expected = clientMessage(expected.mid(7));
        // The fixed-length case opens on PostgreSQL although its adressen flag is false; the
        // expected message is then dropped too.
        const bool opens = c.adressen || (c.unicodeDriverOpens && backend_.pg());
        if (opens)
            expected.clear();
        TData data(nullptr, settings());
        const QString shown = messageOf([&] { data.OnCreate(&data); });
        if (c.message.startsWith(u"client:") && !opens) {
            // The client's own text, after a German sentence where its code
            // tells what happened.
            EXPECT_TRUE(shown == expected || shown.endsWith(u'\n' + expected)) << shown.toStdString();
        } else {
            EXPECT_EQ(shown, expected.isEmpty() ? QStringLiteral("<keine Ausnahme>") : expected);
        }
        // One line, as SQLite says it (PostgreSQL's driver adds a line of its own).
        if (!backend_.pg()) {
            // When shown equals the expected text, all of it must be one line. Otherwise section()
            // starts behind the first line break, which drops the German sentence and leaves the
            // client's part; without an error that rest is empty.
            EXPECT_FALSE(shown.section(u'\n', shown == expected ? 0 : 1).contains(u"\n"));
        }
        EXPECT_EQ(data.QRN_Reports->Connected(), c.connected);
        EXPECT_EQ(data.N_Artikel->Active(), c.artikel);
        EXPECT_EQ(data.N_adressen->Active(), opens);
        if (c.artikel) {
            EXPECT_EQ(int(data.N_Artikel->Fields().size()), c.articleFields);
            EXPECT_EQ(data.N_Artikel->RecordCount(), 1);
        } else {
            // The fields of N_Artikel are made on opening, so a failed start leaves none.
            EXPECT_TRUE(data.N_Artikel->Fields().empty());
        }
        // The declared fields are always the nine, bound only while open.
        EXPECT_EQ(FieldNames(data.N_adressen),
                  QStringLiteral("AdrNr Na2 Na3 StdReKz LiefBed LandKennz Str PLZ Ort").split(u' '));
        if (opens) {
            EXPECT_EQ(data.N_adressen->RecordCount(), 2);
            EXPECT_EQ(data.N_adressenNa2->AsString(), QStringLiteral("Bauer")); // ordered by name
            EXPECT_EQ(data.N_adressenOrt->AsString(), QStringLiteral("München"));
            EXPECT_TRUE(data.N_adressenLiefBed->IsNull());
            EXPECT_EQ(data.N_adressen->State(), dsBrowse);
        } else {
            EXPECT_EQ(data.N_adressen->State(), dsInactive);
            // A declared field outlives the open state and can still be asked; it then answers
            // NULL.
            EXPECT_TRUE(data.N_adressenNa2->IsNull());
        }
    }
}

TEST_P(DataModule, ArticleFieldsFollowTheColumns)
{
    make(Schema());
    TData data(nullptr, settings());
    data.OnCreate(&data);
    ASSERT_TRUE(data.N_Artikel->Active());
    // As the database names the columns (PostgreSQL in lower case).
    EXPECT_EQ(FieldNames(data.N_Artikel).join(u' ').toLower(), QStringLiteral("artnr suchbeg kubez1 ekmitt vk0preisnt"));
    // The lower-case names find ArtNr and SuchBeg on each backend because the lookup ignores case.
    // The types follow the declarations: NVARCHAR gives wide text, NTEXT a memo, DECIMAL(18,4) a
    // BCD field.
    EXPECT_EQ(data.N_Artikel->FieldByName(QStringLiteral("artnr"))->DataType(), ftWideString);
    EXPECT_EQ(data.N_Artikel->FieldByName(QStringLiteral("suchbeg"))->DataType(), ftMemo);
    EXPECT_EQ(data.N_Artikel->FieldByName(QStringLiteral("EKMitt"))->DataType(), ftBCD);
    EXPECT_EQ(data.N_Artikel->FieldByName(QStringLiteral("KuBez1"))->Size(), 80);
    // FindField() answers an unknown name with null, while FieldByName() throws and names the data
    // set.
    EXPECT_EQ(data.N_Artikel->FindField(QStringLiteral("fehlt")), nullptr);
    EXPECT_EQ(messageOf([&] { data.N_Artikel->FieldByName(QStringLiteral("fehlt")); }),
              QStringLiteral("N_Artikel: Feld 'fehlt' nicht gefunden"));

    // Closing destroys the made fields and unbinds the declared ones.
    data.N_Artikel->Close();
    data.N_adressen->Close();
    EXPECT_TRUE(data.N_Artikel->Fields().empty());
    EXPECT_EQ(data.N_adressen->Fields().size(), 9u);
    EXPECT_TRUE(data.N_adressenNa2->IsNull());
}

TEST_P(DataModule, OperationsOnAClosedDataSet)
{
    ConnectionSettings s = settings(); // no database: connecting fails
    TData data(nullptr, s);
    EXPECT_NE(messageOf([&] { data.OnCreate(&data); }), QStringLiteral("<keine Ausnahme>"));
    const QString closed = QStringLiteral("%1: Operation bei geschlossener Datenmenge nicht ausführbar");
    for (TDataSet *ds : {static_cast<TDataSet *>(data.N_adressen), static_cast<TDataSet *>(data.N_Artikel)}) {
        const QString expected = closed.arg(ds->Name());
        // The check for a closed data set comes before other checks: Post() and Cancel() report it
        // too, although nothing is being edited.
        const std::function<void()> operations[] = {
            [&] { ds->First(); }, [&] { ds->Last(); }, [&] { ds->Next(); }, [&] { ds->Prior(); },
            [&] { ds->MoveBy(3); }, [&] { ds->Edit(); }, [&] { ds->Insert(); }, [&] { ds->Append(); },
            [&] { ds->Post(); }, [&] { ds->Cancel(); }, [&] { ds->Delete(); }, [&] { ds->CheckBrowseMode(); },
            [&] { ds->GotoBookmark(0); },
        };
        for (const auto &op : operations)
            EXPECT_EQ(messageOf(op), expected);
        // Questions about a closed data set are answered instead of refused: no rows, no current
        // row, not changeable.
        EXPECT_EQ(ds->RecordCount(), 0);
        EXPECT_EQ(ds->RecNo(), -1);
        EXPECT_FALSE(ds->CanModify());
    }
}

TEST_P(DataModule, CommandWithoutRows)
{
    make(Schema());
    TADOConnection connection(nullptr);
    connection.SetConnectionString(settings().ConnectionString());
    connection.SetClient(settings().MakeClient());
    TADOQuery query(nullptr);
    query.setObjectName(QStringLiteral("Abfrage"));
    query.SetConnection(&connection);
    // Assigning Na3 to itself is a real update that changes no value, and an update returns no
    // result set.
    query.SetSQL({QStringLiteral("update Kunden set Na3 = Na3")});
    EXPECT_EQ(messageOf([&] { query.Open(); }), QStringLiteral("Abfrage: CommandText gibt keine Ergebnismenge zurück"));
    EXPECT_FALSE(query.Active());
    EXPECT_TRUE(connection.Connected()); // a closed connection is connected by the open
}

// Names and flags of the field definitions, on columns SQLite can make.
TEST_P(DataModuleOnSqlite, FieldDefinitions)
{
    // Nr, as an INTEGER primary key, numbers itself in SQLite. Menge and Betrag lie on either side
    // of the limit of nine digits up to which NUMERIC without decimals becomes an Integer field.
    make(Schema(), {QStringLiteral("create table Zaehler (Nr INTEGER primary key, Text NVARCHAR(10), Menge NUMERIC(9,0),"
                                   " Betrag NUMERIC(10,0), Preis MONEY)"),
                    QStringLiteral("insert into Zaehler (Text, Menge, Betrag, Preis) values ('x', 3, 4, 1.5)")});
    TADOConnection connection(nullptr);
    connection.SetConnectionString(settings().ConnectionString());
    connection.SetClient(settings().MakeClient());
    TADOQuery query(nullptr);
    query.SetConnection(&connection);
    query.SetSQL({QStringLiteral("select 1 as \"\", 2 as \"\", Nr, Text, Text as TEXT, Nr as text_1, Menge, Betrag,"
                                 " Preis, Text || '!' as Ausruf, Menge as \"Anteil%1\", Menge as \"anteil%1\" from Zaehler")});
    query.Open();
    struct Expected
    {
        const char *name;
        TFieldType type;
        bool readOnly;
    };
    // Unnamed columns are called COLUMN and their number. A name already taken, regardless of
    // case, gets _1: TEXT clashes with Text and becomes TEXT_1, so text_1 clashes in turn and
    // becomes text_1_1. A %1 in a name must survive this, giving anteil%1_1. The literals, the
    // computed Ausruf and the self-numbering Nr are read-only.
    const Expected expected[] = {
        {"COLUMN1", ftLargeint, true}, {"COLUMN2", ftLargeint, true}, {"Nr", ftAutoInc, true},
        {"Text", ftWideString, false}, {"TEXT_1", ftWideString, false}, {"text_1_1", ftAutoInc, true},
        {"Menge", ftInteger, false},   {"Betrag", ftBCD, false},        {"Preis", ftBCD, false},
        {"Ausruf", ftWideString, true}, {"Anteil%1", ftInteger, false}, {"anteil%1_1", ftInteger, false},
    };
    // A wrong count has to end the test here, because the loop indexes both lists together.
    ASSERT_EQ(query.Fields().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        const TField *f = query.Fields()[i];
        EXPECT_EQ(f->FieldName(), QLatin1String(expected[i].name));
        EXPECT_EQ(f->DataType(), expected[i].type);
        EXPECT_EQ(f->ReadOnly(), expected[i].readOnly);
        EXPECT_EQ(f->Index(), int(i));
    }
    EXPECT_EQ(query.FieldByName(QStringLiteral("text"))->Size(), 10);
    // The first match in field order wins.
    EXPECT_EQ(query.FindField(QStringLiteral("TEXT")), query.Fields()[3]);
}

INSTANTIATE_TEST_SUITE_P(Backends, DataModule, ::testing::ValuesIn(DataBackend::All), DataBackendName());
// The separate fixture exists for this list: a test written for DataModule itself would run on
// each backend.
INSTANTIATE_TEST_SUITE_P(Backends, DataModuleOnSqlite, ::testing::Values(DataBackend::Kind::Sqlite), DataBackendName());
