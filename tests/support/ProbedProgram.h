#pragma once

#include "tests/support/XServer.h"

#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <functional>

// The built program on an X server, with the probe loaded into it that
// tells where its widgets stand and which one has the focus. Driven with
// xdotool, as a user's mouse and keyboard would.
class ProbedProgram
{
public:
    explicit ProbedProgram(const XServer &x, const QProcessEnvironment &extra = {});
    ~ProbedProgram();

    // Starts the program and waits until its frame shows and the probe
    // answers; false (with why()) when that does not happen.
    bool Start();
    const QString &why() const { return why_; }
    const QString &frame() const { return frame_; }

    // What the program shows now: "focus" (the path of the focused widget),
    // "activeWindow", "widgets" (path, class, global rect, text, the width
    // its text needs; for grids the current cell and the column titles).
    QJsonObject State() const;
    // The visible widget at this path ("Fartikel/DBGrid1"), empty if none.
    QJsonObject Widget(const QString &path) const;
    static QJsonObject Widget(const QJsonObject &state, const QString &path);
    QRect Rect(const QString &path) const;
    static QRect Rect(const QJsonObject &widget, const char *key = "rect");
    QString Focus() const;

    // The mouse clicks at a point of the screen; keys as xdotool names them.
    void Click(QPoint global) const;
    void Keys(const QStringList &keys) const;
    void Type(const QString &text) const;
    // Waits (up to a few seconds) until the condition holds.
    static bool WaitFor(const std::function<bool()> &condition, int ms = 5000);

    QProcess &process() { return program_; }

private:
    const XServer &x_;
    QProcess program_;
    QString probe_;
    QString frame_;
    QString why_;
};
