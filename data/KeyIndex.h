#pragma once

#include "data/OrderedBlocks.h"
#include "data/SearchCriterion.h"
#include "data/client/RowStore.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// The rows of a data set ordered by one key field, for the row search, kept
// up to date one row at a time.
//
// The entries are ordered by the key as a search reads it (texts folded, see
// TextCompare; numbers by value), so that the rows a text begins with, or
// that equal a value, lie side by side. Among them the search takes the one
// that comes first: for the field that orders the list, first in the list;
// for any other key, first in the key's order as the lists' collation sorts
// texts (case-blind, ß as ss, an umlaut beside its base letter but not equal
// to it), equal keys in the list's order.
//
// The entries lie in OrderedBlocks, so a search costs a few steps per block
// and adding or removing a row touches one block: neither scans the rows.
class KeyIndex
{
public:
    using RowId = RowStore::RowId;
    // By row id: the row's place in the list as a number that orders as the
    // rows do; 0 for an id that is no row of the list.
    using Labels = std::vector<quint64>;

    enum class Kind { Text, Number };
    // A number as a cell or a criterion writes it: whole numbers exactly.
    struct Number
    {
        bool whole = false;
        qint64 integer = 0;
        double real = 0; // also for whole numbers, for ordering
    };
    enum class First { InList, InKeyOrder };

    KeyIndex(Kind kind, First first, int column, std::shared_ptr<const Labels> labels);
    KeyIndex(const KeyIndex &) = delete;
    KeyIndex &operator=(const KeyIndex &) = delete;

    int Column() const { return column_; }

    // What a build on other threads is told while it runs: to stop early,
    // unfinished, or to pause between steps while a pass over the rows needs
    // the memory's bandwidth.
    struct Control
    {
        std::atomic_bool cancel{false};
        std::atomic_bool pause{false};
    };

    // Orders the rows given in list order, reading their cells with cellAt,
    // on as many threads as given.
    void Build(const std::vector<RowId> &rows, RowId idCount, const std::function<CellView(RowId)> &cellAt,
               std::size_t threads, const Control &control);

    // A row with its key as the cell now holds it (a NULL or, for a number
    // key, a cell that is no number gets no entry); and a row taken out. The
    // cell's bytes must stay where they are while the row is in the index.
    void Add(RowId row, const CellView &cell);
    void Remove(RowId row);

    // The first row, as above, that satisfies the criterion on this key:
    // " like " or "=" with a delimited text on a text key, "=" with a bare
    // number on a number key (one that writes no number matches nothing).
    // Raises EDatabaseError for a criterion of any other form.
    std::optional<RowId> FindFirst(const SearchCriterion &criterion) const;

    // The row FindFirst gives for the same key, found by a pass over the
    // rows instead, with no index: the rows given in list order, their keys
    // in the column of the store, read on several threads at once. For a
    // search that comes before the index is ready.
    static std::optional<RowId> ScanFirst(Kind kind, First first, const SearchCriterion &criterion,
                                          const std::vector<RowId> &rows, const RowStore &store, int column);

    // What is wrong with the index against the rows in list order, read with
    // cellAt; empty when nothing is.
    QString Fault(const std::vector<RowId> &rows, const std::function<CellView(RowId)> &cellAt) const;

private:
    using Entry = OrderedBlocks::Entry;

    quint64 Label(RowId row) const { return (*labels_)[row]; }
    bool KeyOf(RowId row, const CellView &cell, quint64 &head);
    bool Before(const Entry &a, const Entry &b) const;
    bool FirstBefore(RowId a, RowId b) const;
    void Grow(RowId idCount);

    Kind kind_;
    First first_;
    int column_;
    std::shared_ptr<const Labels> labels_;
    // By row id: the key, only meaningful while the row has an entry.
    std::vector<std::string_view> text_;
    std::vector<Number> number_;
    OrderedBlocks entries_;
};
