#include "data/module/LoginPassword.h"

#include "data/client/Exception.h"
#include "data/module/ConnectionSettings.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs without a keyring, and once more by with-keyring.sh beside a
// keyring of its own (ZELM_KEYRING set).
bool keyring()
{
    return !qEnvironmentVariable("ZELM_KEYRING").isEmpty();
}

class LoginPasswordTest : public ::testing::Test
{
protected:
    void TearDown() override { qunsetenv("ZELMDATEN_PASSWORT"); }
};

TEST_F(LoginPasswordTest, WithoutAStoredPasswordTheEnvironmentGivesIt)
{
    EXPECT_EQ(loginPassword(u"sql99"_s, u"niemand"_s), QString());
    qputenv("ZELMDATEN_PASSWORT", u"aus der Umgebung ü"_s.toUtf8());
    EXPECT_EQ(loginPassword(u"sql99"_s, u"niemand"_s), u"aus der Umgebung ü"_s);
}

// Run by the test LoginPasswordSilentKeyringTest beside a keyring service
// that never answers (ZELM_SILENT_KEYRING names it).
TEST_F(LoginPasswordTest, ASilentKeyringIsGivenUpForTheEnvironment)
{
    const QString service = qEnvironmentVariable("ZELM_SILENT_KEYRING");
    if (service.isEmpty())
        GTEST_SKIP() << "no silent keyring (LoginPasswordSilentKeyringTest provides one)";
    QProcess silent;
    silent.start(service, {});
    ASSERT_TRUE(silent.waitForReadyRead(10000)) << silent.readAllStandardError().toStdString();

    qputenv("ZELMDATEN_PASSWORT", "aus der Umgebung");
    QElapsedTimer timer;
    timer.start();
    bool keyringSilent = false;
    EXPECT_EQ(loginPassword(u"sql01"_s, u"zelm"_s, &keyringSilent), u"aus der Umgebung"_s);
    EXPECT_TRUE(keyringSilent);
    EXPECT_LT(timer.elapsed(), (KeyringPatienceSeconds + 5) * 1000);

    // Neither gives a password: the settings say so, and why.
    qunsetenv("ZELMDATEN_PASSWORT");
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"ZelmDaten.ini"_s);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Verbindung]\nClient=FreeTDS\nServer=sql03\nBenutzer=lager\n");
    file.close();
    qputenv("ZELMDATEN_INI", ini.toLocal8Bit());
    const ConnectionSettings settings = ConnectionSettings::Load();
    qunsetenv("ZELMDATEN_INI");
    EXPECT_TRUE(settings.password.isEmpty());
    EXPECT_EQ(settings.Missing(),
              u"Der Schlüsselbund hat auf die Frage nach dem Kennwort für die Anmeldung lager nicht innerhalb von "
              "5 Sekunden geantwortet, und die Umgebungsvariable ZELMDATEN_PASSWORT ist nicht gesetzt: Bitte den "
              "Schlüsselbund entsperren oder neu starten, oder die Umgebungsvariable setzen, und das Programm neu "
              "starten"_s);
    silent.kill();
    silent.waitForFinished();
}

TEST_F(LoginPasswordTest, WithoutAKeyringStoringFailsWithAReason)
{
    if (keyring())
        GTEST_SKIP() << "a keyring is there";
    try {
        storeLoginPassword(u"sql01"_s, u"zelm"_s, u"geheim"_s);
        FAIL() << "stored";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.message().startsWith(u"Das Passwort konnte nicht im Schlüsselbund gespeichert werden"_s))
            << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(u"geheim"_s));
    }
}

TEST_F(LoginPasswordTest, AStoredPasswordIsFoundUnderServerAndUser)
{
    if (!keyring())
        GTEST_SKIP() << "no keyring (with-keyring.sh provides one)";
    storeLoginPassword(u"sql01\\WAWI"_s, u"zelm"_s, u"Gehe;im ü 😀"_s);
    storeLoginPassword(u"sql02"_s, u"zelm"_s, u"anderes"_s);
    qputenv("ZELMDATEN_PASSWORT", "aus der Umgebung");
    EXPECT_EQ(loginPassword(u"sql01\\WAWI"_s, u"zelm"_s), u"Gehe;im ü 😀"_s);
    EXPECT_EQ(loginPassword(u"sql02"_s, u"zelm"_s), u"anderes"_s);
    EXPECT_EQ(loginPassword(u"sql01\\WAWI"_s, u"admin"_s), u"aus der Umgebung"_s);
}

TEST_F(LoginPasswordTest, ThePasswordProgramStoresItForTheConfiguredLogin)
{
    if (!keyring())
        GTEST_SKIP() << "no keyring (with-keyring.sh provides one)";
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"ZelmDaten.ini"_s);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Verbindung]\nClient=FreeTDS\nServer=sql03\nKatalog=QRN Reports\nBenutzer=lager\n");
    file.close();

    auto run = [&](const QByteArray &input) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ZELMDATEN_INI"_s, ini);
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ZELMDATEN_PASSWORT_PROGRAM), {});
        program.write(input);
        program.closeWriteChannel();
        EXPECT_TRUE(program.waitForFinished(30000));
        return std::pair{program.exitCode(), QString::fromLocal8Bit(program.readAllStandardError())};
    };
    const auto [mismatch, mismatchText] = run("eins\nzwei\n");
    EXPECT_EQ(mismatch, 1);
    EXPECT_TRUE(mismatchText.contains(u"stimmen nicht überein"_s)) << mismatchText.toStdString();
    EXPECT_EQ(loginPassword(u"sql03"_s, u"lager"_s), QString());

    const auto [stored, storedText] = run("Lager-Geheim\nLager-Geheim\n");
    EXPECT_EQ(stored, 0) << storedText.toStdString();
    EXPECT_FALSE(storedText.contains(u"Lager-Geheim"_s));
    EXPECT_EQ(loginPassword(u"sql03"_s, u"lager"_s), u"Lager-Geheim"_s);
}

} // namespace
