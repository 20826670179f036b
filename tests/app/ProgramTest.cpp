// The built program on a real X server (Xvfb), ended by key presses that
// xdotool sends as a user's keyboard would.
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class XServer
{
public:
    XServer()
    {
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                               QStringLiteral("tcp")});
        if (!server_.waitForStarted(10000))
            return;
        QByteArray number;
        while (!number.endsWith('\n') && server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        if (!number.trimmed().isEmpty())
            display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }
    ~XServer()
    {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    const QString &display() const { return display_; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    // Runs xdotool with these arguments and returns what it printed.
    QString xdotool(const QStringList &arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(20000))
            return QString();
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // The first visible window whose name matches, waiting for it a while.
    QString window(const QString &namePattern) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            const QString found =
                xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern});
            if (!found.isEmpty())
                return found.split(u'\n').first();
            QTest::qWait(100);
        }
        return QString();
    }

private:
    QProcess server_;
    QString display_;
};

} // namespace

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
