/*
 * A read's start, row counts and end go to the observer that ShowReading picked up at
 * construction, even if another is installed meanwhile.
 */
#include "data/client/ReadProgress.h"

#include "data/client/DatabaseClient.h"

namespace {
ReadProgress *current = nullptr;
}

ReadProgress *ReadProgress::installed()
{
    return current;
}

void ReadProgress::install(ReadProgress *progress)
{
    current = progress;
}

ShowReading::ShowReading(DatabaseClient *client, const QString &what)
    : client_(client), progress_(ReadProgress::installed())
{
    if (!progress_)
        return;
    progress_->readingBegins(what);
    if (client_)
        client_->setReadTick([progress = progress_](qint64 rows) { progress->rowsRead(rows); });
}

ShowReading::~ShowReading()
{
    if (!progress_)
        return;
    // Cleared before the end is told, so no row count follows it.
    if (client_)
        client_->setReadTick({});
    progress_->readingEnds();
}
