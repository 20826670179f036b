#include "data/OrderedBlocks.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using RowId = OrderedBlocks::RowId;

// Rows with a key that orders them (equal keys by row) and a rank that says
// which of them comes first; the ranges are asked for against a plain pass
// over the same rows.
struct Rows
{
    std::vector<int> key, rank;
    std::vector<bool> held;
    OrderedBlocks blocks{[this](const OrderedBlocks::Entry &a, const OrderedBlocks::Entry &b) {
                             return key[a.row] != key[b.row] ? key[a.row] < key[b.row] : a.row < b.row;
                         },
                         [this](RowId a, RowId b) { return rank[a] != rank[b] ? rank[a] < rank[b] : a < b; }};

    std::size_t count() const { return std::size_t(std::count(held.begin(), held.end(), true)); }

    // The first row by rank whose key lies in [low, high).
    std::optional<RowId> first(int low, int high) const
    {
        const auto from = blocks.PartitionPoint([&](const OrderedBlocks::Entry &e) { return key[e.row] < low; });
        const auto to = blocks.PartitionPoint([&](const OrderedBlocks::Entry &e) { return key[e.row] < high; });
        return blocks.FirstBetween(from, to);
    }
    std::optional<RowId> firstByPass(int low, int high) const
    {
        std::optional<RowId> first;
        for (RowId r = 0; r < held.size(); ++r)
            if (held[r] && key[r] >= low && key[r] < high && (!first || rank[r] < rank[*first]))
                first = r;
        return first;
    }
    void insert(RowId row, int k, int r)
    {
        if (row >= key.size()) {
            key.resize(row + 1);
            rank.resize(row + 1);
            held.resize(row + 1);
        }
        key[row] = k;
        rank[row] = r;
        held[row] = true;
        blocks.Insert({0, row});
    }
    void erase(RowId row)
    {
        held[row] = false;
        blocks.Erase(row);
    }
};

} // namespace

// Thousands of rows given in order, then many inserted and taken out, most
// of them at the same few keys so that blocks split and run empty: every
// range finds the row a plain pass finds, and the blocks stay sound.
TEST(OrderedBlocks, RangesAgreeWithAPlainPassThroughInsertsAndErases)
{
    QRandomGenerator random(11);
    Rows rows;
    const RowId start = 3000;
    std::vector<OrderedBlocks::Entry> given;
    for (RowId r = 0; r < start; ++r) {
        rows.key.push_back(random.bounded(200));
        rows.rank.push_back(random.bounded(1000000));
        rows.held.push_back(true);
    }
    for (RowId r = 0; r < start; ++r)
        given.push_back({0, r});
    std::sort(given.begin(), given.end(), [&](const auto &a, const auto &b) {
        return rows.key[a.row] != rows.key[b.row] ? rows.key[a.row] < rows.key[b.row] : a.row < b.row;
    });
    rows.blocks.Assign(given, start);
    auto check = [&](int step) {
        ASSERT_EQ(rows.blocks.Fault(rows.count()), QString()) << "step " << step;
        for (const auto &[low, high] :
             {std::pair{-1, 0}, std::pair{0, 1}, std::pair{7, 8}, std::pair{7, 9}, std::pair{0, 200},
              std::pair{-5, 500}, std::pair{199, 200}, std::pair{200, 300}, std::pair{50, 50}})
            ASSERT_EQ(rows.first(low, high), rows.firstByPass(low, high))
                << "step " << step << ", " << low << " to " << high;
        for (int i = 0; i < 20; ++i) {
            const int low = random.bounded(-2, 202), high = low + random.bounded(1, 40);
            ASSERT_EQ(rows.first(low, high), rows.firstByPass(low, high))
                << "step " << step << ", " << low << " to " << high;
        }
    };
    check(-1);
    RowId next = start;
    for (int step = 0; step < 6000; ++step) {
        const int kind = random.bounded(3);
        if (kind < 2) {
            // Mostly at three keys, so that their blocks split over and over.
            const int k = random.bounded(4) ? 7 + random.bounded(3) : random.bounded(200);
            rows.insert(next++, k, random.bounded(1000000));
        } else if (const auto first = rows.firstByPass(7, 10); first && step % 2) {
            // Often the first of a block.
            rows.erase(*first);
        } else {
            // Mostly at the same keys again, so that blocks run empty.
            RowId r = RowId(random.bounded(next));
            for (int tries = 0; tries < 8 && (!rows.held[r] || rows.key[r] < 7 || rows.key[r] > 9); ++tries)
                r = RowId(random.bounded(next));
            rows.erase(r);
        }
        if (step % 500 == 499)
            check(step);
    }
    // Every row out, and in again.
    for (RowId r = 0; r < next; ++r)
        rows.erase(r);
    check(-2);
    EXPECT_EQ(rows.first(-1000, 1000), std::nullopt);
    rows.insert(5, 3, 1);
    check(-3);
}

// The check sees what goes wrong when the orders change behind the blocks'
// back, as they would if a key changed without its row being moved.
TEST(OrderedBlocks, FaultNamesWhatIsWrong)
{
    const struct
    {
        const char *what;
        bool key; // else the rank changes
        RowId row;
        QString fault;
    } cases[] = {
        {"a key out of order", true, 2, QStringLiteral("Zeile 2 nicht nach Zeile 1 geordnet")},
        {"another first row", false, 1, QStringLiteral("Block mit falscher erster Zeile 0 statt 1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Rows rows;
        for (RowId r = 0; r < 3; ++r)
            rows.insert(r, int(r), int(r));
        ASSERT_EQ(rows.blocks.Fault(3), QString());
        (c.key ? rows.key : rows.rank)[c.row] = -1;
        EXPECT_EQ(rows.blocks.Fault(3), c.fault);
    }
    Rows rows;
    rows.insert(0, 0, 0);
    EXPECT_EQ(rows.blocks.Fault(2), QStringLiteral("1 Einträge für 2 Zeilen"));
}
