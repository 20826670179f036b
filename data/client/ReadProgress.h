#pragma once

#include <QString>

class DatabaseClient;

// Whoever shows the user how a long read goes. The data layer tells it on
// the GUI thread while the read goes on: it may paint, but must not use the
// data layer meanwhile.
class ReadProgress
{
public:
    virtual ~ReadProgress() = default;

    // A read begins; `what` says what is read ("Adressen werden gelesen …").
    virtual void readingBegins(const QString &what) = 0;
    // Now and then while it goes on, also while the database has not yet
    // answered: the rows read so far.
    virtual void rowsRead(qint64 rows) = 0;
    // The read has ended, read whole or failed.
    virtual void readingEnds() = 0;

    // The one the application installs for its run; none at first.
    static ReadProgress *installed();
    static void install(ReadProgress *progress);
};

// While it lives, what `client` reads is told to the installed progress
// under `what`; nothing when none is installed.
class ShowReading
{
public:
    ShowReading(DatabaseClient *client, const QString &what);
    ~ShowReading();
    ShowReading(const ShowReading &) = delete;
    ShowReading &operator=(const ShowReading &) = delete;

private:
    DatabaseClient *client_;
    ReadProgress *progress_;
};
