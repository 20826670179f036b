// The built program on a machine without the ODBC driver manager: the
// settings name an ODBC driver, and the driver manager's library is an
// empty file in a mount namespace of the program's own (so needs root).
#include "tests/support/XServer.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The file the driver manager is loaded from here.
QString DriverManagerFile()
{
    // The bind mount below needs the path of a real file, while the loader is given only a library
    // name. So the library is loaded once and dladdr is asked which file the symbol came from.
    // Each failure gives an empty string, which the test asserts against.
    QLibrary library(QStringLiteral("libodbc.so.2"));
    if (!library.load())
        return {};
    Dl_info info{};
    const auto symbol = library.resolve("SQLAllocHandle");
    return symbol && dladdr(reinterpret_cast<void *>(symbol), &info) && info.dli_fname
               ? QString::fromLocal8Bit(info.dli_fname)
               : QString();
}

} // namespace

TEST(MissingDriverManager, EndsTheStartWithTheLastChanceReportAndExitCodeOne)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a mount namespace needs root";
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        GTEST_SKIP() << "unshare is missing";
    const QString library = DriverManagerFile();
    ASSERT_FALSE(library.isEmpty()) << "no ODBC driver manager to hide";
    XServer x;
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start (scripts/install-deps --test installs it)";

    // An ODBC driver and nothing else: the missing settings don't matter.
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("config/ZelmDaten")));
    QFile ini(dir.filePath(QStringLiteral("config/ZelmDaten/ZelmDaten.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Verbindung]\nClient=PostgreSQL Unicode\n");
    ini.close();
    // An empty file can be mounted over the library but cannot be loaded as one, so loading fails
    // although the path still exists.
    QFile empty(dir.filePath(QStringLiteral("empty")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.remove(QStringLiteral("ZELMDATEN_INI"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // The word sh after the script is its $0, so $1 is the empty file, $2 the library and $3 the
    // program. Private propagation keeps the mount out of the rest of the system, and exec puts
    // the program in the shell's place, so the exit code read below is the program's own.
    program.start(QStringLiteral("unshare"),
                  {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                   QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("mount --bind \"$1\" \"$2\" && exec \"$3\""),
                   QStringLiteral("sh"), empty.fileName(), library, QStringLiteral(ZELMDATEN_PROGRAM)});
    ASSERT_TRUE(program.waitForStarted(10000));

    const QString box = x.window(QStringLiteral("^Anwendungsfehler$"));
    ASSERT_FALSE(box.isEmpty()) << "no last-chance report";
    // Checked while the report is still open, because the main window must not appear before or
    // behind it.
    EXPECT_TRUE(x.window(QStringLiteral("^Zelm - Daten$"), 500).isEmpty()) << "a window was shown";
    x.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), box});
    x.xdotool({QStringLiteral("key"), QStringLiteral("--window"), box, QStringLiteral("Return")});
    const bool ended = program.waitForFinished(30000);
    // The program is killed before the assertion, because a failed ASSERT leaves the test at once.
    if (!ended)
        program.kill();
    ASSERT_TRUE(ended) << "still running after the report was answered";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
}
