// The refusals a clerk meets, over each backend: the message says in German
// what happened, in which list and column, and what to do, and the
// provider's own text follows on a line of its own.
#include "data/TADOConnection.h"
#include "data/TADOQuery.h"
#include "data/client/ProviderRefusal.h"
#include "tests/support/DataBackends.h"
#include "tests/support/SqliteFile.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Kind = DataBackend::Kind;

QString Duplicate(const char *column)
{
    // arg() replaces the marker with the column; the text has no closing full stop and no line
    // break, as the test compares it with the whole first line of a message.
    return QStringLiteral("Kunden: Der Datensatz wurde nicht gespeichert, weil es schon einen Datensatz mit diesem "
                          "Wert in %1 gibt. Bitte einen anderen Wert eingeben oder die Änderung mit Esc verwerfen")
        .arg(QLatin1String(column));
}
QString Required(const char *column)
{
    // Both %1 are filled by the single arg() call, because arg() replaces each occurrence of the
    // lowest-numbered marker. A second arg() would find nothing left to replace.
    return QStringLiteral("Kunden: Der Datensatz wurde nicht gespeichert, weil das Pflichtfeld %1 leer ist. Bitte %1 "
                          "ausfüllen oder die Änderung mit Esc verwerfen")
        .arg(QLatin1String(column));
}
// SQLite's ODBC driver doesn't tell one constraint from another.
QString Constraint(const char *column)
{
    return QStringLiteral("Kunden: Der Datensatz wurde nicht gespeichert, weil er in %1 eine Regel der Datenbank "
                          "verletzt (etwa einen doppelten Schlüssel oder ein leeres Pflichtfeld). Bitte %1 prüfen "
                          "oder die Änderung mit Esc verwerfen")
        .arg(QLatin1String(column));
}
// Starts with the query's object name set in SetUp, not with a table name as the row refusals do.
// Must stay above Cases, which copies it: within one source file such constants are initialised
// from top to bottom.
const QString Missing = QStringLiteral(
    "N_adressen: Die Tabelle oder Sicht, aus der die Liste gelesen wird, fehlt in der Datenbank. Bitte die "
    "Datenbankverwaltung verständigen; die Liste bleibt leer");

struct Case
{
    const char *name;
    // Does the thing that has to be refused. It receives the query open on Kunden and must let the
    // exception out, since expectCases reads the message from it.
    std::function<void(TADOQuery &)> refused;
    // The German sentence for each backend, in the order of DataBackend::All;
    // empty: the provider's text alone.
    QString sentence[3];
    // Indexed like `sentence`. The search is case-sensitive, so the PostgreSQL entries are in
    // lower case, as in "na2" against "Na2" for SQLite.
    const char *providerSays[3]; // a part of the provider's text
};

// Types a new row and posts it, which is where the refusal is expected. A null na2 or suchname
// leaves that field untouched, so typeNew(q, "2", nullptr) posts a row whose Na2 was never
// entered; Umsatz is never typed and has a default in the table.
void typeNew(TADOQuery &q, const char *adrNr, const char *na2, const char *suchname = nullptr)
{
    q.Append();
    q.FieldByName(QStringLiteral("AdrNr"))->SetText(QString::fromUtf8(adrNr));
    if (na2)
        q.FieldByName(QStringLiteral("Na2"))->SetText(QString::fromUtf8(na2));
    if (suchname)
        q.FieldByName(QStringLiteral("Suchname"))->SetText(QString::fromUtf8(suchname));
    q.Post();
}

