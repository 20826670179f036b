#pragma once

#include "data/client/Value.h"

#include <vector>

// One row written back to the database at once: an update of a row as it was
// read, the insertion of a new row, or the deletion of a row as it was read.
struct RowWrite
{
    enum class Kind { Update, Insert, Delete };

    Kind kind = Kind::Update;
    std::vector<Value> original; // every column as read (Update, Delete)
    std::vector<Value> values;   // every column as it is to be (Update, Insert)
    std::vector<int> changed;    // columns to set, in the order first changed
};
