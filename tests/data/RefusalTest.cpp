// The refusals a clerk meets, over each backend: the message says in German
// what happened and what to do, and the provider's own text follows on a
// line of its own.
#include "data/TADOConnection.h"
#include "data/TADOQuery.h"
#include "tests/support/DataBackends.h"
#include "tests/support/SqliteFile.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Kind = DataBackend::Kind;

const QString Duplicate = QStringLiteral(
    "Kunden: Der Datensatz wurde nicht gespeichert, weil es schon einen Datensatz mit diesem Wert in AdrNr gibt. "
    "Bitte einen anderen Wert eingeben oder die Änderung mit Esc verwerfen");
const QString Required = QStringLiteral(
    "Kunden: Der Datensatz wurde nicht gespeichert, weil ein Pflichtfeld leer ist. Bitte das Feld ausfüllen oder "
    "die Änderung mit Esc verwerfen");
const QString Constraint = QStringLiteral(
    "Kunden: Der Datensatz wurde nicht gespeichert, weil er eine Regel der Datenbank verletzt (etwa einen doppelten "
    "Schlüssel oder ein leeres Pflichtfeld). Bitte die Eingaben prüfen oder die Änderung mit Esc verwerfen");
const QString Missing = QStringLiteral(
    "N_adressen: Die Tabelle oder Sicht, aus der die Liste gelesen wird, fehlt in der Datenbank. Bitte die "
    "Datenbankverwaltung verständigen; die Liste bleibt leer");

struct Case
{
    const char *name;
    std::function<void(TADOQuery &)> refused;
    // The German sentence for each backend, in the order of DataBackend::All;
    // empty: the provider's text alone.
    QString sentence[3];
    const char *providerSays[3]; // a part of the provider's text
};

void typeNew(TADOQuery &q, const char *adrNr, const char *na2)
{
    q.Append();
    q.FieldByName(QStringLiteral("AdrNr"))->SetText(QString::fromUtf8(adrNr));
    if (na2)
        q.FieldByName(QStringLiteral("Na2"))->SetText(QString::fromUtf8(na2));
    q.Post();
}

const Case Cases[] = {
    {"duplicate key", [](TADOQuery &q) { typeNew(q, "1", "Zweiter"); }, {Duplicate, Constraint, Duplicate},
     {"UNIQUE constraint failed: Kunden.AdrNr", "UNIQUE constraint failed: Kunden.AdrNr", "kunden_pkey"}},
    {"required value missing", [](TADOQuery &q) { typeNew(q, "2", nullptr); }, {Required, Constraint, Required},
     {"NOT NULL constraint failed: Kunden.Na2", "NOT NULL constraint failed: Kunden.Na2", "na2"}},
    {"missing table or view",
     [](TADOQuery &q) {
         q.Close();
         q.SetSQL({QStringLiteral("select * from Fehlt")});
         q.Open();
     },
     {Missing, QString(), Missing}, {"no such table: Fehlt", "no such table: Fehlt", "fehlt"}},
};

class Refusal : public ::testing::TestWithParam<Kind>
{
protected:
    DataBackend backend{GetParam()};
    TADOConnection connection{nullptr};
    TADOQuery query{nullptr};

    void SetUp() override
    {
        if (const QString why = backend.missing(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        const ConnectionSettings s = backend.create({
            QStringLiteral("create table Kunden (AdrNr BIGINT primary key, Na2 NVARCHAR(150) not null)"),
            QStringLiteral("insert into Kunden values (1, 'Müller')"),
        });
        connection.SetConnectionString(s.ConnectionString());
        connection.SetClient(s.MakeClient());
        query.setObjectName(QStringLiteral("N_adressen"));
        query.SetConnection(&connection);
    }
};

} // namespace

TEST_P(Refusal, IsToldInGermanBeforeTheProvidersText)
{
    const int b = int(std::find(std::begin(DataBackend::All), std::end(DataBackend::All), GetParam())
                      - std::begin(DataBackend::All));
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.name);
        query.Close();
        query.SetSQL({QStringLiteral("select * from Kunden order by AdrNr")});
        query.Open();
        const QString shown = messageOf([&] { c.refused(query); });
        const QString provider = c.sentence[b].isEmpty() ? shown : shown.section(u'\n', 1);
        if (!c.sentence[b].isEmpty()) {
            // PostgreSQL names the table and its key in lower case.
            EXPECT_EQ(shown.section(u'\n', 0, 0).compare(c.sentence[b], Qt::CaseInsensitive), 0) << shown.toStdString();
        }
        EXPECT_TRUE(provider.contains(QString::fromUtf8(c.providerSays[b]))) << shown.toStdString();
        if (query.Active())
            query.Cancel();
    }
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
    EXPECT_TRUE(shown.section(u'\n', 1).contains(QStringLiteral("zelm_pw"))) << shown.toStdString();
}
