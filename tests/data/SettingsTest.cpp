/*
 * Checks how connection settings are put together from environment variables, an ini file and
 * built-in values, how they turn into a connection string, and what is said when something is
 * missing. The fixture moves the configuration and data folders into a temporary directory, so a
 * test writes its ini file there, sets the password variable and calls ConnectionSettings::Load(),
 * again after each change. The later tests send the same inputs through TData::OnCreate() and look
 * at the message, at what is open and at which database files exist.
 */
#include "data/module/Zelmdata.h"
#include "data/sqlite/SqliteClient.h"
#include "tests/support/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sets environment variables for one test and puts them back afterwards.
class Environment
{
public:
    ~Environment()
    {
        // A null saved value stands for a variable that wasn't set, which is removed again instead
        // of being left behind empty.
        for (const auto &[name, value] : saved_)
            value.isNull() ? qunsetenv(name.constData()) : qputenv(name.constData(), value);
    }
    // A null string unsets the variable, an empty one sets it to nothing; the tests rely on the
    // difference.
    void set(const char *name, const QString &value)
    {
        // Only the first call for a name saves the old value. SetUp and the test both set
        // ZELMDATEN_INI, and saving twice would put the value from SetUp in line for restoring.
        if (std::none_of(saved_.begin(), saved_.end(), [&](const auto &s) { return s.first == name; }))
            saved_.emplace_back(name, qgetenv(name));
        value.isNull() ? qunsetenv(name) : qputenv(name, value.toUtf8());
    }

private:
    std::vector<std::pair<QByteArray, QByteArray>> saved_;
};

class Settings : public ::testing::Test
{
protected:
    // Declared before env_ and so destroyed after it: the variables point away from the folder
    // again before it is deleted.
    QTemporaryDir dir_;
    Environment env_;

