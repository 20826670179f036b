#pragma once

#include "data/client/Exception.h"
#include "data/client/RowWrite.h"

#include <optional>
#include <vector>

// A write that found its row no longer as the user saw it: another user
// changed or deleted it since it was read. Nothing was written; the row
// was read again by its key, and `current` is every column as the database
// holds it now (those the write did not touch as read), or none when the
// row is gone. Without a key in the result nothing finds it (`searched`
// false, no `current`).
class ERowConflict : public EDatabaseError
{
public:
    ERowConflict(const QString &message, std::optional<std::vector<Value>> current, bool searched)
        : EDatabaseError(message), current(std::move(current)), searched(searched)
    {
    }
    const char *className() const noexcept override { return "EDatabaseError"; }

    std::optional<std::vector<Value>> current;
    bool searched = true;
};
