#pragma once

#include "data/client/ColumnDescription.h"
#include "data/client/RowStore.h"

#include <vector>

// A result held whole on the client side: its columns and every row, in the
// order the database delivered them. Row ids are the bookmarks.
struct ResultSet
{
    explicit ResultSet(std::vector<ColumnDescription> cols) : columns(std::move(cols)), rows(int(columns.size())) {}

    std::vector<ColumnDescription> columns;
    RowStore rows;
    bool rowsMayChange = false; // the client can write rows of this result back
};
