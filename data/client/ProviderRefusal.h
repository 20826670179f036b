#pragma once

#include "data/client/ColumnDescription.h"
#include "data/client/Exception.h"

#include <QString>
#include <optional>
#include <vector>

// The refusals a clerk meets, told in German: what happened, in which list,
// and what to do, before the provider's own text on a line of its own.
// Recognised by the provider's SQLSTATE or the database's own code, never by
// the words of its text; none for any other error.
//   list     the list the clerk works in (its table or data set)
//   columns  the list's columns, for naming its key; may be empty
std::optional<EDatabaseError> explainedRefusal(const EDatabaseError &error, const QString &list,
                                const std::vector<ColumnDescription> &columns = {});