// Each row breaks one rule of the table made in SetUp, measured against its single record (1,
// Müller, MUELLER, 12.5). The unique-column case therefore uses the free key 2, so that only
// Suchname collides, and the first case leaves Suchname alone, so that only AdrNr does.
const Case Cases[] = {
    {"duplicate key",
     [](TADOQuery &q) { typeNew(q, "1", "Zweiter"); },
     {Duplicate("AdrNr"), Constraint("AdrNr"), Duplicate("AdrNr")},
     {"UNIQUE constraint failed: Kunden.AdrNr", "UNIQUE constraint failed: Kunden.AdrNr", "kunden_pkey"}},
    {"duplicate in a unique column beside the key",
     [](TADOQuery &q) { typeNew(q, "2", "Zweiter", "MUELLER"); },
     {Duplicate("Suchname"), Constraint("Suchname"), Duplicate("Suchname")},
     {"UNIQUE constraint failed: Kunden.Suchname", "UNIQUE constraint failed: Kunden.Suchname", "kunden_suchname_key"}},
    {"required value missing in a new row",
     [](TADOQuery &q) { typeNew(q, "2", nullptr); },
     {Required("Na2"), Constraint("Na2"), Required("Na2")},
     {"NOT NULL constraint failed: Kunden.Na2", "NOT NULL constraint failed: Kunden.Na2", "na2"}},
    {"required value emptied",
     [](TADOQuery &q) {
         q.Edit();
         // Emptying the field has to arrive as NULL for the NOT NULL rule to be hit. The column's
         // default of 0 doesn't help here, as it only fills columns an insert leaves out.
         q.FieldByName(QStringLiteral("Umsatz"))->SetText(QString());
         q.Post();
     },
     {Required("Umsatz"), Constraint("Umsatz"), Required("Umsatz")},
     {"NOT NULL constraint failed: Kunden.Umsatz", "NOT NULL constraint failed: Kunden.Umsatz", "umsatz"}},
    {"missing table or view",
     [](TADOQuery &q) {
         // Here the refusal comes from Open() and not from Post(), so no row is being edited when
         // it arrives.
         q.Close();
         q.SetSQL({QStringLiteral("select * from Fehlt")});
         q.Open();
     },
     {Missing, QString(), Missing},
     {"no such table: Fehlt", "no such table: Fehlt", "fehlt"}},
};

// Runs the table of cases against one backend per parameter, with a fresh database for each test.
class Refusal : public ::testing::TestWithParam<Kind>
{
protected:
    // The order of these members matters: they are destroyed in reverse, so the query goes before
    // the connection it uses, and the connection before the database behind it.
    DataBackend backend_{GetParam()};
    TADOConnection connection_{nullptr};
    TADOQuery query_{nullptr};

