/*
 * Holds the installed wait in one pointer it does not own, which the guards read.
 */
#include "data/client/DatabaseWait.h"

namespace {
DatabaseWait *current = nullptr;
}

DatabaseWait *DatabaseWait::installed()
{
    return current;
}

void DatabaseWait::install(DatabaseWait *wait)
{
    current = wait;
}

// The copy makes beginning and end reach the same object, whatever is installed in between.
WaitingForDatabase::WaitingForDatabase() : wait_(current)
{
    if (wait_)
        wait_->waitBegins();
}

WaitingForDatabase::~WaitingForDatabase()
{
    if (wait_)
        wait_->waitEnds();
}