    void SetUp() override
    {
        env_.set("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")));
        env_.set("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")));
        // Null, so unset: a settings file or password from the developer's own session must not
        // reach the tests.
        env_.set("ZELMDATEN_INI", QString());
        env_.set("ZELMDATEN_PASSWORT", QString());
    }

    // Writes the file where XDG_CONFIG_HOME from SetUp leads. Opening with WriteOnly truncates, so
    // each call replaces the earlier content, and the file is closed on return, before Load()
    // reads it. A failed ASSERT leaves only this function, not the calling test.
    void writeIni(const QByteArray &content)
    {
        QDir().mkpath(dir_.filePath(QStringLiteral("config/ZelmDaten")));
        QFile f(dir_.filePath(QStringLiteral("config/ZelmDaten/ZelmDaten.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
};

} // namespace

TEST_F(Settings, WhereTheFilesAre)
{
    const QString home = QDir::homePath();
    struct Case
    {
        const char *ini, *config, *data; // null: unset
        QString file, folder;
    };
    // ZELMDATEN_INI moves the settings file alone, the data folder stays under XDG_DATA_HOME. The
    // third case shows that empty variables count like unset ones and lead to the folders below
    // the home directory.
    const Case cases[] = {
        {nullptr, "/c", "/d", QStringLiteral("/c/ZelmDaten/ZelmDaten.ini"), QStringLiteral("/d/ZelmDaten")},
        {"/etc/zelm.ini", "/c", "/d", QStringLiteral("/etc/zelm.ini"), QStringLiteral("/d/ZelmDaten")},
        {"", "", "", home + QStringLiteral("/.config/ZelmDaten/ZelmDaten.ini"),
         home + QStringLiteral("/.local/share/ZelmDaten")},
        {nullptr, nullptr, nullptr, home + QStringLiteral("/.config/ZelmDaten/ZelmDaten.ini"),
         home + QStringLiteral("/.local/share/ZelmDaten")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Keeps null and "" apart, as fromUtf8("") gives an empty string that isn't null.
        auto value = [](const char *v) { return v ? QString::fromUtf8(v) : QString(); };
        env_.set("ZELMDATEN_INI", value(c.ini));
        env_.set("XDG_CONFIG_HOME", value(c.config));
        env_.set("XDG_DATA_HOME", value(c.data));
        EXPECT_EQ(ConnectionSettings::FilePath(), c.file);
        EXPECT_EQ(ConnectionSettings::DataFolder(), c.folder);
    }
}

// The password variable is read even without a settings file, while client and catalog come from
// built-in values.
TEST_F(Settings, NoFileMeansTheDemoDatabase)
{
    env_.set("ZELMDATEN_PASSWORT", QStringLiteral("x"));
    const ConnectionSettings s = ConnectionSettings::Load();
    EXPECT_TRUE(s.demo);
    EXPECT_EQ(s.client, QStringLiteral("SQLite"));
    EXPECT_EQ(s.catalog, QStringLiteral("QRN Reports"));
    EXPECT_TRUE(s.server.isEmpty());
    EXPECT_TRUE(s.Missing().isEmpty());
    EXPECT_EQ(s.password, QStringLiteral("x"));
}

TEST_F(Settings, TheFileGivesClientServerCatalogUserButNeverThePassword)
{
    // The file is awkward on purpose: a comment, a Server entry in a foreign section that must not
    // count, a section and a key in lower case, and blanks around the value. The three password
    // entries must all be ignored.
    writeIni("; Verbindung zum Server\n[Andere]\nServer=falsch\n\n[verbindung]\n client = FreeTDS \n"
             "Server=SRV01\\SQLEXPRESS,1433\nKatalog=Zelm Daten\nBenutzer=zelm\nPassword=ausDerDatei\n"
             "Kennwort=ausDerDatei\nPasswort=ausDerDatei\n");
    ConnectionSettings s = ConnectionSettings::Load();
    EXPECT_FALSE(s.demo);
    EXPECT_EQ(s.client, QStringLiteral("FreeTDS"));
    EXPECT_EQ(s.server, QStringLiteral("SRV01\\SQLEXPRESS,1433"));
    EXPECT_EQ(s.catalog, QStringLiteral("Zelm Daten"));
    EXPECT_EQ(s.user, QStringLiteral("zelm"));
    EXPECT_TRUE(s.password.isEmpty());
    EXPECT_FALSE(s.ConnectionString().contains(u"ausDerDatei"));

    env_.set("ZELMDATEN_PASSWORT", QStringLiteral("geheim"));
    s = ConnectionSettings::Load();
    EXPECT_EQ(s.password, QStringLiteral("geheim"));
    EXPECT_EQ(s.ConnectionString(),
              QStringLiteral("Provider=SQLOLEDB.1;Password=geheim;Persist Security Info=True;User ID=zelm;"
                             "Initial Catalog=Zelm Daten;Data Source=SRV01\\SQLEXPRESS,1433;"
                             "Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;"
                             "Use Encryption for Data=False;Tag with column collation when possible=False"));
}

TEST_F(Settings, AFileInUtf16OrWithAByteOrderMarkIsRead)
{
    // Lines end in CR LF, so a carriage return left on a value would show up in the comparisons.
    const QString text = QStringLiteral("[Verbindung]\r\nClient=FreeTDS\r\nServer=sql01\r\nKatalog=Lager Süd\r\n"
                                        "Benutzer=zelm\r\n");
    // Puts the byte order mark first and then splits each UTF-16 unit into two bytes: ü, U+00FC,
    // becomes FC 00 in little endian and 00 FC in big endian. The length 1 is given because the
    // high byte is zero for these letters.
    auto utf16 = [&](bool bigEndian) {
        QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
        for (QChar c : text) {
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
            bytes +=
                bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
        }
        return bytes;
    };
    const std::pair<const char *, QByteArray> files[] = {
        {"UTF-16 LE", utf16(false)},
        {"UTF-16 BE", utf16(true)},
        {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
    };
    for (const auto &[name, content] : files) {
        SCOPED_TRACE(name);
        writeIni(content);
        const ConnectionSettings s = ConnectionSettings::Load();
        EXPECT_EQ(s.client, QStringLiteral("FreeTDS"));
        EXPECT_EQ(s.server, QStringLiteral("sql01"));
        EXPECT_EQ(s.catalog, QStringLiteral("Lager Süd"));
        EXPECT_EQ(s.user, QStringLiteral("zelm"));
    }
}

TEST_F(Settings, EncryptionAndCertificateTrustGoIntoTheConnectionString)
{
    env_.set("ZELMDATEN_PASSWORT", QStringLiteral("geheim"));
    struct Case
    {
        const char *lines;
        const char *pairs;
    };
    // No entry gives False, but an explicit Nein gives Optional, and upper or lower case doesn't
    // matter. The trust pair appears only for ja; with nein it is left out altogether.
    const Case cases[] = {
        {"", "Use Encryption for Data=False;Tag with column collation when possible=False"},
        {"Verschluesselung=ja\n", "Use Encryption for Data=True;Tag with column collation when possible=False"},
        {"Verschluesselung=Nein\nZertifikatVertrauen=ja\n",
         "Use Encryption for Data=Optional;Tag with column collation when possible=False;Trust Server Certificate=True"},
        {"Verschluesselung=streng\nZertifikatVertrauen=nein\n",
         "Use Encryption for Data=Strict;Tag with column collation when possible=False"},
    };
    for (const Case &c : cases) {
        writeIni(QByteArray("[Verbindung]\nServer=sql01\nBenutzer=zelm\n") + c.lines);
        const ConnectionSettings s = ConnectionSettings::Load();
        EXPECT_TRUE(s.Missing().isEmpty()) << c.lines;
        EXPECT_TRUE(s.ConnectionString().endsWith(QLatin1String(c.pairs))) << s.ConnectionString().toStdString();
    }
    // An unknown word doesn't make Load() fail; it is reported by Missing(), along with the file
    // and the section to look in.
    writeIni("[Verbindung]\nServer=sql01\nBenutzer=zelm\nVerschluesselung=immer\n");
    EXPECT_EQ(ConnectionSettings::Load().Missing(),
              QStringLiteral("In %1 kennt der Eintrag Verschluesselung im Abschnitt [Verbindung] nur ja, nein oder "
                             "streng, nicht 'immer'")
                  .arg(QDir::toNativeSeparators(ConnectionSettings::FilePath())));
}

TEST_F(Settings, AFileWithoutClientMeansSqlServer)
{
    writeIni("[Verbindung]\nServer=sql01\nBenutzer=zelm\n");
    env_.set("ZELMDATEN_PASSWORT", QStringLiteral("geheim"));
    const ConnectionSettings s = ConnectionSettings::Load();
    EXPECT_FALSE(s.demo);
    EXPECT_TRUE(s.client.isEmpty());
    EXPECT_TRUE(s.Missing().isEmpty());
    // The ODBC client, which takes the SQL Server driver it finds.
    const std::unique_ptr<DatabaseClient> client = s.MakeClient();
    EXPECT_EQ(dynamic_cast<SqliteClient *>(client.get()), nullptr);
}

// A missing Katalog entry takes the built-in name. An entry that is there but empty is reported as
// missing instead, as MissingSettingsGiveAClearMessage shows.
TEST_F(Settings, AFileWithoutCatalogTakesTheBuiltInOne)
{
    writeIni("[Verbindung]\nClient=SQLite\n");
    const ConnectionSettings s = ConnectionSettings::Load();
    EXPECT_FALSE(s.demo);
    EXPECT_EQ(s.catalog, QStringLiteral("QRN Reports"));
    EXPECT_TRUE(s.Missing().isEmpty());
}

// A value that would end its pair early or lose blanks is quoted, so the
// client reads it whole and nothing is read as a pair of its own.
TEST(ConnectionStringText, ValuesThatNeedQuotes)
{
    ConnectionSettings s;
    struct Case
    {
        QString password, expected;
    };
    // Double quotes are the first choice, single quotes serve a value that contains a double one.
    // With both kinds inside, double quotes go around and the inner one is doubled: '"; becomes
    // "'"";". An equals sign alone needs no quoting.
    const Case cases[] = {
        {QStringLiteral("a;Data Source=evil"), QStringLiteral("\"a;Data Source=evil\"")},
        {QStringLiteral(" blank"), QStringLiteral("\" blank\"")},
        {QStringLiteral("\"q;"), QStringLiteral("'\"q;'")},
        {QStringLiteral("'\";"), QStringLiteral("\"'\"\";\"")},
        {QStringLiteral("a=b"), QStringLiteral("a=b")},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        s.password = c.password;
        EXPECT_TRUE(s.ConnectionString().startsWith(QStringLiteral("Provider=SQLOLEDB.1;Password=") + c.expected
                                                     + QStringLiteral(";Persist Security Info=True;")))
            << s.ConnectionString().toStdString();
    }
}

TEST_F(Settings, MissingSettingsGiveAClearMessage)
{
    const QString file = QDir::toNativeSeparators(ConnectionSettings::FilePath());
    auto missing = [&](const char *key) {
        return QStringLiteral("Die Verbindungseinstellungen sind unvollständig: In %1 fehlt im Abschnitt "
                              "[Verbindung] der Eintrag %2")
            .arg(file, QLatin1String(key));
    };
    struct Case
    {
        const char *ini;
        const char *password;
        QString message;
    };
    // Only the first gap is told, in the order catalog, server, user, password: "Katalog=" has no
    // server either, yet the message names Katalog.
    const Case cases[] = {
        // No client named in the file: SQL Server's driver, which needs a server.
        {"[Verbindung]\nClient=\n", nullptr, missing("Server")},
        {"[Verbindung]\nKatalog=Daten\n", nullptr, missing("Server")},
        {"[Verbindung]\nKatalog=\n", nullptr, missing("Katalog")},
        {"[Verbindung]\nClient=FreeTDS\nBenutzer=zelm\n", "pw", missing("Server")},
        {"[Verbindung]\nClient=FreeTDS\nServer=srv\n", "pw", missing("Benutzer")},
        {"[Verbindung]\nClient=FreeTDS\nServer=srv\nBenutzer=zelm\n", nullptr,
         QStringLiteral("Für die Anmeldung zelm ist kein Kennwort hinterlegt: Bitte mit zelmdaten-passwort "
                        "im Schlüsselbund speichern oder die Umgebungsvariable ZELMDATEN_PASSWORT setzen")},
        {"[Verbindung]\nClient=FreeTDS\nServer=srv\nBenutzer=zelm\n", "pw", QString()},
        // A database file over SQLite's driver has no server and no login.
        {"[Verbindung]\nClient=SQLite3\nKatalog=/daten/QRN.sqlite\n", nullptr, QString()},
        {"[Verbindung]\nClient=SQLite3\nKatalog=\n", nullptr, missing("Katalog")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ini);
        writeIni(c.ini);
        env_.set("ZELMDATEN_PASSWORT", c.password ? QString::fromUtf8(c.password) : QString());
        EXPECT_EQ(ConnectionSettings::Load().Missing(), c.message);
    }

    // At start-up the message reaches the error box; everything stays closed.
    writeIni("[Verbindung]\nClient=FreeTDS\nBenutzer=zelm\n");
    // OnCreate() has to throw before it connects or opens a query, so the state can be looked at
    // afterwards.
    TData data(nullptr);
    EXPECT_EQ(messageOf([&] { data.OnCreate(&data); }), missing("Server"));
    EXPECT_FALSE(data.QRN_Reports->Connected());
    EXPECT_FALSE(data.N_Artikel->Active());
    EXPECT_FALSE(data.N_adressen->Active());
}

TEST_F(Settings, AnUnreadableSettingsFileIsToldAtStartUpAndNothingOpens)
{
    // A folder in place of the file exists but can't be read as one, whatever rights the test runs
    // with.
    const QString folder = dir_.filePath(QStringLiteral("ein Ordner"));
    QDir().mkpath(folder);
    env_.set("ZELMDATEN_INI", folder);
    TData data(nullptr);
    EXPECT_EQ(messageOf([&] { data.OnCreate(&data); }),
              QStringLiteral("Die Einstellungsdatei %1 kann nicht gelesen werden").arg(QDir::toNativeSeparators(folder)));
    EXPECT_FALSE(data.QRN_Reports->Connected());
    EXPECT_FALSE(data.N_Artikel->Active());
    // A settings file that can't be read must not be treated like an absent one, which would
    // create the demo database.
    EXPECT_FALSE(QFile::exists(ConnectionSettings::DataFolder() + QStringLiteral("/QRN Reports.sqlite")));
}

TEST_F(Settings, AConfiguredFileThatIsNotThereIsNotCreated)
{
    writeIni("[Verbindung]\nClient=SQLite\nKatalog=Fehlt\n");
    // The semicolon makes the password one that has to be quoted in the connection string; no part
    // of it may turn up in the message.
    env_.set("ZELMDATEN_PASSWORT", QStringLiteral("Geheim;42"));
    TData data(nullptr);
    const QString message = messageOf([&] { data.OnCreate(&data); });
    // This is the text messageOf gives when nothing was thrown, so a different one means the start
    // was refused.
    EXPECT_NE(message, QStringLiteral("<keine Ausnahme>"));
    EXPECT_FALSE(message.contains(u"Geheim"));
    EXPECT_FALSE(QFile::exists(ConnectionSettings::DataFolder() + QStringLiteral("/Fehlt.sqlite")));
    EXPECT_FALSE(data.QRN_Reports->Connected());
}

TEST_F(Settings, TheDemoDatabaseIsMadeOnTheFirstStart)
{
    const QString demo = dir_.filePath(QStringLiteral("data/ZelmDaten/QRN Reports.sqlite"));
    {
        TData data(nullptr);
        data.OnCreate(&data);
        EXPECT_TRUE(QFile::exists(demo));
        EXPECT_TRUE(data.N_Artikel->Active());
        ASSERT_TRUE(data.N_adressen->Active());
        EXPECT_GE(data.N_adressen->RecordCount(), 2000);
        EXPECT_GE(data.N_Artikel->RecordCount(), 1000);
        data.N_adressen->Last();
    }
    // The second start opens the same file again.
    const QDateTime made = QFileInfo(demo).lastModified();
    TData data(nullptr);
    data.OnCreate(&data);
    EXPECT_TRUE(data.N_adressen->Active());
    EXPECT_EQ(QFileInfo(demo).lastModified(), made);
}