    void SetUp() override
    {
        // missing() gives the reason a backend can't be used here, or an empty string. Skipping
        // inside SetUp also keeps the test body from running.
        if (const QString why = backend_.missing(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        // The single record gives the cases a key and a Suchname to collide with and an Umsatz to
        // empty.
        const ConnectionSettings s = backend_.create({
            QStringLiteral("create table Kunden (AdrNr BIGINT primary key, Na2 NVARCHAR(150) not null,"
                           " Suchname NVARCHAR(20) unique, Umsatz DECIMAL(10,2) default 0 not null)"),
            QStringLiteral("insert into Kunden values (1, 'Müller', 'MUELLER', 12.5)"),
        });
        connection_.SetConnectionString(s.ConnectionString());
        connection_.SetClient(s.MakeClient());
        // The missing-table sentence begins with this name, so it has to match the start of
        // Missing.
        query_.setObjectName(QStringLiteral("N_adressen"));
        query_.SetConnection(&connection_);
    }

    // Each case refused, told as the table says; `providerSays` a part of
    // every provider text.
    void expectCases(const QString &providerSays = {})
    {
        // The position of the backend in All selects the column of the case table. SQLite's ODBC
        // driver, for instance, gives 1 and so the Constraint sentences. A backend added to All
        // needs its entry in `sentence` and `providerSays` too, at the same position.
        const int b = int(std::find(std::begin(DataBackend::All), std::end(DataBackend::All), GetParam())
                          - std::begin(DataBackend::All));
        for (const Case &c : Cases) {
            SCOPED_TRACE(c.name);
            // Every case starts from the same open list, because the one before may have left
            // other SQL behind. Refused writes leave the table unchanged, so the cases can share a
            // database and even run twice.
            query_.Close();
            query_.SetSQL({QStringLiteral("select * from Kunden order by AdrNr")});
            query_.Open();
            const QString shown = messageOf([&] { c.refused(query_); });
            // Everything after the first line break is the provider's part: "Kunden: ...\nUNIQUE
            // constraint failed: Kunden.AdrNr" leaves "UNIQUE constraint failed: Kunden.AdrNr".
            // Without a German sentence the whole message is the provider's.
            const QString provider = c.sentence[b].isEmpty() ? shown : shown.section(u'\n', 1);
            if (!c.sentence[b].isEmpty()) {
                // PostgreSQL names the table and its columns in lower case.
                EXPECT_EQ(shown.section(u'\n', 0, 0).compare(c.sentence[b], Qt::CaseInsensitive), 0)
                    << shown.toStdString();
            }
            EXPECT_TRUE(provider.contains(QString::fromUtf8(c.providerSays[b]))) << shown.toStdString();
            // With the default argument this holds for any text, since every string contains the
            // empty one.
            EXPECT_TRUE(provider.contains(providerSays)) << shown.toStdString();
            // Drops the refused row, so the next case doesn't begin with a pending edit. The check
            // is for the missing table, where Open() failed and there may be nothing to cancel.
            if (query_.Active())
                query_.Cancel();
        }
    }
};

} // namespace

TEST_P(Refusal, IsToldInGermanBeforeTheProvidersText)
{
    expectCases();
    if (!backend_.pg())
        return;
    // The same from a server that speaks German itself.
    SCOPED_TRACE("server speaking German");
    backend_.run({QStringLiteral("do $$ begin execute format('alter database %I set lc_messages = %L',"
                                 " current_database(), 'de_DE.UTF-8'); end $$")});
    query_.Close();
    // A setting made with ALTER DATABASE only applies to sessions begun afterwards, so the old
    // session has to end before the cases run again.
    connection_.Close();
    // The German severity word proves that the server really switched language; the first line
    // must come out the same as before.
    expectCases(QStringLiteral("FEHLER: "));
}

INSTANTIATE_TEST_SUITE_P(Backends, Refusal, ::testing::ValuesIn(DataBackend::All), DataBackendName());

// A login the server refuses: PostgreSQL's driver doesn't tell it from a
// server that can't be reached.
TEST(LoginRefusal, IsToldInGermanBeforeTheProvidersText)
{
    DataBackend backend(Kind::OdbcPostgreSql);
    if (const QString why = backend.missing(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ConnectionSettings s = backend.create({});
    // Replaced only after create() has made the database, so the server and the database are there
    // and just the login is wrong.
    s.user = QStringLiteral("zelm_pw");
    s.password = QStringLiteral("falsch");
    TADOConnection connection(nullptr);
    connection.SetConnectionString(s.ConnectionString());
    connection.SetClient(s.MakeClient());
    const QString shown = messageOf([&] { connection.Open(); });
    EXPECT_EQ(shown.section(u'\n', 0, 0),
              QStringLiteral("Die Verbindung zum Datenbankserver kam nicht zustande: Der Server ist nicht erreichbar "
                             "oder hat die Anmeldung abgelehnt. Bitte Server, Benutzer und Kennwort in den "
                             "Einstellungen prüfen und das Programm neu starten"));
    // The rejected user name in the provider's part shows that its text was kept.
    EXPECT_TRUE(shown.section(u'\n', 1).contains(QStringLiteral("zelm_pw"))) << shown.toStdString();
}

// SQL Server, which can't run here: its documented message numbers with the
// states and texts of Microsoft's driver, for a new row of Kunden.
TEST(SqlServerRefusal, IsToldInGermanBeforeTheProvidersText)
{
    // The positions in this list are the ones RowWrite uses for its values and its changed
    // columns: 0 AdrNr, 1 Na2, 2 Suchname, 3 PLZ.
    std::vector<ColumnDescription> columns(4);
    const char *names[] = {"AdrNr", "Na2", "Suchname", "PLZ"};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns[i].name = columns[i].baseColumn = QLatin1String(names[i]);
        columns[i].baseSchema = QStringLiteral("dbo");
        columns[i].baseTable = QStringLiteral("Kunden");
    }
    // The text for 2627 names the constraint PK_Kunden but no column, so AdrNr in the expected
    // sentence has to come from this description.
    columns[0].primaryKey = true;
    RowWrite insert;
    insert.kind = RowWrite::Kind::Insert;
    insert.values = {Value::integer(1), Value(), Value::text(QStringLiteral("MUELLER")),
                     Value::text(QStringLiteral("123456"))};
    // Na2, at position 1, is left out and its value is null, which is the row that message 515
    // complains about.
    insert.changed = {0, 2, 3};
    RowWrite update = insert; // only Suchname changed
    update.kind = RowWrite::Kind::Update;
    update.original = insert.values;
    // The key isn't among the changed columns, so a duplicate can't be put down to AdrNr, and the
    // expected sentence speaks only of "diesem Schlüssel".
    update.changed = {2};
    const QString server = QStringLiteral("[Microsoft][ODBC Driver 18 for SQL Server][SQL Server]");
    const QString loginFailed = QStringLiteral(
        "Die Anmeldung am Datenbankserver wurde abgelehnt. Bitte Benutzer und Kennwort prüfen und das Kennwort "
        "gegebenenfalls mit zelmdaten-passwort neu speichern");
    struct
    {
        const char *state;
        // Needed beside the state, because 23000 stands for duplicates (2627, 2601), missing
        // values (515) and broken checks (547) alike.
        qint64 code;
        // Null where no row was being written; the column descriptions are then passed empty as
        // well.
        const RowWrite *write;
        const char *text;
        QString sentence; // empty: the text alone
    } cases[] = {
        {"23000", 2627, &insert,
         "Violation of PRIMARY KEY constraint 'PK_Kunden'. Cannot insert duplicate key in object 'dbo.Kunden'. The "
         "duplicate key value is (1).",
         Duplicate("AdrNr")},
        // Neither key nor column named: the index is the clerk's only hint.
        {"23000", 2601, &update,
         "Cannot insert duplicate key row in object 'dbo.Kunden' with unique index 'IX_Kunden_Suchname'. The duplicate "
         "key value is (MUELLER).",
         QStringLiteral("Kunden: Der Datensatz wurde nicht gespeichert, weil es schon einen Datensatz mit diesem "
                        "Schlüssel gibt. Bitte einen anderen Wert eingeben oder die Änderung mit Esc verwerfen")},
        {"23000", 515, &insert,
         "Cannot insert the value NULL into column 'Na2', table 'zelm.dbo.Kunden'; column does not allow nulls. INSERT "
         "fails.",
         Required("Na2")},
        {"23000", 515, &insert,
         "Der Wert NULL kann nicht in die Na2-Spalte, zelm.dbo.Kunden-Tabelle, eingefügt werden. Die Spalte lässt "
         "NULL-Werte nicht zu. Fehler bei INSERT.",
         Required("Na2")},
        {"23000", 547, &insert,
         "The INSERT statement conflicted with the CHECK constraint \"CK_Kunden_PLZ\". The conflict occurred in "
         "database \"zelm\", table \"dbo.Kunden\", column 'PLZ'.",
         Constraint("PLZ")},
        {"42S02", 208, nullptr, "Invalid object name 'dbo.Kunden'.",
         QStringLiteral("Kunden: Die Tabelle oder Sicht, aus der die Liste gelesen wird, fehlt in der Datenbank. "
                        "Bitte die Datenbankverwaltung verständigen; die Liste bleibt leer")},
        {"28000", 18456, nullptr, "Login failed for user 'zelm'.", loginFailed},
        {"22001", 8152, &insert, "String or binary data would be truncated.", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const EDatabaseError error(server + QString::fromUtf8(c.text), QLatin1String(c.state), c.code);
        const auto told = explainedRefusal(error, QStringLiteral("Kunden"),
                                           c.write ? columns : std::vector<ColumnDescription>(), c.write);
        if (c.sentence.isEmpty()) {
            // The streamed message is only evaluated when the expectation fails, so an empty
            // `told` isn't dereferenced here.
            EXPECT_FALSE(told) << told->message().toStdString();
            continue;
        }
        ASSERT_TRUE(told);
        // The provider's message follows unaltered after one line break, the same form that
        // expectCases splits apart.
        EXPECT_EQ(told->message(), c.sentence + u'\n' + error.message());
        // State and number survive the rewording, so code that decides by them still can.
        EXPECT_EQ(told->sqlState(), error.sqlState());
        EXPECT_EQ(told->nativeCode(), c.code);
    }
}
