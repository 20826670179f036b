#include "data/client/DatabaseWait.h"

namespace {
DatabaseWait *installed = nullptr;
}

DatabaseWait *DatabaseWait::Installed() { return installed; }

void DatabaseWait::Install(DatabaseWait *wait) { installed = wait; }

WaitingForDatabase::WaitingForDatabase() : wait_(installed)
{
    if (wait_)
        wait_->waitBegins();
}

WaitingForDatabase::~WaitingForDatabase()
{
    if (wait_)
        wait_->waitEnds();
}
