#include "XServer.h"

#include <QElapsedTimer>
#include <QTest>

XServer::XServer()
{
    server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted(10000))
        return;
    QByteArray number;
    while (!number.endsWith('\n') && server_.waitForReadyRead(10000))
        number += server_.readAllStandardOutput();
    if (!number.trimmed().isEmpty())
        display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

XServer::~XServer()
{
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
    while (clock.elapsed() < waitMs) {
        const QString found =
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern});
        if (!found.isEmpty())
            return found.split(u'\n').first();
        QTest::qWait(100);
    }
    return QString();
}
