/*
 * Starts a private X server, with a window manager if asked, and drives it with command-line
 * tools. The constructor sets display_ only once everything asked for is running, so an empty
 * display_ means that it failed. The other methods start a tool on that display through
 * environment() and wait for it, so they need a display that came up.
 */
#include "tests/support/XServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <climits>

XServer::XServer(Desktop desktop)
{
    server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted(10000))
        return;
    // With -displayfd 1, Xvfb picks a free display number and writes it with a newline to standard
    // output when it is ready. The number may come in pieces, hence the loop up to the newline:
    // "99\n" gives ":99".
    QByteArray number;
    while (!number.endsWith('\n') && server_.waitForReadyRead(10000))
        number += server_.readAllStandardOutput();
    if (number.trimmed().isEmpty())
        return;
    const QString display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    if (desktop == Bare) {
        display_ = display;
        return;
    }
    // openbox runs its start-up command once it manages the screen.
    const QString ready = dir_.filePath(QStringLiteral("ready"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path()); // openbox's own settings only
    windowManager_.setProcessEnvironment(env);
    windowManager_.start(QStringLiteral("openbox"),
                         {QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
    if (!windowManager_.waitForStarted(10000))
        return;
    QElapsedTimer clock;
    clock.start();
    // qWait keeps Qt's event loop running between the looks for the file; after 20 seconds without
    // it display_ stays empty.
    while (!QFile::exists(ready) && clock.elapsed() < 20000)
        QTest::qWait(50);
    if (QFile::exists(ready))
        display_ = display;
}

XServer::~XServer()
{
    // The window manager is a client of the server, so it ends first, while its display still
    // exists.
    if (windowManager_.state() != QProcess::NotRunning) {
        windowManager_.terminate();
        windowManager_.waitForFinished(5000);
    }
    server_.terminate();
    server_.waitForFinished(5000);
}

QProcessEnvironment XServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

QString XServer::xdotool(const QStringList &arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(20000))
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QString XServer::window(const QString &namePattern, int waitMs) const
{
    QElapsedTimer clock;
    clock.start();
    // The clock is looked at before the first search, so a waitMs of 0 finds nothing. xdotool
    // prints one window id per line, and the first is taken.
    while (clock.elapsed() < waitMs) {
        const QString found =
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern});
        if (!found.isEmpty())
            return found.split(u'\n').first();
        QTest::qWait(100);
    }
    return QString();
}

namespace {

QString Output(const QProcessEnvironment &env, const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    return tool.waitForFinished(20000) ? QString::fromUtf8(tool.readAllStandardOutput()) : QString();
}

} // namespace

QRect XServer::FramedGeometry(const QString &window) const
{
    const QString info = Output(environment(), QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    // INT_MIN stands for a missing value because negative numbers are real positions of windows
    // partly off the screen.
    auto value = [&info](const char *name) {
        const auto m = QRegularExpression(QLatin1String(name) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : INT_MIN;
    };
    const QRect client(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
    // left, right, top, bottom
    const QString extents = Output(environment(), QStringLiteral("xprop"),
                                   {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    const auto m = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    if (client.x() == INT_MIN || client.y() == INT_MIN || !m.hasMatch())
        return QRect();
    // adjusted takes left, top, right, bottom, hence the group order 1, 3, 2, 4. A client of
    // 200x150 at (100, 100) with extents 1, 1, 20, 5 gives 202x175 at (99, 80).
    return client.adjusted(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(),
                           m.captured(4).toInt());
}

bool XServer::Screenshot(const QString &path) const
{
    QProcess shot;
    shot.setProcessEnvironment(environment());
    shot.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    return shot.waitForFinished(20000) && shot.exitCode() == 0;
}
