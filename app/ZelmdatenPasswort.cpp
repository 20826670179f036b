// zelmdaten-passwort: asks for the password of the configured database
// login, without showing it, and stores it in the OS keyring, where
// ZelmDaten finds it under the server and the user name.

#include "data/client/Exception.h"
#include "data/module/ConnectionSettings.h"
#include "data/module/LoginPassword.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

using namespace std::chrono_literals;

// How long the keyring may take to start, or to be unlocked by the user in
// its own prompt, before the program gives up rather than hang; below the
// 25 s after which D-Bus gives up on a service that does not start, so that
// it is always this program that says so.
constexpr auto KeyringPatience = 20s;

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

int usage()
{
    std::fputs(QStringLiteral("Aufruf: zelmdaten-passwort [--help | --version]\n"
                              "Fragt zweimal nach dem Passwort des Datenbank-Benutzers, den die Einstellungen\n"
                              "(%1) nennen, und speichert es im Schlüsselbund, wo ZelmDaten es findet.\n"
                              "  --help     zeigt diese Hilfe\n"
                              "  --version  zeigt die Version\n")
                   .arg(QDir::toNativeSeparators(ConnectionSettings::FilePath()))
                   .toLocal8Bit()
                   .constData(),
               stdout);
    return 0;
}

// The keyring is a service of the desktop session, reached over the
// session's D-Bus; without the bus's address, a user bus or a display to
// start one from, no keyring can answer.
bool sessionBusReachable()
{
#ifdef Q_OS_UNIX
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !qEnvironmentVariableIsEmpty("DISPLAY"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
#else
    return true;
#endif
}

// Watches a keyring call from a thread of its own, since the call may
// block the event loop: says after half a second that the program waits for
// the keyring, and ends the program when the keyring keeps it waiting too
// long.
class KeyringWatch
{
public:
    KeyringWatch()
        : watcher_([this] {
              std::unique_lock lock(mutex_);
              if (answered_.wait_for(lock, 500ms, [this] { return done_; }))
                  return;
              std::fputs("Warte auf den Schlüsselbund; fragt er nach seinem eigenen Passwort, bitte dort entsperren …\n",
                         stderr);
              if (answered_.wait_for(lock, KeyringPatience, [this] { return done_; }))
                  return;
              fail(QStringLiteral("Der Schlüsselbund hat in %1 Sekunden nicht geantwortet; nichts gespeichert. "
                                  "Ist er gesperrt, bitte entsperren und das Programm noch einmal aufrufen.")
                       .arg(std::chrono::seconds(KeyringPatience).count()));
              std::fflush(stderr);
              // The keyring call still waits in the main thread; nothing is
              // left to clean up.
              std::_Exit(1);
          })
    {
    }
    ~KeyringWatch()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        answered_.notify_one();
        watcher_.join();
    }
    KeyringWatch(const KeyringWatch &) = delete;
    KeyringWatch &operator=(const KeyringWatch &) = delete;

private:
    std::mutex mutex_;
    std::condition_variable answered_;
    bool done_ = false;
    std::thread watcher_;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("--version")}) {
        std::fputs("zelmdaten-passwort " ZELMDATEN_VERSION "\n", stdout);
        return 0;
    }
    if (arguments == QStringList{QStringLiteral("--help")})
        return usage();
    if (!arguments.isEmpty()) {
        fail(QStringLiteral("Unbekannte Angabe: %1 (zelmdaten-passwort --help zeigt, was geht)").arg(arguments.first()));
        return 2;
    }
    try {
        const ConnectionSettings settings = ConnectionSettings::LoadLogin();
        if (settings.server.isEmpty() || settings.user.isEmpty())
            return fail(QStringLiteral("In %1 sind im Abschnitt [Verbindung] Server und Benutzer nicht eingetragen")
                            .arg(QDir::toNativeSeparators(ConnectionSettings::FilePath())));
        if (!sessionBusReachable())
            return fail(QStringLiteral("Ohne Anzeige und ohne D-Bus-Sitzung ist kein Schlüsselbund erreichbar; nichts gespeichert. "
                                       "Bitte in der Desktop-Sitzung aufrufen oder ZelmDaten das Passwort in der "
                                       "Umgebungsvariablen ZELMDATEN_PASSWORT geben."));
        QString password, again;
        if (!ask(QStringLiteral("Passwort für %1 auf %2: ").arg(settings.user, settings.server), password)
            || !ask(QStringLiteral("Passwort wiederholen: "), again))
            return fail(QStringLiteral("Abgebrochen"));
        if (password != again)
            return fail(QStringLiteral("Die Passwörter stimmen nicht überein; nichts gespeichert"));
        if (password.isEmpty())
            return fail(QStringLiteral("Ein leeres Passwort wird nicht gespeichert"));
        KeyringWatch watch;
        storeLoginPassword(settings.server, settings.user, password);
    } catch (const Exception &e) {
        return fail(e.message());
    }
    std::fputs("Das Passwort ist im Schlüsselbund gespeichert.\n", stderr);
    return 0;
}
