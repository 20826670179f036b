// The built program on a real X server (Xvfb), ended by key presses that
// xdotool sends as a user's keyboard would.
#include "tests/support/XServer.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The program started on an X server of its own, its frame focused.
class Program : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(x_.display().isEmpty()) << "Xvfb did not start (scripts/install-deps --test installs it)";
        ASSERT_FALSE(x_.xdotool({QStringLiteral("version")}).isEmpty()) << "xdotool is missing";
        program_.setProcessEnvironment(x_.environment());
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        program_.start(QStringLiteral(ZELMDATEN_PROGRAM), QStringList());
        ASSERT_TRUE(program_.waitForStarted(10000));
        frame_ = x_.window(QStringLiteral("^Zelm - Daten$"));
        ASSERT_FALSE(frame_.isEmpty()) << "no frame; an error box at start-up: "
                                       << x_.window(QStringLiteral("^Zelmdaten$")).toStdString();
        Focus(frame_);
    }
    void TearDown() override
    {
        if (program_.state() != QProcess::NotRunning)
            program_.kill();
        program_.waitForFinished();
    }

    void Focus(const QString &window) const
    {
        x_.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    }
    void Keys(const QStringList &keys) const
    {
        x_.xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")} + keys);
    }
    // The run ends, by itself and with exit code 0.
    void ExpectEndsWithZero(const char *after)
    {
        ASSERT_TRUE(program_.waitForFinished(30000)) << "still running after " << after;
        EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program_.exitCode(), 0);
    }

    XServer x_;
    QProcess program_;
    QString frame_;
};

} // namespace

TEST_F(Program, StartsWithItsFrameAndEndsWithExitCodeZeroByDateiBeenden)
{
    const QString geometry = x_.xdotool({QStringLiteral("getwindowgeometry"), frame_});
    EXPECT_TRUE(geometry.contains(QStringLiteral("Position: 235,203"))) << geometry.toStdString();
    EXPECT_TRUE(geometry.contains(QStringLiteral("Geometry: 870x640"))) << geometry.toStdString();

    Keys({QStringLiteral("alt+d"), QStringLiteral("b")});
    ExpectEndsWithZero("Alt+D, B");
}

// What a handler raises is shown in the error box, and the program goes on
// and ends as usual: the sanitizer build finds nothing left behind by it.
// The handler here is the price field's leaving, which refuses the text.
TEST_F(Program, AnErrorBoxFromAHandlerLeavesTheRunToEndWithExitCodeZero)
{
    // The focus starts in the article number, the price comes before it
    // in the cycle.
    Keys({QStringLiteral("shift+Tab")});
    x_.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("100"), QStringLiteral("1-2")});
    Keys({QStringLiteral("Tab")});
    const QString box = x_.window(QStringLiteral("^Zelmdaten$"));
    ASSERT_FALSE(box.isEmpty()) << "no error box";
    // OK, the price put back with Esc, and the run ended from the menu.
    Focus(box);
    Keys({QStringLiteral("Return")});
    Focus(frame_);
    Keys({QStringLiteral("Escape"), QStringLiteral("alt+d"), QStringLiteral("b")});
    ExpectEndsWithZero("OK, Esc and Alt+D, B");
}
