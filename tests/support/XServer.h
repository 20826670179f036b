#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real X server (Xvfb) for a test that runs the built program, and
// xdotool to find its windows and to type as a user's keyboard would. With
// a window manager (openbox), windows get borders, focus and activation as
// on a desktop.
class XServer
{
public:
    enum Desktop { Bare, WithWindowManager };
    explicit XServer(Desktop desktop = Bare);
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // ":N"; empty when Xvfb (or the window manager asked for) did not start.
    const QString &display() const { return display_; }
    // This environment, with DISPLAY set and Qt on the X platform.
    QProcessEnvironment environment() const;

    // Runs xdotool with these arguments and returns what it printed.
    QString xdotool(const QStringList &arguments) const;
    // The first visible window whose name matches, waiting for it a while
    // (up to `waitMs`); empty when none appears.
    QString window(const QString &namePattern, int waitMs = 30000) const;
    // The window with the window manager's frame around it, in the
    // screen's pixels; invalid when X does not tell.
    QRect FramedGeometry(const QString &window) const;
    // The whole screen as a PNG file at path (for a look at what it shows).
    bool Screenshot(const QString &path) const;

private:
    QProcess server_;
    QProcess windowManager_;
    QTemporaryDir dir_;
    QString display_;
};
