/*
 * Starts the built program with a probe plugin and lets a test watch and drive it. Input goes out
 * through xdotool on the X server; what the program shows comes back as JSON over a local socket,
 * asked anew by each State() call. Start() has to succeed before the rest is of use. The XServer
 * is held by reference and must outlive the object.
 */
#include "tests/support/ProbedProgram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QTest>

ProbedProgram::ProbedProgram(const XServer &x, const QProcessEnvironment &extra) : x_(x)
{
    // Process id and object address keep the socket names of parallel test runs, and of several
    // programs in one test, apart.
    probe_ = QStringLiteral("zelmprobe-%1-%2").arg(QCoreApplication::applicationPid()).arg(quintptr(this));
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(ZELM_PROBE_PLUGINS));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("zelmprobe"));
    env.insert(QStringLiteral("ZELM_PROBE"), probe_);
    // Inserted last, so a caller's variables win over those set above.
    env.insert(extra);
    program_.setProcessEnvironment(env);
    program_.setProcessChannelMode(QProcess::ForwardedChannels);
}

ProbedProgram::~ProbedProgram()
{
    if (program_.state() != QProcess::NotRunning) {
        program_.kill();
        program_.waitForFinished(5000);
    }
}

bool ProbedProgram::Start()
{
    program_.start(QStringLiteral(ZELMDATEN_PROGRAM), QStringList());
    if (!program_.waitForStarted(10000)) {
        why_ = QStringLiteral("the program did not start");
        return false;
    }
    frame_ = x_.window(QStringLiteral("^Zelm - Daten$"));
    if (frame_.isEmpty()) {
        why_ = QStringLiteral("no frame; an error box: ") + x_.window(QStringLiteral("^Zelmdaten$"), 100);
        return false;
    }
    if (!WaitFor([this] { return !State().isEmpty() && !Focus().isEmpty(); }, 20000)) {
        why_ = QStringLiteral("the probe does not answer or nothing has the focus");
        return false;
    }
    return true;
}

QJsonObject ProbedProgram::State() const
{
    QLocalSocket socket;
    socket.connectToServer(probe_);
    if (!socket.waitForConnected(2000))
        return {};
    QByteArray answer;
    // Reading goes on until the other side closes the connection or 5 seconds pass without data.
    // An answer cut short does not parse and gives an empty object.
    while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    answer += socket.readAll();
    return QJsonDocument::fromJson(answer).object();
}

QJsonObject ProbedProgram::Widget(const QJsonObject &state, const QString &path)
{
    for (const QJsonValue w : state.value(QStringLiteral("widgets")).toArray())
        if (w[QStringLiteral("path")].toString() == path)
            return w.toObject();
    return {};
}

QJsonObject ProbedProgram::Widget(const QString &path) const { return Widget(State(), path); }

QRect ProbedProgram::Rect(const QJsonObject &widget, const char *key)
{
    const QJsonArray r = widget.value(QLatin1String(key)).toArray();
    // The entries are x, y, width and height: [10,20,30,40] covers x from 10 to 39. Any other
    // count, as for a widget that was not found, gives a null rectangle.
    return r.size() == 4 ? QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()) : QRect();
}

QRect ProbedProgram::Rect(const QString &path) const { return Rect(Widget(path)); }

QString ProbedProgram::Focus() const { return State().value(QStringLiteral("focus")).toString(); }

void ProbedProgram::Click(QPoint global) const
{
    // (--sync would wait for ever when the pointer is there already.)
    x_.xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                QStringLiteral("click"), QStringLiteral("1")});
    QTest::qWait(100);
}

void ProbedProgram::Keys(const QStringList &keys) const
{
    x_.xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + keys);
    QTest::qWait(100);
}

void ProbedProgram::Type(const QString &text) const
{
    // The text goes in letter by letter: "Return" types six letters here, but is one key press in
    // Keys().
    x_.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    QTest::qWait(100);
}

bool ProbedProgram::WaitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so it runs at least once even with ms at 0, and a
    // slow condition can overrun the limit.
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(50);
    }
    return true;
}
