#pragma once

#include "data/client/RowStore.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Rows in an order, kept in blocks of a few hundred: a row goes in or out
// touching one block, and a range of the order is found by binary search.
// Each block knows which of its rows comes first by a second order, so that
// the first row of a range (by that second order) costs a look at each block
// the range covers and at the rows of the two blocks it begins and ends in,
// never a pass over all of its rows.
//
// Both orders are given as functions and must stay as they were while the
// rows are held: they may look up what they compare elsewhere, but what they
// say of two rows must not change.
class OrderedBlocks
{
public:
    using RowId = RowStore::RowId;
    // A row and the head of its key, which the order can read here instead
    // of looking the key up.
    struct Entry
    {
        quint64 head;
        RowId row;
    };
    // A place in the order: before the at-th entry of a block.
    struct Position
    {
        std::size_t block, at;
    };
    using Before = std::function<bool(const Entry &, const Entry &)>;
    using FirstBefore = std::function<bool(RowId, RowId)>;

    OrderedBlocks(Before before, FirstBefore firstBefore);
    OrderedBlocks(const OrderedBlocks &) = delete;
    OrderedBlocks &operator=(const OrderedBlocks &) = delete;

    // Holds these entries instead, given in order, each row once; every row
    // id is below idCount.
    void Assign(const std::vector<Entry> &entries, RowId idCount);
    // A row that is not held yet, in its place; and a row taken out, if held.
    void Insert(const Entry &entry);
    void Erase(RowId row);
    bool Contains(RowId row) const { return row < blockOf_.size() && blockOf_[row]; }

    // Where the entries end for which pred holds: pred must hold for the
    // entries up to some place in the order and for none after it.
    template <class Pred>
    Position PartitionPoint(Pred pred) const
    {
        const auto block = std::partition_point(
            blocks_.begin(), blocks_.end(), [&](const std::unique_ptr<Block> &b) { return pred(b->entries.back()); });
        if (block == blocks_.end())
            return {blocks_.size(), 0};
        const auto &entries = (*block)->entries;
        return {std::size_t(block - blocks_.begin()),
                std::size_t(std::partition_point(entries.begin(), entries.end(), pred) - entries.begin())};
    }
    // The row from `from` up to `to` that comes first by the second order;
    // none when the range is empty.
    std::optional<RowId> FirstBetween(Position from, Position to) const;

    // What is wrong with the blocks: rows out of order, a block that is
    // empty, knows another first row or that a row is not said to be in;
    // empty when nothing is. rows: how many rows should be held.
    QString Fault(std::size_t rows) const;

private:
    struct Block
    {
        std::vector<Entry> entries;
        RowId first = 0; // the row of the block that comes first by the second order
    };

    void FindFirstOfBlock(Block &block) const;

    Before before_;
    FirstBefore firstBefore_;
    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<Block *> blockOf_; // by row id: the block that holds the row
};
