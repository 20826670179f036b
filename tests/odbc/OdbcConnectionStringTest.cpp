/*
 * Checks how an OLE DB style connection string becomes an ODBC one. The tests feed key=value
 * pairs, a driver or data source name and a driver family to odbcConnectRequest and compare the
 * resulting text, packet size and file to attach. Others cover the helpers around it: telling the
 * family from a driver's name, choosing a SQL Server driver from a list, and masking passwords in
 * messages. These work on strings alone; the last test goes through OdbcClient to an installed
 * FreeTDS driver and is skipped where there is none.
 */
#include "data/odbc/OdbcConnectionString.h"
#include "data/client/Exception.h"
#include "data/odbc/OdbcClient.h"
#include "data/odbc/OdbcError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The program's connection string, as built from the four settings.
QString programString(const QString &password, const QString &user, const QString &catalog, const QString &server)
{
    // One arg call with four strings fills the places in a single pass, so a "%1" inside a
    // password is not replaced again. Values go in raw: one holding a semicolon must come already
    // quoted.
    return u"Provider=SQLOLEDB.1;Password=%1;Persist Security Info=True;User ID=%2;Initial Catalog=%3;"
           "Data Source=%4;Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;"
           "Use Encryption for Data=False;Tag with column collation when possible=False"_s
        .arg(password, user, catalog, server);
}

// One row of the table below: what goes into odbcConnectRequest, and the complete string and
// packet size it must give back.
struct Case
{
    const char *name;
    QString target;
    // True makes the target the name of a data source, expected as DSN=name; false makes it a
    // driver, expected as DRIVER={name}.
    bool dataSource;
    OdbcDriverFamily family;
    QString server;
    QString password;
    QString expected;
    // Stays 4096 for the SqlServer family, whose string has no keyword for it. It is 0 for
    // FreeTDS, where the size travels as PacketSize in the string, and for the families that leave
    // it out.
    unsigned packetSize;
};

TEST(OdbcConnectionStringTest, ThePairsBecomeTheDriversKeywords)
{
    using F = OdbcDriverFamily;
    // The server's port is split off by family: "sql01,1433" stays whole for SqlServer, becomes
    // SERVER and PORT for FreeTDS, and PostgreSQL takes it after a colon. The quoted password
    // "a;b}c" loses its quotes and is put in braces with the inner brace doubled, {a;b}}c}, while
    // an unquoted " x " is trimmed to x. An empty server yields no SERVER keyword, and SQLite
    // drops the user too.
    const Case cases[] = {
        {"Microsoft", u"ODBC Driver 18 for SQL Server"_s, false, F::SqlServer, u"sql01\\WAWI"_s, u"geheim"_s,
         u"DRIVER={ODBC Driver 18 for SQL Server};SERVER=sql01\\WAWI;DATABASE=QRN Reports;UID=zelm;PWD=geheim;"
         "AutoTranslate=yes"_s,
         4096},
        {"Microsoft, password needing braces", u"ODBC Driver 17 for SQL Server"_s, false, F::SqlServer, u"sql01,1433"_s,
         u"\"a;b}c\""_s,
         u"DRIVER={ODBC Driver 17 for SQL Server};SERVER=sql01,1433;DATABASE=QRN Reports;UID=zelm;PWD={a;b}}c};"
         "AutoTranslate=yes"_s,
         4096},
        {"FreeTDS with port", u"FreeTDS"_s, false, F::FreeTds, u"sql01,1433"_s, u"geheim"_s,
         u"DRIVER={FreeTDS};SERVER=sql01;PORT=1433;DATABASE=QRN Reports;UID=zelm;PWD=geheim;PacketSize=4096;"
         "TDS_Version=7.4;Encryption=request;ClientCharset=UTF-8"_s,
         0},
        {"FreeTDS with instance", u"FreeTDS"_s, false, F::FreeTds, u"sql01\\WAWI"_s, u" x "_s,
         u"DRIVER={FreeTDS};SERVER=sql01\\WAWI;DATABASE=QRN Reports;UID=zelm;PWD=x;PacketSize=4096;"
         "TDS_Version=7.4;Encryption=request;ClientCharset=UTF-8"_s,
         0},
        {"PostgreSQL", u"PostgreSQL Unicode"_s, false, F::PostgreSql, u"db.local:5433"_s, u"geheim"_s,
         u"DRIVER={PostgreSQL Unicode};Servername=db.local;Port=5433;Database=QRN Reports;UID=zelm;PWD=geheim;"
         "BoolsAsChar=0;MaxVarcharSize=10485760;MaxLongVarcharSize=1073741823;UseDeclareFetch=1;Fetch=16384"_s,
         0},
        {"SQLite", u"SQLite3"_s, false, F::Sqlite, QString(), QString(),
         u"DRIVER={SQLite3};Database=QRN Reports;NoCreat=1"_s, 0},
        {"data source", u"Warenwirtschaft"_s, true, F::SqlServer, QString(), u"geheim"_s,
         u"DSN=Warenwirtschaft;DATABASE=QRN Reports;UID=zelm;PWD=geheim;AutoTranslate=yes"_s, 4096},
        {"other driver", u"Irgendein Treiber"_s, false, F::Other, u"host"_s, u"geheim"_s,
         u"DRIVER={Irgendein Treiber};SERVER=host;DATABASE=QRN Reports;UID=zelm;PWD=geheim"_s, 0},
    };
    for (const Case &c : cases) {
        const OdbcConnectRequest r =
            odbcConnectRequest(programString(c.password, u"zelm"_s, u"QRN Reports"_s, c.server), c.target,
                               c.dataSource, c.family);
        // The whole text is compared, so the order of the keywords counts as well as their values.
        EXPECT_EQ(r.connectionString, c.expected) << c.name;
        EXPECT_EQ(r.packetSize, c.packetSize) << c.name;
    }
}

