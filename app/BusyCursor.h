#pragma once

#include "data/client/DatabaseWait.h"

// The busy cursor over every window while the program waits for the
// database: the GUI thread answers no input meanwhile.
class BusyCursor : public DatabaseWait
{
public:
    void waitBegins() override;
    void waitEnds() override;
};
