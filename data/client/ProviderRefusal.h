#pragma once

#include "data/client/ColumnDescription.h"
#include "data/client/Exception.h"
#include "data/client/RowWrite.h"

#include <QString>
#include <optional>
#include <vector>

// The refusals a clerk meets, told in German: what happened, in which list
// and column, and what to do, before the provider's own text on a line of
// its own. Recognised by the provider's SQLSTATE or the database's own
// code, never by the words of its text; none for any other error.
//   list     the list the clerk works in (its table or data set)
//   columns  the list's columns; may be empty
//   write    the row the database refused, if a write was refused
// A column is named where the code tells it (a duplicate primary key), or
// where the provider's text names a column of the refused row that the
// refusal can be about (one it leaves empty for a missing required value).
std::optional<EDatabaseError> explainedRefusal(const EDatabaseError &error, const QString &list,
                                               const std::vector<ColumnDescription> &columns = {},
                                               const RowWrite *write = nullptr);
