#pragma once

// Whoever shows the user that the program is waiting for the database while
// a row is written or the connection is opened (the application's busy
// cursor). Told on the GUI thread, just before the wait and after it.
class DatabaseWait
{
public:
    virtual ~DatabaseWait() = default;

    virtual void waitBegins() = 0;
    virtual void waitEnds() = 0;

    // The one the application installs for its run; none at first.
    static DatabaseWait *installed();
    static void install(DatabaseWait *wait);
};

// While it lives, the installed wait is shown; nothing when none is installed.
class WaitingForDatabase
{
public:
    WaitingForDatabase();
    ~WaitingForDatabase();
    WaitingForDatabase(const WaitingForDatabase &) = delete;
    WaitingForDatabase &operator=(const WaitingForDatabase &) = delete;

private:
    DatabaseWait *wait_;
};