// What the settings Verschluesselung and ZertifikatVertrauen become: the
// OLE DB pairs, then each family's keywords.
TEST(OdbcConnectionStringTest, EncryptionChoices)
{
    using F = OdbcDriverFamily;
    struct Case
    {
        const char *pairs;
        F family;
        // Only the tail that follows DRIVER={T};SERVER=sql01; empty means that the pairs add no
        // keyword.
        const char *expected;
    };
    // False and Optional differ for SqlServer: False writes nothing and leaves the driver its
    // default, Optional writes Encrypt=no. FreeTDS gets Encryption=request for both.
    const Case cases[] = {
        // Left to the driver: Driver 18 encrypts and checks, 17 doesn't.
        {"Use Encryption for Data=False", F::SqlServer, ""},
        {"Use Encryption for Data=False;Trust Server Certificate=True", F::SqlServer, ";TrustServerCertificate=yes"},
        {"Use Encryption for Data=True", F::SqlServer, ";Encrypt=yes"},
        {"Use Encryption for Data=Optional", F::SqlServer, ";Encrypt=no"},
        {"Use Encryption for Data=Strict;Trust Server Certificate=True", F::SqlServer,
         ";Encrypt=strict;TrustServerCertificate=yes"},
        {"Use Encryption for Data=False", F::FreeTds, ";TDS_Version=7.4;Encryption=request"},
        {"Use Encryption for Data=Optional", F::FreeTds, ";TDS_Version=7.4;Encryption=request"},
        {"Use Encryption for Data=True", F::FreeTds, ";TDS_Version=7.4;Encryption=require"},
        {"Use Encryption for Data=Strict", F::FreeTds, ";TDS_Version=7.4;Encryption=strict"},
    };
    for (const Case &c : cases) {
        // The name T says nothing about a driver; the family passed beside it alone selects the
        // keywords.
        const auto r = odbcConnectRequest(u"Data Source=sql01;"_s + QString::fromLatin1(c.pairs), u"T"_s, false, c.family);
        EXPECT_EQ(r.connectionString, u"DRIVER={T};SERVER=sql01"_s + QString::fromLatin1(c.expected))
            << c.pairs << " " << int(c.family);
    }
}

TEST(OdbcConnectionStringTest, SqliteAttachesItsFileAsDbo)
{
    // For SQLite the catalog setting holds the path of the database file, and the request must
    // hand that path back unchanged in attachAsDbo.
    const auto r = odbcConnectRequest(programString({}, {}, u"/daten/qrn.sqlite"_s, {}), u"SQLite3"_s, false,
                                      OdbcDriverFamily::Sqlite);
    EXPECT_EQ(r.attachAsDbo, u"/daten/qrn.sqlite"_s);
}

