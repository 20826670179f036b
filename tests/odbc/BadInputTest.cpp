// Bad connection settings reach the data module as a clear message: the
// connection and both data sets stay closed, and the start goes on.
#include "data/module/Zelmdata.h"
#include "data/odbc/OdbcClient.h"
#include "tests/support/OdbcBackends.h"
#include "tests/support/SqliteFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Each row of the table gets its own data module, and messageOf turns what OnCreate reports into
// text, so all the cases share the same five checks.
TEST(BadInput, EachSettingThatCannotConnectEndsInItsMessage)
{
    const OdbcBackend pg(OdbcBackend::Kind::PostgreSql);
    if (const QString why = pg.missing(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // The password carries a semicolon, both braces, a double quote and an umlaut, the characters
    // most likely to be mangled or cut on the way through a connection string.
    const QString password = u"Gehe;im}{\"ü"_s;
    auto settings = [&](const QString &client, const QString &catalog, const QString &user, const QString &pw) {
        ConnectionSettings s;
        s.demo = false;
        s.client = client;
        s.server = pg.server();
        s.catalog = catalog;
        s.user = user;
        s.password = pw;
        return s;
    };
    struct Case
    {
        const char *name;
        ConnectionSettings settings;
        QString contains; // in the message
    };
    // The first two rows put an unknown name in the client setting and expect the German sentence.
    // The last two use the real driver, so the wording is not fixed and only the user or the
    // catalog is looked for.
    const Case cases[] = {
        {"a driver that is not installed", settings(u"Kein Treiber"_s, u"postgres"_s, u"zelm"_s, password),
         u"Der ODBC-Treiber oder die Datenquelle 'Kein Treiber' ist nicht installiert"_s},
        {"an unknown data source", settings(u"ZelmUnbekannt"_s, u"postgres"_s, u"zelm"_s, password),
         u"Der ODBC-Treiber oder die Datenquelle 'ZelmUnbekannt' ist nicht installiert"_s},
        {"a wrong password", settings(pg.driver(), u"postgres"_s, u"zelm_pw"_s, password), u"zelm_pw"_s},
        {"a catalog that does not exist", settings(pg.driver(), u"zelm_gibt_es_nicht"_s, u"zelm"_s, password),
         u"zelm_gibt_es_nicht"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TData data(nullptr, c.settings);
        const QString shown = messageOf([&] { data.OnCreate(&data); });
        EXPECT_TRUE(shown.contains(c.contains)) << shown.toStdString();
        EXPECT_FALSE(shown.contains(password)) << shown.toStdString();
        EXPECT_FALSE(data.QRN_Reports->Connected());
        EXPECT_FALSE(data.N_Artikel->Active());
        EXPECT_FALSE(data.N_adressen->Active());
    }
}

// A database file over SQLite's driver: no server and no login are asked
// for, and a folder whose name holds the connection string's own
// characters is opened where it is.
TEST(BadInput, ADatabaseFileOverSqlitesDriverNeedsOnlyItsPath)
{
    const OdbcBackend sqlite(OdbcBackend::Kind::Sqlite);
    if (const QString why = sqlite.missing(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir dir;
    // The names hold a separator with paired and doubled braces, an opening brace that is not
    // closed, and an umlaut with blanks and an equals sign.
    for (const QString &folder : {u"a;b{c}d}}"_s, u"{x"_s, u"ü ; ="_s}) {
        SCOPED_TRACE(folder.toStdString());
        const QString path = dir.filePath(folder);
        ASSERT_TRUE(QDir().mkpath(path));
        const QString file = path + u"/Daten.sqlite"_s;
        makeSqliteFile(file, {u"create table t (a INT)"_s, u"insert into t values (42)"_s});
        ConnectionSettings s;
        s.demo = false;
        s.client = sqlite.driver();
        s.catalog = file;
        // Server, user and password were left unset above, and still nothing may count as missing.
        EXPECT_EQ(s.Missing(), QString());
        TADOConnection connection(nullptr);
        connection.SetConnectionString(s.ConnectionString());
        connection.SetClient(s.MakeClient());
        TADOQuery query(nullptr);
        query.SetConnection(&connection);
        // The table was created as plain t, so reading dbo.t also shows that the schema prefix
        // works on an SQLite file.
        query.SetSQL({u"select a from dbo.t"_s});
        query.Open();
        EXPECT_EQ(query.FieldByName(u"a"_s)->AsString(), u"42"_s);
    }
}
