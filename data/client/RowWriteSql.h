#pragma once

#include "data/client/ColumnDescription.h"
#include "data/client/RowWrite.h"

#include <QString>
#include <functional>
#include <vector>

// The one statement that writes a row back to one table, for any client
// that takes "?" parameters. Every value is a parameter; names are quoted by
// the client.
//
// The row's table is the base table of the result's key columns, else of
// its first column that has one (a view's columns are written to their base
// table). The row is found by its primary key where the result holds it,
// else by the originals of every comparable column; an update also matches
// the originals of the columns it changes, and a delete those of every
// column, so that a change someone else made since the rows were read is
// not overwritten (the statement then affects no row). A column that must
// be matched but can't be compared is refused, never written unchecked. A
// row version is matched by every update and delete and never written.
struct RowWriteSql
{
    QString text;
    std::vector<Value> parameters;
    std::vector<int> parameterColumns;     // the result column each parameter is for
    QString schema;                        // the table's schema as the client reported it
    QString table;                         // the table's name, for messages
    QString target;                        // schema and table, quoted, as the statement names them
    std::vector<int> tableColumns;         // result columns of that table, in result order
    std::vector<QString> tableColumnNames; // their quoted base column names

    // What a client says when the statement did not affect exactly one row.
    static QString notOneRowMessage(RowWrite::Kind kind, qint64 affected, const QString &table);

    using Quote = std::function<QString(const QString &)>;
    // Whether the database finds a column's value read by the client again,
    // with "=" or in the form Condition gives: not a type the client reads
    // as NULL.
    using Comparable = std::function<bool(const ColumnDescription &)>;
    // The test of a column against its original, with one "?" parameter, for
    // a database that compares some types only in another form; empty:
    // "name = ?".
    using Condition = std::function<QString(const ColumnDescription &, const QString &quotedName)>;
    static RowWriteSql make(const std::vector<ColumnDescription> &columns, const RowWrite &write, const Quote &quote,
                            const Comparable &comparable, const Condition &condition = {});

    // Every statement of one write. An update of a row of a view over
    // several tables changes each table it has changed columns of, the row's
    // table first, each by its own key; all of them or none must succeed.
    static std::vector<RowWriteSql> makeEach(const std::vector<ColumnDescription> &columns, const RowWrite &write,
                                             const Quote &quote, const Comparable &comparable,
                                             const Condition &condition = {});

    // The query that reads the written table's columns of the row again, by
    // the originals of its key; an empty text where the result holds no key
    // of that table (nothing finds the row then).
    static RowWriteSql reread(const std::vector<ColumnDescription> &columns, const RowWrite &write,
                              const RowWriteSql &written);
};
