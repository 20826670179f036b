#pragma once

#include "data/client/ColumnDescription.h"
#include "data/client/Value.h"
#include "data/odbc/OdbcApi.h"

#include <deque>

class OdbcStatement;

// The parameters of one statement, bound in order and held until it has
// run. Each value goes in the C type it is held in (a whole number, a
// double, UTF-16 text, bytes), declared with the SQL type of its column, so
// that a typed server compares like with like: numeric with numeric, a time
// stamp with a time stamp. A database that keeps each value as given
// (SQLite) gets every value declared as what it is, a whole decimal as an
// integer. SQL Server gets its own declarations where its types need them.
class OdbcParameters
{
public:
    OdbcParameters(const OdbcStatement &statement, bool asStored, bool sqlServer = false);
    OdbcParameters(const OdbcParameters &) = delete;
    OdbcParameters &operator=(const OdbcParameters &) = delete;

    // Binds the next parameter.
    void bind(const Value &value, const ColumnDescription &column);

private:
    struct Held
    {
        QString text;
        QByteArray bytes;
        SQLBIGINT integer = 0;
        SQLDOUBLE real = 0;
        SQLLEN length = 0;
    };

    const OdbcStatement &statement_;
    bool asStored_;
    bool sqlServer_;
    std::deque<Held> held_; // stays where the driver was told it is
};
