// zelmdaten-passwort: asks for the password of the configured database
// login, without showing it, and stores it in the OS keyring, where
// ZelmDaten finds it under the server and the user name.

#include "ConnectionSettings.h"
#include "Exception.h"
#include "LoginPassword.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// Turns the terminal's echo off while it lives (when input is a terminal).
class NoEcho
{
public:
    NoEcho()
    {
#ifdef _WIN32
        input_ = GetStdHandle(STD_INPUT_HANDLE);
        active_ = GetConsoleMode(input_, &saved_) && SetConsoleMode(input_, saved_ & ~DWORD(ENABLE_ECHO_INPUT));
#else
        active_ = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_) == 0;
        if (active_) {
            termios quiet = saved_;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
#endif
    }
    ~NoEcho()
    {
        if (!active_)
            return;
#ifdef _WIN32
        SetConsoleMode(input_, saved_);
#else
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
#endif
        std::fputs("\n", stderr);
    }
    NoEcho(const NoEcho &) = delete;
    NoEcho &operator=(const NoEcho &) = delete;

private:
    bool active_ = false;
#ifdef _WIN32
    HANDLE input_;
    DWORD saved_ = 0;
#else
    termios saved_{};
#endif
};

bool ask(const QString &prompt, QString &answer)
{
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::string line;
    NoEcho quiet;
    if (!std::getline(std::cin, line))
        return false;
    answer = QString::fromLocal8Bit(line);
    return true;
}

int fail(const QString &message)
{
    std::fputs((message + u'\n').toLocal8Bit().constData(), stderr);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        const ConnectionSettings settings = ConnectionSettings::Load();
        if (settings.server.isEmpty() || settings.user.isEmpty())
            return fail(QStringLiteral("In %1 sind im Abschnitt [Verbindung] Server und Benutzer nicht eingetragen")
                            .arg(QDir::toNativeSeparators(ConnectionSettings::FilePath())));
        QString password, again;
        if (!ask(QStringLiteral("Passwort für %1 auf %2: ").arg(settings.user, settings.server), password)
            || !ask(QStringLiteral("Passwort wiederholen: "), again))
            return fail(QStringLiteral("Abgebrochen"));
        if (password != again)
            return fail(QStringLiteral("Die Passwörter stimmen nicht überein; nichts gespeichert"));
        if (password.isEmpty())
            return fail(QStringLiteral("Ein leeres Passwort wird nicht gespeichert"));
        storeLoginPassword(settings.server, settings.user, password);
    } catch (const Exception &e) {
        return fail(e.message());
    }
    std::fputs("Das Passwort ist im Schlüsselbund gespeichert.\n", stderr);
    return 0;
}
