#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A real X server (Xvfb) for a test that runs the built program, and
// xdotool to find its windows and to type as a user's keyboard would.
class XServer
{
public:
    XServer();
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // ":N"; empty when Xvfb did not start.
    const QString &display() const { return display_; }
    // This environment, with DISPLAY set and Qt on the X platform.
    QProcessEnvironment environment() const;

    // Runs xdotool with these arguments and returns what it printed.
    QString xdotool(const QStringList &arguments) const;
    // The first visible window whose name matches, waiting for it a while
    // (up to `waitMs`); empty when none appears.
    QString window(const QString &namePattern, int waitMs = 30000) const;

private:
    QProcess server_;
    QString display_;
};
