// The password tool as a user runs it from a terminal: its options, a
// session without any keyring, and a keyring that never answers.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What one run of the tool left behind. A crashed process has no meaningful exit code, so -1
// stands for it.
struct Outcome
{
    int exitCode = -1;
    QString output;
    QString errors;
    qint64 ms = 0;
};

// Runs the tool with exactly the environment given. The input is written whole and the channel
// then closed, so the tool reads an end of file instead of waiting for more. The clock starts
// before the process does, so ms includes its start-up.
Outcome run(const QStringList &arguments, const QProcessEnvironment &env, const QByteArray &input = {})
{
    QProcess tool;
    tool.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    tool.start(QStringLiteral(ZELMDATEN_PASSWORT_PROGRAM), arguments);
    tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(90000))
        tool.kill();
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromLocal8Bit(tool.readAllStandardOutput()), QString::fromLocal8Bit(tool.readAllStandardError()),
            clock.elapsed()};
}

// A settings file naming a login, in a folder of its own.
class PasswordTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QFile ini(dir_.filePath(u"ZelmDaten.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The file names the login but holds no password. It is closed when ini goes out of scope,
        // so the content is on disk before a test starts the tool.
        ini.write("[Verbindung]\nClient=FreeTDS\nServer=sql07\nBenutzer=lager\n");
        env_.insert(u"ZELMDATEN_INI"_s, ini.fileName());
    }

    QTemporaryDir dir_;
    // A copy of the test's own environment. Each test has a fixture of its own, so what one test
    // removes here is back for the next.
    QProcessEnvironment env_ = QProcessEnvironment::systemEnvironment();
};

TEST_F(PasswordTool, AnswersHelpAndVersionAndRefusesWhatItDoesNotKnow)
{
    const Outcome version = run({u"--version"_s}, env_);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, u"zelmdaten-passwort " ZELMDATEN_VERSION "\n"_s);

    const Outcome help = run({u"--help"_s}, env_);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.startsWith(u"Aufruf: zelmdaten-passwort [--help | --version]\n"_s)) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains(env_.value(u"ZELMDATEN_INI"_s))) << help.output.toStdString();

    const Outcome unknown = run({u"--speichern"_s}, env_);
    // 2 tells a wrong call from a run that failed, which ends with 1.
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.errors.startsWith(u"Unbekannte Angabe: --speichern"_s)) << unknown.errors.toStdString();
}

TEST_F(PasswordTool, WithoutDisplayOrSessionBusItSaysSoBeforeAskingAnything)
{
    env_.remove(u"DISPLAY"_s);
    env_.remove(u"WAYLAND_DISPLAY"_s);
    env_.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    // A session bus can also be found through a socket in this folder, so the variable points to a
    // folder that has none.
    env_.insert(u"XDG_RUNTIME_DIR"_s, dir_.path());
    const Outcome tool = run({}, env_, "geheim\ngeheim\n");
    EXPECT_EQ(tool.exitCode, 1);
    EXPECT_TRUE(tool.errors.startsWith(u"Ohne Anzeige und ohne D-Bus-Sitzung ist kein Schlüsselbund erreichbar"_s))
        << tool.errors.toStdString();
    // The input was there to be read, so a missing prompt shows that the tool gave up before
    // asking.
    EXPECT_FALSE(tool.errors.contains(u"Passwort für"_s)) << tool.errors.toStdString();
}

// A session bus whose keyring service is started on demand and never comes
// up, as a keyring that waits for an unlock nobody gives.
TEST_F(PasswordTool, AKeyringThatNeverAnswersIsNamedWhileWaitingAndThenGivenUp)
{
    const QString services = dir_.filePath(u"services"_s);
    ASSERT_TRUE(QDir().mkpath(services));
    QFile service(services + u"/org.freedesktop.secrets.service"_s);
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    // The bus runs this command when somebody calls the name. sleep does not claim the name, so
    // the call stays open until the bus gives up after service_start_timeout, 120000 ms. The 20
    // seconds of the tool are far below that, so it is the tool that ends the wait.
    service.write("[D-BUS Service]\nName=org.freedesktop.secrets\nExec=/bin/sleep 120\n");
    service.close();
    QFile config(dir_.filePath(u"bus.conf"_s));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(uR"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <servicedir>%2</servicedir>
  <policy context="default"><allow send_destination="*"/><allow own="*"/></policy>
  <limit name="service_start_timeout">120000</limit>
</busconfig>
)"_s.arg(dir_.path(), services)
                     .toUtf8());
    config.close();

    QProcess bus;
    // With --nofork the daemon stays the direct child of this process, so kill() below reaches it.
    bus.start(u"dbus-daemon"_s, {u"--config-file="_s + config.fileName(), u"--print-address=1"_s, u"--nofork"_s});
    if (!bus.waitForStarted(10000))
        GTEST_SKIP() << "no dbus-daemon (scripts/install-deps --test installs it)";
    QByteArray address;
    // The address can arrive in pieces and is gathered up to the line end; ten seconds without
    // output end the loop.
    while (!address.endsWith('\n') && bus.waitForReadyRead(10000))
        address += bus.readAllStandardOutput();
    ASSERT_FALSE(address.trimmed().isEmpty());
    env_.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, QString::fromUtf8(address.trimmed()));

    const Outcome tool = run({}, env_, "Lager-Geheim\nLager-Geheim\n");
    bus.kill();
    bus.waitForFinished();
    EXPECT_EQ(tool.exitCode, 1) << tool.errors.toStdString();
    EXPECT_TRUE(tool.errors.contains(u"Warte auf den Schlüsselbund"_s)) << tool.errors.toStdString();
    EXPECT_TRUE(tool.errors.contains(u"Der Schlüsselbund hat in 20 Sekunden nicht geantwortet; nichts gespeichert."_s))
        << tool.errors.toStdString();
    EXPECT_FALSE(tool.errors.contains(u"Lager-Geheim"_s));
    // Allows the 20 seconds of waiting and 4 more for everything else.
    EXPECT_LT(tool.ms, 24000);
}

} // namespace