TEST(OdbcConnectionStringTest, TheDriverFamilyFollowsTheName)
{
    using F = OdbcDriverFamily;
    // Names of several generations must all land in SqlServer, and an unknown name falls to Other
    // rather than being refused.
    const std::pair<QString, F> cases[] = {
        {u"ODBC Driver 18 for SQL Server"_s, F::SqlServer}, {u"SQL Server Native Client 11.0"_s, F::SqlServer},
        {u"SQL Server"_s, F::SqlServer},                    {u"FreeTDS"_s, F::FreeTds},
        {u"PostgreSQL ANSI"_s, F::PostgreSql},              {u"SQLite3"_s, F::Sqlite},
        {u"MySQL ODBC 8.0 Unicode Driver"_s, F::Other},
    };
    for (const auto &[name, family] : cases)
        EXPECT_EQ(odbcDriverFamily(name), family) << name.toStdString();
}

TEST(OdbcConnectionStringTest, TheSqlServerDriverIsPickedFromTheInstalledOnes)
{
    // The choice goes by rank, not by place in the list: 18 wins over 17 though it comes later,
    // and FreeTDS wins over the plain "SQL Server" listed before it. With no suitable driver the
    // result is empty.
    const std::pair<QStringList, QString> cases[] = {
        {{u"SQL Server"_s, u"ODBC Driver 17 for SQL Server"_s, u"ODBC Driver 18 for SQL Server"_s, u"FreeTDS"_s},
         u"ODBC Driver 18 for SQL Server"_s},
        {{u"FreeTDS"_s, u"ODBC Driver 17 for SQL Server"_s}, u"ODBC Driver 17 for SQL Server"_s},
        {{u"SQL Server"_s, u"FreeTDS"_s, u"PostgreSQL Unicode"_s}, u"FreeTDS"_s},
        {{u"SQL Server"_s, u"SQLite3"_s}, u"SQL Server"_s},
        {{u"PostgreSQL Unicode"_s, u"SQLite3"_s}, QString()},
    };
    for (const auto &[installed, expected] : cases)
        EXPECT_EQ(sqlServerDriver(installed), expected) << installed.join(u", ").toStdString();
}

TEST(OdbcConnectionStringTest, PasswordsAreMaskedInMessages)
{
    // A braced value ends at its single closing brace, so in {ge;he}}im} neither the semicolon nor
    // the doubled brace cuts the mask short. Keywords match in any case, and spaces around "=" are
    // kept.
    const struct
    {
        QString text, expected;
    } cases[] = {
        {u"connect failed: DRIVER={x};PWD=geheim;UID=zelm"_s, u"connect failed: DRIVER={x};PWD=****;UID=zelm"_s},
        {u"PWD={ge;he}}im};UID=zelm"_s, u"PWD=****;UID=zelm"_s},
        {u"Password = geheim"_s, u"Password = ****"_s},
        {u"DRIVER={FreeTDS};SERVER=xhost;pwd=x;UID=max"_s, u"DRIVER={FreeTDS};SERVER=xhost;pwd=****;UID=max"_s},
        // Only a password keyword's value: a short password masked where
        // else it stands would be told by the words it was cut out of, or
        // stood for ("x", "is").
        {u"Adaptive Server is unavailable or does not exist"_s, u"Adaptive Server is unavailable or does not exist"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withoutPasswords(c.text), c.expected) << c.text.toStdString();
}

} // namespace

// The real FreeTDS driver takes the keywords it is given: with no server
// listening, each choice fails for want of a server, not for its settings
// ("Local configuration error" for a keyword value it doesn't know).
TEST(OdbcConnectionStringTest, FreeTdsTakesItsKeywords)
{
    // One client serves all three attempts, so a failed connect must leave it fit for the next.
    OdbcClient client(u"FreeTDS"_s);
    if (!client.installedDrivers().contains(u"FreeTDS"_s))
        GTEST_SKIP() << "FreeTDS is not installed";
    for (const char *encryption : {"False", "Optional", "True"}) {
        SCOPED_TRACE(encryption);
        // Stays empty if connect throws nothing, and then the expectation below fails as well.
        QString message;
        try {
            // Port 1 on the local machine, where normally nothing listens, makes the attempt fail
            // without needing a network.
            client.connect(u"Data Source=127.0.0.1,1;Initial Catalog=QRN Reports;User ID=zelm;Password=x;"
                           "Auto Translate=True;Use Encryption for Data="_s
                           + QString::fromLatin1(encryption));
        } catch (const EDatabaseError &e) {
            message = e.message();
        }
        EXPECT_TRUE(message.contains(u"Adaptive Server is unavailable"_s)) << message.toStdString();
    }
}
