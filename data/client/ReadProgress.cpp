#include "data/client/ReadProgress.h"

#include "data/client/DatabaseClient.h"

namespace {
ReadProgress *installed = nullptr;
}

ReadProgress *ReadProgress::Installed() { return installed; }

void ReadProgress::Install(ReadProgress *progress) { installed = progress; }

ShowReading::ShowReading(DatabaseClient *client, const QString &what)
    : client_(client), progress_(ReadProgress::Installed())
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
    if (client_)
        client_->setReadTick({});
    progress_->readingEnds();
}
