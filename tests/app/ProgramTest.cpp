// The built program on a real X server (Xvfb), ended by key presses that
// xdotool sends as a user's keyboard would.
#include "tests/support/XServer.h"

#include <QProcess>
#include <gtest/gtest.h>

TEST(Program, StartsWithItsFrameAndEndsWithExitCodeZeroByDateiBeenden)
{
    XServer x;
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start (scripts/install-deps --test installs it)";
    ASSERT_FALSE(x.xdotool({QStringLiteral("version")}).isEmpty()) << "xdotool is missing";

    QProcess program;
    program.setProcessEnvironment(x.environment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(ZELMDATEN_PROGRAM), QStringList());
    ASSERT_TRUE(program.waitForStarted(10000));

    const QString frame = x.window(QStringLiteral("^Zelm - Daten$"));
    ASSERT_FALSE(frame.isEmpty()) << "no frame; an error box at start-up: "
                                  << x.window(QStringLiteral("^Zelmdaten$")).toStdString();
    const QString geometry = x.xdotool({QStringLiteral("getwindowgeometry"), frame});
    EXPECT_TRUE(geometry.contains(QStringLiteral("Position: 235,203"))) << geometry.toStdString();
    EXPECT_TRUE(geometry.contains(QStringLiteral("Geometry: 870x640"))) << geometry.toStdString();

    x.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), frame});
    x.xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"), QStringLiteral("alt+d"),
               QStringLiteral("b")});
    const bool ended = program.waitForFinished(30000);
    if (!ended)
        program.kill();
    ASSERT_TRUE(ended) << "still running after Alt+D, B";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}
