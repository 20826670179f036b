/*
 * Keeps three things in step: the list of blocks, the table that leads from a row id to its block,
 * and each block's first row by the second order. Assign builds them from entries already sorted,
 * Insert and Erase update them row by row, and FirstBetween answers from the stored first rows, so
 * a wrong one would give a wrong result. The table holds plain pointers; they survive changes to
 * the list because each block is allocated on its own and only its owner is moved.
 */
#include "data/OrderedBlocks.h"

namespace {

// Blocks are made this full and split in two when they outgrow twice that.
constexpr std::size_t BlockSize = 512;

} // namespace

OrderedBlocks::OrderedBlocks(Before before, FirstBefore firstBefore)
    : before_(std::move(before)), firstBefore_(std::move(firstBefore))
{
}

void OrderedBlocks::FindFirstOfBlock(Block &block) const
{
    // Needs at least one entry. Erase therefore drops an emptied block instead of coming here.
    RowId first = block.entries.front().row;
    for (const Entry &e : block.entries)
        if (firstBefore_(e.row, first))
            first = e.row;
    block.first = first;
}

void OrderedBlocks::Assign(const std::vector<Entry> &entries, RowId idCount)
{
    blocks_.clear();
    blockOf_.assign(idCount, nullptr);
    for (std::size_t from = 0; from < entries.size(); from += BlockSize) {
        auto block = std::make_unique<Block>();
        const std::size_t to = std::min(entries.size(), from + BlockSize);
        // Room up to the size at which Insert splits, so that inserts below it shift entries
        // without allocating. 1200 entries give blocks of 512, 512 and 176.
        block->entries.reserve(2 * BlockSize);
        block->entries.assign(entries.begin() + std::ptrdiff_t(from), entries.begin() + std::ptrdiff_t(to));
        for (const Entry &e : block->entries)
            blockOf_[e.row] = block.get();
        FindFirstOfBlock(*block);
        blocks_.push_back(std::move(block));
    }
}

void OrderedBlocks::Insert(const Entry &entry)
{
    if (entry.row >= blockOf_.size())
        blockOf_.resize(std::size_t(entry.row) + 1, nullptr);
    if (blocks_.empty())
        blocks_.push_back(std::make_unique<Block>());
    // The first block whose last entry is not before the new one, else the last.
    auto place = std::partition_point(blocks_.begin(), blocks_.end(), [&](const std::unique_ptr<Block> &b) {
        // Only the block just made for an empty list has no entries, and back() must not be called
        // on it.
        return !b->entries.empty() && before_(b->entries.back(), entry);
    });
    if (place == blocks_.end())
        --place;
    Block &block = **place;
    block.entries.insert(std::lower_bound(block.entries.begin(), block.entries.end(), entry, before_), entry);
    blockOf_[entry.row] = &block;
    // A new block's first is 0, which need not be a row it holds, so its first entry sets it
    // without a comparison.
    if (block.entries.size() == 1 || firstBefore_(entry.row, block.first))
        block.first = entry.row;
    // At 1025 entries, 512 stay and 513 move to a new block right behind. The old first row may
    // have moved with them, so both halves look for theirs again.
    if (block.entries.size() > 2 * BlockSize) {
        auto half = std::make_unique<Block>();
        half->entries.reserve(2 * BlockSize);
        half->entries.assign(block.entries.begin() + std::ptrdiff_t(BlockSize), block.entries.end());
        block.entries.resize(BlockSize);
        for (const Entry &e : half->entries)
            blockOf_[e.row] = half.get();
        FindFirstOfBlock(block);
        FindFirstOfBlock(*half);
        blocks_.insert(place + 1, std::move(half));
    }
}

void OrderedBlocks::Erase(RowId row)
{
    if (!Contains(row))
        return;
    Block &block = *blockOf_[row];
    blockOf_[row] = nullptr;
    // Looked for by row id, not by binary search: neither the entry's head nor the order is needed
    // to take a row out.
    std::erase_if(block.entries, [row](const Entry &e) { return e.row == row; });
    if (block.entries.empty())
        std::erase_if(blocks_, [&block](const std::unique_ptr<Block> &b) { return b.get() == &block; });
    else if (block.first == row)
        FindFirstOfBlock(block);
}

std::optional<OrderedBlocks::RowId> OrderedBlocks::FirstBetween(Position from, Position to) const
{
    std::optional<RowId> first;
    auto consider = [&](RowId row) {
        if (!first || firstBefore_(row, *first))
            first = row;
    };
    // From {0, 500} to {2, 3} with blocks of 512, this reads 12 rows of block 0, the stored first
    // row of block 1 and 3 rows of block 2. An end one past the last block, as PartitionPoint
    // gives it, stops at the list's size.
    for (std::size_t b = from.block; b <= to.block && b < blocks_.size(); ++b) {
        const auto &entries = blocks_[b]->entries;
        const std::size_t begin = b == from.block ? from.at : 0;
        const std::size_t end = b == to.block ? to.at : entries.size();
        if (begin == 0 && end == entries.size()) {
            consider(blocks_[b]->first);
            continue;
        }
        for (std::size_t i = begin; i < end; ++i)
            consider(entries[i].row);
    }
    return first;
}

QString OrderedBlocks::Fault(std::size_t rows) const
{
    std::size_t held = 0;
    const Entry *previous = nullptr;
    for (const auto &block : blocks_) {
        if (block->entries.empty())
            return QStringLiteral("leerer Block");
        RowId first = block->entries.front().row;
        for (const Entry &e : block->entries) {
            ++held;
            if (e.row >= blockOf_.size() || blockOf_[e.row] != block.get())
                return QStringLiteral("Zeile %1: falscher Block").arg(e.row);
            // previous is carried from block to block, so the seams are checked too. Two entries
            // of which neither is before the other count as a fault: the order has to break ties.
            if (previous && !before_(*previous, e))
                return QStringLiteral("Zeile %1 nicht nach Zeile %2 geordnet").arg(e.row).arg(previous->row);
            if (firstBefore_(e.row, first))
                first = e.row;
            previous = &e;
        }
        if (first != block->first)
            return QStringLiteral("Block mit falscher erster Zeile %1 statt %2").arg(block->first).arg(first);
    }
    // Counting the table as well finds rows it still assigns to a block although no block lists
    // them.
    if (held != rows
        || std::size_t(std::count_if(blockOf_.begin(), blockOf_.end(), [](Block *b) { return b; })) != held)
        return QStringLiteral("%1 Einträge für %2 Zeilen").arg(held).arg(rows);
    return {};
}
